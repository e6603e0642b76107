#include "CsvdDecomp.h"

#include "CthrowMath.h"
#include "cNRB_math.h"
#include "equalRel.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace math {

namespace {

template <class T> std::string shapeText(Cmatrix<T> const& A)
{
    return std::to_string(A.m()) + "x" + std::to_string(A.n());
}

// Rotates columns i and j of M over all its rows: (a, b) becomes (a·c + b·s, b·c - a·s).
template <class T> void rotateColumns(Cmatrix<T>& M, unsigned i, unsigned j, T c, T s)
{
    for (unsigned r = 0; r < M.m(); ++r) {
        const T a = M(r, i);
        const T b = M(r, j);
        M(r, i) = a * c + b * s;
        M(r, j) = b * c - a * s;
    }
}

} // namespace

// The steps follow the classic Golub-Reinsch formulation with its own conventions: `sign`
// counts 0 as negative, negligibility is an absolute test against anorm·eps (less or equal),
// the singular values are left unsorted, and the only zero tests that the two zero modes treat
// differently are those of the Householder scales and of the accumulation pivots.
//
// Indices are int: several loops run downwards to 0 and the bounds mix m and n.
template <class T>
void CsvdDecomp<T>::decompose(Cmatrix<T>& A, std::vector<T>& w, Cmatrix<T>& V, Ezero zero)
{
    using nr = cNRB_math<T>;
    for (T a : A)
        if (!std::isfinite(a))
            CORE_THROW(CthrowMath(CthrowMath::ERR_SOLVE_NOTSOLVABLE, std::c_empty));

    const int m = int(A.m());
    const int n = int(A.n());
    if (V.m() != unsigned(n) || V.n() != unsigned(n))
        V.setSize(unsigned(n), unsigned(n));
    w.assign(std::size_t(n), T(0));
    std::vector<T> e(std::size_t(n), T(0));
    const auto isZero = [zero](T v) { return zero == zeroExact ? v == T(0) : equalRel(v, T(0)); };

    // Phase 1: Householder reduction to upper bidiagonal form (w diagonal, e superdiagonal).
    T g = 0;
    T scale = 0;
    T anorm = 0;
    int l = 0;
    for (int i = 0; i < n; ++i) {
        l = i + 1;
        e[i] = scale * g;
        g = 0;
        T s = 0;
        scale = 0;
        if (i < m) {
            for (int k = i; k < m; ++k)
                scale += std::fabs(A(k, i));
            if (!isZero(scale)) {
                for (int k = i; k < m; ++k) {
                    A(k, i) /= scale;
                    s += A(k, i) * A(k, i);
                }
                T f = A(i, i);
                g = -nr::sign(std::sqrt(s), f);
                const T h = f * g - s;
                A(i, i) = f - g;
                for (int j = l; j < n; ++j) {
                    s = 0;
                    for (int k = i; k < m; ++k)
                        s += A(k, i) * A(k, j);
                    f = s / h;
                    for (int k = i; k < m; ++k)
                        A(k, j) += f * A(k, i);
                }
                for (int k = i; k < m; ++k)
                    A(k, i) *= scale;
            }
        }
        w[i] = scale * g;
        g = 0;
        s = 0;
        scale = 0;
        if (i < m && i != n - 1) {
            for (int k = l; k < n; ++k)
                scale += std::fabs(A(i, k));
            if (!isZero(scale)) {
                for (int k = l; k < n; ++k) {
                    A(i, k) /= scale;
                    s += A(i, k) * A(i, k);
                }
                const T f = A(i, l);
                g = -nr::sign(std::sqrt(s), f);
                const T h = f * g - s;
                A(i, l) = f - g;
                for (int k = l; k < n; ++k)
                    e[k] = A(i, k) / h;
                for (int j = l; j < m; ++j) {
                    s = 0;
                    for (int k = l; k < n; ++k)
                        s += A(j, k) * A(i, k);
                    for (int k = l; k < n; ++k)
                        A(j, k) += s * e[k];
                }
                for (int k = l; k < n; ++k)
                    A(i, k) *= scale;
            }
        }
        anorm = nr::max(anorm, std::fabs(w[i]) + std::fabs(e[i]));
    }

    // Phase 2: accumulation of the right-hand transformations into V. A row i >= m is only
    // read when g = e[i + 1] is not zero, which phase 1 never leaves for such a row.
    for (int i = n - 1; i >= 0; --i) {
        if (i < n - 1) {
            if (!isZero(g)) {
                for (int j = l; j < n; ++j)
                    V(j, i) = (A(i, j) / A(i, l)) / g;
                for (int j = l; j < n; ++j) {
                    T s = 0;
                    for (int k = l; k < n; ++k)
                        s += A(i, k) * V(k, j);
                    for (int k = l; k < n; ++k)
                        V(k, j) += s * V(k, i);
                }
            }
            for (int j = l; j < n; ++j)
                V(i, j) = V(j, i) = 0;
        }
        V(i, i) = 1;
        g = e[i];
        l = i;
    }

    // Phase 3: accumulation of the left-hand transformations into A, which becomes U.
    for (int i = std::min(m, n) - 1; i >= 0; --i) {
        l = i + 1;
        g = w[i];
        for (int j = l; j < n; ++j)
            A(i, j) = 0;
        if (!isZero(g)) {
            g = T(1) / g;
            for (int j = l; j < n; ++j) {
                T s = 0;
                for (int k = l; k < m; ++k)
                    s += A(k, i) * A(k, j);
                const T f = (s / A(i, i)) * g;
                for (int k = i; k < m; ++k)
                    A(k, j) += f * A(k, i);
            }
            for (int j = i; j < m; ++j)
                A(j, i) *= g;
        } else {
            for (int j = i; j < m; ++j)
                A(j, i) = 0;
        }
        A(i, i) += 1;
    }

    // Phase 4: diagonalisation of the bidiagonal form by implicit-shift QR sweeps.
    const T eps = anorm * std::numeric_limits<T>::epsilon();
    for (int k = n - 1; k >= 0; --k) {
        for (int pass = 0;; ++pass) {
            // Split test: find the top l of the unreduced block ending at k (l = 0 when the
            // loop runs out).
            bool cancel = false;
            for (l = k; l >= 1; --l) {
                if (std::fabs(e[l]) <= eps)
                    break;
                if (std::fabs(w[l - 1]) <= eps) {
                    cancel = true;
                    break;
                }
            }
            if (cancel) {
                // w[l - 1] is negligible: rotate e[l] … away into the rows of column l - 1.
                const int nm = l - 1;
                T c = 0;
                T s = 1;
                for (int i = l; i <= k; ++i) {
                    const T f = s * e[i];
                    e[i] = c * e[i];
                    if (std::fabs(f) <= eps)
                        break;
                    g = w[i];
                    T h = nr::absDistance(f, g);
                    w[i] = h;
                    h = T(1) / h;
                    c = g * h;
                    s = -f * h;
                    rotateColumns(A, unsigned(nm), unsigned(i), c, s);
                }
            }
            T z = w[k];
            if (l == k) {
                if (z < 0) {
                    w[k] = -z;
                    for (int r = 0; r < n; ++r)
                        V(r, k) = -V(r, k);
                }
                break;
            }
            if (pass == 29)
                CORE_THROW(CthrowMath(CthrowMath::ERR_SOLVE_NOTSOLVABLE, std::c_empty));

            // Shift from the bottom 2 x 2 minor.
            T x = w[l];
            const int nm = k - 1;
            T y = w[nm];
            g = e[nm];
            T h = e[k];
            T f = ((y - z) * (y + z) + (g - h) * (g + h)) / (T(2) * h * y);
            g = nr::absDistance(f, T(1));
            f = ((x - z) * (x + z) + h * ((y / (f + nr::sign(g, f))) - h)) / x;

            // QR sweep over the block l … k.
            T c = 1;
            T s = 1;
            for (int j = l; j <= nm; ++j) {
                const int i = j + 1;
                g = e[i];
                y = w[i];
                h = s * g;
                g = c * g;
                z = nr::absDistance(f, h);
                e[j] = z;
                c = f / z;
                s = h / z;
                f = x * c + g * s;
                g = g * c - x * s;
                h = y * s;
                y = y * c;
                rotateColumns(V, unsigned(j), unsigned(i), c, s);
                z = nr::absDistance(f, h);
                w[j] = z;
                if (z != T(0)) {
                    z = T(1) / z;
                    c = f * z;
                    s = h * z;
                }
                f = c * g + s * y;
                x = c * y - s * g;
                rotateColumns(A, unsigned(j), unsigned(i), c, s);
            }
            e[l] = 0;
            e[k] = f;
            w[k] = x;
        }
    }
}

