#pragma once

// The Gauss-Newton loop of the geometric circle and sphere fits, and the fit of a circle or a
// sphere that they share.

#include "Cmatrix.h"
#include "Cpoint2.h"
#include "Cpoint3.h"
#include "Csolver_svd.h"

#include <cmath>
#include <type_traits>
#include <vector>

namespace math {
namespace detail {

/// Runs Gauss-Newton steps on `params`: `fill(params, J, residual)` writes the Jacobian (with the
/// sign reversed) and the residual for the current parameters, the least-squares solution delta
/// of J·delta = residual is added, and the step is counted. The loop ends when every |delta_k| is
/// at most tol[k], or when the step count, compared as unsigned, reaches `maxIter`. Returns false
/// (invalid result) when the count equals `maxIter` afterwards, also when that last step met the
/// tolerances, and when a step is not finite: a NaN never counts as within a tolerance. So
/// `maxIter` 1 always fails and `maxIter` 0 returns after one step; a negative `maxIter` is a
/// very large limit. Exceptions of the solver pass through.
template <class T, class Fill>
bool gaussNewton(std::vector<T>& params, std::vector<T> const& tol, int maxIter, Cmatrix<T>& J,
    std::vector<T>& residual, Fill fill)
{
    const unsigned limit = static_cast<unsigned>(maxIter);
    Csolver_svd<T> solver;
    unsigned steps = 0;
    bool converged = false;
    do {
        fill(params, J, residual);
        solver.setMatrix(J);
        const Cmatrix<T> delta = solver.solve(residual);
        converged = true;
        for (unsigned k = 0; k < params.size(); ++k) {
            const T step = delta(k, 0);
            if (!std::isfinite(step))
                return false;
            params[k] += step;
            if (!(std::fabs(step) <= tol[k]))
                converged = false;
        }
        ++steps;
    } while (!converged && steps < limit);
    return steps != limit;
}

/// The geometric fit of a circle (P = `Cpoint2<T>`) or a sphere (P = `Cpoint3<T>`) to points
/// given relative to their centroid, from the centre 0 and, when the radius is fitted, the root
/// mean square distance of the points from it. The parameters are (r, c) or, with the radius
/// fixed, c alone. The residual of point j is e (1 - r / rho) with e = p_j - c and rho = |e|,
/// the vector from the shape's nearest point to p_j; J holds its derivatives with the sign
/// reversed, rows D·j to D·j + D - 1 for the D components a of e: e_a / rho in the radius
/// column, 1 - (r / rho)(1 - e_a² / rho²) in the column of c_a and r e_a e_b / rho³ in that of
/// c_b for b ≠ a. A point at an iterate's centre makes J not finite.
template <class P> class CroundFit
{
    using T = decltype(P::x);
    static constexpr unsigned D = std::is_same_v<P, Cpoint2<T>> ? 2 : 3;

public:
    CroundFit(std::vector<P> const& rel, bool fitRadius)
        : m_rel(rel)
        , m_fitRadius(fitRadius)
    {
    }

    /// Allocates the Jacobian and the residual once for all steps; false when that fails.
    bool allocate()
    {
        try {
            const unsigned rows = D * unsigned(m_rel.size());
            m_J.setSize(rows, D + (m_fitRadius ? 1 : 0));
            m_residual.resize(rows);
            return true;
        } catch (...) {
            return false;
        }
    }

    /// Runs `gaussNewton` with the tolerances in parameter order. `radius` is read when it is
    /// fixed and written when it is fitted; both are written only for a valid result. Exceptions
    /// of the solver pass through.
    bool run(int maxIter, std::vector<T> const& tol, T& radius, P& center)
    {
        const unsigned first = m_fitRadius ? 1 : 0;
        std::vector<T> params(first + D, T(0));
        if (m_fitRadius) {
            T sum = T(0);
            for (const P& p : m_rel)
                sum += dot(p, p);
            params[0] = std::sqrt(sum / T(m_rel.size()));
        }
        const T fixedRadius = radius;
        const auto fill = [&](std::vector<T> const& prm, Cmatrix<T>& J, std::vector<T>& res) {
            const T r = m_fitRadius ? prm[0] : fixedRadius;
            P c = m_rel.front();
            for (unsigned a = 0; a < D; ++a)
                c[a] = prm[first + a];
            for (unsigned j = 0; j < m_rel.size(); ++j) {
                const P e = m_rel[j] - c;
                const T rho2 = dot(e, e);
                const T rho = std::sqrt(rho2);
                const T ratio = r / rho;
                for (unsigned a = 0; a < D; ++a) {
                    const unsigned row = D * j + a;
                    if (m_fitRadius)
                        J(row, 0) = e[a] / rho;
                    for (unsigned b = 0; b < D; ++b)
                        J(row, first + b) = a == b ? T(1) - ratio * (T(1) - e[a] * e[a] / rho2)
                                                   : r * e[a] * e[b] / (rho2 * rho);
                    res[row] = e[a] * (T(1) - ratio);
                }
            }
        };
        if (!gaussNewton(params, tol, maxIter, m_J, m_residual, fill))
            return false;
        if (m_fitRadius)
            radius = std::fabs(params[0]);
        for (unsigned a = 0; a < D; ++a)
            center[a] = params[first + a];
        return true;
    }

private:
    std::vector<P> const& m_rel;
    bool m_fitRadius;
    Cmatrix<T> m_J;
    std::vector<T> m_residual;
};

} // namespace detail
} // namespace math
