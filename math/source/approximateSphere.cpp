#include "approximate.h"
#include "approximateGaussNewton.h"
#include "approximateSums.h"

#include <cmath>

namespace math {

namespace {

using detail::fitNaN;

template <class T> void setInvalid(Csphere3<T>& sphere)
{
    sphere.center.x = fitNaN<T>();
    sphere.radius = fitNaN<T>();
}

// `StdAbwSphere` of a valid result; NaN for a failed fit (whose points may be none at all).
template <class T> T deviationOf(std::vector<Cpoint3<T>> const& points, Csphere3<T> const& sphere)
{
    return sphere.isValid() ? approximate<T>::StdAbwSphere(points, sphere) : fitNaN<T>();
}

// The geometric fit with the radius fitted or fixed (read from `sphere`). Fewer than four
// points, a NaN fixed radius and allocation failures give the invalid sphere; exceptions of the
// solver pass through.
template <class T>
void fitSphere(std::vector<Cpoint3<T>> const& points, Csphere3<T>& sphere, bool fitRadius,
    int maxIter, std::vector<T> const& tol)
{
    T radius = sphere.radius;
    if (points.size() < 4 || (!fitRadius && std::isnan(radius))) {
        setInvalid(sphere);
        return;
    }
    Cpoint3<T> origin;
    std::vector<Cpoint3<T>> rel;
    try {
        origin = detail::centroid(points);
        rel.reserve(points.size());
        for (const Cpoint3<T>& p : points)
            rel.push_back(p - origin);
    } catch (...) {
        setInvalid(sphere);
        return;
    }
    detail::CroundFit<Cpoint3<T>> fit(rel, fitRadius);
    Cpoint3<T> center;
    if (!fit.allocate() || !fit.run(maxIter, tol, radius, center)) {
        setInvalid(sphere);
        return;
    }
    sphere.center = origin + center;
    sphere.radius = radius;
}

} // namespace

// Normal equations of a q + b x + c y + d z = 1 over the coordinates relative to the centroid,
// scaled by their root mean square distance s from it. Relative to the origin the model has no
// form for a sphere through the origin, and far from it the raw sums of fourth powers agree in
// all but their last digits; relative to the centroid (which lies inside every sphere its points
// lie on) neither happens. The scale keeps the sums at the size of the number of points. The
// centre is m - s (b, c, d) / (2a) and the radius s·|sqrt(b² + c² + d² + 4a) / (2a)|.
template <class T>
void approximate<T>::fitSphereLsq(std::vector<Cpoint3<T>> const& points, Csphere3<T>& sphere)
{
    if (points.size() < 4) {
        setInvalid(sphere);
        return;
    }
    const detail::Cscatter3<T> s = detail::scatter(points);
    const T scale = std::sqrt((s.xx + s.yy + s.zz) / T(points.size()));
    if (!(scale > T(0)) || !std::isfinite(scale)) {
        setInvalid(sphere);
        return;
    }
    Cmatrix<T> A(4, 4, T(0));
    std::vector<T> B(4, T(0));
    for (const Cpoint3<T>& p : points) {
        const Cpoint3<T> u = (p - s.mean) / scale;
        const T row[4] = { dot(u, u), u.x, u.y, u.z };
        for (unsigned i = 0; i < 4; ++i) {
            for (unsigned k = i; k < 4; ++k)
                A(i, k) += row[i] * row[k];
            B[i] += row[i];
        }
    }
    for (unsigned i = 1; i < 4; ++i)
        for (unsigned k = 0; k < i; ++k)
            A(i, k) = A(k, i);
    Csolver_svd<T> solver(A);
    const Cmatrix<T> x = solver.solve(B);
    const T a = x(0, 0);
    const Cpoint3<T> bcd(x(1, 0), x(2, 0), x(3, 0));
    sphere.center = s.mean - bcd * (scale / (T(2) * a));
    sphere.radius = std::fabs(scale * std::sqrt(dot(bcd, bcd) + T(4) * a) / (T(2) * a));
    if (!sphere.isValid())
        setInvalid(sphere);
}

template <class T>
void approximate<T>::fitSphereLsq(
    std::vector<Cpoint3<T>> const& points, Csphere3<T>& sphere, CqSphereLsqStdAbw<T>& dev)
{
    fitSphereLsq(points, sphere);
    dev.stdAbw = deviationOf(points, sphere);
}

template <class T>
void approximate<T>::fitSphereGeom(
    std::vector<Cpoint3<T>> const& points, Csphere3<T>& sphere, CqSphereGeom<T> const& prm)
{
    fitSphere(points, sphere, true, prm.maxIter, { prm.tolR, prm.tolX, prm.tolY, prm.tolZ });
}

template <class T>
void approximate<T>::fitSphereGeom(
    std::vector<Cpoint3<T>> const& points, Csphere3<T>& sphere, CqSphereGeomStdAbw<T>& prm)
{
    fitSphereGeom(points, sphere, static_cast<CqSphereGeom<T> const&>(prm));
    prm.stdAbw = deviationOf(points, sphere);
}

template <class T>
void approximate<T>::fitSphereGeomRfix(
    std::vector<Cpoint3<T>> const& points, Csphere3<T>& sphere, CqSphereGeomRfix<T> const& prm)
{
    fitSphere(points, sphere, false, prm.maxIter, { prm.tolX, prm.tolY, prm.tolZ });
}

template <class T>
void approximate<T>::fitSphereGeomRfix(
    std::vector<Cpoint3<T>> const& points, Csphere3<T>& sphere, CqSphereGeomRfixStdAbw<T>& prm)
{
    fitSphereGeomRfix(points, sphere, static_cast<CqSphereGeomRfix<T> const&>(prm));
    prm.stdAbw = deviationOf(points, sphere);
}

#define MATH_APPROXIMATE_SPHERE(T)                                                                 \
    template void approximate<T>::fitSphereLsq(std::vector<Cpoint3<T>> const&, Csphere3<T>&);      \
    template void approximate<T>::fitSphereLsq(                                                    \
        std::vector<Cpoint3<T>> const&, Csphere3<T>&, CqSphereLsqStdAbw<T>&);                      \
    template void approximate<T>::fitSphereGeom(                                                   \
        std::vector<Cpoint3<T>> const&, Csphere3<T>&, CqSphereGeom<T> const&);                     \
    template void approximate<T>::fitSphereGeom(                                                   \
        std::vector<Cpoint3<T>> const&, Csphere3<T>&, CqSphereGeomStdAbw<T>&);                     \
    template void approximate<T>::fitSphereGeomRfix(                                               \
        std::vector<Cpoint3<T>> const&, Csphere3<T>&, CqSphereGeomRfix<T> const&);                 \
    template void approximate<T>::fitSphereGeomRfix(                                               \
        std::vector<Cpoint3<T>> const&, Csphere3<T>&, CqSphereGeomRfixStdAbw<T>&);

MATH_APPROXIMATE_SPHERE(float)
MATH_APPROXIMATE_SPHERE(double)

} // namespace math
