/*
 * Checks the cylinder model used in fitting. initFit takes the points' mean as the reference point
 * and turns the start axis into the angles alpha and beta. Further tests cover foot points,
 * normals and six-value steps (radius, origin x, y, z, alpha, beta). The last test checks the
 * constraint row that setConstraints writes into the Jacobian.
 */
#include "CfitCylinder.h"

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

using kora3D::CfitCylinder;
using math::Cdirec3;
using math::Cpoint3;

namespace {

using Tpoint = Cpoint3<double>;

TEST(CfitCylinder, AStartAxisWithNegativeZIsReversedAndTurnedOnto)
{
    const std::vector<Tpoint> points = { Tpoint(0, 0, 0), Tpoint(2, 0, 0), Tpoint(0, 2, 2) };
    // Three points with mean (2/3, 2/3, 2/3). An axis along −z is reversed to +z and keeps both
    // angles at zero. The other axes need non-zero angles.
    const struct
    {
        Tpoint axis;
        bool anglesZero;
    } cases[] = { { Tpoint(0, 0, 1), true }, { Tpoint(0, 0, -1), true },
        { Tpoint(1, 2, -3), false }, { Tpoint(1, 0, 0), false }, { Tpoint(0, -1, 1e-3), false } };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.axis.x << "," << c.axis.y << "," << c.axis.z);
        CfitCylinder<Tpoint> model(Tpoint(1, 1, 1), Cdirec3<double>(c.axis), 3.0);
        model.initFit(points);
        EXPECT_EQ(Tpoint(2.0 / 3, 2.0 / 3, 2.0 / 3), model.refPoint);
        EXPECT_GE(model.axis.z, 0.0);
        if (c.anglesZero) {
            EXPECT_EQ(0.0, model.alpha);
            EXPECT_EQ(0.0, model.beta);
        }
        math::Cmatrix<double> R;
        model.getRotation(R);
        // In every case the rotation's third row must equal the stored axis.
        EXPECT_NEAR(model.axis.x, R(2, 0), 1e-9);
        EXPECT_NEAR(model.axis.y, R(2, 1), 1e-9);
        EXPECT_NEAR(model.axis.z, R(2, 2), 1e-9);
    }
}

TEST(CfitCylinder, FootPointsAndTheRadiusStep)
{
    CfitCylinder<Tpoint> model(Tpoint(0, 0, 0), Cdirec3<double>(0, 0, 1), 2.0);
    Tpoint f;
    model.getFootPoint(Tpoint(3, 4, 7), f);
    EXPECT_DOUBLE_EQ(1.2, f.x);
    EXPECT_DOUBLE_EQ(1.6, f.y);
    EXPECT_EQ(7.0, f.z);
    // A point on the axis (closer than 1e-6) is projected as if 1 away.
    model.getFootPoint(Tpoint(3e-7, -4e-7, 5), f);
    EXPECT_DOUBLE_EQ(6e-7, f.x);
    EXPECT_DOUBLE_EQ(-8e-7, f.y);
    EXPECT_EQ(5.0, f.z);
    Tpoint n;
    // The normal is the point's radial part, left unnormalised: (1, 2, 0).
    model.getNormal(Tpoint(1, 2, 3), n);
    EXPECT_EQ(Tpoint(1, 2, 0), n);

    // A step that would make the radius negative raises it by 1e-6.
    EXPECT_DOUBLE_EQ(3.0, model.applyStep({ -3.0, 0, 0, 0, 0, 0 }));
    EXPECT_EQ(2.0 + 1e-6, model.radius);
    // The radius goes from 2 + 1e-6 down by 1, and origin x moves by 0.5. The angle change must
    // leave the axis with z ≥ 0.
    model.applyStep({ -1.0, 0.5, 0, 0, 0.2, -0.1 });
    EXPECT_DOUBLE_EQ(1.0 + 1e-6, model.radius);
    EXPECT_EQ(0.5, model.origin.x);
    EXPECT_GE(model.axis.z, 0.0);
}

TEST(CfitCylinder, TheConstraintRowIsTheGradientOfTheAxialOffset)
{
    CfitCylinder<Tpoint> model(Tpoint(1, 2, 3), Cdirec3<double>(0, 0, 1), 2.0);
    model.refPoint = Tpoint(0.5, -1, 2);
    model.alpha = 0.3;
    model.beta = -0.2;
    // Both matrices start filled with 9, so any entry left untouched stays visible.
    math::Cmatrix<double> J(4, 6, 9.0), r(4, 1, 9.0);
    model.setConstraints(J, r);
    // g(o, a, b) = (o − ref)·(sin b, −sin a cos b, cos a cos b), by central differences.
    const auto g = [&](const Tpoint& o, double a, double b) {
        const Tpoint d(std::sin(b), -std::sin(a) * std::cos(b), std::cos(a) * std::cos(b));
        return math::dot(o - model.refPoint, d);
    };
    // Central differences with h = 1e-6 approximate each partial derivative. Column 0, the radius,
    // has a zero derivative.
    const double h = 1e-6;
    const Tpoint o = model.origin;
    const double expected[6]
        = { 0, (g(o + Tpoint(h, 0, 0), 0.3, -0.2) - g(o - Tpoint(h, 0, 0), 0.3, -0.2)) / (2 * h),
              (g(o + Tpoint(0, h, 0), 0.3, -0.2) - g(o - Tpoint(0, h, 0), 0.3, -0.2)) / (2 * h),
              (g(o + Tpoint(0, 0, h), 0.3, -0.2) - g(o - Tpoint(0, 0, h), 0.3, -0.2)) / (2 * h),
              (g(o, 0.3 + h, -0.2) - g(o, 0.3 - h, -0.2)) / (2 * h),
              (g(o, 0.3, -0.2 + h) - g(o, 0.3, -0.2 - h)) / (2 * h) };
    // setConstraints writes row 3 as 1000 times this gradient, with a residual of 0.
    for (unsigned k = 0; k < 6; ++k)
        EXPECT_NEAR(1000 * expected[k], J(3, k), 1e-5) << k;
    EXPECT_EQ(0.0, r(3, 0));
    EXPECT_EQ(9.0, J(2, 0)); // the point rows are left alone
}

} // namespace
