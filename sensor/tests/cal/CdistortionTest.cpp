// The lens models: CdistortionCap and CdistortionOpenCV, seen through the camera models that use
// them (CcalCameraCap, CcalCameraOpenCV).
#include "cal/CcalCameraCap.h"
#include "cal/CcalCameraOpenCV.h"

#include <cmath>
#include <random>

#include <gtest/gtest.h>

namespace {

// Shared OpenCV-model camera: a 640 x 480 grid with pitch 0.0074 and c = -8.5. The other
// parameters keep their defaults, and the ideal-axes test relies on this when it divides by a
// focal length of 1000.
CcalCameraOpenCV lensCamera()
{
    CcalCameraOpenCV cam;
    cam.setPixelSize(0.0074);
    cam.setImageSize(Cvector2<double>(640, 480));
    cam.setC(-8.5);
    return cam;
}

} // namespace

// With every coefficient at zero, distort only adds the principal point and undistort takes it off
// again, bit for bit: (3.5, -1.25) becomes (4.5, -3.25) and comes back exactly.
TEST(CdistortionCap, ShiftsByThePrincipalPointAlone)
{
    CcalCameraCap cam;
    cam.setPrincipalPoint(1, -2);
    const double points[][2] = { { 0, 0 }, { 3.5, -1.25 }, { -100, 42 } };
    for (const auto& p : points) {
        SCOPED_TRACE(testing::Message() << "(" << p[0] << ", " << p[1] << ")");
        double x = p[0], y = p[1];
        cam.distort(x, y);
        EXPECT_EQ(x, p[0] + 1);
        EXPECT_EQ(y, p[1] - 2);
        cam.undistort(x, y);
        EXPECT_EQ(x, p[0]);
        EXPECT_EQ(y, p[1]);
    }
}

TEST(CdistortionCap, DistortsByTheCorrectionFormulas)
{
    CcalCameraCap cam;
    cam.setA1(1e-3);
    cam.setA2(-2e-5);
    cam.setA3(3e-7);
    cam.setB1(4e-4);
    cam.setB2(-5e-4);
    cam.setC1(6e-5);
    cam.setC2(-7e-5);
    cam.setR0(2);
    cam.setPrincipalPoint(0.01, -0.02);
    // Here r2 = 2.25 + 0.5625 = 2.8125, inside r0² = 4, so each radial bracket below is negative
    // before its coefficient applies.
    const double x = 1.5, y = -0.75;
    const double r2 = x * x + y * y;
    const double delta = 1e-3 * (r2 - 4) - 2e-5 * (r2 * r2 - 16) + 3e-7 * (r2 * r2 * r2 - 64);
    // The b terms enter x only; the c terms form the tangential pair, c1 with r2 + 2x² in x and
    // 2xy in y, and c2 the other way round.
    const double dx = x * delta + 4e-4 * x - 5e-4 * y + 6e-5 * (r2 + 2 * x * x) - 7e-5 * 2 * x * y;
    const double dy = y * delta - 7e-5 * (r2 + 2 * y * y) + 6e-5 * 2 * x * y;
    double u = x, v = y;
    cam.distort(u, v);
    // The principal point is added after the correction, and the 1e-15 bound leaves room for
    // little more than rounding.
    EXPECT_NEAR(u, x + dx + 0.01, 1e-15);
    EXPECT_NEAR(v, y + dy - 0.02, 1e-15);
}

// The radial correction vanishes on the circle of radius r0, which needs r0's powers.
TEST(CdistortionCap, RadialCorrectionVanishesAtR0)
{
    CcalCameraCap cam;
    cam.setA1(1e-2);
    cam.setA2(1e-3);
    cam.setA3(1e-4);
    cam.setR0(2.5);
    // Nine angles from 0 to 5.6 put points all round the circle of radius r0.
    for (double a = 0; a < 6.3; a += 0.7) {
        SCOPED_TRACE(a);
        double x = 2.5 * std::cos(a), y = 2.5 * std::sin(a);
        const double x0 = x, y0 = y;
        cam.distort(x, y);
        EXPECT_NEAR(x, x0, 1e-15);
        EXPECT_NEAR(y, y0, 1e-15);
    }
}

TEST(CdistortionModels, UndistortInvertsDistortForModerateCoefficients)
{
    std::mt19937 rng(7201);
    std::uniform_real_distribution<double> u(-1, 1);
    for (int model = 0; model < 20; ++model) {
        CcalCameraCap cap;
        cap.setA1(1e-3 * u(rng));
        cap.setA2(1e-5 * u(rng));
        cap.setA3(1e-7 * u(rng));
        cap.setB1(1e-4 * u(rng));
        cap.setB2(1e-4 * u(rng));
        cap.setC1(1e-5 * u(rng));
        cap.setC2(1e-5 * u(rng));
        cap.setR0(2 + u(rng));
        cap.setPrincipalPoint(0.05 * u(rng), 0.05 * u(rng));

        CcalCameraOpenCV cv = lensCamera();
        cv.setFx(1150 + 50 * u(rng));
        cv.setFy(1150 + 50 * u(rng));
        cv.setAlpha(1e-3 * u(rng));
        cv.setCx(320 + 5 * u(rng));
        cv.setCy(240 + 5 * u(rng));
        cv.setK1(0.1 * u(rng));
        cv.setK2(0.05 * u(rng));
        cv.setK3(0.01 * u(rng));
        cv.setP1(1e-3 * u(rng));
        cv.setP2(1e-3 * u(rng));

        // Both models are driven through the same base pointer, so one loop checks each model's
        // distort and undistort pair.
        const CcalCameraPixQuad* cams[] = { &cap, &cv };
        for (const CcalCameraPixQuad* cam : cams) {
            for (int k = 0; k < 20; ++k) {
                // Points span about ±2 by ±1.5 in image coordinates, the range over which the 1e-9
                // round trip is expected to hold for these coefficients.
                const double x = 2 * u(rng), y = 1.5 * u(rng);
                SCOPED_TRACE(testing::Message()
                    << cam->clName() << " model " << model << " at (" << x << ", " << y << ")");
                double px = x, py = y;
                cam->distort(px, py);
                cam->undistort(px, py);
                EXPECT_NEAR(px, x, 1e-9);
                EXPECT_NEAR(py, y, 1e-9);
            }
        }
    }
}

