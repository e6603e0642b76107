#include "Cmatrix.h"
#include "CmatrixCalc.h"
#include "Csolver_svd.h"
#include "approximate.h"
#include "approximateSums.h"
#include "geometricEllipseFoot.h"

#include <array>
#include <cmath>
#include <limits>

namespace math {

namespace {

using detail::fitNaN;

// Eigen-directions of the normal matrix with an eigenvalue within this bound get no step, for
// both T.
template <class T> constexpr T eigenCut()
{
    return T(0x1p-23);
}

template <class T> constexpr T quarterTurn()
{
    return T(1.5707963267948966);
}

// The working parameters (cx, cy, a, b, angle).
template <class T> struct Cparams
{
    T v[5];
};

template <class T> Cparams<T> paramsOf(Cellipse2<T> const& e)
{
    return { { e.cx, e.cy, e.a, e.b, e.angle } };
}

// Stores a result: all seven values, the larger semi-axis as a.
template <class T> void store(Cparams<T> const& p, Cellipse2<T>& e)
{
    const T a = std::fabs(p.v[2]);
    const T b = std::fabs(p.v[3]);
    e.cx = p.v[0];
    e.cy = p.v[1];
    e.a = a >= b ? a : b;
    e.b = a >= b ? b : a;
    e.setAngle(p.v[4]);
}

template <class T> void setInvalid(Cellipse2<T>& e)
{
    e.cx = fitNaN<T>();
}

// The end of a fit: the invalid ellipse when the step limit was reached, else the parameters.
template <class T> void finish(bool limitReached, Cparams<T> const& p, Cellipse2<T>& e)
{
    if (limitReached)
        setInvalid(e);
    else
        store(p, e);
}

// The nearest ellipse point of p and the quantities of its linearisation, in the ellipse's frame.
template <class T> struct Ccontact
{
    T xi, yi; // p in the ellipse's frame
    T x, y; // the contact point in that frame
    T rX, rY; // p minus the contact point, global
};

template <class T> Ccontact<T> contact(Cpoint2<T> const& p, T cx, T cy, T a, T b, T c, T s)
{
    Ccontact<T> k;
    const T dx = p.x - cx;
    const T dy = p.y - cy;
    k.xi = c * dx + s * dy;
    k.yi = c * dy - s * dx;
    detail::ellipseFoot(a, b, k.xi, k.yi, k.x, k.y);
    k.rX = p.x - (cx + c * k.x - s * k.y);
    k.rY = p.y - (cy + s * k.x + c * k.y);
    return k;
}

// One linearisation at the parameters: the normal matrix decomposed into its eigenvalues e (the
// diagonal of N afterwards) and eigenvectors (rows of V), and the gradient g.
template <class T> struct Clinear
{
    Cmatrix<T> N;
    Cmatrix<T> V;
    T g[5];

    Clinear()
        : N(5, 5)
        , V(5, 5)
    {
    }

    // Throws `int` 0 when the eigen-decomposition fails (a non-finite element).
    void build(std::vector<Cpoint2<T>> const& points, Cparams<T> const& p)
    {
        const T cx = p.v[0], cy = p.v[1], a = p.v[2], b = p.v[3];
        const T c = std::cos(p.v[4]);
        const T s = std::sin(p.v[4]);
        const T a2 = a * a;
        const T b2 = b * b;
        for (unsigned i = 0; i < 5; ++i) {
            g[i] = T(0);
            for (unsigned j = 0; j < 5; ++j)
                N(i, j) = T(0);
        }
        for (Cpoint2<T> const& pt : points) {
            const Ccontact<T> k = contact(pt, cx, cy, a, b, c, s);
            const T x = k.x, y = k.y, xi = k.xi, yi = k.yi;
            const T q11 = b2 * x;
            const T q12 = a2 * y;
            const T q21 = (a2 - b2) * y + b2 * yi;
            const T q22 = (a2 - b2) * x - a2 * xi;
            const T det = q11 * q22 - q12 * q21;
            // The derivatives of the two conditions on the contact point, one column per
            // parameter: first and second component.
            const T b1[5] = { c * b2 * x - s * a2 * y, s * b2 * x + c * a2 * y, a * (b2 - y * y),
                b * (a2 - x * x), (a2 - b2) * x * y };
            const T b2c[5] = { s * a2 * (xi - x) + c * b2 * (yi - y),
                s * b2 * (yi - y) - c * a2 * (xi - x), 2 * a * y * (xi - x), -2 * b * x * (yi - y),
                (a2 - b2) * (x * x - y * y - x * xi + y * yi) };
            // The rotation by the angle times the inverse of Q.
            const T m11 = (c * q22 + s * q21) / det;
            const T m12 = (-c * q12 - s * q11) / det;
            const T m21 = (s * q22 - c * q21) / det;
            const T m22 = (c * q11 - s * q12) / det;
            T jX[5];
            T jY[5];
            for (unsigned i = 0; i < 5; ++i) {
                jX[i] = m11 * b1[i] + m12 * b2c[i];
                jY[i] = m21 * b1[i] + m22 * b2c[i];
            }
            for (unsigned i = 0; i < 5; ++i) {
                for (unsigned j = 0; j < 5; ++j)
                    N(i, j) += jX[i] * jX[j] + jY[i] * jY[j];
                g[i] += jX[i] * k.rX + jY[i] * k.rY;
            }
        }
        CmatrixCalc<T>::getEigenvalue(N, V);
    }

    // The step Vᵀ·diag(d)·V·g with d_k = scale / e_k, and 0 for an eigenvalue within the cut.
    void step(T scale, T (&delta)[5]) const
    {
        T w[5];
        for (unsigned k = 0; k < 5; ++k) {
            const T e = N(k, k);
            T proj = T(0);
            for (unsigned j = 0; j < 5; ++j)
                proj += V(k, j) * g[j];
            const T d = (-eigenCut<T>() <= e && e <= eigenCut<T>()) ? T(0) : scale / e;
            w[k] = d * proj;
        }
        for (unsigned j = 0; j < 5; ++j) {
            delta[j] = T(0);
            for (unsigned k = 0; k < 5; ++k)
                delta[j] += V(k, j) * w[k];
        }
    }
};

// Applies a step; the angle step is scaled by angleFactor. When b then exceeds a, the axes are
// swapped and the angle turned by a quarter turn towards 0.
template <class T> void apply(Cparams<T>& p, T const (&delta)[5], T angleFactor)
{
    p.v[0] += delta[0];
    p.v[1] += delta[1];
    p.v[2] = std::fabs(p.v[2] + delta[2]);
    p.v[3] = std::fabs(p.v[3] + delta[3]);
    p.v[4] += angleFactor * delta[4];
    if (p.v[3] > p.v[2]) {
        std::swap(p.v[2], p.v[3]);
        p.v[4] = p.v[4] > 0 ? p.v[4] - quarterTurn<T>() : p.v[4] + quarterTurn<T>();
    }
}

// Every step component within its bound; a NaN never is.
template <class T> bool within(T const (&delta)[5], std::array<T, 5> const& tol)
{
    for (unsigned k = 0; k < 5; ++k) {
        if (!(std::fabs(delta[k]) <= tol[k]))
            return false;
    }
    return true;
}

template <class T> bool finite(T const (&delta)[5])
{
    for (T v : delta) {
        if (!std::isfinite(v))
            return false;
    }
    return true;
}

} // namespace

template <class T>
T approximate<T>::initValEllipse(
    std::vector<Cpoint2<T>> const& points, Cpoint2<T> const& center, T& a, T& b)
{
    // The quadratic form A·dx² + 2B·dx·dy + C·dy² of least squares under unit norm: the
    // eigenvector of the smallest eigenvalue of the scatter of the rows (dx², 2·dx·dy, dy²).
    Cmatrix<T> S(3, 3, T(0));
    for (Cpoint2<T> const& p : points) {
        const T dx = p.x - center.x;
        const T dy = p.y - center.y;
        const T row[3] = { dx * dx, 2 * dx * dy, dy * dy };
        for (unsigned i = 0; i < 3; ++i)
            for (unsigned j = 0; j < 3; ++j)
                S(i, j) += row[i] * row[j];
    }
    Cmatrix<T> V;
    CmatrixCalc<T>::getEigenvalue(S, V);
    Cmatrix<T> form(2, 2);
    form(0, 0) = V(2, 0);
    form(0, 1) = form(1, 0) = V(2, 1);
    form(1, 1) = V(2, 2);
    Cmatrix<T> W;
    CmatrixCalc<T>::getEigenvalue(form, W);
    const T cd = W(1, 0);
    const T sd = W(1, 1);

    // a and b from the rows (u/r)·a = u and (v/r)·b = v. A point at the centre (r = 0) has no
    // direction and is left out rather than divided by zero.
    std::vector<Cpoint2<T>> frame;
    frame.reserve(points.size());
    for (Cpoint2<T> const& p : points) {
        const T dx = p.x - center.x;
        const T dy = p.y - center.y;
        const Cpoint2<T> uv(cd * dx + sd * dy, cd * dy - sd * dx);
        if (uv.length() != 0)
            frame.push_back(uv);
    }
    const unsigned rows = static_cast<unsigned>(2 * frame.size());
    Cmatrix<T> M(rows, 2, T(0));
    std::vector<T> rhs(rows);
    for (unsigned i = 0; i < frame.size(); ++i) {
        const T r = frame[i].length();
        M(2 * i, 0) = frame[i].x / r;
        rhs[2 * i] = frame[i].x;
        M(2 * i + 1, 1) = frame[i].y / r;
        rhs[2 * i + 1] = frame[i].y;
    }
    Csolver_svd<T> solver(M);
    const Cmatrix<T> ab = solver.solve(rhs);
    a = ab(0, 0);
    b = ab(1, 0);
    return std::atan2(sd, cd);
}

namespace {

// The start of a fit: the valid ellipse as given, else the start values computed by `init`
// about the centre of the algebraic circle. False for fewer than 4 points and when the circle
// fit fails.
template <class T, class Init>
bool startOf(
    std::vector<Cpoint2<T>> const& points, Cellipse2<T> const& ellipse, Cparams<T>& p, Init init)
{
    if (points.size() < 4)
        return false;
    if (ellipse.isValid()) {
        p = paramsOf(ellipse);
        return true;
    }
    Ccircle2<T> circle;
    approximate<T>::fitCircleLsq(points, circle);
    if (!circle.isValid())
        return false;
    T a = circle.radius;
    T b = circle.radius;
    const T angle = init(points, circle.center, a, b);
    p = { { circle.center.x, circle.center.y, a, b, angle } };
    return true;
}

// The step bounds of a record, in parameter order.
template <class T> std::array<T, 5> boundsOf(CqEllipseGeom<T> const& q)
{
    return { q.tolX, q.tolY, q.tolA, q.tolB, q.tolAngle };
}

template <class T> Cellipse2<T> ellipseOf(Cparams<T> const& p)
{
    Cellipse2<T> e;
    store(p, e);
    return e;
}

} // namespace

template <class T>
void approximate<T>::fitEllipseGeom(
    std::vector<Cpoint2<T>> const& points, Cellipse2<T>& ellipse, CqEllipseGeom<T> const& prm)
{
    Cparams<T> p;
    if (!startOf(points, ellipse, p, &initValEllipse)) {
        setInvalid(ellipse);
        return;
    }
    const std::array<T, 5> tol = boundsOf<T>(prm);
    const unsigned limit = static_cast<unsigned>(prm.maxIter);
    Clinear<T> lin;
    unsigned i = 0;
    do {
        lin.build(points, p);
        T delta[5];
        lin.step(T(1), delta);
        if (!finite(delta)) {
            setInvalid(ellipse);
            return;
        }
        apply(p, delta, T(0.75));
        ++i;
        if (within(delta, tol))
            break;
    } while (i < limit);
    finish(i == limit, p, ellipse);
}

template <class T>
void approximate<T>::fitEllipseGeom(
    std::vector<Cpoint2<T>> const& points, Cellipse2<T>& ellipse, CqEllipseGeomStdAbw<T>& prm)
{
    fitEllipseGeom(points, ellipse, static_cast<CqEllipseGeom<T> const&>(prm));
    prm.stdAbw = ellipse.isValid() ? StdAbwEllipse(points, ellipse) : fitNaN<T>();
}

template <class T>
void approximate<T>::fitEllipseGeomLM(
    std::vector<Cpoint2<T>> const& points, Cellipse2<T>& ellipse, CqEllipseGeomLM<T>& prm)
{
    Cparams<T> p;
    if (!startOf(points, ellipse, p, &initValEllipse)) {
        setInvalid(ellipse);
        prm.stdAbw = fitNaN<T>();
        return;
    }
    const std::array<T, 5> tol = boundsOf<T>(prm);
    const unsigned limit = static_cast<unsigned>(prm.maxIter);
    T reference = StdAbwEllipse(points, ellipseOf(p));
    Clinear<T> lin;
    unsigned i = 0;
    do {
        lin.build(points, p);
        T accepted[5] = { 0, 0, 0, 0, 0 };
        T best = reference;
        T lambda = T(0.01);
        do {
            T delta[5];
            lin.step(lambda, delta);
            // The trial takes the larger semi-axis as a, without the quarter turn.
            Cparams<T> trial = p;
            for (unsigned k = 0; k < 5; ++k)
                trial.v[k] += delta[k];
            const T deviation = StdAbwEllipse(points, ellipseOf(trial));
            if (best > deviation) {
                for (unsigned k = 0; k < 5; ++k)
                    accepted[k] = delta[k];
                best = deviation;
                lambda *= T(0.1);
            } else {
                lambda *= T(10);
            }
            if (deviation < reference / 2 || std::isnan(deviation))
                break;
        } while (lambda < T(10000));
        reference = best;
        prm.stdAbw = reference;
        apply(p, accepted, T(1));
        ++i;
        if (within(accepted, tol))
            break;
    } while (i < limit);
    finish(i == limit, p, ellipse);
}

template <class T>
T approximate<T>::StdAbwEllipse(std::vector<Cpoint2<T>> const& points, Cellipse2<T> const& ellipse)
{
    const T c = std::cos(ellipse.angle);
    const T s = std::sin(ellipse.angle);
    T sx = T(0);
    T sy = T(0);
    for (Cpoint2<T> const& p : points) {
        const Ccontact<T> k = contact(p, ellipse.cx, ellipse.cy, ellipse.a, ellipse.b, c, s);
        sx += k.rX * k.rX;
        sy += k.rY * k.rY;
    }
    const T m = static_cast<T>(points.size()) - T(1);
    const T devX = std::sqrt(sx / m);
    const T devY = std::sqrt(sy / m);
    return std::sqrt(devX * devX + devY * devY);
}

#define MATH_APPROXIMATE_ELLIPSE(T)                                                                \
    template void approximate<T>::fitEllipseGeom(                                                  \
        std::vector<Cpoint2<T>> const&, Cellipse2<T>&, CqEllipseGeom<T> const&);                   \
    template void approximate<T>::fitEllipseGeom(                                                  \
        std::vector<Cpoint2<T>> const&, Cellipse2<T>&, CqEllipseGeomStdAbw<T>&);                   \
    template void approximate<T>::fitEllipseGeomLM(                                                \
        std::vector<Cpoint2<T>> const&, Cellipse2<T>&, CqEllipseGeomLM<T>&);                       \
    template T approximate<T>::StdAbwEllipse(std::vector<Cpoint2<T>> const&, Cellipse2<T> const&); \
    template T approximate<T>::initValEllipse(                                                     \
        std::vector<Cpoint2<T>> const&, Cpoint2<T> const&, T&, T&);

MATH_APPROXIMATE_ELLIPSE(float)
MATH_APPROXIMATE_ELLIPSE(double)

} // namespace math
