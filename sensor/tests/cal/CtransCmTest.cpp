/*
 * Tests the static geometry of CtransCm: the least-squares intersection of image rays, cutting one
 * ray with a plane, epipolar lines and signed distances to them, finding where a 2D contour
 * crosses such a line, and the conversion and type checks of input data. Scenes come from
 * TrandomScene with fixed seeds, so every run sees the same views and points. Exact image points
 * come from ideal() and are sometimes perturbed. An independent normal-equations solver checks the
 * noisy case. Crossings found by findCrossings are appended to a TraySet, which the tests then
 * inspect by index.
 */
#include "cal/CtransCm.h"

#include "CalgDataVecVectors.h"
#include "CalgDataVector.h"
#include "CthrowMath.h"
#include "testViews.h"

#include <array>
#include <limits>

#include <gtest/gtest.h>

using namespace testViews;

namespace {

// Random views around the origin, looking at it from about 100 above, and random points near it.
struct TrandomScene
{
    // Seeded per scene, so a seed reported by SCOPED_TRACE reproduces the same views and points.
    std::mt19937 rng;
    // Draws in [-1, 1); each caller scales it.
    std::uniform_real_distribution<double> spread { -1, 1 };

    explicit TrandomScene(unsigned seed)
        : rng(seed)
    {
    }
    double u() { return spread(rng); }
    // Centre within ±60 in x and y and 80 to 120 in z, aimed at a point within ±5 of the origin,
    // with kappa in [-1, 1).
    CcalCameraCap view()
    {
        return camera(P3(60 * u(), 60 * u(), 100 + 20 * u()), P3(5 * u(), 5 * u(), 5 * u()), u());
    }
    // Points lie in the cube of half-width 10 around the origin, far in front of views that are
    // about 100 away.
    P3 point() { return P3(10 * u(), 10 * u(), 10 * u()); }
};

// The least-squares point of the ray equations by the normal equations, solved by Cramer's rule:
// an independent reference for the solver's result.
P3 normalEquations(const CtransCm::TraySet& rays)
{
    // n accumulates AᵀA and r accumulates Aᵀb over all ray equations, so both must start at zero.
    double n[3][3] = {}, r[3] = {};
    for (std::size_t i = 0; i < rays.size(); ++i) {
        const auto& R = rays.views[i]->rotation();
        const double c = rays.views[i]->c();
        const P3& o = rays.views[i]->centre();
        // Each ray gives two linear equations, one per image coordinate: x·q3 − c·q_row = 0, where
        // q is the rotated offset P − centre, the same form as the residual check in the noisy
        // test.
        for (int row = 0; row < 2; ++row) {
            const double x = rays.points[i][row];
            // Coefficients of P in that equation; R[2], R[5] and R[8] give the third component of
            // q.
            const double a[3]
                = { x * R[2] - c * R[row], x * R[5] - c * R[3 + row], x * R[8] - c * R[6 + row] };
            // The right side a·o, because the equation a·(P − o) = 0 is rewritten as a·P = a·o.
            const double b = a[0] * o.x + a[1] * o.y + a[2] * o.z;
            for (int j = 0; j < 3; ++j) {
                r[j] += a[j] * b;
                for (int k = 0; k < 3; ++k)
                    n[j][k] += a[j] * a[k];
            }
        }
    }
    // 3×3 determinant by cofactor expansion along the first row.
    auto det = [](const double m[3][3]) {
        return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1])
            - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0])
            + m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    };
    // d is zero when the rays do not fix a point, and the divisions below then give non-finite
    // values.
    const double d = det(n);
    double solution[3];
    // Cramer's rule: each unknown is the determinant of n with its column replaced by r, divided
    // by det(n).
    for (int col = 0; col < 3; ++col) {
        double m[3][3];
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k)
                m[j][k] = k == col ? r[j] : n[j][k];
        solution[col] = det(m) / d;
    }
    return P3(solution[0], solution[1], solution[2]);
}

} // namespace

