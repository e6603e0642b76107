/*
 * Scalar helpers of BasicAlgo for float and double: order statistics, removal of the value nearest
 * to or farthest from a reference, Horner evaluation and deflation of polynomials whose c[0] is
 * the highest coefficient, a bracketed Newton root search, quadratic solvers and two conic-matrix
 * helpers. evalNewtonRoot hands sizes up to three to closed forms and otherwise takes values and
 * slopes from evalPoly. RotateEqu writes lines in the {d, k} form (w = d + k·u) that IntersectEqu
 * reads. Functions taking a non-const vector may sort, shrink or clear it.
 */
#include "BasicAlgo.h"

#include "CmatrixCalc.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace math {

namespace {

// The k-th smallest of cur by partitioning around the first element: smaller values (in order)
// and then the pivot form the lower part, the others the upper part. Iterative, since sorted or
// constant input would otherwise recurse once per element. `first` tells whether the first
// partition (or a size below 2) already answered.
template <class T> T selectKth(std::vector<T> cur, unsigned k, bool& first)
{
    // Ranks are 1-based: k = c returns the pivot as the c-th smallest. k = 0 ends at the smallest,
    // a k beyond the size ends on an empty part and gives -1, and a single value is returned
    // whatever k is.
    first = true;
    std::vector<T> lower;
    std::vector<T> upper;
    for (;;) {
        if (cur.empty())
            return T(-1);
        if (cur.size() == 1)
            return cur.front();
        const T pivot = cur.front();
        lower.clear();
        upper.clear();
        for (size_t i = 1; i < cur.size(); ++i)
            (cur[i] < pivot ? lower : upper).push_back(cur[i]);
        lower.push_back(pivot);
        const size_t c = lower.size();
        if (k == c)
            return pivot;
        first = false;
        if (k < c) {
            cur.swap(lower);
        } else {
            cur.swap(upper);
            // Rebase the rank past the c lower values: with k = 4 the same cur gives upper {7, 4},
            // k = 2, then lower {4, 7} and 7 is returned.
            k -= static_cast<unsigned>(c);
        }
    }
}

// Ascending with NaN last: a strict weak ordering also when v holds NaN.
template <class T> bool ascending(T a, T b)
{
    // NaN sorts last, so std::sort gets a strict weak ordering that plain < would not give.
    return a < b || (!std::isnan(a) && std::isnan(b));
}

template <class T> T quietNaN()
{
    return std::numeric_limits<T>::quiet_NaN();
}

} // namespace

template <class T> T BasicAlgo<T>::cosALP(T a, T b, T c)
{
    // Law of cosines for the angle opposite a: sides 5, 4, 3 give (16 + 9 - 25) / 24 = 0, a right
    // angle.
    return (b * b + c * c - a * a) / (2 * b * c);
}

template <class T> T BasicAlgo<T>::median(std::vector<T>& v, unsigned k)
{
    bool first = true;
    const T r = selectKth(v, k, first);
    // selectKth works on a copy; v is emptied only when more than one partition pass was needed.
    if (!first)
        v.clear();
    return r;
}

template <class T> T BasicAlgo<T>::median(std::list<T>& v, unsigned k)
{
    bool first = true;
    const T r = selectKth(std::vector<T>(v.begin(), v.end()), k, first);
    if (!first)
        v.clear();
    return r;
}

template <class T> T BasicAlgo<T>::median(std::vector<T> const& v)
{
    bool first = true;
    // The lower middle rank: n = 5 gives k = 3, n = 4 gives k = 2, n = 0 gives k = 0 and -1.
    return selectKth(v, static_cast<unsigned>((v.size() + 1) / 2), first);
}

template <class T> T BasicAlgo<T>::median(std::list<T> const& v)
{
    bool first = true;
    return selectKth(
        std::vector<T>(v.begin(), v.end()), static_cast<unsigned>((v.size() + 1) / 2), first);
}

