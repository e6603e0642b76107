#include "Cmatrix.h"
#include "Csolver_svd.h"
#include "approximate.h"
#include "geometric.h"

#include <cmath>
#include <limits>

namespace math {

namespace {

// The bound on the sum of the step's absolute components, sqrt(2^-23) rounded to single
// precision, for both T.
const double stepThreshold = static_cast<double>(std::sqrt(0x1p-23f));

// A set that has not settled after this many passes is reported as not converged.
const int maxPasses = 100;

// The damping values scanned per pass: 0.05·k for k = -20 .. 20, in this order.
const int dampingSteps = 20;

double dampingValue(int k)
{
    return 0.05 * k;
}

// The sum of squared distances of x from the spheres or circles (centres c, radii r).
template <class P> double score(std::vector<P> const& c, std::vector<double> const& r, P const& x)
{
    double sum = 0;
    for (size_t i = 0; i < c.size(); ++i) {
        const double e = (x - c[i]).length() - r[i];
        sum += e * e;
    }
    return sum;
}

// The step of the damped system N·δ = g, N = S with its diagonal times f.
Cpoint3<double> sphereStep(
    Csolver_svd<double>& solver, double const (&s)[3][3], std::vector<double> const& g, double f)
{
    Cmatrix<double> n(3, 3);
    for (unsigned i = 0; i < 3; ++i)
        for (unsigned j = 0; j < 3; ++j)
            n(i, j) = (i == j) ? s[i][j] * f : s[i][j];
    solver.setMatrix(n);
    const Cmatrix<double> delta = solver.solve(g);
    return Cpoint3<double>(delta(0, 0), delta(1, 0), delta(2, 0));
}

struct CcircleSums
{
    double sxx = 0;
    double syy = 0;
    double sxy = 0;
    double gx = 0;
    double gy = 0;

