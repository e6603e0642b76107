/*
 * Tests the single increment estimateTransform of CicpKora3D and the in-place applyTransform.
 * Tpairs fills staticPairs, dynamicPairs and pairWeights by hand, skipping the nearest-neighbour
 * search. This lets each case state exactly which correspondences the estimate sees. relatedBy
 * builds static points as a known motion of a cloud centred at the origin, and the cases check
 * that the estimate returns that motion or the expected fallback.
 */
#include "CicpKora3D.h"

#include "icpTestClouds.h"

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

using icpTest::Tmotion;
using kora3D::CicpKora3D;

namespace {

using TpointD = math::Cpoint3<double>;

// Pairs (a_i, b_i) with unit weights handed straight to the estimation.
template <class P> struct Tpairs
{
    std::vector<P> a, b;

    // Stores pointers into a and b, so the Tpairs must outlive the object and its vectors must not
    // be resized after attaching; missing weights default to 1 for every pair.
    void attach(CicpKora3D<P>& icp, std::vector<double> weights = {})
    {
        icp.setDynamicPoints(b);
        for (std::size_t i = 0; i < a.size(); ++i) {
            icp.staticPairs.push_back(&a[i]);
            icp.dynamicPairs.push_back(&b[i]);
        }
        if (weights.empty())
            weights.assign(a.size(), 1.0);
        icp.pairWeights = weights;
    }
};

// Static points a_i = m(b_i) for dynamic points b_i of a random cloud centred at the origin.
Tpairs<TpointD> relatedBy(const Tmotion& m, int n = 40)
{
    Tpairs<TpointD> pairs;
    pairs.b = icpTest::boxCloud<TpointD>(n, 17);
    TpointD mean(0, 0, 0);
    for (const auto& p : pairs.b)
        mean += p;
    // Centring makes the centroid zero, so a pure rotation or scale about the origin needs no
    // translation.
    mean = mean / n;
    for (auto& p : pairs.b)
        p -= mean;
    pairs.a = m.apply(pairs.b);
    return pairs;
}

Tmotion estimate(Tpairs<TpointD>& pairs, bool rotation, bool translation, bool scale,
    std::vector<double> weights = {})
{
    CicpKora3D<TpointD> icp;
    icp.useRotation = rotation;
    icp.useTranslation = translation;
    icp.useScale = scale;
    pairs.attach(icp, weights);
    Tmotion m;
    // Scale starts as NaN, so a case where estimateTransform never sets it fails the comparison.
    m.s = std::numeric_limits<double>::quiet_NaN();
    icp.estimateTransform(m.r, m.t, m.s);
    return m;
}

void expectMotionNear(const Tmotion& expected, const Tmotion& found, double tolerance)
{
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(expected.r[i], found.r[i], tolerance) << "R" << i / 3 << i % 3;
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(expected.t[i], found.t[i], tolerance) << "t" << i;
    EXPECT_NEAR(expected.s, found.s, tolerance) << "s";
}

TEST(CicpKora3D, EstimatesTheIncrementOfExactPairs)
{
    Tmotion translation;
    translation.t[0] = 3.25;
    translation.t[1] = -2;
    translation.t[2] = 7.5;
    const Tmotion quarter = icpTest::rotation(90, 0, 0, 1);
    Tmotion half; // static points twice the size of the dynamic ones
    half.s = 2;
    Tmotion halfUnscaled = half;
    halfUnscaled.s = 1;
    Tmotion general = icpTest::rotation(40, -1, 2, 0.5, 10, -4, 2);
    general.s = 1.7;
    const Tmotion identity;

    const struct
    {
        const char* name;
        Tmotion relation; // a_i = relation(b_i)
        bool rotation, translation, scale;
        Tmotion expected;
    } cases[] = {
        { "pure translation", translation, true, true, true, translation },
        { "90 degrees about z", quarter, true, true, true, quarter },
        { "half size, scale on", half, true, true, true, half },
        { "half size, scale off", half, true, true, false, halfUnscaled },
        { "general similarity", general, true, true, true, general },
        { "175 degrees", icpTest::rotation(175, 1, 1, 0), true, true, true, identity },
        { "all flags off", general, false, false, false, identity },
        { "translation only", translation, false, true, false, translation },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto pairs = relatedBy(c.relation);
        expectMotionNear(c.expected, estimate(pairs, c.rotation, c.translation, c.scale), 1e-12);
    }
    // A rotation mapping x onto y.
    auto pairs = relatedBy(quarter);
    // r[1] is row 0, column 1; a 90-degree turn about z taking x to y has -1 there.
    EXPECT_NEAR(-1.0, estimate(pairs, true, true, true).r[1], 1e-12);
}

TEST(CicpKora3D, CoincidingDynamicPairPointsKeepTheScaleAtOne)
{
    Tpairs<TpointD> pairs;
    pairs.a = icpTest::boxCloud<TpointD>(10, 3);
    // All dynamic points coincide, so there is no spread to scale; the estimate must keep scale 1
    // and stay finite.
    pairs.b.assign(10, TpointD(1, 2, 3));
    const Tmotion m = estimate(pairs, true, true, true);
    EXPECT_EQ(1.0, m.s);
    for (double v : m.r)
        EXPECT_TRUE(std::isfinite(v));
    for (double v : m.t)
        EXPECT_TRUE(std::isfinite(v));
}

// Weights that sum to zero (pairs at distance 0 carry their squared distances as weights) fall
// back to the plain centroids instead of giving a non-finite translation.
TEST(CicpKora3D, WeightsThatSumToZeroGiveAFiniteTranslation)
{
    Tmotion shift;
    shift.t[0] = 1e-7;
    auto pairs = relatedBy(shift, 8);
    // All eight weights are zero; the translation must still equal the 1e-7 shift, taken from the
    // unweighted centroids.
    const Tmotion m = estimate(pairs, true, true, true, std::vector<double>(8, 0.0));
    for (int k = 0; k < 3; ++k)
        EXPECT_TRUE(std::isfinite(m.t[k]));
    EXPECT_NEAR(1e-7, m.t[0], 1e-13);
}

TEST(CicpKora3D, WeightsSelectTheCentroidsOfTheTranslation)
{
    // Two of three pairs weigh nothing: the translation maps the third pair.
    Tpairs<TpointD> pairs;
    pairs.b = { TpointD(0, 0, 0), TpointD(1, 0, 0), TpointD(0, 1, 0) };
    pairs.a = { TpointD(5, 5, 5), TpointD(1, 0, 0), TpointD(0, 1, 0) };
    // Weights 1, 0, 0 make only the first pair count: the translation is (5,5,5) - (0,0,0).
    const Tmotion m = estimate(pairs, false, true, false, { 1.0, 0.0, 0.0 });
    EXPECT_DOUBLE_EQ(5.0, m.t[0]);
    EXPECT_DOUBLE_EQ(5.0, m.t[1]);
    EXPECT_DOUBLE_EQ(5.0, m.t[2]);
}

template <class P> class CicpKora3DTyped : public ::testing::Test
{
};
using TpointTypes = ::testing::Types<math::Cpoint3<float>, TpointD, CglPointC<float, unsigned char>,
    CglPointC<double, unsigned char>>;
TYPED_TEST_SUITE(CicpKora3DTyped, TpointTypes);

TYPED_TEST(CicpKora3DTyped, ApplyTransformMovesCoordinatesAndKeepsColours)
{
    using P = TypeParam;
    using S = icpTest::Tcoord<P>;
    auto cloud = icpTest::boxCloud<P>(300, 4);
    const auto start = cloud;
    CicpKora3D<P> icp;
    icp.setDynamicPoints(cloud);
    Tmotion m = icpTest::rotation(33, 1, -2, 2, 4, 5, -6);
    m.s = 0.75;
    // Scale 0.75 multiplies the rotation entries, and the translation is added after.
    icp.applyTransform(m.r, m.t, m.s);
    for (std::size_t i = 0; i < cloud.size(); ++i) {
        const double x = start[i].x, y = start[i].y, z = start[i].z;
        // Computed in double, stored once in the point's precision.
        ASSERT_EQ(S(m.s * m.r[0] * x + m.s * m.r[1] * y + m.s * m.r[2] * z + m.t[0]), cloud[i].x);
        ASSERT_EQ(S(m.s * m.r[3] * x + m.s * m.r[4] * y + m.s * m.r[5] * z + m.t[1]), cloud[i].y);
        ASSERT_EQ(S(m.s * m.r[6] * x + m.s * m.r[7] * y + m.s * m.r[8] * z + m.t[2]), cloud[i].z);
        if constexpr (icpTest::isColoured<P>) {
            ASSERT_TRUE(
                cloud[i].r == start[i].r && cloud[i].g == start[i].g && cloud[i].b == start[i].b);
        }
    }
}

} // namespace
