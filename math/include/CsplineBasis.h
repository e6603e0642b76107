#pragma once

#include "CbaseVecN.h"
#include "Cpoint3.h"
#include "numvo_0015_export.h"

#include <cstdint>
#include <vector>

namespace math {

/// The basis of a B-spline of order k (degree k − 1) over npts control points: a knot vector of
/// npts + k values, with the Cox–de Boor basis functions, their rational form and their first
/// and second derivatives. Parameters are knot values (not normalised to [0, 1]).
///
/// The value vectors N, D1, D2 of `basis`, `rbasis` and `dbasis` are sized by the caller to the
/// knot count npts + k; `index` returns the first of the k functions that can be non-zero at t.
/// Errors are `CthrowSpline`: ERR_INVALID_ORDER for an order below 1 (below 2 for chord-length
/// knots), ERR_INVALID_ARGUMENT for a negative point count or value vectors longer than the
/// knot vector or shorter than k + 1 (`dbasis`: k + 3), ERR_INVALID_DIVISION in `rbasis`.
class NUMVO_EXPORT CsplineBasis
{
public:
    /// How the knot vector is made.
    enum enKnots : int32_t {
        /// k zeros, then 1, 2, ..., npts − k, then k copies of npts − k + 1.
        OPEN_UNIFORM = 0,
        /// Open, with the interior knots spaced by the chords of the control polygon: with
        /// c = npts − k + 1 and L the polygon's length, knot k − 1 + i is
        /// (c·(chord_0 + ... + chord_{i−1}) + i·chord_i) / L for i = 1 .. npts − k, the last k
        /// knots are c. Equal chords give the open uniform vector for order 3 only (order 4 and
        /// five equally spaced points: 0 0 0 0 0.75 2 2 2 2). A polygon of length 0 gets the open
        /// uniform vector.
        CHORD_LENGTH = 1,
        /// knots[i] = i.
        PERIODIC_UNIFORM = 2,
    };

    /// The knots of the kind for the control points (order + ctrl.size() values); another kind
    /// leaves them all 0.
    CsplineBasis(int order, enKnots kind, CbaseVecN<Cpoint3<double>> const& ctrl);
    /// Open uniform knots for npts control points.
    CsplineBasis(int order, int npts);
    CsplineBasis(CsplineBasis const& other);
    CsplineBasis& operator=(CsplineBasis const& other);
    ~CsplineBasis();

    /// 2^-52, the tolerance of the spline code.
    static double EPS();
    int order() const { return m_order; }
    std::vector<double> const& getKnotVec() const { return m_knots; }
    /// Replaces the knot vector as given; its length is not checked against the order.
    void replaceKnotVec(std::vector<double> const& knots);

    /// The basis values of order k at t in N (N.size() values; all 0 outside the window).
    /// t equal to the last knot gives the last function the value 1.
    void basis(double const& t, std::vector<double>& N, unsigned int& index) const;
    /// Turns the values of `basis` into rational ones with the weights h: over the window,
    /// N[j]·h[j] / Σ N[j]·h[j]. Throws ERR_INVALID_DIVISION when |Σ| < 2^-52.
    void rbasis(
        std::vector<double>& N, std::vector<double> const& h, unsigned int const& index) const;
    /// The basis values with their first and second derivatives by t. At the last knot the
    /// window starts three functions before the last one (two for order 2).
    void dbasis(double const& t, std::vector<double>& N, std::vector<double>& D1,
        std::vector<double>& D2, unsigned int& index) const;

protected:
    /// Open uniform knots for npts points.
    void knot(int npts);
    /// Chord-length knots for the control points.
    void knotc(CbaseVecN<Cpoint3<double>> const& ctrl);
    /// Periodic uniform knots.
    void knotu(int npts);

private:
    /// The interval test: N[j] = 1 where knots[j] <= t < knots[j + 1], the first function of the
    /// window in index (0 when no interval holds t), and the last knot's special case, whose
    /// window starts `endBack` functions before the last one.
    void intervals(double t, std::vector<double>& N, unsigned int& index, unsigned endBack) const;

    std::vector<double> m_knots;
    int m_order;
};

} // namespace math
