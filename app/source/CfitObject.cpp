/*
 * Runs an iterative least-squares fit of a parametric shape to a point cloud, with the shape
 * supplied by a subclass. Each iteration moves the points into the model frame with the current
 * rotation and origin, asks the subclass for each point's foot point, normal and shape
 * derivatives, and builds one Jacobian row and one residual per point, the residual being minus
 * the point's distance to its foot point. Columns are the shape parameters, then three
 * translations, then the angles alpha and beta; rows past the points are left to setConstraints.
 * The step comes from an SVD solve and goes to applyStep, whose returned length ends the loop once
 * it is at most 1e-6.
 */
#include "CfitObject.h"

#include "Clog.h"
#include "CsvdDecomp.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <omp.h>

namespace kora3D {

namespace {

constexpr double pi = 3.14159265358979323846;

// Once into (−π, π].
double wrapOnce(double v)
{
    if (v <= -pi)
        v += 2 * pi;
    else if (v > pi)
        v -= 2 * pi;
    return v;
}

// Into (−π, π] by as many turns as it takes.
double wrapFully(double v)
{
    while (v <= -pi)
        v += 2 * pi;
    while (v > pi)
        v -= 2 * pi;
    return v;
}

double snapped(double v)
{
    return std::fabs(v) < 1e-6 ? 0.0 : v;
}

using Tpoint = math::Cpoint3<double>;

// m·v for a row-major 3 x 3 matrix.
Tpoint times(const double m[9], const Tpoint& v)
{
    return Tpoint(m[0] * v.x + m[1] * v.y + m[2] * v.z, m[3] * v.x + m[4] * v.y + m[5] * v.z,
        m[6] * v.x + m[7] * v.y + m[8] * v.z);
}

} // namespace

template <class T>
CfitObject<T>::CfitObject(unsigned shapeCount, unsigned rotCount, unsigned transCount,
    unsigned constraintCount, const T& originIn)
    : nShape(shapeCount)
    , nRot(rotCount)
    , nTrans(transCount)
    , nConstraint(constraintCount)
    , dRtGamma { 0, 0, 0, 0, 0, 0, 0, 0, 0 }
    , dRtBeta { 0, 0, 0, 0, 0, 0, 0, 0, 0 }
    , dRtAlpha { 0, 0, 0, 0, 0, 0, 0, 0, 0 }
    , origin(originIn)
{
}

template <class T> CfitObject<T>::~CfitObject() = default;

template <class T> void CfitObject<T>::prepare()
{
}

template <class T>
void CfitObject<T>::setConstraints(math::Cmatrix<double>&, math::Cmatrix<double>&)
{
}

template <class T>
void CfitObject<T>::calcRotation(double a, double b, double g, math::Cmatrix<double>& R)
{
    // The matrix uses the arguments, copied before the members are normalised and wrapped by at
    // most one turn each; normalizeAngles runs again after the derivatives are stored.
    normalizeAngles();
    a = wrapOnce(a);
    b = wrapOnce(b);
    g = wrapOnce(g);
    // Snapping makes, for example, cos(π/2) exactly 0, so matrix entries that should vanish do.
    const double sa = snapped(std::sin(a)), ca = snapped(std::cos(a));
    const double sb = snapped(std::sin(b)), cb = snapped(std::cos(b));
    const double sg = snapped(std::sin(g)), cg = snapped(std::cos(g));

    R = math::Cmatrix<double>(3, 3);
    R(0, 0) = cb * cg;
    R(0, 1) = sa * sb * cg + ca * sg;
    R(0, 2) = sa * sg - ca * sb * cg;
    R(1, 0) = -cb * sg;
    R(1, 1) = ca * cg - sa * sb * sg;
    R(1, 2) = ca * sb * sg + sa * cg;
    // Row 2, (sin b, −sin a cos b, cos a cos b), is the rotated local z axis that the cone and
    // cylinder take as their axis.
    R(2, 0) = sb;
    R(2, 1) = -sa * cb;
    R(2, 2) = ca * cb;

    // Rᵀ = Rx(a)·Ry(b)·Rz(g), differentiated element by element.
    const double dA[9] = { 0, 0, 0, //
        ca * sb * cg - sa * sg, -ca * sb * sg - sa * cg, -ca * cb, //
        sa * sb * cg + ca * sg, -sa * sb * sg + ca * cg, -sa * cb };
    const double dB[9] = { -sb * cg, sb * sg, cb, //
        sa * cb * cg, -sa * cb * sg, sa * sb, //
        -ca * cb * cg, ca * cb * sg, -ca * sb };
    const double dG[9] = { -cb * sg, -cb * cg, 0, //
        ca * cg - sa * sb * sg, -sa * sb * cg - ca * sg, 0, //
        ca * sb * sg + sa * cg, ca * sb * cg - sa * sg, 0 };
    std::copy(dA, dA + 9, dRtAlpha);
    std::copy(dB, dB + 9, dRtBeta);
    std::copy(dG, dG + 9, dRtGamma);
    normalizeAngles();
}

template <class T> void CfitObject<T>::normalizeAngles()
{
    const double a = wrapFully(alpha), b = wrapFully(beta), g = wrapFully(gamma);
    const double sa = std::sin(a), ca = std::cos(a), sb = std::sin(b), cb = std::cos(b),
                 sg = std::sin(g), cg = std::cos(g);
    // Rebuilds the angles from the rotation they describe so that cos b ≥ 0 and b lies in [−π/2,
    // π/2]: b = 2.5 becomes π − 2.5 ≈ 0.64, with alpha and gamma each moved by π.
    alpha = std::atan2(sa * cb, ca * cb);
    beta = std::atan2(sb, std::sqrt((cb * cg) * (cb * cg) + (cb * sg) * (cb * sg)));
    gamma = std::atan2(cb * sg, cb * cg);
    // Near b = ±π/2, cos b vanishes and the atan2 calls above lose alpha and gamma; the combined
    // turn is read from R(1,2) and R(1,1) into alpha, and gamma is set to 0.
    if (std::fabs(std::fabs(beta) - pi / 2) < 0.001) {
        Clog(ClogDefs::LT_INFO, 200) << "!!Degenerative angle detected!!";
        alpha = std::atan2(ca * sb * sg + sa * cg, ca * cg - sa * sb * sg);
        gamma = 0.0;
    }
}

template <class T>
void CfitObject<T>::quaternionFromAxisAngle(const double angle, const math::Cpoint3<double>& axis,
    double& w, double& x, double& y, double& z)
{
    math::Cpoint3<double> k = axis;
    const double length = k.length();
    // A zero-length axis gives a NaN x, which anglesFromQuaternion passes on, so all three start
    // angles come out NaN.
    if (length == 0)
        k.x = std::numeric_limits<double>::quiet_NaN();
    else
        k /= length;
    const double s = std::sin(angle / 2);
    w = std::cos(angle / 2);
    x = k.x * s;
    y = k.y * s;
    z = k.z * s;
}

// The sine of b is clamped: for a unit quaternion 2(w·y − x·z) lies in [−1, 1], but rounding may
// put it an ulp outside, where asin would give NaN start angles.
template <class T>
void CfitObject<T>::anglesFromQuaternion(
    double w, double x, double y, double z, double& a, double& b, double& g)
{
    a = std::atan2(2 * (w * x + y * z), 1 - 2 * (x * x + y * y));
    const double sb = 2 * (w * y - x * z);
    b = std::asin(std::isnan(sb) ? sb : std::clamp(sb, -1.0, 1.0));
    g = std::atan2(2 * (w * z + x * y), 1 - 2 * (y * y + z * z));
}

template <class T>
void CfitObject<T>::anglesFromAxisAngle(
    const math::Cpoint3<double>& axis, double angle, double& a, double& b, double& g)
{
    double w, x, y, z;
    quaternionFromAxisAngle(angle, axis, w, x, y, z);
    anglesFromQuaternion(w, x, y, z, a, b, g);
}

template <class T>
void fitObject(CfitObject<T>& model, const std::vector<T>& points, unsigned maxIter, bool weights)
{
    std::printf("FITOBJECT: weights are %s", weights ? "on\n" : "off\n");
    const std::int64_t N = static_cast<std::int64_t>(points.size());
    const unsigned nShape = model.nShape, nTrans = model.nTrans, nRot = model.nRot;
    const unsigned P = nShape + nTrans + nRot;
    const unsigned M = static_cast<unsigned>(N) + model.nConstraint;
    const int threads = std::max(1, omp_get_num_procs());

    unsigned it = 0;
    while (it < maxIter) {
        const T o = model.getOrigin();
        math::Cmatrix<double> R;
        model.getRotation(R);
        // R and its transpose are copied into plain row-major arrays for times() inside the
        // parallel loop.
        const double r9[9]
            = { R(0, 0), R(0, 1), R(0, 2), R(1, 0), R(1, 1), R(1, 2), R(2, 0), R(2, 1), R(2, 2) };
        const double rt9[9] = { r9[0], r9[3], r9[6], r9[1], r9[4], r9[7], r9[2], r9[5], r9[8] };
        // prepare runs after the rotation is read and before any foot point, so subclass caches
        // match the current parameters.
        model.prepare();

        math::Cmatrix<double> J(M, P, 0.0), r(M, 1, 0.0);
        const CfitObject<T>& reader = model;
#pragma omp parallel num_threads(threads)
        {
            // Each thread has its own derivative buffer of nShape values; each row is written by
            // one thread only.
            std::vector<double> s(nShape);
#pragma omp for schedule(static)
            for (std::int64_t i = 0; i < N; ++i) {
                const unsigned row = static_cast<unsigned>(i);
                // q is the point in the model frame, R·(p − o); F maps the foot point back as Rᵀ·f
                // + o.
                const T q = times(r9, points[i] - o);
                T f, n;
                reader.getFootPoint(q, f);
                const T F = times(rt9, f) + o;
                reader.getShapeDerivatives(f, s);
                reader.getNormal(f, n);
                const double nLength = n.length();
                double factor = 0.0;
                // factor is ±1/|n|, its sign telling on which side of the surface q lies; a normal
                // shorter than 1e-6 leaves the shape columns 0.
                if (nLength > 1e-6)
                    factor = (math::dot(q - f, n) > 0 ? 1.0 : -1.0) / nLength;
                for (unsigned k = 0; k < nShape; ++k)
                    J(row, k) = s[k] * factor;
                const T d = points[i] - F;
                const double distance = d.length();
                // A point on its foot point has no direction to move along: its translation
                // and rotation columns stay 0 rather than NaN, which would poison the solve.
                if (distance > 0) {
                    const T u = d / distance;
                    J(row, nShape) = -u.x;
                    J(row, nShape + 1) = -u.y;
                    J(row, nShape + 2) = -u.z;
                    if (nRot > 0) {
                        // dRtAlpha·f is the change of F for a change of alpha, so each rotation
                        // entry is minus its part along u; gamma has no column.
                        J(row, nShape + 3) = -math::dot(u, times(reader.dRtAlpha, f));
                        J(row, nShape + 4) = -math::dot(u, times(reader.dRtBeta, f));
                    }
                }
                r(row, 0) = -distance;
            }
        }

        // Weights fall off as a Gaussian of each residual relative to the largest: a point at half
        // the largest gets exp(−2) ≈ 0.14, the farthest exp(−8) ≈ 0.0003. When every residual is
        // at most 1e-6 nothing is weighted.
        if (weights) {
            double m = 0.0;
#pragma omp parallel for schedule(static) num_threads(threads) reduction(max : m)
            for (std::int64_t i = 0; i < N; ++i)
                m = std::max(m, std::fabs(r(static_cast<unsigned>(i), 0)));
            if (m > 1e-6) {
#pragma omp parallel for schedule(static) num_threads(threads)
                for (std::int64_t i = 0; i < N; ++i) {
                    const unsigned row = static_cast<unsigned>(i);
                    const double ratio = r(row, 0) / m;
                    const double w = std::exp(-8 * ratio * ratio);
                    for (unsigned k = 0; k < P; ++k)
                        J(row, k) *= w;
                    r(row, 0) *= w;
                }
            }
        }
        // Constraint rows follow the N point rows and are never weighted.
        if (model.nConstraint > 0)
            model.setConstraints(J, r);

        std::vector<double> w;
        math::Cmatrix<double> V;
        math::CsvdDecomp<double>::decompose(J, w, V, math::CsvdDecomp<double>::zeroRelative);
        math::CsvdDecomp<double>::truncate(w);
        const math::Cmatrix<double> solution = math::CsvdDecomp<double>::solve(J, w, V, r);

        double smallest = std::numeric_limits<double>::infinity(), largest = 0.0;
        for (double value : w) {
            smallest = std::min(smallest, std::fabs(value));
            largest = std::max(largest, std::fabs(value));
        }
        // A ratio below 1e-12, an almost rank-deficient system, cuts the step to a tenth; with
        // every singular value 0 the ratio is NaN and the step stays whole.
        const double damping = (smallest / largest < 1e-12) ? 0.1 : 1.0;
        std::vector<double> x(P);
        for (unsigned k = 0; k < P; ++k)
            x[k] = solution(k, 0) * damping;

        const double change = model.applyStep(x);
        // it counts only the iterations whose step was longer than 1e-6; the stopping one is not
        // added.
        if (change <= 1e-6) {
            Clog(ClogDefs::LT_INFO, 200) << "early iteration end";
            break;
        }
        ++it;
    }
    Clog(ClogDefs::LT_INFO, 200) << "fitObject: iterations: " << it;
}

template class CfitObject<math::Cpoint3<double>>;
template void fitObject(
    CfitObject<math::Cpoint3<double>>&, const std::vector<math::Cpoint3<double>>&, unsigned, bool);

} // namespace kora3D
