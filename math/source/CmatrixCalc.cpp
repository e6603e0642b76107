#include "CmatrixCalc.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace math {

namespace {

// The eigen-decomposition reports failure as the plain int 0; its callers catch that value.
[[noreturn]] void eigenFailure()
{
    throw 0;
}

// The largest magnitude of A's elements; fails for a NaN or infinite element.
template <class T> T finiteMaxMagnitude(Cmatrix<T> const& A)
{
    T big = T(0);
    for (const T e : A) {
        if (!std::isfinite(e))
            eigenFailure();
        big = std::max(big, std::fabs(e));
    }
    return big;
}

} // namespace

template <class T> void CmatrixCalc<T>::getEigenvalue(Cmatrix<T>& A, Cmatrix<T>& V)
{
    if (A.m() != A.n())
        return;
    finiteMaxMagnitude(A);
    QR_TriDiag(A, V);
    DiagTri(A, V);
    Cmatrix<T> P;
    sortDiagonal(A, P);
    V = P * V;
    A = (P * A) * P.transp();
}

// The reflection of step k maps the sub-column x = A(k.., k - 1) onto α·e_k with
// α = -sign(x_k)·|x|: w = (x - α·e_k)/|x - α·e_k|, formed from x scaled by its largest magnitude
// (the formulas depend only on ratios, so the scale changes nothing but the range). It is skipped
// when x is negligible against the whole matrix: a fixed threshold would skip every step for data
// of small scale and keep noise for data of large scale.
template <class T> void CmatrixCalc<T>::QR_TriDiag(Cmatrix<T>& A, Cmatrix<T>& V)
{
    constexpr T eps = std::numeric_limits<T>::epsilon();
    if (A.m() != A.n())
        eigenFailure();
    const T big = finiteMaxMagnitude(A);
    const unsigned n = A.n();
    V.setSize(n, n);
    V.setIdentity();
    Cmatrix<T> H(n, n);
    std::vector<T> w(n);
    for (unsigned k = 1; k + 1 < n; ++k) {
        const unsigned col = k - 1;
        T sub = T(0);
        for (unsigned i = k; i < n; ++i)
            sub = std::max(sub, std::fabs(A(i, col)));
        if (sub == T(0))
            continue;
        T t = T(0);
        for (unsigned i = k; i < n; ++i) {
            w[i] = A(i, col) / sub;
            t += w[i] * w[i];
        }
        const T s = std::sqrt(t);
        if (sub * s <= eps * big)
            continue;
        const T alpha = w[k] > T(0) ? -s : s;
        w[k] = std::sqrt((T(1) - w[k] / alpha) * T(0.5));
        for (unsigned i = k + 1; i < n; ++i)
            w[i] = w[i] * T(0.5) / (-w[k] * alpha);
        H.setIdentity();
        for (unsigned i = k; i < n; ++i)
            for (unsigned j = k; j < n; ++j)
                H(i, j) = i == j ? T(1) - T(2) * w[i] * w[j] : -T(2) * w[i] * w[j];
        V = H * V;
        A = (H * A) * H.transp();
    }
}

template <class T> void CmatrixCalc<T>::DiagTri(Cmatrix<T>& A, Cmatrix<T>& V)
{
    if (A.m() != A.n())
        eigenFailure();
    const unsigned n = A.n();
    std::vector<T> d(n);
    std::vector<T> e(n);
    for (unsigned i = 0; i < n; ++i) {
        d[i] = A(i, i);
        e[i] = i + 1 < n ? A(i, i + 1) : T(0);
        if (!std::isfinite(d[i]) || !std::isfinite(e[i]))
            eigenFailure();
    }
    if (V.m() != n || V.n() != n) {
        V.setSize(n, n);
        V.setIdentity();
    }

    // One budget for the whole call, not per eigenvalue.
    const unsigned maxIter = 3 * n + 30;
    unsigned iter = 0;
    for (unsigned l = 0; l < n; ++l) {
        for (;;) {
            // The first negligible super-diagonal element at or after l splits off a block.
            unsigned m = l;
            for (; m + 1 < n; ++m) {
                const T dd = std::fabs(d[m]) + std::fabs(d[m + 1]);
                if (std::fabs(e[m]) + dd == dd)
                    break;
            }
            if (m == l)
                break;
            if (iter == maxIter)
                eigenFailure();
            ++iter;

            T g = (d[l + 1] - d[l]) / (T(2) * e[l]);
            T r = std::sqrt(g * g + T(1));
            g = d[m] - d[l] + e[l] / (g + (g < T(0) ? -std::fabs(r) : std::fabs(r)));
            T s = T(1);
            T c = T(1);
            T p = T(0);
            bool deflated = false;
            for (unsigned i = m; i-- > l;) {
                const T f = s * e[i];
                const T b = c * e[i];
                r = std::sqrt(f * f + g * g);
                e[i + 1] = r;
                if (r == T(0)) {
                    d[i + 1] -= p;
                    e[m] = T(0);
                    deflated = true;
                    break;
                }
                s = f / r;
                c = g / r;
                g = d[i + 1] - p;
                r = (d[i] - g) * s + T(2) * c * b;
                p = s * r;
                d[i + 1] = g + p;
                g = c * r - b;
                T* vi = V.getRow(i);
                T* vi1 = V.getRow(i + 1);
                for (unsigned j = 0; j < n; ++j) {
                    const T t = vi1[j];
                    vi1[j] = s * vi[j] + c * t;
                    vi[j] = c * vi[j] - s * t;
                }
            }
            if (!deflated) {
                d[l] -= p;
                e[l] = g;
                e[m] = T(0);
            }
        }
    }

    A.setSize(n, n);
    A.setIdentity();
    for (unsigned i = 0; i < n; ++i)
        A(i, i) = d[i];
}

