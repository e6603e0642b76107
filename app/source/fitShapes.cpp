/*
 * Least-squares fits of a plane and of a 3-D circle to points, with the rotation helpers they use.
 * fitPlane takes an eigenvector of the centred scatter matrix as the normal through the centroid.
 * fitCircle3D takes a fitted or given plane, turns the points so its normal lies along +z, runs
 * the Gauss–Newton fit fitCircle2 in x and y, then turns the centre back. rotationMatrix builds
 * Rodrigues' matrix, which rotatePoints and rotatePoint apply through times.
 */
#include "fitShapes.h"

#include "CmatrixCalc.h"
#include "Csolver_svd.h"
#include "CtimeMeas.h"
#include "minBoundingBox.h"

#include <cmath>
#include <cstddef>
#include <cstdio>

namespace kora3D {

namespace {

using Tpoints = std::vector<math::Cpoint3<double>>;

// Product of the row-major 3×3 matrix R with p taken as a column vector.
math::Cpoint3<double> times(const math::Cmatrix<double>& R, const math::Cpoint3<double>& p)
{
    return math::Cpoint3<double>(R(0, 0) * p.x + R(0, 1) * p.y + R(0, 2) * p.z,
        R(1, 0) * p.x + R(1, 1) * p.y + R(1, 2) * p.z,
        R(2, 0) * p.x + R(2, 1) * p.y + R(2, 2) * p.z);
}

} // namespace

void fitPlane(const Tpoints& points, math::Cplane3<double>& plane)
{
    const math::Cpoint3<double> c = calcCentroid(points);
    const std::ptrdiff_t n = static_cast<std::ptrdiff_t>(points.size());
    double xx = 0, xy = 0, xz = 0, yy = 0, yz = 0, zz = 0;
#pragma omp parallel for schedule(static) reduction(+ : xx, xy, xz, yy, yz, zz)
    for (std::ptrdiff_t i = 0; i < n; ++i) {
        const double dx = points[i].x - c.x, dy = points[i].y - c.y, dz = points[i].z - c.z;
        xx += dx * dx;
        xy += dx * dy;
        xz += dx * dz;
        yy += dy * dy;
        yz += dy * dz;
        zz += dz * dz;
    }
    math::Cmatrix<double> S(3, 3);
    S(0, 0) = xx;
    S(0, 1) = S(1, 0) = xy;
    S(0, 2) = S(2, 0) = xz;
    S(1, 1) = yy;
    S(1, 2) = S(2, 1) = yz;
    S(2, 2) = zz;
    math::Cmatrix<double> V;
    math::CmatrixCalc<double>::getEigenvalue(S, V);
    // The normal is row 2 of the eigenvector matrix V returned for S, placed at the centroid.
    plane.set(c, math::Cdirec3<double>(V(2, 0), V(2, 1), V(2, 2)));
}

void fitCircle3D(const Tpoints& points, math::Ccircle3<double>& circle)
{
    math::Cplane3<double> plane;
    fitPlane(points, plane);
    fitCircle3D(points, plane, circle);
}

void fitCircle3D(
    const Tpoints& points, const math::Cplane3<double>& plane, math::Ccircle3<double>& circle)
{
    // The rotation works on a copy, so the caller's points stay as given.
    Tpoints copy(points);
    const math::Cpoint3<double> c = calcCentroid(points);
    const math::Cpoint3<double> z(0, 0, 1);
    // phi is the angle between the normal and +z; rotating by phi about normal × z turns the
    // normal onto +z.
    const double phi = std::acos(math::dot<double>(plane.normal, z));
    math::Cpoint3<double> k = math::cross<double>(plane.normal, z);
    const double kLength = k.length();
    if (kLength > 0)
        k /= kLength;
    else
        // The normal is (0, 0, ±1): for -z any horizontal axis turns it onto +z.
        k = math::Cpoint3<double>(1, 0, 0);
    // Below 1e-6 rad the plane already counts as horizontal and the points are fitted unmoved; a
    // normal of −z gives phi = π and is still rotated.
    const bool moved = std::fabs(phi) > 1e-6;
    if (moved) {
        translatePoints(copy, -c);
        rotatePoints(copy, rotationMatrix(phi, k));
    }
    fitCircle2(circle, copy);
    math::Cpoint3<double> centre = circle.center();
    if (moved) {
        // The centre is undone in reverse order: rotated back by −phi about the same axis, then
        // shifted by the centroid.
        rotatePoint(centre, -phi, k);
        centre += c;
    }
    // The result lies in the given plane, with only the centre and radius taken from the fit.
    circle = math::Ccircle3<double>(plane, centre, circle.radius());
}

// Gauss–Newton fit of a circle in x and y: each row holds the derivative of the residual rho − r,
// and the step solves J·step = −residual by SVD. The loop stops when the step is shorter than 1e-6
// or after 100 steps. With fewer than three points the circle is left unchanged.
void fitCircle2(math::Ccircle3<double>& circle, const Tpoints& points)
{
    CtimeMeas timer("fitCircle2", true);
    const std::size_t n = points.size();
    if (n < 3)
        return;
    math::Cpoint3<double> centre = calcCentroid(points);
    double sum = 0;
    for (const math::Cpoint3<double>& p : points)
        sum += math::dot(centre - p, centre - p);
    // The start radius is the RMS 3-D distance to the centroid: (±1, 0, 0) and (0, ±1, 0) start at
    // the origin with r = 1.
    double r = std::sqrt(sum / double(n));

    math::Cmatrix<double> J(unsigned(n), 3);
    math::Cmatrix<double> rhs(unsigned(n), 1);
    int count = 0;
    for (;;) {
        for (std::size_t i = 0; i < n; ++i) {
            const double dx = points[i].x - centre.x, dy = points[i].y - centre.y;
            const double rho = std::sqrt(dx * dx + dy * dy);
            const unsigned row = unsigned(i);
            J(row, 0) = -1.0;
            // A point at the centre has no direction: it pulls on the radius only.
            J(row, 1) = rho > 0 ? -dx / rho : 0.0;
            J(row, 2) = rho > 0 ? -dy / rho : 0.0;
            rhs(row, 0) = -(rho - r);
        }
        math::Csolver_svd<double> solver;
        solver.setMatrix(J);
        const math::Cmatrix<double> step = solver.solve(rhs);
        r += step(0, 0);
        centre.x += step(1, 0);
        centre.y += step(2, 0);
        const double length = std::sqrt(
            step(0, 0) * step(0, 0) + step(1, 0) * step(1, 0) + step(2, 0) * step(2, 0));
        if (length < 1e-6)
            break;
        if (++count >= 100)
            break;
    }
    std::printf("fitCircle2 iterations: %d\n", count);
    // Only the centre and radius change; the circle keeps the plane it came in with.
    circle = math::Ccircle3<double>(circle.plane(), centre, r);
}

// Rodrigues' formula R = I + sin·K + (1 − cos)·K², with K the cross-product matrix of k. It is a
// pure rotation only for unit k. Example: π/2 about (0, 0, 1) maps (1, 0, 0) to (0, 1, 0).
math::Cmatrix<double> rotationMatrix(double angle, const math::Cpoint3<double>& k)
{
    const double K[3][3] = { { 0, -k.z, k.y }, { k.z, 0, -k.x }, { -k.y, k.x, 0 } };
    const double s = std::sin(angle), c1 = 1.0 - std::cos(angle);
    math::Cmatrix<double> R(3, 3);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            double k2 = 0;
            for (int m = 0; m < 3; ++m)
                k2 += K[i][m] * K[m][j];
            R(unsigned(i), unsigned(j)) = (i == j ? 1.0 : 0.0) + s * K[i][j] + c1 * k2;
        }
    return R;
}

void rotatePoints(Tpoints& points, const math::Cmatrix<double>& R)
{
    const std::ptrdiff_t n = static_cast<std::ptrdiff_t>(points.size());
#pragma omp parallel for schedule(static)
    for (std::ptrdiff_t i = 0; i < n; ++i)
        points[i] = times(R, points[i]);
}

void translatePoints(Tpoints& points, const math::Cpoint3<double>& t)
{
    const std::ptrdiff_t n = static_cast<std::ptrdiff_t>(points.size());
#pragma omp parallel for schedule(static)
    for (std::ptrdiff_t i = 0; i < n; ++i)
        points[i] += t;
}

void rotatePoint(math::Cpoint3<double>& p, double angle, const math::Cpoint3<double>& axis)
{
    // The matrix is built anew on every call.
    p = times(rotationMatrix(angle, axis), p);
}

} // namespace kora3D