TEST(CtransCm, ExactRaysMeetAtTheirPointWithZeroDeviation)
{
    // Twenty fixed seeds; SCOPED_TRACE names the failing seed.
    for (unsigned seed = 1; seed <= 20; ++seed) {
        SCOPED_TRACE(seed);
        TrandomScene scene(seed);
        const CcalCameraCap a = scene.view(), b = scene.view();
        const P3 p = scene.point();
        CtransCm::TraySet rays;
        // Both image points are exact projections of p, so the two rays meet at p and the
        // deviation is zero up to rounding.
        rays.add(a, ideal(a, p));
        rays.add(b, ideal(b, p));
        P3 out(0, 0, 0);
        // intersectRays returns the deviation σ and writes the point into out.
        const double sigma = CtransCm::intersectRays(rays, out);
        EXPECT_NEAR(sigma, 0, 1e-9);
        EXPECT_LT(distance(out, p), 1e-9);
    }
}

TEST(CtransCm, NoisyRaysGiveTheLeastSquaresPoint)
{
    for (unsigned seed = 1; seed <= 20; ++seed) {
        SCOPED_TRACE(seed);
        TrandomScene scene(seed);
        // Three views give 6 equations for 3 unknowns, so the added noise leaves a nonzero
        // residual.
        const std::array<CcalCameraCap, 3> views { scene.view(), scene.view(), scene.view() };
        const P3 p = scene.point();
        CtransCm::TraySet rays;
        for (const auto& v : views) {
            V2 q = ideal(v, p);
            // Noise of at most 0.01 in image units per coordinate, drawn from the same generator
            // after the views and the point.
            q[0] += 0.01 * scene.u();
            q[1] += 0.01 * scene.u();
            rays.add(v, q);
        }
        P3 out;
        const double sigma = CtransCm::intersectRays(rays, out);
        // The solver's point must match the independent normal-equations solution to within 1e-8.
        const P3 reference = normalEquations(rays);
        EXPECT_LT(distance(out, reference), 1e-8);
        EXPECT_GT(sigma, 0);

        // σ over 2n - 3 = 3 degrees of freedom of the equations' residuals.
        double sum = 0;
        // Recomputes each ray's two residuals at the returned point, with the same rotation
        // indices as the reference solver.
        for (std::size_t i = 0; i < rays.size(); ++i) {
            const auto& R = rays.views[i]->rotation();
            const double c = rays.views[i]->c();
            const P3 d = out - rays.views[i]->centre();
            const double q1 = R[0] * d.x + R[3] * d.y + R[6] * d.z;
            const double q2 = R[1] * d.x + R[4] * d.y + R[7] * d.z;
            const double q3 = R[2] * d.x + R[5] * d.y + R[8] * d.z;
            const double e1 = rays.points[i][0] * q3 - c * q1;
            const double e2 = rays.points[i][1] * q3 - c * q2;
            sum += e1 * e1 + e2 * e2;
        }
        // 6 equations less 3 unknowns leave 3 degrees of freedom, so σ² is sum/3; the tolerance is
        // relative to σ.
        EXPECT_NEAR(sigma, std::sqrt(sum / 3), 1e-9 * std::sqrt(sum / 3));
    }
}

TEST(CtransCm, IntersectRaysNeedsTwoRaysAndPassesSolverErrorsOn)
{
    const CcalCameraCap a = camera(P3(0, 0, 100), P3(0, 0, 0));
    CtransCm::TraySet rays;
    // A single ray gives only two equations for three unknowns.
    rays.add(a, V2(0, 0));
    P3 out(1, 2, 3);
    // Too few rays give NaN, and out keeps its value (x stays 1).
    EXPECT_TRUE(std::isnan(CtransCm::intersectRays(rays, out)));
    EXPECT_EQ(out.x, 1);

    // An infinite image coordinate makes the solver throw; the CthrowMath passes through
    // intersectRays, and out is again left untouched.
    rays.add(a, V2(std::numeric_limits<double>::infinity(), 0));
    EXPECT_THROW(CtransCm::intersectRays(rays, out), math::CthrowMath);
    EXPECT_EQ(out.x, 1);
}