// With strong distortion the iteration has not converged after ten passes; the tenth iterate
// stands, neither the ninth nor the eleventh.
TEST(CdistortionModels, UndistortStopsAfterTenPasses)
{
    CcalCameraCap cap;
    cap.setA1(0.09);
    CcalCameraOpenCV cv = lensCamera();
    cv.setK1(0.8);

    const struct
    {
        const CcalCameraPixQuad* cam;
        double x, y;
    } cases[] = { { &cap, 2.0, 1.0 }, { &cv, 3.0, -2.0 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cam->clName());
        // The iterates by hand, in the coordinates the iteration works in.
        double x0 = c.x, y0 = c.y;
        const auto* cvCam = dynamic_cast<const CcalCameraOpenCV*>(c.cam);
        if (cvCam != nullptr) {
            cvCam->imageToPixel(x0, y0);
            y0 = (y0 - cvCam->cy()) / cvCam->fy();
            x0 = (x0 - cvCam->cx()) / cvCam->fx();
        }
        double it[12][2];
        double x = x0, y = y0;
        // Each pass applies x = x0 - correction(x), starting from the distorted point itself; slot
        // 0 of it stays unused, so the index equals the pass count.
        for (int pass = 1; pass <= 11; ++pass) {
            double dx, dy;
            if (cvCam != nullptr)
                cvCam->corrections(x, y, dx, dy);
            else
                cap.corrections(x, y, dx, dy);
            x = x0 - dx;
            y = y0 - dy;
            it[pass][0] = x;
            it[pass][1] = y;
        }
        // Pass 11 must still move by more than 1e-6; otherwise an exact match with pass 10 could
        // not tell ten passes from eleven.
        ASSERT_GT(std::fabs(it[11][0] - it[10][0]), 1e-6) << "the set-up must not converge";
        double rx = c.x, ry = c.y;
        c.cam->undistort(rx, ry);
        double ex = it[10][0], ey = it[10][1];
        // The OpenCV iterate is normalised, so it is scaled by c into ideal image coordinates
        // before the exact comparison.
        if (cvCam != nullptr) {
            ex = -cvCam->c() * ex;
            ey = cvCam->c() * ey;
        }
        EXPECT_EQ(rx, ex);
        EXPECT_EQ(ry, ey);
    }
}

TEST(CdistortionOpenCV, NewModelProjectsTheOriginToThePrincipalPoint)
{
    const CdistortionOpenCV lens;
    // A fresh lens has focal lengths 1000, no skew and its principal point at (320, 240).
    // Projection is centre + f·n, so (0.1, -0.2) lands at (420, 40), with no flip of y.
    EXPECT_EQ(lens.fx(), 1000);
    EXPECT_EQ(lens.fy(), 1000);
    EXPECT_EQ(lens.skew(), 0);
    double x = 0, y = 0;
    lens.projectToPixel(x, y);
    EXPECT_EQ(x, 320);
    EXPECT_EQ(y, 240);
    x = 0.1;
    y = -0.2;
    lens.projectToPixel(x, y);
    EXPECT_DOUBLE_EQ(x, 420);
    EXPECT_DOUBLE_EQ(y, 40);
}

TEST(CdistortionOpenCV, KeepsSkewAndReciprocalsWithTheirSources)
{
    CdistortionOpenCV lens;
    // Skew is alpha·fx and follows later changes of fx: 0.002·1000 = 2, then 0.002·1500 = 3.
    lens.setAlpha(0.002);
    EXPECT_DOUBLE_EQ(lens.skew(), 2);
    lens.setFx(1500);
    EXPECT_DOUBLE_EQ(lens.skew(), 3);
    // pixelToNormalised must use the new fy: -180 / 800 = -0.225.
    lens.setFy(800);
    double x = 20, y = 60; // pixel: yn = (60 - 240) / 800, xn = (20 - 320 - 3·yn) / 1500
    lens.pixelToNormalised(x, y);
    EXPECT_DOUBLE_EQ(y, -0.225);
    EXPECT_DOUBLE_EQ(x, (-300 + 0.675) / 1500);
}

// Ideal image coordinates of the lens model: x = -c·xn, y = c·yn, so with c < 0 a point right
// of and above the principal point has positive ideal x and y, as in the pixel grid.
TEST(CcalCameraOpenCV, IdealAxesFollowTheImageAxes)
{
    CcalCameraOpenCV cam = lensCamera();
    // The principal point sits at the middle of the 640 x 480 grid, so the offset from it is the
    // input point itself.
    cam.setCx(319.5);
    cam.setCy(239.5);
    double x = 0.5, y = 0.25; // right of and above the centre
    cam.undistort(x, y);
    EXPECT_GT(x, 0);
    EXPECT_GT(y, 0);
    // Without distortion: pixel offset · c / f.
    EXPECT_NEAR(x, 0.5 / 0.0074 * 8.5 / 1000, 1e-12);
    EXPECT_NEAR(y, 0.25 / 0.0074 * 8.5 / 1000, 1e-12);
}
