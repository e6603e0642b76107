/*
 * Ray geometry for the triangulations. Pixel positions are made ideal with each model's grid and
 * distortion, and rays are cut with a plane or intersected with each other by least squares.
 * Epipolar lines of one view are searched in another view's contour for crossings. findCrossings
 * appends these crossings to a TraySet, which intersectRays then solves, so the set collects one
 * ray per view before each intersection.
 */
#include "cal/CtransCm.h"

#include "CalgDataContainer.h"
#include "CalgDataVecVectors.h"
#include "Cmatrix.h"
#include "Csolver_svd.h"
#include "cal/CcalCameraPixQuad.h"
#include "cal/CcalPrjCap.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double s_quarterPi = 0.7853981633974483;
constexpr double s_halfPi = 1.5707963267948966;

// The ray's start O + r and O + 2·r of the ideal image point of view B, projected into A.
void epipolar(const CcameraParameter& viewA, const CcameraParameter& viewB,
    const Cvector2<double>& pointB, Cvector2<double>& p, Cvector2<double>& e)
{
    const math::Cpoint3<double> r = viewB.rayDirection(pointB[0], pointB[1]);
    const math::Cpoint3<double> p1 = viewB.centre() + r;
    // Any two points of the ray fix its image, so e depends on the scale of r and on the depth and
    // is not of unit length.
    const math::Cpoint3<double> p2 = viewB.centre() + r * 2.0;
    double x1, y1, x2, y2;
    viewA.project(p1, x1, y1);
    viewA.project(p2, x2, y2);
    p = Cvector2<double>(x1, y1);
    e = Cvector2<double>(x2 - x1, y2 - y1);
}

} // namespace

void CtransCm::TraySet::clear()
{
    views.clear();
    points.clear();
}

void CtransCm::TraySet::add(const CcameraParameter& view, const Cvector2<double>& point)
{
    // Only the address is stored, so the view must outlive the set.
    views.push_back(&view);
    points.push_back(point);
}

CtransCm::Tlines2* CtransCm::lines(alg::CalgDataContainer& result)
{
    using Titem = alg::CalgDataVecVectors<Cvector2<double>>;
    alg::CalgData& item = result.data();
    // Kind and element type are both checked before the static_cast; the returned pointer refers
    // into the item held by result.
    if (item.type() != Titem::s_type() || item.dataType() != Titem::s_dataType())
        return nullptr;
    return &static_cast<Titem&>(item).vectors();
}

const CcalCameraPixQuad* CtransCm::pixelCamera(const CcalCamera* model)
{
    // dynamic_cast gives null both for a null model and for a model of another dynamic type.
    return dynamic_cast<const CcalCameraPixQuad*>(model);
}

void CtransCm::toIdeal(const CcalCameraPixQuad& camera, Cvector2<double>& point)
{
    camera.pixelToImage(point[0], point[1]);
    camera.undistort(point[0], point[1]);
}

void CtransCm::convertLine(const CcalCameraPixQuad& camera, Tline2& line)
{
    for (Cvector2<double>& point : line)
        toIdeal(camera, point);
}

void CtransCm::toIdeal(const CcalPrjCap& projector, Cvector2<double>& point)
{
    projector.pixelToImage(point[0], point[1]);
    projector.undistortPoint(point[0], point[1]);
}

bool CtransCm::intersectPlane(const CcameraParameter& view, const Cvector2<double>& point,
    const math::Cplane3<double>& plane, math::Cpoint3<double>& out)
{
    const math::Cpoint3<double> r = view.rayDirection(point[0], point[1]);
    const math::Cpoint3<double>& n = plane.normal;
    // Solves n·(O + t·r) + d = 0 for t. With O at the origin, r = (0, 0, 1) and the plane z = 5 (n
    // = (0, 0, 1), d = -5), t = 5 and out = (0, 0, 5); only an exact zero is refused.
    const double den = n.x * r.x + n.y * r.y + n.z * r.z;
    if (den == 0)
        return false;
    const math::Cpoint3<double>& o = view.centre();
    const double t = -(n.x * o.x + n.y * o.y + n.z * o.z + plane.d) / den;
    out = o + r * t;
    return true;
}

double CtransCm::intersectRays(const TraySet& rays, math::Cpoint3<double>& out)
{
    // Extra entries of the longer list are ignored.
    const std::size_t count = std::min(rays.views.size(), rays.points.size());
    if (count < 2)
        return std::numeric_limits<double>::quiet_NaN();

    const unsigned rows = static_cast<unsigned>(2 * count);
    math::Cmatrix<double> a(rows, 3);
    std::vector<double> b(rows);
    for (std::size_t i = 0; i < count; ++i) {
        const CcameraParameter& view = *rays.views[i];
        const auto& r = view.rotation();
        const double c = view.c();
        const double x = rays.points[i][0], y = rays.points[i][1];
        const math::Cpoint3<double>& o = view.centre();
        const unsigned k = static_cast<unsigned>(2 * i);
        // x·q3 - c·q1 = 0 and y·q3 - c·q2 = 0 with q = Rᵀ·(P - O).
        a(k, 0) = x * r[2] - c * r[0];
        a(k, 1) = x * r[5] - c * r[3];
        a(k, 2) = x * r[8] - c * r[6];
        a(k + 1, 0) = y * r[2] - c * r[1];
        a(k + 1, 1) = y * r[5] - c * r[4];
        a(k + 1, 2) = y * r[8] - c * r[7];
        // Both equations are linear in P - O, so the centre's part a·O moves to the right-hand
        // side.
        for (unsigned row = k; row <= k + 1; ++row)
            b[row] = a(row, 0) * o.x + a(row, 1) * o.y + a(row, 2) * o.z;
    }

    math::Csolver_svd<double> solver(a);
    const math::Cmatrix<double> solution = solver.solve(b);
    const math::Cpoint3<double> p(solution(0, 0), solution(1, 0), solution(2, 0));

    double sum = 0;
    for (unsigned row = 0; row < rows; ++row) {
        const double residual = a(row, 0) * p.x + a(row, 1) * p.y + a(row, 2) * p.z - b[row];
        sum += residual * residual;
    }
    out = p;
    // rows - 3 degrees of freedom: two rays give 4 equations and 1 degree, and rays meeting
    // exactly give 0.
    return std::sqrt(sum / double(rows - 3));
}