TEST(CtransCm, CutsTheRayWithAPlane)
{
    // NaN expected points belong to the cases without a cut and are never compared.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The camera looks straight down from (0, 0, 100) with c = -10.
    const CcalCameraCap cam = camera(P3(0, 0, 100), P3(0, 0, 0));
    // Planes are nx·x + ny·y + nz·z + d = 0. Worked example: the plane z = 20 lies 80 below the
    // centre, so q = (1, −2) scales by 80/10 = 8 to (8, −16, 20). At z = 150 the factor is −5, so
    // a plane behind the centre is still cut. In the last case the ray of (3, 0) lies in the plane
    // y = 0 and still counts as no cut.
    const struct
    {
        const char* name;
        double nx, ny, nz, d;
        V2 q;
        bool cut;
        P3 expected;
    } cases[] = {
        { "ground", 0, 0, 1, 0, V2(0, 0), true, P3(0, 0, 0) },
        { "off centre", 0, 0, 1, 0, V2(1, -2), true, P3(10, -20, 0) },
        { "raised plane", 0, 0, 1, -20, V2(1, -2), true, P3(8, -16, 20) },
        { "behind the centre", 0, 0, 1, -150, V2(1, 0), true, P3(-5, 0, 150) },
        { "parallel", 1, 0, 0, -5, V2(0, 0), false, P3(nan, nan, nan) },
        { "parallel off centre", 0, 1, 0, 0, V2(3, 0), false, P3(nan, nan, nan) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        math::Cplane3<double> plane;
        plane.set(c.nx, c.ny, c.nz, c.d);
        // Sentinel values show that a miss leaves out unchanged.
        P3 out(7, 8, 9);
        EXPECT_EQ(CtransCm::intersectPlane(cam, c.q, plane, out), c.cut);
        if (c.cut) {
            EXPECT_LT(distance(out, c.expected), 1e-12);
        } else {
            EXPECT_EQ(out.x, 7);
            EXPECT_EQ(out.y, 8);
            EXPECT_EQ(out.z, 9);
        }
    }
}

TEST(CtransCm, RandomRaysLandOnTheirPlane)
{
    TrandomScene scene(7);
    for (int k = 0; k < 50; ++k) {
        SCOPED_TRACE(k);
        const CcalCameraCap cam = scene.view();
        const P3 p = scene.point();
        math::Cplane3<double> plane;
        // The plane passes through p itself, with a random normal whose z component is 1, so the
        // ray of p's image must land on p.
        plane.set(p, math::Cdirec3<double>(P3(scene.u(), scene.u(), 1)));
        P3 out;
        // ASSERT stops this run on a miss, because out would then hold nothing to compare.
        ASSERT_TRUE(CtransCm::intersectPlane(cam, ideal(cam, p), plane, out));
        EXPECT_LT(distance(out, p), 1e-9);
    }
}

TEST(CtransCm, EpipolarLinePassesThroughTheOtherImage)
{
    TrandomScene scene(11);
    for (int k = 0; k < 30; ++k) {
        SCOPED_TRACE(k);
        const CcalCameraCap a = scene.view(), b = scene.view();
        // The projector gets B's centre and, through setAngles after the look-at, B's angles, so
        // both epipolar checks use the same geometry.
        CcalPrjCap prj = projector(800, 600, b.centre(), P3(0, 0, 0));
        prj.setAngles(b.omega(), b.phi(), b.kappa());
        const P3 p = scene.point();
        const V2 inA = ideal(a, p);

        V2 start, dir;
        // Camera to camera: the point's image in B gives a line through its image in A.
        CtransCm::epipolarLine(a, b, ideal(b, p), start, dir);
        std::vector<double> dist;
        CtransCm::signedDistances(start, dir, CtransCm::Tline2 { inA }, dist);
        EXPECT_NEAR(dist[0], 0, 1e-9);

        // Projector to camera.
        CtransCm::epipolarLine(a, prj, ideal(prj, p), start, dir);
        CtransCm::signedDistances(start, dir, CtransCm::Tline2 { inA }, dist);
        EXPECT_NEAR(dist[0], 0, 1e-9);

        // A point off the ray is off the line.
        CtransCm::signedDistances(
            start, dir, CtransCm::Tline2 { V2(inA[0] + 0.5, inA[1] + 0.5) }, dist);
        // The shifted point must lie clearly off the line, by more than 1e-3.
        EXPECT_GT(std::fabs(dist[0]), 1e-3);
    }
}

TEST(CtransCm, SignedDistancesTellTheSide)
{
    const CtransCm::Tline2 line { V2(0, 1), V2(0, -2), V2(5, 0), V2(3, 3) };
    // Six stale entries: signedDistances resizes dist to the four points of the line, as the size
    // check shows.
    std::vector<double> dist { 99, 99, 99, 99, 99, 99 };
    // The line y = x through the origin, direction not of unit length.
    CtransCm::signedDistances(V2(0, 0), V2(2, 2), line, dist);
    ASSERT_EQ(dist.size(), 4u);
    // The distance is (y − x)/√2 despite the direction's length of 2√2. So (0, 1) gives +h, (0,
    // −2) gives −2h, (5, 0) gives −5h, and (3, 3) lies on the line.
    const double h = std::sqrt(0.5);
    EXPECT_NEAR(dist[0], h, 1e-15);
    EXPECT_NEAR(dist[1], -2 * h, 1e-15);
    EXPECT_NEAR(dist[2], -5 * h, 1e-15);
    EXPECT_NEAR(dist[3], 0, 1e-15);

    // A zero direction gives NaN distances and no crossing.
    CtransCm::signedDistances(V2(0, 0), V2(0, 0), line, dist);
    EXPECT_TRUE(std::isnan(dist[0]));
    const CcalCameraCap cam;
    CtransCm::TraySet rays;
    // A contour that straddles y = 0 still yields no crossing with a zero direction, and nothing
    // is appended to rays.
    EXPECT_EQ(CtransCm::findCrossings(CtransCm::Tline2 { V2(0, 0.001), V2(0, -0.001) }, V2(0, 0),
                  V2(0, 0), 0.01, rays, cam),
        0u);
    EXPECT_EQ(rays.size(), 0u);
}

TEST(CtransCm, FindsWhereAContourCrossesTheEpipolarLine)
{
    // The gap limit: a segment 2·dxp long across the line yields no crossing, while one 1.2·dxp
    // long does, interpolated at its midpoint x = 0.003.
    const double dxp = 0.01;
    const double pi = std::acos(-1.0);
    // A straight contour through (x0, 0) at `angle` to the x axis, points `step` apart.
    auto straight = [](double x0, double angle, double step, int count) {
        CtransCm::Tline2 line;
        for (int i = 0; i < count; ++i) {
            // With count 21, t runs from −10·step to +10·step, offset by step/3 so that no point
            // lies exactly on y = 0.
            const double t = (i - count / 2) * step + step / 3;
            line.push_back(V2(x0 + t * std::cos(angle), t * std::sin(angle)));
        }
        return line;
    };
    const struct
    {
        const char* name;
        CtransCm::Tline2 line;
        std::vector<double> crossings; ///< x of each crossing on the line y = 0
    } cases[] = {
        { "along the line",
            CtransCm::Tline2 {
                V2(-0.01, 0.002), V2(-0.005, 0.003), V2(0, 0.001), V2(0.005, 0.004) },
            {} },
        { "at 30 degrees", straight(0, pi / 6, 0.004, 21), {} },
        { "at 60 degrees", straight(0.25, pi / 3, 0.004, 21), { 0.25 } },
        { "at right angles", straight(-0.3, pi / 2, 0.004, 21), { -0.3 } },
        { "reversed, at 135 degrees", straight(0.1, 3 * pi / 4, -0.004, 21), { 0.1 } },
        { "2 dxp gap", CtransCm::Tline2 { V2(0, -0.0087), V2(0.01, 0.0087) }, {} },
        { "1.2 dxp gap", CtransCm::Tline2 { V2(0, -0.0052), V2(0.006, 0.0052) }, { 0.003 } },
        { "twice",
            CtransCm::Tline2 {
                V2(-0.02, 0.006), V2(-0.02, -0.006), V2(0.02, -0.006), V2(0.02, 0.006) },
            { -0.02, 0.02 } },
        { "far points between",
            CtransCm::Tline2 { V2(0.4, 0.004), V2(0.4, 1), V2(0.4, -1), V2(0.4, -0.004) },
            { 0.4 } },
        { "too few", CtransCm::Tline2 { V2(0.4, 0.004) }, {} },
    };
    const CcalCameraCap view;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CtransCm::TraySet rays;
        // A ray already in the set must stay first; crossings are appended after it.
        const CcalCameraCap other;
        rays.add(other, V2(9, 9));
        CtransCm::Tscratch scratch;
        const unsigned found
            = CtransCm::findCrossings(c.line, V2(-1, 0), V2(0.5, 0), dxp, rays, view, scratch);
        ASSERT_EQ(found, c.crossings.size());
        ASSERT_EQ(rays.size(), 1 + c.crossings.size());
        // TraySet stores the address of each view, so the view objects must outlive the set.
        EXPECT_EQ(rays.views[0], &other);
        for (std::size_t i = 0; i < c.crossings.size(); ++i) {
            EXPECT_EQ(rays.views[1 + i], &view);
            EXPECT_NEAR(rays.points[1 + i][0], c.crossings[i], 1e-12);
            EXPECT_NEAR(rays.points[1 + i][1], 0, 1e-12);
        }
    }
}