template <class T> T BasicAlgo<T>::stdmedian(std::vector<T>& v)
{
    const size_t n = v.size();
    if (n == 0)
        return quietNaN<T>();
    std::sort(v.begin(), v.end(), ascending<T>);
    if (n % 2 == 1)
        return v[n / 2];
    // Even counts average the two middle values: {4, 1, 3, 2} sorts to {1, 2, 3, 4} and gives 2.5.
    return (v[n / 2] + v[n / 2 - 1]) * T(0.5);
}

template <class T> T BasicAlgo<T>::medianmittel(std::vector<T>& v)
{
    T result = 0;
    if (v.size() >= 3) {
        // Each pass re-sorts v and drops the value farthest from its median: {1, 2, 3, 100} has
        // median 2.5, loses 100 and gives 2. An empty v gives 0.
        while (v.size() > 3)
            rmGreatestDiv(v, stdmedian(v));
        result = (v[1] + v[0] + v[2]) / T(3);
    }
    if (v.size() == 2)
        result = (v[1] + v[0]) * T(0.5);
    else if (v.size() == 1)
        result = v[0];
    return result;
}

template <class T> T BasicAlgo<T>::rmGreatestDiv(std::vector<T>& v, T x)
{
    if (v.empty())
        return quietNaN<T>();
    T best = 0;
    size_t at = 0;
    for (size_t i = 0; i < v.size(); ++i) {
        const T d = std::fabs(v[i] - x);
        // Strict > keeps the first of equal distances; when every distance is 0 or NaN, index 0 is
        // removed.
        if (d > best) {
            best = d;
            at = i;
        }
    }
    const T value = v[at];
    v.erase(v.begin() + static_cast<std::ptrdiff_t>(at));
    return value;
}

template <class T> T BasicAlgo<T>::rmSmallestDiv(std::vector<T>& v, T x)
{
    if (v.empty())
        return quietNaN<T>();
    T best = std::numeric_limits<T>::max();
    size_t at = 0;
    for (size_t i = 0; i < v.size(); ++i) {
        const T d = std::fabs(v[i] - x);
        // Strict < keeps the first of equal distances; when no distance is below the largest
        // finite T, index 0 is removed.
        if (d < best) {
            best = d;
            at = i;
        }
    }
    const T value = v[at];
    v.erase(v.begin() + static_cast<std::ptrdiff_t>(at));
    return value;
}

template <class T> T BasicAlgo<T>::average(std::vector<T> const& v)
{
    T sum = 0;
    for (T e : v)
        sum += e;
    // An empty v divides 0 by 0.
    return sum / T(v.size());
}

template <class T> void BasicAlgo<T>::evalPoly(std::vector<T> const& c, T x, T& p)
{
    p = 0;
    if (c.empty())
        return;
    // Horner: c = {2, 3, 4} at x = 5 gives 10, then 65, then 69 = 2·25 + 3·5 + 4.
    for (size_t i = 0; i + 1 < c.size(); ++i)
        p = x * (p + c[i]);
    p = p + c.back();
}

template <class T> void BasicAlgo<T>::evalPoly(std::vector<T> const& c, T x, T& p, T& dp)
{
    evalPoly(c, x, p);
    dp = 0;
    if (c.empty())
        return;
    size_t m = c.size() - 1; // the power of c[i]
    for (size_t i = 0; i + 1 < c.size(); ++i, --m) {
        // m·c[i] is the derivative coefficient: c = {2, 3, 4}, x = 5 gives 20, then 23 = 4·5 + 3.
        if (m > 1)
            dp = x * (dp + T(m) * c[i]);
        else
            dp = dp + c[i];
    }
}

template <class T> void BasicAlgo<T>::divPoly(std::vector<T>& c, T const& r)
{
    if (c.empty())
        return;
    T b = c[0];
    // Synthetic division by (x - r), dropping the remainder: {1, -3, 2} with r = 1 becomes {1,
    // -2}, that is x - 2.
    for (size_t i = 1; i < c.size(); ++i) {
        b = b * r + c[i];
        c[i] = b;
    }
    c.pop_back();
}

