/*
 * Checks math::tools::cutPointCloud for a sphere, a plane, a 3D line and a bounding box. Each cut
 * keeps the input points strictly closer to the shape than the tolerance, or strictly inside the
 * box. The output replaces whatever the destination held. Wrapping each overload in a Cut lets one
 * table drive all shapes. Further tests cut a cloud into itself and compare a line cut against a
 * distance computed point by point.
 */
#include "tools.h"

#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <vector>

#include <gtest/gtest.h>

using P3 = math::Cpoint3<double>;
using Cloud = CbaseVecN<P3>;
using Tools = math::tools<double>;

namespace {

using Cut = std::function<void(Cloud const&, Cloud&)>;

// The unit sphere at the origin; the band is the shell whose radius is within tol of 1.
Cut sphereCut(double tol)
{
    return [tol](Cloud const& in, Cloud& out) {
        Tools::cutPointCloud(math::Csphere3<double>(P3(0, 0, 0), 1), tol, in, out);
    };
}

Cut planeCut(double tol)
{
    return [tol](Cloud const& in, Cloud& out) {
        Tools::cutPointCloud(
            math::Cplane3<double>(math::Cdirec3<double>(0, 0, 1), 0), tol, in, out);
    };
}

Cut lineCut(double tol)
{
    return [tol](Cloud const& in, Cloud& out) {
        Tools::cutPointCloud(
            math::Cline3<double>(P3(1, 1, 0), math::Cdirec3<double>(0, 0, 1)), tol, in, out);
    };
}

Cut boxCut()
{
    return [](Cloud const& in, Cloud& out) {
        Tools::cutPointCloud(math::CboundingBox3<double>(P3(0, 0, 0), P3(1, 1, 1)), in, out);
    };
}

void expectCloud(Cloud const& expected, Cloud const& actual)
{
    ASSERT_EQ(expected.size(), actual.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(expected[i].x, actual[i].x);
        EXPECT_EQ(expected[i].y, actual[i].y);
        EXPECT_EQ(expected[i].z, actual[i].z);
    }
}

const double kNaN = std::numeric_limits<double>::quiet_NaN();

} // namespace

TEST(Ctools, CutKeepsThePointsStrictlyInsideTheBand)
{
    struct Case
    {
        const char* name;
        Cut cut;
        Cloud in;
        Cloud kept;
    };
    // Every boundary value is dropped: 1.1 from the sphere, z = 0.5 from the plane, 0.25 from the
    // line and points on the box's faces. A NaN coordinate or tolerance keeps nothing.
    const Case cases[] = {
        { "sphere", sphereCut(0.1),
            { P3(1.05, 0, 0), P3(1.1, 0, 0), P3(0, 0, 0), P3(0, -0.95, 0), P3(kNaN, 0, 0) },
            { P3(1.05, 0, 0), P3(0, -0.95, 0) } },
        { "plane", planeCut(0.5), { P3(3, 3, -0.4), P3(3, 3, 0.5), P3(-7, 2, 0.49) },
            { P3(3, 3, -0.4), P3(-7, 2, 0.49) } },
        { "box", boxCut(),
            { P3(0.5, 0.5, 0.5), P3(0, 0.5, 0.5), P3(1, 1, 1), P3(0.5, 0.5, 1.5),
                P3(0.1, 0.9, 0.99) },
            { P3(0.5, 0.5, 0.5), P3(0.1, 0.9, 0.99) } },
        { "line", lineCut(0.25), { P3(1.2, 1, 5), P3(1, 1.25, -3), P3(1.1, 1.1, 0), P3(0, 0, 0) },
            { P3(1.2, 1, 5), P3(1.1, 1.1, 0) } },
        { "NaN tolerance", planeCut(kNaN), { P3(0, 0, 0) }, {} },
        { "empty input", sphereCut(0.1), {}, {} },
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        // Prefilled, so the expectations show the old contents are replaced, not appended to.
        Cloud out { P3(9, 9, 9), P3(8, 8, 8) };
        c.cut(c.in, out);
        expectCloud(c.kept, out);
    }
}

// Passing one cloud as input and output once emptied it: it is filtered in place now.
TEST(Ctools, SameCloudAsInputAndOutputKeepsItsPointsInsideTheBand)
{
    std::mt19937 rng(4);
    std::uniform_real_distribution<double> u(-1.5, 1.5);
    Cloud cloud;
    for (int i = 0; i < 300; ++i)
        cloud.push_back(P3(u(rng), u(rng), u(rng)));
    for (Cut const& cut : { sphereCut(0.2), planeCut(0.3), lineCut(0.8), boxCut() }) {
        Cloud expected;
        cut(cloud, expected);
        // Both asserts make the in-place comparison meaningful: each cut keeps some points and
        // drops others.
        ASSERT_FALSE(expected.empty());
        ASSERT_LT(expected.size(), cloud.size());
        Cloud inPlace = cloud;
        cut(inPlace, inPlace);
        expectCloud(expected, inPlace);
    }
}

// Random clouds against a direct test of each point.
TEST(Ctools, CutMatchesTheDistanceOfEveryPoint)
{
    std::mt19937 rng(19);
    std::uniform_real_distribution<double> u(-2, 2);
    Cloud cloud;
    for (int i = 0; i < 500; ++i)
        cloud.push_back(P3(u(rng), u(rng), u(rng)));
    const math::Cline3<double> line(P3(0.3, -0.2, 0.1), math::Cdirec3<double>(1, 2, -1));
    Cloud out;
    Tools::cutPointCloud(line, 0.7, cloud, out);
    Cloud expected;
    for (P3 const& p : cloud) {
        const P3 w = p - line.point;
        // The foot formula treats line.direction as unit length.
        const P3 foot = line.point + line.direction * math::dot(w, P3(line.direction));
        if ((p - foot).length() < 0.7)
            expected.push_back(p);
    }
    expectCloud(expected, out);

    // The float instance on the same sphere shell.
    CbaseVecN<math::Cpoint3<float>> in { math::Cpoint3<float>(0, 1.05f, 0),
        math::Cpoint3<float>(0, 0, 1.2f) };
    CbaseVecN<math::Cpoint3<float>> kept;
    // Of the two float points, 1.05 lies 0.05 from the unit sphere and stays, and 1.2 lies 0.2 out
    // and goes.
    math::tools<float>::cutPointCloud(
        math::Csphere3<float>(math::Cpoint3<float>(0, 0, 0), 1), 0.1f, in, kept);
    ASSERT_EQ(1u, kept.size());
    EXPECT_EQ(1.05f, kept[0].y);
}