TEST(CtransCm, FindsCrossingsOnASlantedEpipolarLine)
{
    // The contour x = 1 meets the line through (0, -1) along (1, 1) at (1, 0).
    const CtransCm::Tline2 line { V2(1, -0.2), V2(1, -0.1), V2(1, 0.05), V2(1, 0.2) };
    const CcalCameraCap view;
    CtransCm::TraySet rays;
    // Signed distances to y = x − 1 are proportional to y here. They change sign between (1, −0.1)
    // and (1, 0.05), and interpolating 2/3 of the way gives (1, 0).
    ASSERT_EQ(CtransCm::findCrossings(line, V2(0, -1), V2(3, 3), 0.2, rays, view), 1u);
    EXPECT_NEAR(rays.points[0][0], 1, 1e-12);
    EXPECT_NEAR(rays.points[0][1], 0, 1e-12);
}

TEST(CtransCm, ConvertsPixelsToIdealCoordinates)
{
    CcalCameraCap cam;
    cam.setPixelSize(0.01);
    cam.setImageSize(V2(640, 480));
    cam.setPrincipalPoint(0.5, -0.25);
    CtransCm::Tline2 line { V2(319.5, 239.5), V2(0, 0) };
    // Image x = (px − 319.5)·0.01 − 0.5 and y = (239.5 − py)·0.01 + 0.25. So pixel (0, 0) gives
    // (−3.695, 2.645), and the pixel y axis points opposite to the image y axis.
    CtransCm::convertLine(cam, line);
    EXPECT_NEAR(line[0][0], -0.5, 1e-12);
    EXPECT_NEAR(line[0][1], 0.25, 1e-12);
    EXPECT_NEAR(line[1][0], -3.195 - 0.5, 1e-12);
    EXPECT_NEAR(line[1][1], 2.395 + 0.25, 1e-12);
}

