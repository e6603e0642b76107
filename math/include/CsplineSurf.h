#pragma once

#include "CbaseVecN.h"
#include "Cpoint3.h"
#include "Cpolygon2.h"
#include "CsplineBasis.h"
#include "numvo_0015_export.h"

#include <cstdint>
#include <loki/SmartPtr.h>
#include <vector>

namespace math {

/// A tensor-product B-spline surface over a rectangular net of control points (double
/// precision): plain, rational (a weight per control point) and rational with first and second
/// partial derivatives and normals, optionally trimmed by a polygon in parameter space, and
/// curvature values from the stored derivatives.
///
/// The net has R rows of C points, net[k][l]. Basis U (order kU, parameter s) runs over the
/// rows and is built from the first point of every row; basis V (order kV, parameter t) runs
/// along a row and is built from row 0. Weights h are indexed like the net. An evaluation gives
/// nU rows of nV points: row i at the i-th value of s, point j at the j-th value of t. s runs
/// from the first to the last knot of basis U, value i at first + i·step, the last of nU >= 2
/// exactly at the last knot (one value: the first knot); t likewise.
///
/// Every evaluation rebuilds both bases from the net (they replace the shared ones); a knot
/// vector given to `replaceKnotsU` / `replaceKnotsV` replaces the built one in every later
/// evaluation. Trimming is active for a polygon of more than 2 vertices (after `preprocess`): a
/// position (s, t) whose `pointIsIn` differs from the kept side is not evaluated and gives
/// (0, 0, 0) in every output.
///
/// Errors are `CthrowSpline`, named after the operation ("makeNormalSurface: ", ...), thrown
/// before anything changes, in this order: ERR_INVALID_ARRAY (31) for fewer than 2 rows, a row 0
/// of fewer than 2 points or rows of unequal length; ERR_INVALID_CTRLPTS (26) for fewer rows
/// than kU or fewer points per row than kV; ERR_INVALID_CTRLWGHT (28) for a number of weight rows
/// that differs from the rows, then for a weight row shorter or longer than its net row;
/// ERR_INVALID_ARGUMENT (25) for a negative nU or nV, or a replaced knot vector too short for
/// its order (k + 1 values, k + 3 for the derivative surface of order 3 or more, k + 2 of order
/// 2). The constructor
/// throws ERR_INVALID_ORDER (33) for an order below 2. Allocation failures pass; then the
/// outputs may be partly filled.
///
/// Threads: one thread at a time per surface. The bases are shared through Loki's
/// reference count, which lives in the module's unguarded small-object allocator: splines and
/// surfaces are made, copied and destroyed by one thread at a time in the whole process; the
/// special members are defined in this library.
class NUMVO_EXPORT CsplineSurf
{
public:
    using Tnet = CbaseVecN<CbaseVecN<Cpoint3<double>>>;
    using Tweights = std::vector<std::vector<double>>;

    /// Which side of the trimming polygon is kept.
    enum enTrim : int32_t {
        KEEP_INSIDE = 0,
        KEEP_OUTSIDE = 1,
    };

    /// The curvature value `getCurvatures` gives per point; k1 >= k2 are the principal
    /// curvatures, K = k1·k2, H = (k1 + k2) / 2, P = (k1 + k2) / (k2 − k1).
    enum enCurvVal : int32_t {
        CURV_GAUSS = 0, ///< K (also for every kind above 8)
        CURV_MEAN = 1, ///< H
        CURV_MAX = 2, ///< k1
        CURV_MIN = 3, ///< k2
        CURV_DIFF_RATIO = 4, ///< 2P(k1 − k2) / (P² + 1); 0 where k1 = k2
        CURV_EXP_SUM = 5, ///< −exp(1 − |P|)·(k1 + k2); 0 where k1 = k2
        CURV_ANGLE = 6, ///< angle between dQ/ds and dQ/dt in degrees; NaN where one is zero
        CURV_CURVEDNESS = 7, ///< sqrt((k1² + k2²) / 2)
        CURV_SHAPE_INDEX = 8, ///< atan2(k1 + k2, k1 − k2)·2/π
    };

    /// Throws ERR_INVALID_ORDER unless both orders, taken as signed, exceed 1.
    explicit CsplineSurf(unsigned long orderU = 4, unsigned long orderV = 4,
        CsplineBasis::enKnots kind = CsplineBasis::OPEN_UNIFORM);
    CsplineSurf(CsplineSurf const& other);
    CsplineSurf& operator=(CsplineSurf const& other);
    ~CsplineSurf();

