#include "approximate.h"
#include "approximateGaussNewton.h"
#include "approximateSums.h"
#include "geometric.h"
#include "planeRotation.h"

#include <cmath>
#include <limits>

namespace math {

namespace {

using detail::fitNaN;

template <class T> void setInvalid(Ccircle2<T>& circle)
{
    circle.center.x = fitNaN<T>();
    circle.radius = fitNaN<T>();
}

// The plane that was passed in is overwritten too.
template <class T> void setInvalid(Ccircle3<T>& circle)
{
    Cplane3<T> plane = circle.plane();
    detail::setInvalid(plane);
    circle = Ccircle3<T>(plane, Cpoint3<T>(fitNaN<T>(), fitNaN<T>(), fitNaN<T>()), fitNaN<T>());
}

// sqrt(sum (|p_i - c| - r)² / (n - 1)) with distances in space; NaN for an invalid circle.
template <class T>
T deviationInSpace(std::vector<Cpoint3<T>> const& points, Ccircle3<T> const& circle)
{
    if (!circle.isValid())
        return fitNaN<T>();
    T squares = T(0);
    for (const Cpoint3<T>& p : points) {
        const T r = (p - circle.center()).length() - circle.radius();
        squares += r * r;
    }
    return std::sqrt(squares / (T(points.size()) - T(1)));
}

// The points of space relative to their centroid, turned so that the plane's normal points
// along z: the x and y of the result are the points' coordinates in the plane.
template <class T> struct CinPlane
{
    Cpoint3<T> origin;
    CtransPrm3<T> rotation;
    std::vector<Cpoint2<T>> rel;

    CinPlane(std::vector<Cpoint3<T>> const& points, Cplane3<T> const& plane)
        : origin(detail::centroid(points))
        , rotation(detail::rotationOntoZ(plane.normal))
    {
        std::vector<Cpoint3<T>> shifted;
        shifted.reserve(points.size());
        for (const Cpoint3<T>& p : points)
            shifted.push_back(p - origin);
        std::vector<Cpoint3<T>> turned;
        rotation.transform(shifted, turned);
        rel.reserve(points.size());
        for (const Cpoint3<T>& p : turned)
            rel.emplace_back(p.x, p.y);
    }

    // The point (x, y) of the turned plane through the centroid, back in space and projected
    // onto the plane.
    Cpoint3<T> back(Cpoint2<T> const& c, Cplane3<T> const& plane) const
    {
        Cpoint3<T> p;
        rotation.retransform(Cpoint3<T>(c.x, c.y, T(0)), p);
        p += origin;
        geometric<T>::project(plane, p);
        return p;
    }
};

// The geometric fit in space, with the radius fitted or fixed: the points are turned into the
// plane that `circle` holds, fitted there, and the centre is turned back. Every exception gives
// the invalid circle.
template <class T>
void fitInPlane(std::vector<Cpoint3<T>> const& points, Ccircle3<T>& circle, bool fitRadius,
    int maxIter, std::vector<T> const& tol)
{
    const Cplane3<T> plane = circle.plane();
    T radius = circle.radius();
    if (points.size() < 3 || !plane.isValid()) {
        setInvalid(circle);
        return;
    }
    try {
        const CinPlane<T> inPlane(points, plane);
        detail::CroundFit<Cpoint2<T>> fit(inPlane.rel, fitRadius);
        Cpoint2<T> center;
        if (!fit.allocate() || !fit.run(maxIter, tol, radius, center)) {
            setInvalid(circle);
            return;
        }
        circle = Ccircle3<T>(plane, inPlane.back(center, plane), radius);
    } catch (...) {
        setInvalid(circle);
    }
}

// The circle through points that lie on a line cannot be told from the line: for them the
// normal equations are singular, and the solver's least-squares answer is some finite circle.
// For nearly collinear points the normal equations resolve the radius only to about
// eps·(spread along / spread across)²/20 relative to it. Points whose scatter across their best
// line is below 64 eps times their scatter along it (sums of squares: spreads below 8·sqrt(eps)
// times, about 1.2e-7 for double and 2.8e-3 for float) are refused; what passes keeps its radius
// to about 1e-3 or better.
template <class T> constexpr T collinearShare()
{
    return std::numeric_limits<T>::epsilon() * T(64);
}

} // namespace

// Normal equations of a q + b u + c v = 1 over the coordinates relative to the centroid, scaled
// by the root mean square distance s from it: the sums then have the size of the number of
// points whatever the size and the position of the data, so neither the solver's relative
// threshold for negligible singular values nor the collinearity test depends on units. The
// centre is m - s (b, c) / (2a) and the radius s·|sqrt(b² + c² + 4a) / (2a)|.
template <class T>
void approximate<T>::fitCircleLsq(std::vector<Cpoint2<T>> const& points, Ccircle2<T>& circle)
{
    if (points.size() < 4) {
        setInvalid(circle);
        return;
    }
    const detail::Cscatter2<T> s = detail::scatter(points);
    const T count = T(points.size());
    const T scale = std::sqrt((s.xx + s.yy) / count);
    // The smaller eigenvalue of the scatter matrix, det / larger: no difference of nearly equal
    // numbers in the larger, and the determinant's rounding is far below the share tested.
    const T larger = (s.xx + s.yy + std::hypot(s.xx - s.yy, T(2) * s.xy)) / T(2);
    const T smaller = (s.xx * s.yy - s.xy * s.xy) / larger;
    if (!(scale > T(0)) || !std::isfinite(scale) || !(smaller > collinearShare<T>() * larger)) {
        setInvalid(circle);
        return;
    }
    T suu = 0, svv = 0, suv = 0, sq = 0, sqq = 0, suq = 0, svq = 0, su = 0, sv = 0;
    for (const Cpoint2<T>& p : points) {
        const T u = (p.x - s.mean.x) / scale;
        const T v = (p.y - s.mean.y) / scale;
        const T q = u * u + v * v;
        su += u;
        sv += v;
        suu += u * u;
        svv += v * v;
        suv += u * v;
        sq += q;
        sqq += q * q;
        suq += u * q;
        svq += v * q;
    }
    Cmatrix<T> A(3, 3);
    A(0, 0) = sqq;
    A(0, 1) = A(1, 0) = suq;
    A(0, 2) = A(2, 0) = svq;
    A(1, 1) = suu;
    A(1, 2) = A(2, 1) = suv;
    A(2, 2) = svv;
    Csolver_svd<T> solver(A);
    const Cmatrix<T> x = solver.solve(std::vector<T> { sq, su, sv });
    const T a = x(0, 0);
    const T b = x(1, 0);
    const T c = x(2, 0);
    circle = Ccircle2<T>(
        Cpoint2<T>(s.mean.x - scale * b / (T(2) * a), s.mean.y - scale * c / (T(2) * a)),
        scale * std::sqrt(b * b + c * c + T(4) * a) / (T(2) * a));
    if (!circle.isValid())
        setInvalid(circle);
}

template <class T>
void approximate<T>::fitCircleLsq(
    std::vector<Cpoint2<T>> const& points, Ccircle2<T>& circle, CqCircleLsqStdAbw<T>& dev)
{
    fitCircleLsq(points, circle);
    dev.stdAbw = circle.isValid() ? StdAbwCircle2(points, circle) : fitNaN<T>();
}

template <class T>
void approximate<T>::fitCircleLsqBeta(std::vector<Cpoint2<T>> const& points, Ccircle2<T>& circle)
{
    fitCircleLsq(points, circle);
}

// Every exception (allocation, solving) ends in the invalid circle: callers in interactive
// commands test the result, not for exceptions.
template <class T>
void approximate<T>::fitCircleGeom(
    std::vector<Cpoint2<T>> const& points, Ccircle2<T>& circle, CqCircleGeom2D<T> const& prm)
{
    if (points.size() < 3) {
        setInvalid(circle);
        return;
    }
    try {
        const Cpoint2<T> origin = detail::centroid(points);
        std::vector<Cpoint2<T>> rel;
        rel.reserve(points.size());
        for (const Cpoint2<T>& p : points)
            rel.push_back(p - origin);
        detail::CroundFit<Cpoint2<T>> fit(rel, true);
        T radius;
        Cpoint2<T> center;
        if (!fit.allocate()
            || !fit.run(prm.maxIter, { prm.tolR, prm.tolX, prm.tolY }, radius, center)) {
            setInvalid(circle);
            return;
        }
        circle = Ccircle2<T>(origin + center, radius);
    } catch (...) {
        setInvalid(circle);
    }
}

template <class T>
void approximate<T>::fitCircleGeom(
    std::vector<Cpoint2<T>> const& points, Ccircle2<T>& circle, CqCircleGeom2DStdAbw<T>& prm)
{
    fitCircleGeom(points, circle, static_cast<CqCircleGeom2D<T> const&>(prm));
    prm.stdAbw = circle.isValid() ? StdAbwCircle2(points, circle) : fitNaN<T>();
}

template <class T>
void approximate<T>::fitCircleGeom(
    std::vector<Cpoint3<T>> const& points, Ccircle3<T>& circle, CqCircleGeom3D<T> const& prm)
{
    fitInPlane(points, circle, true, prm.maxIter, { prm.tolR, prm.tolX, prm.tolY });
}

template <class T>
void approximate<T>::fitCircleGeom(
    std::vector<Cpoint3<T>> const& points, Ccircle3<T>& circle, CqCircleGeom3DStdAbw<T>& prm)
{
    fitCircleGeom(points, circle, static_cast<CqCircleGeom3D<T> const&>(prm));
    prm.stdAbw = deviationInSpace(points, circle);
}

template <class T>
void approximate<T>::fitCircleGeomRfix(
    std::vector<Cpoint3<T>> const& points, Ccircle3<T>& circle, CqCircleGeomRfix3D<T> const& prm)
{
    fitInPlane(points, circle, false, prm.maxIter, { prm.tolX, prm.tolY });
}

template <class T>
void approximate<T>::fitCircleGeomRfix(
    std::vector<Cpoint3<T>> const& points, Ccircle3<T>& circle, CqCircleGeomRfix3DStdAbw<T>& prm)
{
    fitCircleGeomRfix(points, circle, static_cast<CqCircleGeomRfix3D<T> const&>(prm));
    prm.stdAbw = deviationInSpace(points, circle);
}

#define MATH_APPROXIMATE_CIRCLE(T)                                                                 \
    template void approximate<T>::fitCircleLsq(std::vector<Cpoint2<T>> const&, Ccircle2<T>&);      \
    template void approximate<T>::fitCircleLsq(                                                    \
        std::vector<Cpoint2<T>> const&, Ccircle2<T>&, CqCircleLsqStdAbw<T>&);                      \
    template void approximate<T>::fitCircleLsqBeta(std::vector<Cpoint2<T>> const&, Ccircle2<T>&);  \
    template void approximate<T>::fitCircleGeom(                                                   \
        std::vector<Cpoint2<T>> const&, Ccircle2<T>&, CqCircleGeom2D<T> const&);                   \
    template void approximate<T>::fitCircleGeom(                                                   \
        std::vector<Cpoint2<T>> const&, Ccircle2<T>&, CqCircleGeom2DStdAbw<T>&);                   \
    template void approximate<T>::fitCircleGeom(                                                   \
        std::vector<Cpoint3<T>> const&, Ccircle3<T>&, CqCircleGeom3D<T> const&);                   \
    template void approximate<T>::fitCircleGeom(                                                   \
        std::vector<Cpoint3<T>> const&, Ccircle3<T>&, CqCircleGeom3DStdAbw<T>&);                   \
    template void approximate<T>::fitCircleGeomRfix(                                               \
        std::vector<Cpoint3<T>> const&, Ccircle3<T>&, CqCircleGeomRfix3D<T> const&);               \
    template void approximate<T>::fitCircleGeomRfix(                                               \
        std::vector<Cpoint3<T>> const&, Ccircle3<T>&, CqCircleGeomRfix3DStdAbw<T>&);

MATH_APPROXIMATE_CIRCLE(float)
MATH_APPROXIMATE_CIRCLE(double)

} // namespace math
