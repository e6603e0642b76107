/*
 * Tests CtransCmLaser, which triangulates 2-D pixel lines from one camera against a laser plane
 * and gives one output line of 3-D points per input line. The camera goes into cameras()[0], a
 * single slot that starts null, and the plane into laser().setPlane. The data goes in through
 * addJob, and calculate then fills output(). Besides the points, calculate rewrites the shared
 * pixel data in place as ideal image coordinates. Data of another kind, an empty container, or a
 * camera that is null or a plain CcalCamera yields no output and leaves the data untouched.
 */
#include "cal/CtransCmLaser.h"

#include "CalgDataVector.h"
#include "testViews.h"

#include <gtest/gtest.h>

using namespace testViews;

namespace {

// Builds the plane a·x + b·y + c·z + d = 0; the tests check points with normal·p + d, so plane(0,
// 0, 1, 0) is z = 0.
math::Cplane3<double> plane(double a, double b, double c, double d)
{
    math::Cplane3<double> p;
    p.set(a, b, c, d);
    return p;
}

} // namespace

TEST(CtransCmLaser, GivesOneThreeDimensionalLinePerLine)
{
    CcalCameraCap cam = camera(P3(0, 0, 100), P3(0, 0, 0));
    // Output line counts follow the input, the empty middle line included; the int, single-vector
    // and empty containers give no lines at all.
    const struct
    {
        const char* name;
        alg::CalgDataContainer result;
        std::vector<std::size_t> lengths;
    } cases[] = {
        { "5, 0, 7",
            result(
                Tlines2(Tlines2 { CbaseVecN<V2>(5, V2(10, 20)), {}, CbaseVecN<V2>(7, V2(3, 4)) })),
            { 5, 0, 7 } },
        { "no lines", result(Tlines2()), {} },
        { "int points", alg::CalgDataContainer(new alg::CalgDataVecVectors<Cvector2<int>>), {} },
        { "a vector", alg::CalgDataContainer(new alg::CalgDataVector<Cvector2<double>>), {} },
        { "an image", alg::CalgDataContainer(), {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CtransCmLaser trans;
        trans.cameras()[0] = &cam;
        trans.laser().setPlane(plane(0, 0, 1, 0));
        trans.addJob(c.result);
        trans.calculate();
        ASSERT_EQ(trans.output().size(), c.lengths.size());
        for (std::size_t i = 0; i < c.lengths.size(); ++i)
            EXPECT_EQ(trans.output()[i].size(), c.lengths[i]);
    }
}

TEST(CtransCmLaser, MapsTheCentrePixelOntoTheOrigin)
{
    CcalCameraCap cam;
    cam.setPixelSize(0.01);
    cam.setImageSize(V2(640, 480));
    cam.setCentre(P3(0, 0, 100));
    ASSERT_EQ(cam.c(), -1);
    CtransCmLaser trans;
    EXPECT_EQ(trans.cameras().size(), 1u);
    EXPECT_EQ(trans.cameras()[0], nullptr);
    EXPECT_FALSE(trans.laser().plane().isValid());
    trans.cameras()[0] = &cam;
    trans.laser().setPlane(plane(0, 0, 1, 0));
    // Pixel (319.5, 239.5) is the centre of the 640 x 480 grid; its ray from (0, 0, 100) meets z =
    // 0 at the origin.
    trans.addJob(result(Tlines2 { { V2(319.5, 239.5) } }));
    EXPECT_EQ(trans.jobs().size(), 1u);
    EXPECT_EQ(trans.jobs()[0], CtransCmLaser::Tjob(0, 0));
    trans.calculate();
    ASSERT_EQ(trans.output().size(), 1u);
    ASSERT_EQ(trans.output()[0].size(), 1u);
    EXPECT_LT(distance(trans.output()[0][0], P3(0, 0, 0)), 1e-12);
}

TEST(CtransCmLaser, PlacesEveryPointOfAnImageLineOnTheLaserPlane)
{
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> u(-1, 1);
    for (int k = 0; k < 10; ++k) {
        SCOPED_TRACE(k);
        CcalCameraCap cam = camera(P3(40 * u(rng), 40 * u(rng), 120), P3(0, 0, 0), u(rng));
        // Odd runs add radial distortion and a principal-point shift, hence the looser 1e-7
        // tolerance below.
        if (k % 2 == 1) {
            cam.setR0(2);
            cam.setA1(1e-4);
            cam.setPrincipalPoint(0.02, -0.01);
        }
        // Points of a line on the laser plane, seen by the camera.
        const math::Cplane3<double> laser(
            P3(u(rng), u(rng), u(rng)), math::Cdirec3<double>(P3(1, 0.3 * u(rng), 0.3 * u(rng))));
        // along is perpendicular to the normal in x and y; the 0.3 step in z leaves the plane,
        // which the projection below undoes exactly only for a normal of unit length.
        const math::Cdirec3<double> along(P3(laser.normal.y, -laser.normal.x, 0));
        const P3 base = laser.pointAt(0, 0);
        std::vector<P3> points;
        CbaseVecN<V2> pixels;
        for (int i = -20; i <= 20; ++i) {
            const P3 p(base.x + i * along.x, base.y + i * along.y, base.z + i * 0.3);
            // Move p onto the plane along its normal.
            const double off
                = laser.normal.x * p.x + laser.normal.y * p.y + laser.normal.z * p.z + laser.d;
            points.push_back(P3(p.x - off * laser.normal.x, p.y - off * laser.normal.y,
                p.z - off * laser.normal.z));
            pixels.push_back(pixel(cam, points.back()));
        }
        alg::CalgDataContainer data = result(Tlines2 { pixels });
        CtransCmLaser trans;
        trans.cameras()[0] = &cam;
        trans.laser().setPlane(laser);
        trans.addJob(data);
        trans.calculate();
        ASSERT_EQ(trans.output().size(), 1u);
        ASSERT_EQ(trans.output()[0].size(), points.size());
        // Distorted runs go through the iterative undistort, so they get a looser bound than plain
        // runs.
        const double tolerance = k % 2 == 1 ? 1e-7 : 1e-9;
        for (std::size_t i = 0; i < points.size(); ++i) {
            const P3& out = trans.output()[0][i];
            EXPECT_NEAR(
                laser.normal.x * out.x + laser.normal.y * out.y + laser.normal.z * out.z + laser.d,
                0, 1e-9);
            EXPECT_LT(distance(out, points[i]), tolerance);
            // The shared item now holds the ideal image coordinates of its former pixels.
            const V2 q = ideal(cam, points[i]);
            EXPECT_NEAR(linesOf(data)[0][i][0], q[0], 1e-9);
            EXPECT_NEAR(linesOf(data)[0][i][1], q[1], 1e-9);
        }
    }
}

TEST(CtransCmLaser, CalculatesItsJobsAfreshEachTime)
{
    CcalCameraCap cam = camera(P3(0, 0, 100), P3(0, 0, 0));
    CtransCmLaser trans;
    trans.cameras()[0] = &cam;
    trans.laser().setPlane(plane(0, 0, 1, 0));
    trans.addJob(result(Tlines2 { CbaseVecN<V2>(3, V2(1, 2)), CbaseVecN<V2>(4, V2(5, 6)) }));
    trans.calculate();
    // A second calculate must rebuild the output, not append to it: still two lines of 3 and 4
    // points.
    trans.calculate();
    ASSERT_EQ(trans.output().size(), 2u);
    EXPECT_EQ(trans.output()[0].size(), 3u);
    EXPECT_EQ(trans.output()[1].size(), 4u);
}

TEST(CtransCmLaser, KeepsTheLengthOfALineWithParallelRays)
{
    // The camera looks straight down; a vertical plane through its centre holds the rays of
    // the image column through the centre.
    CcalCameraCap cam = camera(P3(0, 0, 100), P3(0, 0, 0));
    CtransCmLaser trans;
    trans.cameras()[0] = &cam;
    trans.laser().setPlane(plane(1, 0, 0, 0));
    trans.addJob(result(Tlines2 { { V2(499.5, 100), V2(600, 100), V2(499.5, 700) } }));
    trans.calculate();
    ASSERT_EQ(trans.output().size(), 1u);
    ASSERT_EQ(trans.output()[0].size(), 3u);
    // The first pixel lies in the centre column, so its ray lies inside the plane x = 0 and has no
    // single crossing; the point is NaN but keeps its place, and the line stays three long.
    EXPECT_TRUE(std::isnan(trans.output()[0][0].x));
    EXPECT_TRUE(std::isnan(trans.output()[0][0].y));
    EXPECT_TRUE(std::isnan(trans.output()[0][0].z));
    EXPECT_FALSE(std::isnan(trans.output()[0][1].x));
    EXPECT_TRUE(std::isnan(trans.output()[0][2].z));
}

TEST(CtransCmLaser, SkipsAJobWithoutACameraModel)
{
    const CcalCamera placeholder;
    // A default CcalCamera is the second unusable model beside null; the const_cast only fits it
    // to the pointer slot.
    CcalCamera* models[] = { nullptr, const_cast<CcalCamera*>(&placeholder) };
    for (CcalCamera* model : models) {
        CtransCmLaser trans;
        trans.cameras()[0] = model;
        trans.laser().setPlane(plane(0, 0, 1, 0));
        alg::CalgDataContainer data = result(Tlines2 { { V2(1, 2) } });
        trans.addJob(data);
        trans.calculate();
        EXPECT_TRUE(trans.output().empty());
        // No output, and the shared data is still in pixels: nothing is converted without a usable
        // camera.
        EXPECT_EQ(linesOf(data)[0][0][0], 1);
    }
}