void CtransCm::epipolarLine(const CcalCameraPixQuad& viewA, const CcalPrjCap& viewB,
    const Cvector2<double>& pointB, Cvector2<double>& p, Cvector2<double>& e)
{
    epipolar(viewA, viewB, pointB, p, e);
}

void CtransCm::epipolarLine(const CcameraParameter& viewA, const CcalCameraPixQuad& viewB,
    const Cvector2<double>& pointB, Cvector2<double>& p, Cvector2<double>& e)
{
    epipolar(viewA, viewB, pointB, p, e);
}

void CtransCm::signedDistances(const Cvector2<double>& p, const Cvector2<double>& e,
    const Tline2& line, std::vector<double>& out)
{
    const double length = std::sqrt(e[0] * e[0] + e[1] * e[1]);
    out.resize(line.size());
    // This is the 2D cross product of e with the point's offset from p. With p = (0, 0) and e =
    // (2, 0), the point (1, 3) gives 3 and the point (1, -3) gives -3, so positive values lie left
    // of e.
    for (std::size_t i = 0; i < line.size(); ++i)
        out[i] = (e[0] * (line[i][1] - p[1]) - e[1] * (line[i][0] - p[0])) / length;
}

unsigned CtransCm::findCrossings(const Tline2& line, const Cvector2<double>& p,
    const Cvector2<double>& e, double dxp, TraySet& rays, const CcameraParameter& viewA,
    Tscratch& scratch)
{
    signedDistances(p, e, line, scratch.distances);
    const std::vector<double>& dist = scratch.distances;
    std::vector<std::size_t>& kept = scratch.kept;
    // Indices are kept in line order, so successive kept points may have rejected points between
    // them in the line.
    kept.clear();
    for (std::size_t i = 0; i < dist.size(); ++i) {
        if (std::fabs(dist[i]) < dxp)
            kept.push_back(i);
    }
    if (kept.size() < 2)
        return 0;

    const double eLength = std::sqrt(e[0] * e[0] + e[1] * e[1]);
    const double maxGap = 1.5 * dxp;
    unsigned count = 0;
    for (std::size_t k = 1; k < kept.size(); ++k) {
        const double da = dist[kept[k - 1]], db = dist[kept[k]];
        // A zero distance counts as the positive side, so a point exactly on the line pairs with a
        // negative neighbour only.
        if (!((da >= 0 && db < 0) || (da < 0 && db >= 0)))
            continue;
        const Cvector2<double>& a = line[kept[k - 1]];
        const Cvector2<double>& b = line[kept[k]];
        const double sx = a[0] - b[0], sy = a[1] - b[1];
        const double gap2 = sx * sx + sy * sy;
        // The negated comparison also skips a NaN gap.
        if (!(gap2 < maxGap * maxGap))
            continue;
        // The segment must meet the epipolar line at 45 degrees or more, which also keeps the
        // determinant below away from 0.
        const double cosine = (sx * e[0] + sy * e[1]) / (std::sqrt(gap2) * eLength);
        // The clamp keeps acos defined when rounding pushes the cosine just past ±1. The next line
        // takes min(theta, π - theta), so a segment perpendicular to e passes and one at 30
        // degrees fails.
        const double theta = std::acos(std::max(-1.0, std::min(1.0, cosine)));
        if (!(s_halfPi - std::fabs(s_halfPi - theta) >= s_quarterPi))
            continue;
        const double det = e[0] * sy - e[1] * sx;
        if (det == 0)
            continue;
        // This is Cramer's rule for the point on both the line through a along (sx, sy) and the
        // line through p along e.
        const double x = ((sx * p[1] + a[0] * sy) * e[0] - (p[0] * e[1] + e[0] * a[1]) * sx) / det;
        const double y = ((e[0] * p[1] + a[0] * e[1]) * sy - (p[0] * sy + sx * a[1]) * e[1]) / det;
        // The crossing is in the coordinates of the contour of view A, so its ray belongs to view
        // A.
        rays.add(viewA, Cvector2<double>(x, y));
        ++count;
    }
    return count;
}

unsigned CtransCm::findCrossings(const Tline2& line, const Cvector2<double>& p,
    const Cvector2<double>& e, double dxp, TraySet& rays, const CcameraParameter& viewA)
{
    Tscratch scratch;
    // Fresh work lists are made on each call; the other overload reuses the caller's.
    return findCrossings(line, p, e, dxp, rays, viewA, scratch);
}
