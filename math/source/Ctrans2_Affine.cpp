#include "Ctrans2_Affine.h"

#include "Csolver_luDecomp.h"
#include "CthrowMath.h"
#include "stdEmpty.h"

#include <cmath>

namespace math {

namespace {

// The smaller eigenvalue of the centred scatter of the points is at most 2^-23 times its trace,
// computed in double for both T (closed form of the symmetric 2 x 2 case).
template <class T> bool collinear(std::vector<Cpoint2<T>> const& points)
{
    const size_t n = points.size();
    if (n == 0)
        return true;
    double mx = 0;
    double my = 0;
    for (const Cpoint2<T>& p : points) {
        mx += double(p.x);
        my += double(p.y);
    }
    mx /= double(n);
    my /= double(n);
    double sxx = 0;
    double syy = 0;
    double sxy = 0;
    for (const Cpoint2<T>& p : points) {
        const double dx = double(p.x) - mx;
        const double dy = double(p.y) - my;
        sxx += dx * dx;
        syy += dy * dy;
        sxy += dx * dy;
    }
    const double trace = sxx + syy;
    const double smaller = 0.5 * trace - std::hypot(0.5 * (sxx - syy), sxy);
    return smaller <= 0x1p-23 * trace;
}

template <class T> Cmatrix<T> column(std::vector<T> const& v)
{
    Cmatrix<T> c(unsigned(v.size()), 1);
    for (unsigned i = 0; i < c.m(); ++i)
        c(i, 0) = v[i];
    return c;
}

// The angle of the vector (along, across) from the along axis; the two-argument arctangent keeps
// the quadrant, and along = 0 gives ±π/2 by the sign of across.
template <class T> T axisAngle(T across, T along)
{
    const T halfPi = T(1.5707963267948966);
    if (along == 0)
        return across < 0 ? -halfPi : halfPi;
    return std::atan2(across, along);
}

} // namespace

template <class T> void Ctrans2_Affine<T>::setSource(std::vector<Cpoint2<T>> const& points)
{
    const unsigned n = static_cast<unsigned>(points.size());
    Cmatrix<T> Ax;
    Cmatrix<T> Ay;
    if (n > 0) {
        Ax = Cmatrix<T>(n, 3);
        Ay = Cmatrix<T>(n, 3);
        for (unsigned i = 0; i < n; ++i) {
            const T x = points[i].x;
            const T y = points[i].y;
            Ax(i, 0) = 1;
            Ax(i, 1) = x;
            Ax(i, 2) = -y;
            Ay(i, 0) = 1;
            Ay(i, 1) = y;
            Ay(i, 2) = x;
        }
    }
    m_collinear = collinear(points);
    m_Ax.swap(Ax);
    m_Ay.swap(Ay);
    this->m_nSource = static_cast<int>(n);
    this->m_sourceSet = true;
}

template <class T> void Ctrans2_Affine<T>::setDest(std::vector<Cpoint2<T>> const& points)
{
    std::vector<T> lx;
    std::vector<T> ly;
    lx.reserve(points.size());
    ly.reserve(points.size());
    for (const Cpoint2<T>& p : points) {
        lx.push_back(p.x);
        ly.push_back(p.y);
    }
    m_lx.swap(lx);
    m_ly.swap(ly);
    this->m_nDest = static_cast<int>(points.size());
    this->m_destSet = true;
}

template <class T> CtransPrm2<T> Ctrans2_Affine<T>::transform()
{
    this->checkCounts();
    // Collinear sources leave the map across their line open; the LU solver would replace the
    // zero pivots and return meaningless values.
    if (m_collinear)
        CORE_THROW(CthrowMath(CthrowMath::ERR_SOLVE_MATRIXSINGULAR, std::c_empty));

    const Cmatrix<T> Axt = m_Ax.transp();
    const Cmatrix<T> Ayt = m_Ay.transp();
    const Cmatrix<T> u = Csolver_luDecomp<T>(Axt * m_Ax).solve(Axt * column(m_lx));
    const Cmatrix<T> w = Csolver_luDecomp<T>(Ayt * m_Ay).solve(Ayt * column(m_ly));

    const T u1 = u(1, 0);
    const T u2 = u(2, 0);
    const T w1 = w(1, 0);
    const T w2 = w(2, 0);
    return CtransPrm2<T>(axisAngle(w2, u1), axisAngle(u2, w1), Cpoint2<T>(u(0, 0), w(0, 0)),
        Cpoint2<T>(std::sqrt(u1 * u1 + w2 * w2), std::sqrt(w1 * w1 + u2 * u2)));
}

template class Ctrans2_Affine<float>;
template class Ctrans2_Affine<double>;

} // namespace math
