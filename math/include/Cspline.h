#pragma once

#include "CbaseVecN.h"
#include "Cpoint3.h"
#include "CsplineBasis.h"
#include "numvo_0015_export.h"

#include <loki/SmartPtr.h>
#include <vector>

namespace math {

/// A B-spline curve in space of a fixed order and knot kind (double precision): normal,
/// rational and derivative curves from a control polygon, a least-squares fit of control
/// points, and helpers for curvature, smoothing and polyline length.
///
/// Every curve built makes a new basis from its control points, which replaces the shared one;
/// copies of a `Cspline` share the basis (reference counted, freed with its last owner). A
/// curve of nOut points runs over the whole parameter range (periodic knots: from k − 1 to the
/// last knot minus k − 1); point i lies at start + i·step, the last of nOut >= 2 exactly at the
/// end, one point at the start, none for nOut = 0.
///
/// Errors are `CthrowSpline`, named after the operation ("makeNormalSpline3d: ", ...), thrown
/// before anything changes: ERR_INVALID_ORDER for an order below 2 (constructor),
/// ERR_INVALID_ARGUMENT for a negative nOut, ERR_INVALID_CTRLPTS for fewer control points than
/// the order, ERR_INVALID_CTRLWGHT for a weight count that differs from the control points,
/// ERR_INVALID_FITCTRLPTS for fewer data than control points. ERR_INVALID_DIVISION (weights
/// summing to about 0 where the curve is evaluated) leaves the output partly filled.
///
/// Threads: the reference count lives in Loki's small-object allocator, which is one unguarded
/// allocator per module: splines and spline surfaces are created, copied and destroyed by one
/// thread at a time in the whole process. The constructors, copies and destructor are defined
/// in this library, whose allocator takes and returns the counts; a basis obtained through
/// `getBasis` in another module should not outlive its spline there.
class NUMVO_EXPORT Cspline
{
public:
    /// Throws ERR_INVALID_ORDER for an order below 2.
    explicit Cspline(int order = 4, CsplineBasis::enKnots knots = CsplineBasis::CHORD_LENGTH);
    Cspline(Cspline const& other);
    Cspline& operator=(Cspline const& other);
    ~Cspline();

    /// A further owner of the current basis; empty before the first curve.
    Loki::SmartPtr<CsplineBasis> getBasis() const;

    /// nOut points of the curve of ctrl.
    void makeNormalSpline3d(
        CbaseVecN<Cpoint3<double>> const& ctrl, int nOut, CbaseVecN<Cpoint3<double>>& out);
    /// nOut points of the rational curve of ctrl with the weights h (one per control point).
    void makeRationalSpline3d(CbaseVecN<Cpoint3<double>> const& ctrl, std::vector<double> const& h,
        int nOut, CbaseVecN<Cpoint3<double>>& out);
    /// nOut points of the curve with its first (d1) and second (d2) derivatives by the knot
    /// parameter.
    void makeDerivativeSpline3d(CbaseVecN<Cpoint3<double>> const& ctrl,
        CbaseVecN<Cpoint3<double>>& d1, CbaseVecN<Cpoint3<double>>& d2, int nOut,
        CbaseVecN<Cpoint3<double>>& out);

    /// One curvature per derivative pair, |d1 × d2| / |d1|³; 0 where d1 or d2 is the zero
    /// vector. Pairs beyond the shorter list are not formed.
    static void getCurvature(CbaseVecN<Cpoint3<double>> const& d1,
        CbaseVecN<Cpoint3<double>> const& d2, std::vector<double>& k);
    /// Smooths in place: each pass sets p_i = 9/16·(p_{i−1} + p_{i+1}) − 1/16·(p_{i−3} + p_{i+3})
    /// for i = 3 .. n − 4 in order, each point kept within maxShift of where it started. Fewer
    /// than 10 points or maxShift <= 0 change nothing; the first and last three never move.
    static void smoothControlPoints(CbaseVecN<Cpoint3<double>>& pts, int passes, double maxShift);
    /// The length of the polyline through pts; 0 for fewer than 2 points.
    static double getSplineLength(CbaseVecN<Cpoint3<double>> const& pts);
    /// nCtrl control points of an open-uniform curve of the order that fits the data in the
    /// least-squares sense (SVD), data point i taken at the parameter i·step and the last at the
    /// end of the range. Throws ERR_INVALID_CTRLPTS for nCtrl below the order and
    /// ERR_INVALID_FITCTRLPTS for fewer data points than nCtrl; the solver's errors pass.
    static void generateControlPoints(int order, int nCtrl, CbaseVecN<Cpoint3<double>> const& data,
        CbaseVecN<Cpoint3<double>>& ctrl);

private:
    void bspline(CbaseVecN<Cpoint3<double>> const& ctrl, int nOut, CbaseVecN<Cpoint3<double>>& out);
    void rbspline(CbaseVecN<Cpoint3<double>> const& ctrl, std::vector<double> const& h, int nOut,
        CbaseVecN<Cpoint3<double>>& out);
    void dbspline(CbaseVecN<Cpoint3<double>> const& ctrl, CbaseVecN<Cpoint3<double>>& d1,
        CbaseVecN<Cpoint3<double>>& d2, int nOut, CbaseVecN<Cpoint3<double>>& out);
    /// The checks of the curve members, with the operation's name.
    void check(char const* name, CbaseVecN<Cpoint3<double>> const& ctrl, int nOut) const;
    /// The parameter of sample i of nOut.
    double parameter(int i, int nOut) const;

    CsplineBasis::enKnots m_kind;
    int m_order;
    Loki::SmartPtr<CsplineBasis> m_basis;
};

} // namespace math
