/*
 * Fits a cylinder to 3D points by Gauss-Newton least squares, with a free or fixed radius, and
 * also gives start values and deviations. A public fit picks one worker variant from the start
 * direction. That variant holds the axis-point coordinate and the direction component of the
 * dominant axis fixed. Above 10000 points the fit runs a subsampled pass first and then a full
 * pass, each starting from the cylinder the previous pass left. Workers read their step bounds
 * from a Cbounds built from the parameter record. They replace the cylinder with a
 * default-constructed one when allocation or solving fails. initValCylinder chooses a start axis
 * through the centroid, and StdAbwCylinder and sqDevCylinder measure radial residuals.
 */
#include "Cmatrix.h"
#include "Csolver_svd.h"
#include "approximate.h"
#include "approximateSums.h"
#include "geometric.h"

#include <cmath>
#include <limits>
#include <new>

namespace math {

namespace {

using detail::fitNaN;

// A fit reads its step bounds from one of two records; the worker takes them by parameter.
template <class T> struct Cbounds
{
    // Iteration limit, then bounds on the radius step, the axis-point steps and the direction
    // steps, indexed by x, y, z.
    int maxIter;
    T r;
    T point[3];
    T dir[3];
};

template <class T> Cbounds<T> boundsOf(CqCylinderGeom<T> const& q)
{
    return { q.maxIter, q.tolR, { q.tolX, q.tolY, q.tolZ }, { q.tolDirX, q.tolDirY, q.tolDirZ } };
}

template <class T> Cbounds<T> boundsOf(CqCylinderGeomRfix<T> const& q)
{
    // The fixed-radius record has no radius bound; the worker reads r only when the radius is
    // free.
    return { q.maxIter, fitNaN<T>(), { q.tolX, q.tolY, q.tolZ },
        { q.tolDirX, q.tolDirY, q.tolDirZ } };
}

// One Gauss-Newton run holding coordinate `held` of the axis point, with a free or fixed radius,
// on the points with index step - 1, 2·step - 1, ... Each step linearises the nearest surface
// point q_p = a + M·d + r·n̂ of every used point p (M = d·(p - a), e = p - a - M·d, ρ = |e|,
// n̂ = e / ρ) in the parameters, with d normalised, and solves the stacked equations
// J·x = p - q_p = (1 - r/ρ)·e in the least-squares sense.
template <class T, unsigned held, bool freeRadius>
void cylinderWorker(std::vector<Cpoint3<T>> const& points, unsigned step, Cbounds<T> const& tol,
    Ccylinder3<T>& cylinder)
{
    // Unknowns: the radius when free, two axis-point coordinates, then two direction components.
    // For example, held = 2 with a free radius gives the columns r, ax, ay, dx, dy.
    constexpr unsigned U = freeRadius ? 5 : 4;
    constexpr unsigned first = freeRadius ? 1 : 0;
    // The two free coordinates, in x, y, z order.
    constexpr unsigned free0 = held == 0 ? 1 : 0;
    // held 0 frees 1 and 2, held 1 frees 0 and 2, held 2 frees 0 and 1.
    constexpr unsigned free1 = held == 2 ? 1 : 2;
    const unsigned freeAxes[2] = { free0, free1 };

    // Step 0 would divide by zero in n / step, so it is treated as 1.
    if (step == 0)
        step = 1;
    Cpoint3<T> a = cylinder.axis.point;
    Cdirec3<T> d = cylinder.axis.direction;
    T r = cylinder.radius;

    const size_t n = points.size();
    // Only every step-th point is used, and the last n % step points are dropped. For example, n =
    // 25000 with step 5 gives m = 5000 points at indices 4, 9, …, 24999.
    const size_t m = n / step;
    Cmatrix<T> A;
    std::vector<T> b;
    Csolver_svd<T> solver;
    try {
        // A row count beyond the matrix's index range cannot be allocated either.
        if (m > std::numeric_limits<unsigned>::max() / 3)
            throw std::bad_alloc();
        A = Cmatrix<T>(static_cast<unsigned>(3 * m), U);
        b.assign(3 * m, T(0));
    } catch (...) {
        cylinder = Ccylinder3<T>();
        return;
    }

    T tolerance[U];
    if (freeRadius)
        tolerance[0] = tol.r;
    for (unsigned k = 0; k < 2; ++k) {
        tolerance[first + k] = tol.point[freeAxes[k]];
        tolerance[first + 2 + k] = tol.dir[freeAxes[k]];
    }

    const unsigned limit = static_cast<unsigned>(tol.maxIter);
    T G[3][U];
    for (unsigned k = 0; k < limit; ++k) {
        // Updates change components of d in place, so each step starts by making it unit again.
        d.normalize();
        for (size_t j = 0; j < m; ++j) {
            const Cpoint3<T>& p = points[(j + 1) * step - 1];
            const Cpoint3<T> delta = p - a;
            const T M = dot(static_cast<Cpoint3<T> const&>(d), delta);
            const Cpoint3<T> e = delta - d * M;
            const T rho = e.length();
            const unsigned row = static_cast<unsigned>(3 * j);
            // The test is exact, so only a point lying exactly on the axis is skipped; its three
            // rows become zero.
            if (rho == 0) {
                // A point on the axis has no nearest surface point and no direction away from
                // the axis: it gives no equation in this step rather than an infinite one.
                for (unsigned c = 0; c < 3; ++c) {
                    for (unsigned u = 0; u < U; ++u)
                        A(row + c, u) = T(0);
                    b[row + c] = T(0);
                }
                continue;
            }
            // The derivative of n̂ with respect to e is κ·(I - n̂·n̂ᵀ), which the Jacobian below
            // needs.
            const T kappa = T(1) / rho;
            const Cpoint3<T> nh = e * kappa;
            // G: the derivative of a + M·d; the radius column is zero.
            for (unsigned c = 0; c < 3; ++c) {
                if (freeRadius)
                    G[c][0] = T(0);
                for (unsigned k2 = 0; k2 < 2; ++k2) {
                    const unsigned ax = freeAxes[k2];
                    // Column ax of I - d·dᵀ.
                    G[c][first + k2] = (c == ax ? T(1) : T(0)) - d[c] * d[ax];
                    // d·(Δ_ax - 2·M·d_ax), with M in the row of ax.
                    G[c][first + 2 + k2]
                        = d[c] * (delta[ax] - T(2) * M * d[ax]) + (c == ax ? M : T(0));
                }
            }
            // J = G - r·κ·(I - n̂·n̂ᵀ)·G, and n̂ in the radius column.
            const T rk = r * kappa;
            // projected is n̂·G for column u, so each entry is column u of (I - r·κ·(I -
            // n̂·n̂ᵀ))·G.
            for (unsigned u = 0; u < U; ++u) {
                const T projected = nh.x * G[0][u] + nh.y * G[1][u] + nh.z * G[2][u];
                for (unsigned c = 0; c < 3; ++c)
                    A(row + c, u) = G[c][u] - rk * (G[c][u] - nh[c] * projected);
            }
            if (freeRadius) {
                for (unsigned c = 0; c < 3; ++c)
                    A(row + c, 0) += nh[c];
            }
            // The residual p - q_p has length ρ - r. For example, ρ = 2 and r = 1.5 give factor
            // 0.25, and 0.25·e has length 0.5.
            const T factor = T(1) - rk;
            for (unsigned c = 0; c < 3; ++c)
                b[row + c] = factor * e[c];
        }
        Cmatrix<T> x;
        try {
            // A is rebuilt every step, so the solver must be given the new matrix before each
            // solve.
            solver.setMatrix(A);
            x = solver.solve(b);
        } catch (...) {
            cylinder = Ccylinder3<T>();
            return;
        }
        // Row 0 of the solution is the radius step only when the radius is free.
        if (freeRadius)
            r += x(0, 0);
        for (unsigned k2 = 0; k2 < 2; ++k2) {
            a[freeAxes[k2]] += x(first + k2, 0);
            // The component is changed in place; the next normalisation keeps d unit.
            Cpoint3<T>& dp = d;
            dp[freeAxes[k2]] += x(first + 2 + k2, 0);
        }
        // Converged when every step component is within its bound. A NaN step fails the test, so
        // the loop runs on to the limit.
        bool small = true;
        for (unsigned u = 0; u < U; ++u)
            small = small && std::fabs(x(u, 0)) <= tolerance[u];
        if (small)
            break;
    }
    // The last update may leave d non-unit; the result is stored normalised. A fixed radius is
    // never written back.
    d.normalize();
    cylinder.axis.point = a;
    cylinder.axis.direction = d;
    if (freeRadius)
        cylinder.radius = r;
}

template <class T>
using Worker
    = void (*)(std::vector<Cpoint3<T>> const&, unsigned, Cbounds<T> const&, Ccylinder3<T>&);

// The variant from the start direction as passed: the held axis index 0, 1 or 2.
template <class T> unsigned variantOf(Cdirec3<T> const& d)
{
    // A NaN start direction falls back to holding x.
    if (std::isnan(d.x) || std::isnan(d.y) || std::isnan(d.z))
        return 0;
    const T ax = std::fabs(d.x);
    const T ay = std::fabs(d.y);
    const T az = std::fabs(d.z);
    // Ties prefer z, then y. For example, (0.6, 0.6, 0.5) holds y.
    if (az >= ax && az >= ay)
        return 2;
    if (ay >= ax)
        return 1;
    return 0;
}

// The two passes of a public fit: a subsample first above 10000 points, then all points.
template <class T, bool freeRadius>
void fitCylinder(
    std::vector<Cpoint3<T>> const& points, Ccylinder3<T>& cylinder, Cbounds<T> const& tol)
{
    const size_t n = points.size();
    // Below 8 points no fit is tried, and the result is a default-constructed cylinder.
    if (n < 8) {
        cylinder = Ccylinder3<T>();
        return;
    }
    static const Worker<T> workers[3] = { &cylinderWorker<T, 0, freeRadius>,
        &cylinderWorker<T, 1, freeRadius>, &cylinderWorker<T, 2, freeRadius> };
    // The variant is chosen once from the start direction, and both passes use it even if the
    // first pass turns the axis.
    const Worker<T> worker = workers[variantOf(cylinder.axis.direction)];
    // The subsample step is n / 5000 truncated: 25000 points give step 5, and 10001 points give
    // step 2.
    if (n > 10000)
        worker(points, static_cast<unsigned>(n / 5000), tol, cylinder);
    worker(points, 1, tol, cylinder);
}

template <class T> T deviationOf(std::vector<Cpoint3<T>> const& points, Ccylinder3<T> const& c)
{
    // An invalid fit reports NaN rather than a deviation of a meaningless cylinder.
    return c.isValid() ? approximate<T>::StdAbwCylinder(points, c) : fitNaN<T>();
}

} // namespace

template <class T>
void approximate<T>::initValCylinder(std::vector<Cpoint3<T>> const& points, Ccylinder3<T>& cylinder)
{
    static const T candidates[15][3] = { { 1, 0, 0 }, { 0, 1, 0 }, { 0, 0, 1 },
        { T(0.8), T(0.3), T(0.3) }, { T(0.3), T(0.8), T(0.3) }, { T(0.3), T(0.3), T(0.8) },
        { T(-0.8), T(0.3), T(0.3) }, { T(-0.3), T(0.8), T(0.3) }, { T(-0.3), T(0.3), T(0.8) },
        { T(0.8), T(-0.3), T(0.3) }, { T(0.3), T(-0.8), T(0.3) }, { T(0.3), T(-0.3), T(0.8) },
        { T(-0.8), T(-0.3), T(0.3) }, { T(-0.3), T(-0.8), T(0.3) }, { T(-0.3), T(-0.3), T(0.8) } };
    // With no points the cylinder is left as passed.
    if (points.empty())
        return;
    // Each candidate axis runs through the centroid, and its radius is the mean distance. Its
    // score is the population variance of the distances, so a perfect cylinder scores 0.
    const Cpoint3<T> c = detail::centroid(points);
    const T count = static_cast<T>(points.size());
    T best = std::numeric_limits<T>::max();
    std::vector<T> dist;
    for (auto const& cand : candidates) {
        const Cline3<T> line(c, Cdirec3<T>(cand[0], cand[1], cand[2]));
        geometric<T>::distance(line, points, dist);
        T sum = 0;
        for (T v : dist)
            sum += v;
        const T mean = sum / count;
        T squares = 0;
        for (T v : dist)
            squares += (v - mean) * (v - mean);
        const T variance = squares / count;
        // Strict comparison keeps the earlier candidate on ties. A NaN variance never wins.
        if (best > variance) {
            best = variance;
            cylinder = Ccylinder3<T>(line, mean);
        }
    }
}

// The mean squared radial residual, accumulated in double; with no points it is 0 / 0.
template <class T>
double approximate<T>::sqDevCylinder(
    std::vector<Cpoint3<T>> const& points, Ccylinder3<T> const& cylinder)
{
    std::vector<T> dist;
    geometric<T>::distance(cylinder.axis, points, dist);
    double sum = 0;
    for (T v : dist) {
        const double e = static_cast<double>(v) - static_cast<double>(cylinder.radius);
        sum += e * e;
    }
    return sum / static_cast<double>(dist.size());
}

template <class T>
T approximate<T>::StdAbwCylinder(
    std::vector<Cpoint3<T>> const& points, Ccylinder3<T> const& cylinder)
{
    // An empty sum over -1 would be -0.
    if (points.empty())
        return T(0);
    const Cpoint3<T>& a = cylinder.axis.point;
    const Cpoint3<T>& d = cylinder.axis.direction;
    T squares = 0;
    for (Cpoint3<T> const& p : points) {
        // The length of (p - a) × d is the distance from the axis when d is unit.
        const T e = cylinder.radius - cross(p - a, d).length();
        squares += e * e;
    }
    // The divisor is n - 1, the sample form; with one point it is 0.
    return std::sqrt(squares / (static_cast<T>(points.size()) - T(1)));
}

template <class T>
void approximate<T>::fitCylinderGeom(
    std::vector<Cpoint3<T>> const& points, Ccylinder3<T>& cylinder, CqCylinderGeom<T> const& prm)
{
    // A free-radius fit using the general record's bounds.
    fitCylinder<T, true>(points, cylinder, boundsOf(prm));
}

template <class T>
void approximate<T>::fitCylinderGeom(
    std::vector<Cpoint3<T>> const& points, Ccylinder3<T>& cylinder, CqCylinderGeomStdAbw<T>& prm)
{
    // Runs the plain fit and then stores the deviation, which is NaN when the fit gave an invalid
    // cylinder.
    fitCylinderGeom(points, cylinder, static_cast<CqCylinderGeom<T> const&>(prm));
    prm.stdAbw = deviationOf(points, cylinder);
}

template <class T>
void approximate<T>::fitCylinderGeomRfix(std::vector<Cpoint3<T>> const& points,
    Ccylinder3<T>& cylinder, CqCylinderGeomRfix<T> const& prm)
{
    // A fixed-radius fit: only the axis moves and the given radius is kept.
    fitCylinder<T, false>(points, cylinder, boundsOf(prm));
}

template <class T>
void approximate<T>::fitCylinderGeomRfix(std::vector<Cpoint3<T>> const& points,
    Ccylinder3<T>& cylinder, CqCylinderGeomRfixStdAbw<T>& prm)
{
    // Runs the fixed-radius fit, then stores the deviation, which is NaN for an invalid result.
    fitCylinderGeomRfix(points, cylinder, static_cast<CqCylinderGeomRfix<T> const&>(prm));
    prm.stdAbw = deviationOf(points, cylinder);
}

// Defines direct entry points for each held axis: one worker run with the caller's step. Unlike
// fitCylinder, they do no minimum point check and no second full pass.
#define MATH_CYLINDER_WORKER(NAME, HELD, FREE, RECORD)                                             \
    template <class T>                                                                             \
    void approximate<T>::NAME(std::vector<Cpoint3<T>> const& points, unsigned int step,            \
        RECORD<T> const& prm, Ccylinder3<T>& cylinder)                                             \
    {                                                                                              \
        cylinderWorker<T, HELD, FREE>(points, step, boundsOf(prm), cylinder);                      \
    }

MATH_CYLINDER_WORKER(fitCylinderGeomX, 0, true, CqCylinderGeom)
MATH_CYLINDER_WORKER(fitCylinderGeomY, 1, true, CqCylinderGeom)
MATH_CYLINDER_WORKER(fitCylinderGeomZ, 2, true, CqCylinderGeom)
MATH_CYLINDER_WORKER(fitCylinderGeomRfixX, 0, false, CqCylinderGeomRfix)
MATH_CYLINDER_WORKER(fitCylinderGeomRfixY, 1, false, CqCylinderGeomRfix)
MATH_CYLINDER_WORKER(fitCylinderGeomRfixZ, 2, false, CqCylinderGeomRfix)

#define MATH_APPROXIMATE_CYLINDER(T)                                                               \
    template void approximate<T>::initValCylinder(std::vector<Cpoint3<T>> const&, Ccylinder3<T>&); \
    template double approximate<T>::sqDevCylinder(                                                 \
        std::vector<Cpoint3<T>> const&, Ccylinder3<T> const&);                                     \
    template T approximate<T>::StdAbwCylinder(                                                     \
        std::vector<Cpoint3<T>> const&, Ccylinder3<T> const&);                                     \
    template void approximate<T>::fitCylinderGeom(                                                 \
        std::vector<Cpoint3<T>> const&, Ccylinder3<T>&, CqCylinderGeom<T> const&);                 \
    template void approximate<T>::fitCylinderGeom(                                                 \
        std::vector<Cpoint3<T>> const&, Ccylinder3<T>&, CqCylinderGeomStdAbw<T>&);                 \
    template void approximate<T>::fitCylinderGeomRfix(                                             \
        std::vector<Cpoint3<T>> const&, Ccylinder3<T>&, CqCylinderGeomRfix<T> const&);             \
    template void approximate<T>::fitCylinderGeomRfix(                                             \
        std::vector<Cpoint3<T>> const&, Ccylinder3<T>&, CqCylinderGeomRfixStdAbw<T>&);             \
    template void approximate<T>::fitCylinderGeomX(                                                \
        std::vector<Cpoint3<T>> const&, unsigned int, CqCylinderGeom<T> const&, Ccylinder3<T>&);   \
    template void approximate<T>::fitCylinderGeomY(                                                \
        std::vector<Cpoint3<T>> const&, unsigned int, CqCylinderGeom<T> const&, Ccylinder3<T>&);   \
    template void approximate<T>::fitCylinderGeomZ(                                                \
        std::vector<Cpoint3<T>> const&, unsigned int, CqCylinderGeom<T> const&, Ccylinder3<T>&);   \
    template void approximate<T>::fitCylinderGeomRfixX(std::vector<Cpoint3<T>> const&,             \
        unsigned int, CqCylinderGeomRfix<T> const&, Ccylinder3<T>&);                               \
    template void approximate<T>::fitCylinderGeomRfixY(std::vector<Cpoint3<T>> const&,             \
        unsigned int, CqCylinderGeomRfix<T> const&, Ccylinder3<T>&);                               \
    template void approximate<T>::fitCylinderGeomRfixZ(std::vector<Cpoint3<T>> const&,             \
        unsigned int, CqCylinderGeomRfix<T> const&, Ccylinder3<T>&);

MATH_APPROXIMATE_CYLINDER(float)
MATH_APPROXIMATE_CYLINDER(double)

} // namespace math