template <class T> void CmatrixCalc<T>::sortDiagonal(Cmatrix<T>& A, Cmatrix<T>& P)
{
    if (A.m() != A.n())
        return;
    const unsigned n = A.n();
    P = Cmatrix<T>(n, n, T(0));
    std::vector<std::pair<T, unsigned>> rest;
    rest.reserve(n);
    for (unsigned i = 0; i < n; ++i)
        rest.emplace_back(A(i, i), i);
    for (unsigned q = 0; q < n; ++q) {
        // Only a strictly larger magnitude replaces the best so far: ties keep their order and
        // a NaN never moves ahead.
        std::size_t best = 0;
        for (std::size_t k = 1; k < rest.size(); ++k)
            if (std::fabs(rest[k].first) > std::fabs(rest[best].first))
                best = k;
        P(q, rest[best].second) = T(1);
        rest.erase(rest.begin() + std::ptrdiff_t(best));
    }
}

template <class T> void CmatrixCalc<T>::getEigenvalue2x2sym(Cmatrix<T>& A, Cmatrix<T>& V)
{
    constexpr T eps = std::numeric_limits<T>::epsilon();
    if (A.m() != 2 || A.n() != 2 || !(std::fabs(A(0, 1) - A(1, 0)) < eps))
        return;
    V.setSize(2, 2);
    if (std::fabs(A(0, 1)) < eps) {
        V.setIdentity();
        return;
    }
    const T a = A(0, 0);
    const T b = A(0, 1);
    const T c = A(1, 1);
    const T s = std::sqrt((a - c) * (a - c) * T(0.25) + b * b);
    const T lambda1 = s + (c + a) * T(0.5);
    const T t = -((a - lambda1) / b);
    const T e = T(1) / std::sqrt(t * t + T(1));
    const T g = e * t;
    V(0, 0) = e;
    V(0, 1) = g;
    V(1, 0) = -g;
    V(1, 1) = e;
    A(0, 0) = T(2) * e * g * b + e * e * a + g * g * c;
    A(0, 1) = A(1, 0) = (c - a) * e * g + (e * e - g * g) * b;
    A(1, 1) = g * g * a - T(2) * e * g * b + e * e * c;
}

template <class T> T CmatrixCalc<T>::dif(Cmatrix<T> const& A, Cmatrix<T> const& B)
{
    if (A.m() != B.m() || A.n() != B.n())
        return std::numeric_limits<T>::infinity();
    T sum = T(0);
    const T* b = B.getBase();
    for (const T a : A) {
        const T d = a - *b++;
        sum += d * d;
    }
    return sum;
}

// The eigen-decomposition's share of the class; other groups of operations instantiate their
// members in their own source files.
#define MATH_MATRIXCALC_EIGEN(T)                                                                   \
    template void CmatrixCalc<T>::getEigenvalue(Cmatrix<T>&, Cmatrix<T>&);                         \
    template void CmatrixCalc<T>::QR_TriDiag(Cmatrix<T>&, Cmatrix<T>&);                            \
    template void CmatrixCalc<T>::DiagTri(Cmatrix<T>&, Cmatrix<T>&);                               \
    template void CmatrixCalc<T>::sortDiagonal(Cmatrix<T>&, Cmatrix<T>&);                          \
    template void CmatrixCalc<T>::getEigenvalue2x2sym(Cmatrix<T>&, Cmatrix<T>&);                   \
    template T CmatrixCalc<T>::dif(Cmatrix<T> const&, Cmatrix<T> const&);

MATH_MATRIXCALC_EIGEN(float)
MATH_MATRIXCALC_EIGEN(double)

} // namespace math