    /// nU × nV points of the plain surface in out; the stored normals are emptied.
    void makeNormalSurface(Tnet const& net, int nU, int nV, Tnet& out);
    /// nU × nV points of the rational surface with the weights h in out; the stored normals are
    /// emptied. Where the weighted basis sum is within 2^-52 of 0 the point is (0, 0, 0).
    void makeRationalSurface(Tnet const& net, Tweights const& h, int nU, int nV, Tnet& out);
    /// As `makeRationalSurface`, and replaces the stored derivative nets (`getvDu` ...) and the
    /// normals (dQ/ds × dQ/dt, not normalised) with one row per row of out. One-sided
    /// derivatives at knots: the span to the right of a knot, the last span at the end.
    void makeDerivativeSurface(Tnet const& net, Tweights const& h, int nU, int nV, Tnet& out);

    /// One row of values per row of the stored normals (empty after `makeNormalSurface`,
    /// `makeRationalSurface` or before any derivative evaluation), from the last
    /// `makeDerivativeSurface`.
    ///
    /// With normalize, K and H are those of the surface: a position whose normal is shorter than
    /// 0.01 (absolute) gives 1000000.0 for every kind. Without it the stored normal is taken as
    /// a unit normal, so K and H scale with its length: normalise the normals through
    /// `getNormals` first. H² − K is taken as 0 where rounding makes it negative.
    void getCurvatures(std::vector<std::vector<double>>& out, enCurvVal kind, bool normalize);

    /// Copies the polygon (in (s, t)) and runs its `preprocess`; side KEEP_INSIDE keeps the
    /// positions inside it, KEEP_OUTSIDE those outside, another value leaves the side.
    void setTrimmingLimits(Cpolygon2<double> const& poly, enTrim side);
    /// The knot vector of basis U in every later evaluation (its values are not checked).
    void replaceKnotsU(std::vector<double> const& knots);
    /// The knot vector of basis V in every later evaluation (its values are not checked).
    void replaceKnotsV(std::vector<double> const& knots);

    /// Further owners of the bases of the last evaluation; empty before the first.
    Loki::SmartPtr<CsplineBasis> getBasisU() const;
    Loki::SmartPtr<CsplineBasis> getBasisV() const;

    /// dQ/dt of the last derivative evaluation.
    Tnet const& getvDu() const { return m_du; }
    /// dQ/ds.
    Tnet const& getvDw() const { return m_dw; }
    /// d²Q/ds dt.
    Tnet const& getvDuw() const { return m_duw; }
    /// d²Q/dt².
    Tnet const& getvDuu() const { return m_duu; }
    /// d²Q/ds².
    Tnet const& getvDww() const { return m_dww; }
    /// The normals dQ/ds × dQ/dt (callers may normalise them in place).
    Tnet& getNormals() { return m_normals; }
    Tnet const& getNormals() const { return m_normals; }

private:
    /// Which outputs an evaluation fills.
    enum enEval { EVAL_PLAIN, EVAL_RATIONAL, EVAL_DERIVATIVE };

    /// At least 2 rows, row 0 of at least 2 points, every row as long as the one before.
    bool checkConsistency(Tnet const& net) const;
    /// The checks of the three evaluations in their order, then the new bases; nothing of the
    /// surface changes here.
    void prepare(char const* name, Tnet const& net, Tweights const* h, int nU, int nV, enEval eval,
        Loki::SmartPtr<CsplineBasis>& bu, Loki::SmartPtr<CsplineBasis>& bv) const;
    /// True when the position is cut away by the trimming polygon.
    bool trimmed(double s, double t) const;
    /// The parameter i of n over the range of the basis.
    static double parameter(CsplineBasis const& B, int i, int n);

    /// Evaluates `point(Nu, iu, Mv, iv)` over the nU × nV parameter grid into out, with the
    /// bases' values at each untrimmed position; trimmed positions give (0, 0, 0).
    template <class Tpoint> void sampleGrid(int nU, int nV, Tpoint const& point, Tnet& out) const;
    void bsplsurf(Tnet const& net, int nU, int nV, Tnet& out) const;
    void rbsplsurf(Tnet const& net, Tweights const& h, int nU, int nV, Tnet& out) const;
    /// S = Σ h[k][l]·Nu[k]·Mv[l] over the window starting at (iu, iv); rows and columns beyond
    /// the net, the weights or the value vectors are left out.
    void sumrbas(Tweights const& h, std::vector<double> const& Nu, std::vector<double> const& Mv,
        double& S, unsigned iu, unsigned iv, size_t rows, size_t cols) const;
    void rdbsplsurf(Tnet const& net, Tweights const& h, int nU, int nV, Tnet& out);

    bool m_keepInside;
    bool m_knotsUReplaced;
    bool m_knotsVReplaced;
    CsplineBasis::enKnots m_kind;
    unsigned long m_orderU;
    unsigned long m_orderV;
    Tnet m_normals;
    Tnet m_du;
    Tnet m_dw;
    Tnet m_duw;
    Tnet m_duu;
    Tnet m_dww;
    std::vector<double> m_knotsU;
    std::vector<double> m_knotsV;
    Loki::SmartPtr<CsplineBasis> m_basisU;
    Loki::SmartPtr<CsplineBasis> m_basisV;
    Cpolygon2<double> m_trim;
};

} // namespace math
