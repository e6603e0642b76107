/*
 * Checks, without a GL context, what each shape object computes when it is constructed: extents,
 * centre, oriented box corners, and info and name strings. The tests also cover the free helpers
 * formatText, shapeFrame and coneTopRadius. Several cases probe degenerate input, such as axes
 * close to -z, an unnormalised direction and a zero direction, and pin the result each one gives.
 */
#include "CglObjShapes.h"

#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

namespace {

using P = math::Cpoint3<double>;
constexpr double pi = 3.14159265358979323846;

// Componentwise comparison. A tolerance of 0 demands exact equality.
void expectNear(const P& got, const P& want, double tol)
{
    EXPECT_NEAR(got.x, want.x, tol);
    EXPECT_NEAR(got.y, want.y, tol);
    EXPECT_NEAR(got.z, want.z, tol);
}

math::Cdirec3<double> rawDirection(double x, double y, double z)
{
    math::Cdirec3<double> d(1.0, 0.0, 0.0);
    d.x = x;
    d.y = y;
    d.z = z;
    return d;
}

TEST(CglObjShapes, formatTextCutsAt255Characters)
{
    char buffer[256];
    // A sentinel in the last byte: the 400-character input must end with a terminator at index
    // 255, so formatText writes at most 256 bytes and keeps 255 characters.
    buffer[255] = 'x';
    formatText(buffer, "%s", std::string(400, 'a').c_str());
    EXPECT_EQ(std::string(buffer), std::string(255, 'a'));
    formatText(buffer, "r: %lf", 1.5);
    EXPECT_STREQ(buffer, "r: 1.500000");
}

TEST(CglObjShapes, unitSphereExtents)
{
    CglObjSphere s(math::Csphere3<double>(P(0, 0, 0), 1.0));
    const double s2 = std::sqrt(2.0);
    // x and y reach ±√2 while z stays at ±1, so the expected extents are not the sphere's own ±r
    // box.
    expectNear(s.minPoint, P(-s2, -s2, -1), 1e-12);
    expectNear(s.maxPoint, P(s2, s2, 1), 1e-12);
    expectNear(s.center, P(0, 0, 0), 1e-12);
    EXPECT_EQ(s.kind, CglObjectBase::OBJ_SHAPE);
    EXPECT_EQ(s.name, "CglSphereObject");
    EXPECT_EQ(s.orientedBox.size(), 8u);
    EXPECT_EQ(s.info, "r: 1.000000\npt:(0.000000,0.000000,0.000000)");
}

TEST(CglObjShapes, lineKeepsItsStoredDirectionAndEnds)
{
    // The end lies at z 3 + 4 = 7, so the length is measured along the unit direction, while info
    // still prints the stored (0,0,2).
    CglObjLine l(math::Cline3<double>(P(1, 2, 3), rawDirection(0, 0, 2)), 4.0);
    expectNear(l.endPoints[0], P(1, 2, 3), 0);
    expectNear(l.endPoints[1], P(1, 2, 7), 1e-15);
    expectNear(l.center, P(1, 2, 5), 1e-15);
    EXPECT_TRUE(l.orientedBox.empty());
    EXPECT_EQ(l.info,
        "point:(1.000000,2.000000,3.000000)\ndir:(0.000000,0.000000,2.000000)\nlength: 4.000000");
    EXPECT_EQ(l.name, "CglLineObject");
}

TEST(CglObjShapes, lineInNegativeDirectionKeepsItsPointAsMin)
{
    CglObjLine l(
        math::Cline3<double>(P(0, 0, 0), math::Cdirec3<double>(-1, -1, 0)), std::sqrt(2.0));
    // minPoint and maxPoint are the start and end points, not a componentwise minimum and maximum:
    // min (0,0,0) lies above max (-1,-1,0).
    expectNear(l.minPoint, P(0, 0, 0), 0);
    expectNear(l.maxPoint, P(-1, -1, 0), 1e-15);
}

TEST(CglObjShapes, frameOfDirectionsNearBothPoles)
{
    const struct
    {
        P n;
        P u;
    } cases[] = {
        { P(0, 0, 1), P(0, -1, 0) }, // e = (1,0,0): u = e × n
        { P(0, 0, -1), P(0, 1, 0) }, // near -z the frame also takes e = (1,0,0)
        { P(1, 0, 0), P(0, 1, 0) }, // e = (0,0,1)
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.n.x << "," << c.n.y << "," << c.n.z);
        P u;
        P v;
        shapeFrame(c.n, u, v);
        expectNear(u, c.u, 1e-15);
        EXPECT_NEAR(math::dot(u, c.n), 0.0, 1e-15);
        EXPECT_NEAR(math::dot(v, c.n), 0.0, 1e-15);
        EXPECT_NEAR(v.length(), 1.0, 1e-15);
    }
    // Slightly off -z: a finite, orthonormal frame (the cross product with z would be tiny).
    const P n = P(1e-9, 0, -1) / P(1e-9, 0, -1).length();
    P u;
    P v;
    shapeFrame(n, u, v);
    EXPECT_TRUE(std::isfinite(u.x) && std::isfinite(u.y) && std::isfinite(u.z));
    EXPECT_NEAR(math::dot(u, v), 0.0, 1e-12);
}