template <class T> T BasicAlgo<T>::evalNewtonRoot(std::vector<T> const& c, T x0)
{
    const T failed = std::numeric_limits<T>::signaling_NaN();
    switch (c.size()) {
    case 0:
    case 1:
        return quietNaN<T>();
    case 2:
        // c[0]·x + c[1] = 0.
        return c[0] == 0 ? quietNaN<T>() : -c[1] / c[0];
    case 3:
        // The h + r root of solveQuad2, NaN for complex roots.
        return T(solveQuad2(c).first);
    default:
        break;
    }

    auto value = [&c](T x) {
        T p;
        evalPoly(c, x, p);
        return p;
    };
    const T p0 = value(x0);
    if (p0 == 0)
        return x0;

    // Bracket a sign change with the steps 1.6, 1.6², (1.6²)², ...
    const T limit = std::sqrt(std::numeric_limits<T>::max());
    T lo;
    T hi;
    T ref; // the value at the upper end's side of the bracket
    // The step squares each pass: 1.6, 2.56, 6.5536, …, testing x0 + s before x0 - s.
    for (T s = T(1.6);; s = s * s) {
        const T up = value(x0 + s);
        if (up == 0)
            return x0 + s;
        if (up * p0 < 0) {
            lo = x0;
            hi = x0 + s;
            ref = up;
            break;
        }
        const T down = value(x0 - s);
        if (down == 0)
            return x0 - s;
        if (down * p0 < 0) {
            lo = x0 - s;
            hi = x0;
            // No sign change was found upward, so up has the sign of p0, the value at hi; ref
            // always carries the sign at hi.
            ref = up;
            break;
        }
        // With no sign change before the step passes √max of T, a signaling NaN is returned.
        if (s > limit)
            return failed;
    }

    // Newton steps that leave the bracket are replaced by bisection.
    const double eps = 0x1p-15;
    T x = (lo + hi) * T(0.5);
    for (int pass = 0; pass < 200; ++pass) {
        T p;
        T dp;
        evalPoly(c, x, p, dp);
        if (p == 0)
            return x;
        // dp = 0 gives an infinite xn, which leaves the bracket and falls to bisection.
        const T xn = x - p / dp;
        if (std::isnan(xn))
            return failed;
        T next;
        if (xn < lo || xn > hi) {
            const T mid = (lo + hi) * T(0.5);
            const T pm = value(mid);
            if (pm == 0)
                return mid;
            // The half whose ends differ in sign is kept, and ref stays the value at hi.
            if (pm * ref >= 0) {
                hi = mid;
                ref = pm;
                next = (lo + mid) * T(0.5);
            } else {
                lo = mid;
                next = (mid + hi) * T(0.5);
            }
        } else {
            const T pn = value(xn);
            if (pn == 0)
                return xn;
            if (ref * pn >= 0) {
                hi = xn;
                ref = pn;
            } else {
                lo = xn;
            }
            next = xn;
        }
        const double d = double(x) - double(next);
        // Stops when successive estimates differ by under about 2^-15, an absolute bound.
        if (-eps * (1 + std::fabs(d)) < d && d < eps)
            return next;
        x = next;
    }
    return failed;
}

template <class T>
std::pair<std::complex<double>, std::complex<double>> BasicAlgo<T>::solveQuad(
    std::vector<T> const& c)
{
    using Tc = std::complex<double>;
    if (c.size() != 3)
        return { Tc(0, 0), Tc(0, 0) };
    const double a = c[0];
    const double b = c[1];
    const double d = c[2];
    if (a == 0)
        return { Tc(-d / b, 0), Tc(-d / b, 0) };
    const double p = b / a;
    // Normalised form x² + p·x + d/a: {1, -3, 2} gives p = -3, q = 0.25, h = 1.5 and roots 2 and
    // 1.
    const double q = p * p * 0.25 - d / a;
    const double h = -p * 0.5;
    if (q < 0) {
        const double r = std::sqrt(std::fabs(q));
        return { Tc(h, r), Tc(h, -r) };
    }
    const double r = std::sqrt(q);
    return { Tc(h + r, 0), Tc(h - r, 0) };
}

