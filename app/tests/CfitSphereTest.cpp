/*
 * Checks CfitSphere on its own: initFit starts from the points' centroid and their
 * root-mean-square distance, and the foot point, normal, shape derivative and step methods give
 * exact values for a sphere centred at (1, 1, 1) with radius 2.
 */
#include "CfitSphere.h"

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

using kora3D::CfitSphere;
using math::Cpoint3;

namespace {

using Tpoint = Cpoint3<double>;

TEST(CfitSphere, StartsFromTheCentroidAndTheRootMeanSquareDistance)
{
    // The centroid is (0, 0, 0); the distances 1, 1, 3, 3 have squares summing to 20, a mean of 5,
    // so the start radius is √5 rather than the mean distance 2.
    const std::vector<Tpoint> points
        = { Tpoint(1, 0, 0), Tpoint(-1, 0, 0), Tpoint(0, 3, 0), Tpoint(0, -3, 0) };
    CfitSphere<Tpoint> model(Tpoint(7, 7, 7), 99.0);
    model.initFit(points);
    EXPECT_EQ(0.0, model.origin.x);
    EXPECT_EQ(0.0, model.origin.y);
    EXPECT_EQ(0.0, model.origin.z);
    EXPECT_DOUBLE_EQ(std::sqrt(5.0), model.radius);
    EXPECT_EQ(1u, model.nShape);
    EXPECT_EQ(0u, model.nRot);
    EXPECT_EQ(3u, model.nTrans);
    EXPECT_EQ(0u, model.nConstraint);
    EXPECT_FALSE(model.refPoint.isValid());
}

TEST(CfitSphere, FootPointsNormalsAndSteps)
{
    CfitSphere<Tpoint> model(Tpoint(1, 1, 1), 2.0);
    Tpoint f;
    model.getFootPoint(Tpoint(0, 0, 5), f);
    EXPECT_EQ(Tpoint(0, 0, 2), f);
    // A point at the centre has the foot point (0, 0, 0).
    model.getFootPoint(Tpoint(0, 0, 0), f);
    EXPECT_EQ(0.0, f.x);
    EXPECT_EQ(0.0, f.y);
    EXPECT_EQ(0.0, f.z);
    Tpoint n;
    model.getNormal(Tpoint(0, 2, 0), n);
    EXPECT_EQ(Tpoint(0, 2, 0), n);
    std::vector<double> d(1);
    model.getShapeDerivatives(f, d);
    EXPECT_EQ(-2.0, d[0]);
    // The step {0.5, 1, -2, 2} moves the radius from 2 to 2.5 and the origin from (1, 1, 1) to (2,
    // -1, 3); the returned value is the step's length, √9.25.
    EXPECT_DOUBLE_EQ(std::sqrt(0.25 + 1 + 4 + 4), model.applyStep({ 0.5, 1, -2, 2 }));
    EXPECT_EQ(2.5, model.radius);
    EXPECT_EQ(Tpoint(2, -1, 3), model.getOrigin());
}

} // namespace