    // The damped 2 x 2 system in closed form.
    Cpoint2<double> step(double f) const
    {
        const double det = (f * sxx) * (f * syy) - sxy * sxy;
        return Cpoint2<double>((gx * f * syy - gy * sxy) / det, (gy * f * sxx - sxy * gx) / det);
    }
};

// The first damping factor whose candidate scores strictly below every earlier one (and below
// the largest finite double); 1 (no damping) when none does.
template <class Score> double bestFactor(Score const& score)
{
    double best = std::numeric_limits<double>::max();
    double factor = 1;
    for (int k = -dampingSteps; k <= dampingSteps; ++k) {
        const double f = 1 + dampingValue(k);
        const double value = score(f);
        if (value < best) {
            best = value;
            factor = f;
        }
    }
    return factor;
}

double absSum(Cpoint2<double> const& d)
{
    return std::fabs(d.x) + std::fabs(d.y);
}

double absSum(Cpoint3<double> const& d)
{
    return std::fabs(d.x) + std::fabs(d.y) + std::fabs(d.z);
}

// Runs the passes from x: each subtracts step(x) from x. True when a step's absolute components
// sum to at most the threshold and x is a valid point; false on a NaN step and when the passes
// run out.
template <class P, class Step> bool settle(P& x, Step const& step)
{
    for (int pass = 0; pass < maxPasses; ++pass) {
        const P delta = step(x);
        x -= delta;
        const double size = absSum(delta);
        if (std::isnan(size))
            return false;
        if (size <= stepThreshold)
            return x.isValid();
    }
    return false;
}

} // namespace

template <class T>
bool geometric<T>::intersect(
    std::vector<Csphere3<T>> const& spheres, Cpoint3<T>& p, bool planarCheck)
{
    const size_t n = spheres.size();
    if (planarCheck) {
        std::vector<Cpoint3<T>> centres;
        centres.reserve(n);
        for (Csphere3<T> const& s : spheres)
            centres.push_back(s.center);
        Cplane3<T> plane;
        const T nan = std::numeric_limits<T>::quiet_NaN();
        CqPlaneGeomStdAbw<T> dev { nan, nan, nan };
        approximate<T>::fitPlaneGeom(centres, plane, dev);
        // A NaN deviation (three or fewer centres) passes.
        const T e0 = std::numeric_limits<T>::epsilon();
        if (dev.stdAbw1 <= e0 || dev.stdAbw2 <= e0 || dev.stdAbw3 <= e0) {
            p.invalidate();
            return false;
        }
    } else if (n <= 3) {
        p.invalidate();
        return false;
    }

    // The whole search runs in double for both T.
    std::vector<Cpoint3<double>> c(n);
    std::vector<double> r(n);
    Cpoint3<double> x(0, 0, 0);
    for (size_t i = 0; i < n; ++i) {
        Cpoint3<T> const& ci = spheres[i].center;
        c[i] = Cpoint3<double>(ci.x, ci.y, ci.z);
        r[i] = spheres[i].radius;
        x += c[i];
    }
    x /= static_cast<double>(n);

    std::vector<double> g(3);
    const bool settled = settle(x, [&](Cpoint3<double> const& at) {
        double s[3][3] = {};
        g.assign(3, 0.0);
        for (size_t i = 0; i < n; ++i) {
            const Cpoint3<double> diff = c[i] - at;
            const double v = diff.length();
            const Cpoint3<double> u = diff / v;
            const double e = r[i] - v;
            for (unsigned a = 0; a < 3; ++a) {
                for (unsigned b = 0; b < 3; ++b)
                    s[a][b] += u[a] * u[b];
                g[a] += e * u[a];
            }
        }
        Csolver_svd<double> solver;
        const double f
            = bestFactor([&](double fk) { return score(c, r, at - sphereStep(solver, s, g, fk)); });
        return sphereStep(solver, s, g, f);
    });
    if (!settled) {
        p.invalidate();
        return false;
    }
    p = Cpoint3<T>(static_cast<T>(x.x), static_cast<T>(x.y), static_cast<T>(x.z));
    return true;
}

template <class T>
bool geometric<T>::intersect(
    std::vector<Ccircle2<T>> const& circles, Cpoint2<T>& p, bool collinearCheck)
{
    const size_t n = circles.size();
    if (collinearCheck) {
        std::vector<Cpoint2<T>> centres;
        centres.reserve(n);
        for (Ccircle2<T> const& circle : circles)
            centres.push_back(circle.center);
        Cline2<T> line;
        const T nan = std::numeric_limits<T>::quiet_NaN();
        CqLineGeom2DStdAbw<T> dev { nan, nan };
        approximate<T>::fitLineGeom(centres, line, dev);
        // A NaN deviation (two or fewer centres) passes.
        if (dev.stdAbw1 < stepThreshold || dev.stdAbw2 < stepThreshold) {
            p.x = std::numeric_limits<T>::quiet_NaN();
            return false;
        }
    } else if (n < 3) {
        p.x = std::numeric_limits<T>::quiet_NaN();
        return false;
    }

    std::vector<Cpoint2<double>> c(n);
    std::vector<double> r(n);
    Cpoint2<double> x(0, 0);
    for (size_t i = 0; i < n; ++i) {
        c[i] = Cpoint2<double>(circles[i].center.x, circles[i].center.y);
        r[i] = circles[i].radius;
        x += c[i];
    }
    x /= static_cast<double>(n);

    const bool settled = settle(x, [&](Cpoint2<double> const& at) {
        CcircleSums sums;
        for (size_t i = 0; i < n; ++i) {
            const double v = (at - c[i]).length();
            const double a = (c[i].x - at.x) / v;
            const double b = (c[i].y - at.y) / v;
            const double e = r[i] - v;
            sums.sxx += a * a;
            sums.syy += b * b;
            sums.sxy += a * b;
            sums.gx += e * a;
            sums.gy += e * b;
        }
        const double f = bestFactor([&](double fk) { return score(c, r, at - sums.step(fk)); });
        return sums.step(f);
    });
    if (!settled) {
        p.x = std::numeric_limits<T>::quiet_NaN();
        return false;
    }
    p = Cpoint2<T>(static_cast<T>(x.x), static_cast<T>(x.y));
    return true;
}

#define MATH_GEOMETRIC_INTERSECT_SETS(T)                                                           \
    template bool geometric<T>::intersect(std::vector<Csphere3<T>> const&, Cpoint3<T>&, bool);     \
    template bool geometric<T>::intersect(std::vector<Ccircle2<T>> const&, Cpoint2<T>&, bool);

MATH_GEOMETRIC_INTERSECT_SETS(float)
MATH_GEOMETRIC_INTERSECT_SETS(double)

} // namespace math
