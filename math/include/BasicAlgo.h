#pragma once

#include "Cmatrix.h"
#include "numvo_0015_export.h"

#include <complex>
#include <list>
#include <utility>
#include <vector>

namespace math {

/// Basic numeric routines (T = float, double), all static: order statistics, polynomials, a
/// bracketing Newton root finder, quadratic equations, the law of cosines and two helpers for
/// conics.
///
/// A polynomial is a vector of coefficients, the highest power first: [c0, ..., cN] is
/// c0·x^N + ... + cN. A conic is a symmetric 3 x 3 matrix M of the form
/// Q(x, y) = [1, x, y]·M·[1, x, y]ᵀ; a line for the conic helpers is (d, k), meaning y = d + k·x.
/// Nothing throws on its own account; divisions by zero give IEEE infinities or NaN.
template <class T> class NUMVO_EXPORT BasicAlgo
{
public:
    /// (b² + c² − a²) / (2·b·c): the cosine of the angle opposite a in the triangle of sides a,
    /// b, c.
    static T cosALP(T a, T b, T c);

    /// The k-th smallest value (k from 1; k = 0 acts as 1) by repeated partitioning around the
    /// first element. v is consumed: it is left as it was only when the first partition answers
    /// (the first element is the k-th smallest) or v has at most one element, and is emptied
    /// otherwise. −1 for an empty v or k beyond the size; the only element for a size of 1.
    static T median(std::list<T>& v, unsigned k);
    static T median(std::vector<T>& v, unsigned k);
    /// The ((size + 1) / 2)-th smallest value of a copy (the lower middle value for an even size);
    /// −1 for an empty v.
    static T median(std::list<T> const& v);
    static T median(std::vector<T> const& v);
    /// Sorts v ascending (NaN last) and returns its middle value, or the mean of the two middle
    /// values for an even size. NaN for an empty v, which stays unchanged.
    static T stdmedian(std::vector<T>& v);
    /// A trimmed mean: while v holds more than 3 values, the one farthest from the median is
    /// removed; the result is the mean of what is left (3 values, or the 0, 1 or 2 given; 0 for
    /// none). A longer v is left holding its 3 remaining values in ascending order.
    static T medianmittel(std::vector<T>& v);
    /// Removes and returns the first value farthest from x; NaN for an empty v (unchanged).
    static T rmGreatestDiv(std::vector<T>& v, T x);
    /// Removes and returns the first value nearest to x; NaN for an empty v (unchanged).
    static T rmSmallestDiv(std::vector<T>& v, T x);
    /// The arithmetic mean; NaN for an empty v.
    static T average(std::vector<T> const& v);

    /// The polynomial's value at x (Horner); 0 for no coefficients.
    static void evalPoly(std::vector<T> const& c, T x, T& p);
    /// The value and the derivative at x; both 0 for no coefficients.
    static void evalPoly(std::vector<T> const& c, T x, T& p, T& dp);
    /// Divides by (x − r) in place and drops the remainder; no coefficients stay none.
    static void divPoly(std::vector<T>& c, T const& r);
    /// A real root near x0. Degree 1: −c1/c0 (NaN for c0 = 0); degree 2: the first root of
    /// `solveQuad2`; no or one coefficient: NaN. Degree 3 and up: a sign change is bracketed
    /// around x0 with the steps 1.6, 1.6², ... (up to √ of the largest T), then Newton steps
    /// are kept inside the bracket by bisection until the change is below 2^-15 (relative). An
    /// exact root met on the way (x0 itself included) is returned. No bracket, a NaN step or
    /// 200 passes without convergence give the signalling NaN of T.
    static T evalNewtonRoot(std::vector<T> const& c, T x0);
    /// Both roots of [a, b, d]: a = 0 gives −d/b twice; otherwise h ± √q, or h ± i·√|q| for
    /// q < 0, with p = b/a, q = p²/4 − d/a, h = −p/2 (the textbook formula). Another number of
    /// coefficients gives (0, 0).
    static std::pair<std::complex<double>, std::complex<double>> solveQuad(std::vector<T> const& c);
    /// Both real roots as `solveQuad` forms them; (NaN, NaN) without real roots or for a = b = 0;
    /// (0, 0) for another number of coefficients.
    static std::pair<double, double> solveQuad2(std::vector<T> const& c);

    /// Splits a degenerate conic M (a pair of intersecting lines) into line1 and line2: the
    /// quadratic part is diagonalised with `CmatrixCalc::getEigenvalue` (which may throw `int`
    /// 0 for non-finite elements), M is left in that rotated form, and the lines come back in
    /// the original coordinates. A matrix that is not 3 x 3 changes nothing.
    static void RotateEqu(Cmatrix<T>& M, std::vector<T>& line1, std::vector<T>& line2);
    /// The x coordinates where the conic M meets the line (d, k): `solveQuad` of the quadratic
    /// in x; only M's upper triangle is read. (0, 0) when M is not 3 x 3 or the line does not
    /// hold two values.
    static void IntersectEqu(Cmatrix<T> const& M, std::vector<T> const& line,
        std::pair<std::complex<double>, std::complex<double>>& x);
};

} // namespace math
