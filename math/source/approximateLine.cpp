#include "approximate.h"
#include "approximateSums.h"

#include <cmath>
#include <limits>

namespace math {

namespace {

using detail::fitNaN;
using detail::setInvalid;
using detail::stdDeviation;

// Fewer than two points give the invalid line, two the line through them; true when the caller
// has to fit.
template <class Line, class P> bool fewPoints(std::vector<P> const& points, Line& line)
{
    if (points.size() < 2) {
        setInvalid(line);
        return false;
    }
    if (points.size() == 2) {
        line = Line(points[0], points[1]);
        return false;
    }
    return true;
}

} // namespace

template <class T>
void approximate<T>::fitLineGeom(std::vector<Cpoint3<T>> const& points, Cline3<T>& line)
{
    if (!fewPoints(points, line))
        return;
    const detail::Cscatter3<T> s = detail::scatter(points);
    Cmatrix<T> tensor(3, 3);
    tensor(0, 0) = s.yy + s.zz;
    tensor(1, 1) = s.xx + s.zz;
    tensor(2, 2) = s.xx + s.yy;
    tensor(0, 1) = tensor(1, 0) = -s.xy;
    tensor(0, 2) = tensor(2, 0) = -s.xz;
    tensor(1, 2) = tensor(2, 1) = -s.yz;
    Cmatrix<T> V;
    CmatrixCalc<T>::getEigenvalue(tensor, V);
    // The smallest moment of inertia belongs to the axis of largest spread.
    line = Cline3<T>(s.mean, Cdirec3<T>(V(2, 0), V(2, 1), V(2, 2)));
}

template <class T>
void approximate<T>::fitLineGeom(
    std::vector<Cpoint3<T>> const& points, Cline3<T>& line, CqLineGeom3DStdAbw<T>& dev)
{
    if (!fewPoints(points, line)) {
        dev.stdAbw1 = dev.stdAbw2 = dev.stdAbw3 = fitNaN<T>();
        return;
    }
    const detail::Cscatter3<T> s = detail::scatter(points);
    const detail::Cprincipal<T> principal(s, points.size());
    dev.stdAbw1 = principal.deviation[0];
    dev.stdAbw2 = principal.deviation[1];
    dev.stdAbw3 = principal.deviation[2];
    line = Cline3<T>(s.mean, principal.axis[0]);
}

// The direction of largest spread is the eigenvector of the larger eigenvalue of the scatter
// matrix [[Sxx, Sxy], [Sxy, Syy]]. With diff = Sxx - Syy and root = |(diff, 2 Sxy)| it is both
// ((diff + root) / 2, Sxy) and (Sxy, (root - diff) / 2); the first form is taken when diff >= 0
// and the second otherwise, so that no component comes from the difference of nearly equal
// numbers (a nearly vertical line would otherwise get its small x component from rounding). The
// direction's x is never negative.
// The vector vanishes only for isotropic scatter (diff = Sxy = 0); when it is within the rounding
// of the spread there is no dominant direction and (0, 1) is taken, as for exactly isotropic data.
template <class T>
void approximate<T>::fitLineGeom(std::vector<Cpoint2<T>> const& points, Cline2<T>& line)
{
    if (!fewPoints(points, line))
        return;
    const detail::Cscatter2<T> s = detail::scatter(points);
    if (s.yy == T(0)) {
        line = Cline2<T>(s.mean, Cdirec2<T>::posX);
        return;
    }
    if (s.xx == T(0)) {
        line = Cline2<T>(s.mean, Cdirec2<T>::posY);
        return;
    }
    const T diff = s.xx - s.yy;
    const T root = std::hypot(diff, T(2) * s.xy);
    Cpoint2<T> v = diff >= T(0) ? Cpoint2<T>((diff + root) / T(2), s.xy)
                                : Cpoint2<T>(s.xy, (root - diff) / T(2));
    // Oriented like the first form, whose x is never negative.
    if (diff < T(0) && s.xy < T(0))
        v = -v;
    if (!(v.length() > std::numeric_limits<T>::epsilon() * (s.xx + s.yy)))
        line = Cline2<T>(s.mean, Cdirec2<T>::posY);
    else
        line = Cline2<T>(s.mean, Cdirec2<T>(v));
}

template <class T>
void approximate<T>::fitLineGeom(
    std::vector<Cpoint2<T>> const& points, Cline2<T>& line, CqLineGeom2DStdAbw<T>& dev)
{
    if (!fewPoints(points, line)) {
        dev.stdAbw1 = dev.stdAbw2 = fitNaN<T>();
        return;
    }
    const detail::Cscatter2<T> s = detail::scatter(points);
    // A NaN or infinite coordinate leaves the eigen-helper's V unfilled: no line can be fitted.
    const T trace = s.xx + s.yy;
    if (!std::isfinite(trace) || !std::isfinite(s.xy) || !std::isfinite(s.mean.x)
        || !std::isfinite(s.mean.y)) {
        setInvalid(line);
        dev.stdAbw1 = dev.stdAbw2 = fitNaN<T>();
        return;
    }
    // The helper takes off-diagonal elements below its epsilon as zero: in units of the trace
    // that test is relative to the spread, so small data keeps its direction. The unit is the
    // power of two next below the trace, so scaling adds no rounding.
    const T unit = trace > T(0) ? std::ldexp(T(1), std::ilogb(trace)) : T(1);
    Cmatrix<T> cov(2, 2);
    cov(0, 0) = s.xx / unit;
    cov(1, 1) = s.yy / unit;
    cov(0, 1) = cov(1, 0) = s.xy / unit;
    Cmatrix<T> V;
    CmatrixCalc<T>::getEigenvalue2x2sym(cov, V);
    if (V.m() != 2 || V.n() != 2) {
        setInvalid(line);
        dev.stdAbw1 = dev.stdAbw2 = fitNaN<T>();
        return;
    }
    const T a = cov(0, 0) * unit;
    const T b = cov(1, 1) * unit;
    const std::size_t n = points.size();
    // Row 0 of V belongs to the larger eigenvalue unless the matrix was already diagonal; then V
    // is the identity and the larger element decides.
    const unsigned along = b > a ? 1 : 0;
    dev.stdAbw1 = stdDeviation(along == 1 ? a : b, n);
    dev.stdAbw2 = stdDeviation(along == 1 ? b : a, n);
    line = Cline2<T>(s.mean, Cdirec2<T>(V(along, 0), V(along, 1)));
}

// The algebraic line alpha·x + beta·y = 1 solves the normal equations with the raw sums S_x, S_y,
// S_xx, S_yy, S_xy: with b = S_xx S_y - S_xy S_x, c = S_xx S_yy - S_xy², d = S_yy S_x - S_xy S_y,
// alpha = d / c and beta = b / c, and the mean squared orthogonal distance is
// c (n c - d S_x - b S_y) / ((b² + d²) n). Far from the origin these raw products agree in all
// but their last digits, so the same quantities are formed from the centroid m and the centred
// covariances c_ab = S_ab / n, exactly equal in exact arithmetic (each divided by n²):
//   b = c_xx m_y - c_xy m_x,  d = c_yy m_x - c_xy m_y,
//   c = det + (c_xx m_y² + c_yy m_x² - 2 c_xy m_x m_y)  with det = c_xx c_yy - c_xy²,
//   n c - d S_x - b S_y = n³ det, so the mean squared distance is c · det / (b² + d²).
// The line is y = (c - d x) / b through the first point's x, or x = c / d for b = 0.
template <class T>
double approximate<T>::fitLineLsq(std::vector<Cpoint2<T>> const& points, Cline2<T>& line)
{
    if (!fewPoints(points, line))
        return std::numeric_limits<double>::quiet_NaN();
    const detail::Cscatter2<T> s = detail::scatter(points);
    const T count = T(points.size());
    const T cxx = s.xx / count;
    const T cyy = s.yy / count;
    const T cxy = s.xy / count;
    const Cpoint2<T>& m = s.mean;
    const T det = cxx * cyy - cxy * cxy;
    const T b = cxx * m.y - cxy * m.x;
    const T d = cyy * m.x - cxy * m.y;
    const T c = det + (cxx * m.y * m.y + cyy * m.x * m.x - T(2) * cxy * m.x * m.y);
    const Cpoint2<T>& first = points.front();
    if (b != T(0))
        line = Cline2<T>(Cpoint2<T>(first.x, (c - d * first.x) / b), Cdirec2<T>(T(1), -d / b));
    else
        line = Cline2<T>(Cpoint2<T>(c / d, first.y), Cdirec2<T>::posY);
    // A line through the origin has b = c = d = 0: the point is 0 / 0.
    if (!line.isValid())
        setInvalid(line);
    return double(c * det / (b * b + d * d));
}

template <class T>
void approximate<T>::fitLineLsqN(std::vector<Cpoint2<T>> const& points, Cline2<T>& line)
{
    fitLineLsq(points, line);
}

template <class T>
void approximate<T>::fitLineLsqN(
    std::vector<Cpoint2<T>> const& points, Cline2<T>& line, CqLineLsqNStdAbw<T>& dev)
{
    dev.stdAbw = T(fitLineLsq(points, line));
}

#define MATH_APPROXIMATE_LINE(T)                                                                   \
    template void approximate<T>::fitLineGeom(std::vector<Cpoint3<T>> const&, Cline3<T>&);         \
    template void approximate<T>::fitLineGeom(                                                     \
        std::vector<Cpoint3<T>> const&, Cline3<T>&, CqLineGeom3DStdAbw<T>&);                       \
    template void approximate<T>::fitLineGeom(std::vector<Cpoint2<T>> const&, Cline2<T>&);         \
    template void approximate<T>::fitLineGeom(                                                     \
        std::vector<Cpoint2<T>> const&, Cline2<T>&, CqLineGeom2DStdAbw<T>&);                       \
    template double approximate<T>::fitLineLsq(std::vector<Cpoint2<T>> const&, Cline2<T>&);        \
    template void approximate<T>::fitLineLsqN(std::vector<Cpoint2<T>> const&, Cline2<T>&);         \
    template void approximate<T>::fitLineLsqN(                                                     \
        std::vector<Cpoint2<T>> const&, Cline2<T>&, CqLineLsqNStdAbw<T>&);

MATH_APPROXIMATE_LINE(float)
MATH_APPROXIMATE_LINE(double)

} // namespace math
