/*
 * Computes centroids, covariances, principal axes and oriented bounding boxes of point clouds,
 * given as one vector of any supported point type or as scan lines of double points. The box takes
 * the principal axes, the eigenvectors of the covariance matrix, with fallbacks for fewer than
 * three points or a failed decomposition. It projects every point onto those axes for the extent
 * along each and builds eight corners from the centroid. getLineExtent finds the extreme
 * projections onto a line, and the templates are instantiated at the end for each point type.
 */
#include "minBoundingBox.h"

#include "CglPointC.h"
#include "Clog.h"
#include "CmatrixCalc.h"
#include "geometric.h"
#include "pointTypes.h"

#include <cmath>
#include <cstddef>
#include <limits>

namespace kora3D {

namespace {

// Index 0 gives x, 1 gives y, and anything else gives z.
template <class P> double coord(const P& p, int i)
{
    return i == 0 ? double(p.x) : (i == 1 ? double(p.y) : double(p.z));
}

// The total over all lines, used for the three-point check.
std::size_t pointCount(const TscanLines& lines)
{
    std::size_t n = 0;
    for (const auto& line : lines)
        n += line.size();
    return n;
}

// The axes of a set of one or two points, for which no covariance exists: the coordinate axes
// for one point (or two equal ones); for two points u0 along the segment and u1, u2 completing a
// right-handed orthonormal frame (u1 from the coordinate axis least aligned with u0).
void axesOfFewPoints(
    const math::Cpoint3<double>* a, const math::Cpoint3<double>* b, math::Cmatrix<double>& axes)
{
    axes = math::Cmatrix<double>(3, 3, 0.0);
    axes(0, 0) = axes(1, 1) = axes(2, 2) = 1.0;
    // With b null (one point), the axes stay the identity.
    if (!a || !b)
        return;
    math::Cpoint3<double> u0 = *b - *a;
    const double length = u0.length();
    // Equal points give zero length, and non-finite length is also refused; both keep the
    // identity.
    if (!(length > 0) || !std::isfinite(length))
        return;
    u0 /= length;
    // u1 comes from the coordinate axis least aligned with u0. For u0 = (0.6, 0.8, 0) that is z,
    // so u1 = (0, 0, 1) and u2 = u0 × u1 = (0.8, −0.6, 0).
    int least = 0;
    for (int k = 1; k < 3; ++k)
        if (std::fabs(u0[k]) < std::fabs(u0[least]))
            least = k;
    math::Cpoint3<double> e(0, 0, 0);
    e[least] = 1.0;
    math::Cpoint3<double> u1 = e - u0 * math::dot(e, u0);
    u1 /= u1.length();
    const math::Cpoint3<double> u2 = math::cross(u0, u1);
    const math::Cpoint3<double> rows[3] = { u0, u1, u2 };
    for (unsigned r = 0; r < 3; ++r)
        for (unsigned c = 0; c < 3; ++c)
            axes(r, c) = rows[r][c];
}

// The principal axes of `n` points (through `principal`, which may throw int 0), or those of
// one or two points, or the coordinate axes after a failed decomposition (with a Warning).
template <class Principal, class FewPoints>
math::Cmatrix<double> boxAxes(std::size_t n, Principal principal, FewPoints fewPoints)
{
    math::Cmatrix<double> axes(3, 3, 0.0);
    // Fewer than three points have no usable covariance, so the fallback fills the axes.
    if (n < 3) {
        fewPoints(axes);
        return axes;
    }
    try {
        principal(axes);
    } catch (int) {
        // Every cloud object computes its box here, also inside event handlers from which no
        // exception may escape: an axis-parallel box is better than none.
        Clog(ClogDefs::LT_WARNING, 300)
            << "getMinimumBoundingBox: no principal axes (eigen-decomposition failed), "
               "axis-parallel box used";
        axes = math::Cmatrix<double>(3, 3, 0.0);
        axes(0, 0) = axes(1, 1) = axes(2, 2) = 1.0;
    }
    return axes;
}

// Steps 4 to 10 of the box: bounds by one serial walk (`forEach` visits every point in order,
// the first one included), then the corners from the centroid, all in S.
template <class S, class ForEach>
void boxCorners(const math::Cmatrix<double>& axes, const math::Cpoint3<S>& first,
    const math::Cpoint3<S>& centroid, ForEach forEach, std::vector<math::Cpoint3<S>>& corners)
{
    // Rows of axes become u0, u1, u2 in precision S.
    math::Cpoint3<S> u[3];
    for (unsigned k = 0; k < 3; ++k)
        u[k] = math::Cpoint3<S>(S(axes(k, 0)), S(axes(k, 1)), S(axes(k, 2)));
    // Rounded to S after each addition, so float clouds project in float.
    const auto project = [](const math::Cpoint3<S>& p, const math::Cpoint3<S>& a) {
        return S(S(p.x * a.x + p.y * a.y) + p.z * a.z);
    };
    // The first point seeds both bounds; forEach visits it again, which the ≤ and ≥ tests leave
    // unchanged.
    S lo[3], hi[3];
    for (int k = 0; k < 3; ++k)
        lo[k] = hi[k] = project(first, u[k]);
    forEach([&](const math::Cpoint3<S>& p) {
        for (int k = 0; k < 3; ++k) {
            const S t = project(p, u[k]);
            if (t <= lo[k])
                lo[k] = t;
            if (t >= hi[k])
                hi[k] = t;
        }
    });
    S d[3], w[3];
    for (int k = 0; k < 3; ++k) {
        // d is the distance from the centroid's projection to the high bound, and w is the width.
        // Projections in [−1, 3] with the centroid at 0.5 give d = 2.5 and w = 4.
        d[k] = hi[k] - project(centroid, u[k]);
        w[k] = hi[k] - lo[k];
    }
    // p0 is the corner at the high bound on all three axes.
    const math::Cpoint3<S> p0 = ((centroid + u[0] * d[0]) + u[1] * d[1]) + u[2] * d[2];
    const math::Cpoint3<S> c1 = p0 - u[1] * w[1];
    const math::Cpoint3<S> c2 = c1 - u[2] * w[2];
    const math::Cpoint3<S> c3 = p0 - u[2] * w[2];
    const math::Cpoint3<S> back = u[0] * w[0];
    corners.reserve(8);
    // The order is the u0-high face (p0, −u1, −u1−u2, −u2), then the same four shifted back by the
    // u0 width.
    for (const math::Cpoint3<S>& c : { p0, c1, c2, c3, p0 - back, c1 - back, c2 - back, c3 - back })
        corners.push_back(c);
}

template <class P> math::Cpoint3<Tcoord<P>> asPoint(const P& p)
{
    return math::Cpoint3<Tcoord<P>>(p.x, p.y, p.z);
}

// The covariance matrix of the six distinct elements, each from its own pass.
template <class Cov> math::Cmatrix<double> covarianceMatrix(Cov cov)
{
    math::Cmatrix<double> c(3, 3);
    // The lower-triangle pairs, each mirrored into the upper triangle.
    const int pairs[6][2] = { { 0, 0 }, { 1, 0 }, { 2, 0 }, { 1, 1 }, { 2, 1 }, { 2, 2 } };
    for (const auto& ij : pairs)
        c(unsigned(ij[0]), unsigned(ij[1])) = c(unsigned(ij[1]), unsigned(ij[0]))
            = cov(ij[0], ij[1]);
    return c;
}

} // namespace

// Sums are taken in double for every precision and rounded to S at the end; an empty vector gives
// the origin.
template <class P> math::Cpoint3<Tcoord<P>> calcCentroid(const std::vector<P>& points)
{
    using S = Tcoord<P>;
    const std::ptrdiff_t n = static_cast<std::ptrdiff_t>(points.size());
    if (n == 0)
        return math::Cpoint3<S>(0, 0, 0);
    double sx = 0, sy = 0, sz = 0;
#pragma omp parallel for reduction(+ : sx, sy, sz)
    for (std::ptrdiff_t i = 0; i < n; ++i) {
        sx += double(points[i].x);
        sy += double(points[i].y);
        sz += double(points[i].z);
    }
    return math::Cpoint3<S>(S(sx / double(n)), S(sy / double(n)), S(sz / double(n)));
}

// Points are counted per line inside the reduction; no points give the origin.
math::Cpoint3<double> calcCentroid(const TscanLines& lines)
{
    const std::ptrdiff_t nLines = static_cast<std::ptrdiff_t>(lines.size());
    double sx = 0, sy = 0, sz = 0;
    std::size_t count = 0;
#pragma omp parallel for reduction(+ : sx, sy, sz, count)
    for (std::ptrdiff_t l = 0; l < nLines; ++l) {
        for (const math::Cpoint3<double>& p : lines[l]) {
            sx += p.x;
            sy += p.y;
            sz += p.z;
        }
        count += lines[l].size();
    }
    if (count == 0)
        return math::Cpoint3<double>(0, 0, 0);
    return math::Cpoint3<double>(sx / double(count), sy / double(count), sz / double(count));
}

// Sample covariance over n − 1: x values 1 and 3 around centroid 2 give 2 / 1 = 2.
template <class P>
double calcCovariance(
    const std::vector<P>& points, const math::Cpoint3<Tcoord<P>>& centroid, int i, int j)
{
    const std::ptrdiff_t n = static_cast<std::ptrdiff_t>(points.size());
    const double ci = coord(centroid, i), cj = coord(centroid, j);
    double sum = 0;
#pragma omp parallel for reduction(+ : sum)
    for (std::ptrdiff_t k = 0; k < n; ++k)
        sum += (coord(points[k], i) - ci) * (coord(points[k], j) - cj);
    return sum / double(n - 1);
}

double calcCovariance(const TscanLines& lines, const math::Cpoint3<double>& centroid, int i, int j)
{
    const std::ptrdiff_t nLines = static_cast<std::ptrdiff_t>(lines.size());
    const double ci = centroid[unsigned(i)], cj = centroid[unsigned(j)];
    double sum = 0;
    std::size_t count = 0;
#pragma omp parallel for reduction(+ : sum, count)
    for (std::ptrdiff_t l = 0; l < nLines; ++l) {
        for (const math::Cpoint3<double>& p : lines[l])
            sum += (p[unsigned(i)] - ci) * (p[unsigned(j)] - cj);
        count += lines[l].size();
    }
    return sum / (double(count) - 1.0);
}

// Fewer than three points leave axes untouched.
template <class P> void calcPrincipalAxes(const std::vector<P>& points, math::Cmatrix<double>& axes)
{
    if (points.size() < 3)
        return;
    const math::Cpoint3<Tcoord<P>> c = calcCentroid(points);
    math::Cmatrix<double> cov
        = covarianceMatrix([&](int i, int j) { return calcCovariance(points, c, i, j); });
    math::CmatrixCalc<double>::getEigenvalue(cov, axes);
}

void calcPrincipalAxes(const TscanLines& lines, math::Cmatrix<double>& axes)
{
    if (pointCount(lines) < 3)
        return;
    const math::Cpoint3<double> c = calcCentroid(lines);
    math::Cmatrix<double> cov
        = covarianceMatrix([&](int i, int j) { return calcCovariance(lines, c, i, j); });
    math::CmatrixCalc<double>::getEigenvalue(cov, axes);
}

template <class P>
void getMinimumBoundingBox(
    const std::vector<P>& ptVec, std::vector<math::Cpoint3<Tcoord<P>>>& corners)
{
    using S = Tcoord<P>;
    // Cleared first, so each early return leaves no corners.
    corners.clear();
    if (ptVec.empty()) {
        Clog(ClogDefs::LT_WARNING, 300) << "EMPTY ptVec in getMinimumBoundingBox";
        return;
    }
    const math::Cmatrix<double> axes = boxAxes(
        ptVec.size(), [&](math::Cmatrix<double>& v) { calcPrincipalAxes(ptVec, v); },
        [&](math::Cmatrix<double>& v) {
            // front and back are the two points when there are two; with one point, b is passed as
            // null.
            const math::Cpoint3<double> a(ptVec.front().x, ptVec.front().y, ptVec.front().z);
            const math::Cpoint3<double> b(ptVec.back().x, ptVec.back().y, ptVec.back().z);
            axesOfFewPoints(&a, ptVec.size() == 2 ? &b : nullptr, v);
        });
    boxCorners<S>(
        axes, asPoint(ptVec.front()), calcCentroid(ptVec),
        [&](auto visit) {
            for (const P& p : ptVec)
                visit(asPoint(p));
        },
        corners);
}

void getMinimumBoundingBox(const TscanLines& lines, std::vector<math::Cpoint3<double>>& corners)
{
    corners.clear();
    if (lines.empty()) {
        Clog(ClogDefs::LT_WARNING, 300) << "EMPTY ptVec in getMinimumBoundingBox";
        return;
    }
    // The first (and, for two points in all, the second) point over all lines.
    const math::Cpoint3<double>* few[2] = { nullptr, nullptr };
    // The break leaves only the inner loop; later lines then stop at their first point.
    for (const auto& line : lines)
        for (const math::Cpoint3<double>& p : line) {
            if (few[1])
                break;
            (few[0] ? few[1] : few[0]) = &p;
        }
    // Every line is empty, so there is no point to build from.
    if (!few[0]) {
        Clog(ClogDefs::LT_WARNING, 300) << "ALL EMPTY ptVec in getMinimumBoundingBox";
        return;
    }
    const math::Cmatrix<double> axes = boxAxes(
        pointCount(lines), [&](math::Cmatrix<double>& v) { calcPrincipalAxes(lines, v); },
        [&](math::Cmatrix<double>& v) { axesOfFewPoints(few[0], few[1], v); });
    boxCorners<double>(
        axes, *few[0], calcCentroid(lines),
        [&](auto visit) {
            for (const auto& line : lines)
                for (const math::Cpoint3<double>& p : line)
                    visit(p);
        },
        corners);
}

// t is the direction times the projected point. first gets the least t and last the greatest.
// Points projected at x = 2 and x = −1 on direction (1, 0, 0) give first at x = −1. An empty set
// leaves both unchanged.
void getLineExtent(const std::vector<math::Cpoint3<double>>& points,
    const math::Cline3<double>& line, math::Cpoint3<double>& first, math::Cpoint3<double>& last)
{
    double low = std::numeric_limits<double>::max();
    double high = -std::numeric_limits<double>::max();
    for (const math::Cpoint3<double>& p : points) {
        math::Cpoint3<double> q = p;
        math::geometric<double>::project(line, q);
        const double t = math::dot<double>(line.direction, q);
        if (t < low) {
            first = q;
            low = t;
        }
        if (t > high) {
            last = q;
            high = t;
        }
    }
}

// Explicit instantiations for every point type, so the templates defined here link from other
// files.
#define KORA3D_BOX(P)                                                                              \
    template math::Cpoint3<Tcoord<P>> calcCentroid(const std::vector<P>&);                         \
    template double calcCovariance(                                                                \
        const std::vector<P>&, const math::Cpoint3<Tcoord<P>>&, int, int);                         \
    template void calcPrincipalAxes(const std::vector<P>&, math::Cmatrix<double>&);                \
    template void getMinimumBoundingBox(                                                           \
        const std::vector<P>&, std::vector<math::Cpoint3<Tcoord<P>>>&);

KORA3D_FOR_EACH_POINT_TYPE(KORA3D_BOX)
#undef KORA3D_BOX

} // namespace kora3D