TEST(CtransCm, AcceptsOnlyListsOfTwoDimensionalDoublePoints)
{
    // result() builds a vector of vectors of V2, the accepted form; lines() then gives access to
    // the stored points.
    alg::CalgDataContainer good = result(Tlines2 { { V2(1, 2) } });
    ASSERT_NE(CtransCm::lines(good), nullptr);
    EXPECT_EQ((*CtransCm::lines(good))[0][0][1], 2);

    alg::CalgDataContainer ints(new alg::CalgDataVecVectors<Cvector2<int>>);
    alg::CalgDataContainer vector(new alg::CalgDataVector<Cvector2<double>>);
    alg::CalgDataContainer image;
    // The wrong element type, a single vector or an empty container each give nullptr.
    EXPECT_EQ(CtransCm::lines(ints), nullptr);
    EXPECT_EQ(CtransCm::lines(vector), nullptr);
    EXPECT_EQ(CtransCm::lines(image), nullptr);

    const CcalCamera placeholder;
    const CcalCameraCap cam;
    // pixelCamera returns its argument only for a CcalCameraCap; null and a plain CcalCamera give
    // nullptr.
    EXPECT_EQ(CtransCm::pixelCamera(nullptr), nullptr);
    EXPECT_EQ(CtransCm::pixelCamera(&placeholder), nullptr);
    EXPECT_EQ(CtransCm::pixelCamera(&cam), &cam);
}