template <class T> std::pair<double, double> BasicAlgo<T>::solveQuad2(std::vector<T> const& c)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    if (c.size() != 3)
        return { 0, 0 };
    const double a = c[0];
    const double b = c[1];
    const double d = c[2];
    if (a != 0) {
        const double p = b / a;
        const double q = p * p * 0.25 - d / a;
        // Complex roots give NaN, as does a = b = 0.
        if (q < 0)
            return { nan, nan };
        const double h = -p * 0.5;
        const double r = std::sqrt(q);
        return { h + r, h - r };
    }
    if (b != 0)
        return { -d / b, -d / b };
    return { nan, nan };
}

template <class T>
void BasicAlgo<T>::IntersectEqu(Cmatrix<T> const& M, std::vector<T> const& line,
    std::pair<std::complex<double>, std::complex<double>>& x)
{
    if (M.m() != 3 || M.n() != 3 || line.size() < 2) {
        x = { std::complex<double>(0, 0), std::complex<double>(0, 0) };
        return;
    }
    const T d = line[0];
    const T k = line[1];
    // Coefficients of (1, u, d + k·u)·M·(1, u, d + k·u)ᵀ in u, read from the upper triangle of M.
    const T a2 = k * (M(2, 2) * k + 2 * M(1, 2)) + M(1, 1);
    const T a1 = 2 * (M(0, 2) * k + M(0, 1) + M(1, 2) * d + d * k * M(2, 2));
    const T a0 = d * (M(2, 2) * d + 2 * M(0, 2)) + M(0, 0);
    x = solveQuad({ a2, a1, a0 });
}

template <class T>
void BasicAlgo<T>::RotateEqu(Cmatrix<T>& M, std::vector<T>& line1, std::vector<T>& line2)
{
    if (M.m() != 3 || M.n() != 3)
        return;
    Cmatrix<T> B(2, 2);
    for (unsigned i = 0; i < 2; ++i)
        for (unsigned j = 0; j < 2; ++j)
            B(i, j) = M(i + 1, j + 1);
    Cmatrix<T> V(2, 2);
    CmatrixCalc<T>::getEigenvalue(B, V);

    // R is block-diagonal with R(0,0) = 1, so the constant term is kept and only the last two
    // coordinates rotate; M is left rotated.
    Cmatrix<T> R(3, 3, T(0));
    R(0, 0) = 1;
    for (unsigned i = 0; i < 2; ++i)
        for (unsigned j = 0; j < 2; ++j)
            R(i + 1, j + 1) = V(i, j);
    const Cmatrix<T> Rt = R.transp();
    M = R * M * Rt;

    const T r1 = std::sqrt(std::fabs(M(1, 1)));
    const T r2 = std::sqrt(std::fabs(M(2, 2)));
    const T p = M(1, 0) / M(1, 1);
    const T q = M(2, 0) / M(2, 2);
    // Each line as a conic matrix: its linear form L(0,0) + 2·L(0,1)·u + 2·L(0,2)·w.
    auto lineConic = [&](T sign) {
        Cmatrix<T> L(3, 3, T(0));
        // The lines r2·(w + q) ± r1·(u + p) = 0 of the rotated frame, through (-p, -q) with slopes
        // ∓r1/r2.
        L(0, 0) = r2 * q + sign * r1 * p;
        L(0, 1) = L(1, 0) = sign * r1 * T(0.5);
        L(0, 2) = L(2, 0) = r2 * T(0.5);
        return Rt * L * R;
    };
    const Cmatrix<T> L1 = lineConic(T(1));
    const Cmatrix<T> L2 = lineConic(T(-1));
    // Solves L(0,0) + 2·L(0,1)·u + 2·L(0,2)·w = 0 for w, giving the {d, k} form IntersectEqu
    // reads.
    line1 = { -L1(0, 0) / (2 * L1(0, 2)), -L1(0, 1) / L1(0, 2) };
    line2 = { -L2(0, 0) / (2 * L2(0, 2)), -L2(0, 1) / L2(0, 2) };
}

// Explicit instantiation, since the member definitions live only in this file.
template class BasicAlgo<float>;
template class BasicAlgo<double>;

} // namespace math