template <class T> void CsvdDecomp<T>::truncate(std::vector<T>& w)
{
    T wmax = 0;
    for (T v : w)
        if (v > wmax)
            wmax = v;
    const T threshold = wmax * std::numeric_limits<T>::epsilon();
    for (T& v : w)
        if (v < threshold)
            v = 0;
}

template <class T>
Cmatrix<T> CsvdDecomp<T>::solve(
    Cmatrix<T> const& U, std::vector<T> const& w, Cmatrix<T> const& V, Cmatrix<T> const& B)
{
    const unsigned m = U.m();
    const unsigned n = U.n();
    if (B.m() != m || w.size() != n || V.m() != n || V.n() != n)
        CORE_THROW(CthrowMath("CsvdDecomp::solve", CthrowMath::ERR_MATH_INVALID_ARGUMENT,
            "U " + shapeText(U) + ", w " + std::to_string(w.size()) + ", V " + shapeText(V) + ", B "
                + shapeText(B)));
    const unsigned q = B.n();

    // t = diag(w)⁺·(Uᵀ·B), summed over the rows of U and B in ascending order.
    Cmatrix<T> t(n, q, T(0));
    for (unsigned i = 0; i < m; ++i) {
        const T* u = U.getRow(i);
        const T* b = B.getRow(i);
        for (unsigned k = 0; k < n; ++k) {
            if (w[k] == T(0))
                continue;
            T* tk = t.getRow(k);
            for (unsigned c = 0; c < q; ++c)
                tk[c] += u[k] * b[c];
        }
    }
    for (unsigned k = 0; k < n; ++k) {
        if (w[k] == T(0))
            continue;
        for (T* tk = t.getRow(k); tk != t.getRow(k) + q; ++tk)
            *tk /= w[k];
    }
    return V * t;
}

template class CsvdDecomp<float>;
template class CsvdDecomp<double>;

} // namespace math