TEST(CglObjShapes, cylinderAlongZ)
{
    math::Ccylinder3<double> c(
        math::Cline3<double>(P(1, 1, 0), math::Cdirec3<double>(0, 0, 1)), 1.0);
    CglObjCylinder cyl(c, 3.0);
    const double s = std::sqrt(2.0);
    // corner 0 = point + √2·u = (1, 1−√2, 0), so the corners lie √2·r from the axis, and the
    // extents reach 1 ± √2 in x and y.
    expectNear(cyl.orientedBox[0], P(1, 1 - s, 0), 1e-15); // u = (0,-1,0)
    expectNear(cyl.minPoint, P(1 - s, 1 - s, 0), 1e-15);
    expectNear(cyl.maxPoint, P(1 + s, 1 + s, 3), 1e-15);
    expectNear(cyl.center, P(1, 1, 1.5), 1e-15);
    EXPECT_EQ(cyl.info,
        "r: 1.000000\npoint:(1.000000,1.000000,0.000000)\naxis:(0.000000,0.000000,"
        "1.000000)\nheight: 3.000000");
}

TEST(CglObjShapes, axisNearMinusZGivesFiniteCorners)
{
    const P d = P(0, 1e-6, -1) / P(0, 1e-6, -1).length();
    math::Ccylinder3<double> c(math::Cline3<double>(P(0, 0, 0), math::Cdirec3<double>(d)), 1.0);
    CglObjCylinder cyl(c, 2.0);
    Tcone tc { P(0, 0, 0), math::Cdirec3<double>(0, 0, -1), 1.0, pi / 2 };
    CglObjCone cone(tc, 1.0);
    for (const CglObjectBase* o :
        { static_cast<const CglObjectBase*>(&cyl), static_cast<const CglObjectBase*>(&cone) })
        for (const auto& corner : o->orientedBox)
            EXPECT_TRUE(
                std::isfinite(corner.x) && std::isfinite(corner.y) && std::isfinite(corner.z));
    // The axis runs almost along -z for height 2, so the lowest z is about -2. The 1e-5 tolerance
    // covers the small tilt.
    EXPECT_NEAR(cyl.minPoint.z, -2.0, 1e-5);
}

TEST(CglObjShapes, coneTopRadius)
{
    EXPECT_NEAR(coneTopRadius(2.0, 1.0, pi / 2), 1.0, 1e-12);
    // At psi = pi the tangent is 0: top radius 0, not a division by zero.
    EXPECT_EQ(coneTopRadius(2.0, 1.0, pi), 0.0);
    // With radius 1, height 3 and psi π/2 the result is 2, a positive radius even though the
    // height exceeds the radius.
    EXPECT_NEAR(coneTopRadius(1.0, 3.0, pi / 2), 2.0, 1e-12);
    Tcone tc { P(0, 0, 0), math::Cdirec3<double>(0, 0, 1), 2.0, pi / 2 };
    CglObjCone cone(tc, 1.0);
    // The psi line begins with a space and has none after the colon, and the test pins that exact
    // text.
    EXPECT_EQ(cone.info,
        "r: 2.000000\n psi:1.570796\npoint:(0.000000,0.000000,0.000000)\naxis:("
        "0.000000,0.000000,1.000000)\nheight: 1.000000");
    EXPECT_EQ(cone.name, "CglConeObject");
}

TEST(CglObjShapes, circleWithNormalZ)
{
    math::Ccircle3<double> c(
        math::Cplane3<double>(math::Cdirec3<double>(0, 0, 1), -4.0), P(1, 2, 4), 3.0);
    CglObjCircle circle(c);
    // Unlike the sphere and cylinder, the circle's extents are its own ±r box (tolerance 0). The
    // plane's d = -4 with normal z puts it at z 4.
    expectNear(circle.minPoint, P(-2, -1, 4), 0);
    expectNear(circle.maxPoint, P(4, 5, 4), 0);
    for (const auto& corner : circle.orientedBox)
        EXPECT_NEAR((corner - P(1, 2, 4)).length(), 3.0, 1e-12);
    EXPECT_EQ(circle.info, "center:(1.000000,2.000000,4.000000)\nradius: 3.000000");
}

TEST(CglObjShapes, planeOutlineLiesInPlaneAroundThePoints)
{
    // Points of z = 1 over [0,2] x [0,1], the plane z = 1.5: the outline is their box moved
    // onto the plane.
    std::vector<P> pts { P(0, 0, 1), P(2, 0, 1), P(2, 1, 1), P(0, 1, 1), P(1, 0.5, 1) };
    // Normal (0,0,1) with d = -1.5 is the plane z = 1.5.
    math::Cplane3<double> plane(math::Cdirec3<double>(0, 0, 1), -1.5);
    CglObjPlane p(plane, pts);
    EXPECT_EQ(p.name, "CglPlaneObject");
    EXPECT_EQ(p.color[0], 128);
    // Both the mean and the box middle of the five points are (1, 0.5, 1). The centre keeps z 1
    // rather than moving onto the plane.
    expectNear(p.center, P(1, 0.5, 1), 1e-12);
    double area = 0;
    // Shoelace formula over the four outline corners. The absolute value makes the check
    // independent of winding direction.
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(p.outline[i].z, 1.5, 1e-9);
        area += (p.outline[i].x * p.outline[(i + 1) % 4].y
                    - p.outline[(i + 1) % 4].x * p.outline[i].y)
            / 2;
    }
    EXPECT_NEAR(std::fabs(area), 2.0, 1e-6); // the outline runs round the 2 x 1 rectangle
    EXPECT_EQ(p.info, "a: 0.000000\nb: 0.000000\nc: 1.000000\nd: -1.500000");
}

TEST(CglObjShapes, zeroDirectionPropagatesNaN)
{
    math::Ccylinder3<double> c(math::Cline3<double>(P(0, 0, 0), rawDirection(0, 0, 0)), 1.0);
    CglObjCylinder cyl(c, 1.0);
    // A zero direction raises nothing: the test pins that NaN flows into the corners.
    EXPECT_TRUE(std::isnan(cyl.orientedBox[0].x));
}

} // namespace
