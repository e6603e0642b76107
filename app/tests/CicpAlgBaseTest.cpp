/*
 * Tests the iterative registration run calcICPalg of CicpKora3D for float and double points, each
 * with and without colour. Each test builds a static box cloud and a dynamic copy moved by a known
 * motion, and hands both to a fresh object. It then runs with an iteration limit, sample count,
 * radius and tolerance, and checks the result, the messages TlogRecorder collected and the pair
 * statistics. A last check in most tests is that the transform read back by getTransform maps the
 * starting cloud onto the cloud the run moved in place. Progress handlers attached through
 * CprogressObject inject stop requests and exceptions between iterations.
 */
#include "CicpAlgBase.h"

#include "CicpKora3D.h"
#include "CprogressObject.h"
#include "icpTestClouds.h"
#include "testLogTexts.h"
#include "testProgress.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

using icpTest::boxCloud;
using icpTest::isColoured;
using icpTest::Tcoord;
using icpTest::Tmotion;
using kora3D::CicpKora3D;

namespace {

using TpointF = math::Cpoint3<float>;
using TpointD = math::Cpoint3<double>;
using TpointCF = CglPointC<float, unsigned char>;
using TpointCD = CglPointC<double, unsigned char>;

// Copies the rotation entries, translation and scale the object has accumulated into a Tmotion, so
// they can be compared with a known motion or applied to a cloud.
template <class P> Tmotion transformOf(const CicpKora3D<P>& icp)
{
    Tmotion m;
    icp.getTransform(m.r, m.t, m.s);
    return m;
}

// Relative tolerance of a coordinate after a run, by precision.
template <class P> double runTolerance()
{
    // Relative tolerance: float coordinates carry about seven digits, so 1e-5, and doubles 1e-9.
    return std::is_same_v<Tcoord<P>, float> ? 1e-5 : 1e-9;
}

// The accumulated transform applied to the cloud as it was before the run gives the moved cloud
// (relative to the magnitude of the coordinates, at least 1).
template <class P>
void expectTransformReproduces(
    const std::vector<P>& before, const std::vector<P>& after, const Tmotion& m, double tolerance)
{
    // Reporting stops after five failing points to keep a broken run's output short.
    ASSERT_EQ(before.size(), after.size());
    int failures = 0;
    for (std::size_t i = 0; i < before.size() && failures < 5; ++i) {
        const P expected = m.apply(before[i]);
        const double c[3][2] = { { double(expected.x), double(after[i].x) },
            { double(expected.y), double(after[i].y) },
            { double(expected.z), double(after[i].z) } };
        for (const auto& pair : c) {
            // The limit scales with the expected coordinate but never drops below the tolerance
            // itself: with tolerance 1e-9, an expected 200 allows 2e-7 and an expected 0.3 allows
            // 1e-9.
            const double limit = tolerance * std::max(1.0, std::fabs(pair[0]));
            // Written as a negated comparison so a NaN coordinate also counts as a failure.
            if (!(std::fabs(pair[0] - pair[1]) <= limit)) {
                ADD_FAILURE() << "point " << i << ": " << pair[0] << " expected, " << pair[1];
                ++failures;
                // One failing coordinate is enough; the point is counted once.
                break;
            }
        }
    }
}

// Coordinates (and colours) equal bit for bit.
template <class P> bool sameCloud(const std::vector<P>& a, const std::vector<P>& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // memcmp compares the stored bits, so 0 and -0 differ and a NaN matches only an identical
        // NaN.
        if (std::memcmp(&a[i].x, &b[i].x, sizeof a[i].x) != 0
            || std::memcmp(&a[i].y, &b[i].y, sizeof a[i].y) != 0
            || std::memcmp(&a[i].z, &b[i].z, sizeof a[i].z) != 0)
            return false;
        if constexpr (isColoured<P>)
            if (a[i].r != b[i].r || a[i].g != b[i].g || a[i].b != b[i].b)
                return false;
    }
    return true;
}

template <class P> bool isIdentity(const Tmotion& m)
{
    // A default-constructed Tmotion serves as the identity; the comparison is exact, with no
    // tolerance.
    const Tmotion identity;
    return std::equal(m.r, m.r + 9, identity.r) && std::equal(m.t, m.t + 3, identity.t)
        && m.s == 1.0;
}

// Frobenius norm of the difference of two 3x3 matrices stored as nine values.
double frobenius(const double a[9], const double b[9])
{
    double sum = 0;
    for (int i = 0; i < 9; ++i)
        sum += (a[i] - b[i]) * (a[i] - b[i]);
    return std::sqrt(sum);
}

// The outcome messages of a run, in order.
std::vector<std::string> outcomes(const TlogRecorder& log)
{
    std::vector<std::string> out;
    for (const auto& e : log.entries)
        if (e.code == ClogDefs::LN_MESSAGE && (e.text.rfind("ICP", 0) == 0))
            out.push_back(e.text);
    return out;
}

// 10 degrees about a skew axis and a translation of about 5% of the cloud's extent (120).
Tmotion knownMotion()
{
    return icpTest::rotation(10, 1, 2, 3, 5, -3, 1.5);
}

template <class P> class CicpAlgBaseTyped : public ::testing::Test
{
};
using TpointTypes = ::testing::Types<TpointF, TpointD, TpointCF, TpointCD>;
// Every typed test below runs four times: float and double coordinates, each with and without
// colour.
TYPED_TEST_SUITE(CicpAlgBaseTyped, TpointTypes);

TYPED_TEST(CicpAlgBaseTyped, RecoversAKnownMotion)
{
    using P = TypeParam;
    constexpr bool isDouble = std::is_same_v<Tcoord<P>, double>;
    // The box cloud has extent 120, which the translation tolerance below relies on.
    const auto fixed = boxCloud<P>(10000, 11);
    const Tmotion truth = knownMotion();
    // The dynamic cloud is the static one moved back: registering it recovers the motion.
    const auto start = truth.inverse().apply(fixed);
    for (const bool withScale : { false, true }) {
        SCOPED_TRACE(withScale ? "scale on" : "scale off");
        auto moving = start;
        CicpKora3D<P> icp;
        icp.useScale = withScale;
        icp.setStaticPoints(fixed);
        icp.setDynamicPoints(moving);
        // A tolerance of 1e-9 is reachable for an exact copy, so the run must end converged before
        // the limit of 100.
        EXPECT_TRUE(icp.calcICPalg(100, 0, 0.0, 1e-9));
        const Tmotion found = transformOf(icp);
        // Rotation error as the Frobenius distance to the true matrix; float runs get a looser
        // bound.
        EXPECT_LT(frobenius(found.r, truth.r), isDouble ? 1e-6 : 1e-4);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(truth.t[k], found.t[k], (isDouble ? 1e-6 : 1e-4) * 120);
        // The true motion has no scale, so with useScale on the estimate must still stay at 1.
        EXPECT_NEAR(1.0, found.s, isDouble ? 1e-9 : 1e-5);
        // In float the last pairs keep a spread, and mean + 3 sd leaves a few out.
        EXPECT_GE(icp.pairCount.load(), isDouble ? 10000u : 9500u);
        // More than one iteration: a 10-degree turn is not found in a single increment.
        EXPECT_GT(icp.iterations.load(), 1u);
        expectTransformReproduces(start, moving, found, runTolerance<P>());
        // Registration moves only coordinates; each point keeps its colour.
        if constexpr (isColoured<P>) {
            for (std::size_t i = 0; i < moving.size(); ++i)
                ASSERT_TRUE(moving[i].r == start[i].r && moving[i].g == start[i].g
                    && moving[i].b == start[i].b);
        }
    }
}

// Every way out of a run: its message, its result, and a transform that still describes the
// cloud's whole motion.
TYPED_TEST(CicpAlgBaseTyped, EachWayOutGivesItsMessageAndAConsistentTransform)
{
    using P = TypeParam;
    const auto fixed = boxCloud<P>(2000, 21);
    // A 500 shift along x puts every dynamic point far from the static cloud of extent 120, so no
    // pair lies within a radius of 1.
    const auto shifted = Tmotion(icpTest::rotation(0, 0, 0, 1, 500, 0, 0)).apply(fixed);
    const auto turned = knownMotion().inverse().apply(fixed);
    const double inf = std::numeric_limits<double>::infinity();

    // One exit path: the starting cloud, optional flag changes, the call, its expected return
    // value, expected outcome messages, and whether nothing may move.
    struct Tcase
    {
        const char* name;
        const std::vector<P>* start;
        std::function<void(CicpKora3D<P>&)> setup;
        std::function<bool(CicpKora3D<P>&)> run;
        bool result;
        std::vector<std::string> messages;
        bool identity; // the transform stays the identity and the cloud unmoved
    };
    // With rotation, translation and scale all disabled each increment is the identity, so
    // iterations repeat unchanged; the two cases using it reach the unchanged exit or the limit
    // first.
    const auto allOff
        = [](CicpKora3D<P>& icp) { icp.useRotation = icp.useTranslation = icp.useScale = false; };
    const auto nothing = [](CicpKora3D<P>&) {};
    // Identical clouds reach tolerance 0 at once; the radius case finds no pairs, returns false
    // and moves nothing. With motion disabled, a limit of 3 reaches the unchanged exit and returns
    // true, while a limit of 2 ends silently with false. Plain limit runs return false with no
    // message but a moved cloud. A limit of 0 does nothing.
    const std::vector<Tcase> cases = {
        { "identical clouds", &fixed, nothing,
            [](CicpKora3D<P>& icp) { return icp.calcICPalg(50, 0, 0.0, 0.0); }, true,
            { "ICP: Toleranz erreicht!" }, true },
        { "radius below every pair distance", &shifted, nothing,
            [](CicpKora3D<P>& icp) { return icp.calcICPalg(50, 0, 1.0, 0.0); }, false,
            { "ICP Fehler: keine Korrespondenzen!" }, true },
        { "two unchanged iterations", &turned, allOff,
            [](CicpKora3D<P>& icp) { return icp.calcICPalg(3, 100000, 0.0, 0.0); }, true,
            { "ICP: keine weitere Veraenderung!\n" }, true },
        { "one unchanged iteration", &turned, allOff,
            [](CicpKora3D<P>& icp) { return icp.calcICPalg(2, 100000, 0.0, 0.0); }, false, {},
            true },
        { "iteration limit", &turned, nothing,
            [](CicpKora3D<P>& icp) { return icp.calcICPalg(3, 0, 0.0, 0.0); }, false, {}, false },
        { "sampled, iteration limit", &turned, nothing,
            [](CicpKora3D<P>& icp) { return icp.calcICPalg(4, 300, 0.0, 0.0); }, false, {}, false },
        { "no iteration", &turned, nothing,
            [](CicpKora3D<P>& icp) { return icp.calcICPalg(0, 0, 0.0, 0.0); }, false, {}, true },
        // A second run that aligns the centroids continues the first run's transform.
        { "a continued run with centroids", &turned, nothing,
            [](CicpKora3D<P>& icp) {
                // The second call starts from the state the first left; the final reproduce check
                // only holds if the transform covers both runs.
                icp.calcICPalg(2, 0, 0.0, 0.0);
                icp.useCentroids = true;
                icp.useRotation = false;
                return icp.calcICPalg(2, 0, 0.0, 0.0);
            },
            false, {}, false },
    };
    for (const Tcase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh copy and a fresh object, so no state carries over between
        // cases.
        auto moving = *c.start;
        CicpKora3D<P> icp;
        icp.setStaticPoints(fixed);
        icp.setDynamicPoints(moving);
        c.setup(icp);
        TlogRecorder log;
        EXPECT_EQ(c.result, c.run(icp));
        EXPECT_EQ(c.messages, outcomes(log));
        const Tmotion m = transformOf(icp);
        if (c.identity) {
            EXPECT_TRUE(isIdentity<P>(m));
            EXPECT_TRUE(sameCloud(moving, *c.start));
        }
        // Applied to every case, including failures, so a run that ends early must still report
        // the whole motion it applied.
        expectTransformReproduces(*c.start, moving, m, runTolerance<P>());
    }

    // An infinite coordinate makes the eigen-decomposition fail; its int passes out, and the
    // transform still describes the increments applied before.
    auto moving = turned;
    moving[7].y = static_cast<Tcoord<P>>(inf);
    CicpKora3D<P> icp;
    icp.setStaticPoints(fixed);
    icp.setDynamicPoints(moving);
    // The int thrown by the decomposition reaches the caller unchanged.
    EXPECT_THROW(icp.calcICPalg(5, 0, 0.0, 0.0), int);
    const Tmotion m = transformOf(icp);
    // The failure comes before any increment is applied, so the transform must still be the
    // identity.
    EXPECT_TRUE(isIdentity<P>(m));
}

// A zero iteration limit must not touch the statistics: preset values 1 to 6 have to survive the
// call.
TEST(CicpAlgBase, NoIterationLeavesTheResultsUntouched)
{
    auto fixed = boxCloud<TpointD>(500, 3);
    auto moving = fixed;
    CicpKora3D<TpointD> icp;
    icp.setStaticPoints(fixed);
    icp.setDynamicPoints(moving);
    icp.minDist = 1;
    icp.maxDist = 2;
    icp.meanDist = 3;
    icp.stdDev = 4;
    icp.pairCount = 5;
    icp.iterations = 6;
    // Tolerance 10 plays no part; with no iteration the run returns false.
    EXPECT_FALSE(icp.calcICPalg(0, 0, 0.0, 10.0));
    EXPECT_EQ(1.0, icp.minDist.load());
    EXPECT_EQ(2.0, icp.maxDist.load());
    EXPECT_EQ(3.0, icp.meanDist.load());
    EXPECT_EQ(4.0, icp.stdDev.load());
    EXPECT_EQ(5u, icp.pairCount.load());
    EXPECT_EQ(6u, icp.iterations.load());
}

// A stop request set while iteration k counts its progress: iteration k + 1 never starts.
TEST(CicpAlgBase, AStopRequestEndsTheRunBeforeTheNextIteration)
{
    const auto fixed = boxCloud<TpointD>(3000, 5);
    const auto start = knownMotion().inverse().apply(fixed);
    for (const unsigned k : { 1u, 2u, 4u }) {
        SCOPED_TRACE(k);
        auto moving = start;
        CicpKora3D<TpointD> icp;
        icp.setStaticPoints(fixed);
        icp.setDynamicPoints(moving);
        struct Tstopper : CprogressObject::CprogressHandler
        {
            CicpKora3D<TpointD>* icp;
            unsigned k;
            unsigned steps = 0;
            void changeProgress() override
            {
                // Requests the stop on the k-th progress call; with a limit of 50 progress is
                // counted once per iteration here, so k calls mean k iterations.
                if (++steps == k)
                    icp->stopRequested = true;
            }
        } stopper;
        stopper.icp = &icp;
        stopper.k = k;
        CprogressObject progress;
        progress.setHandler(&stopper);
        icp.progress = &progress;
        TlogRecorder log;
        // A stopped run returns false and logs no outcome message.
        EXPECT_FALSE(icp.calcICPalg(50, 0, 0.0, 1e-9));
        EXPECT_EQ(k, stopper.steps);
        EXPECT_EQ(k, icp.iterations.load());
        EXPECT_TRUE(outcomes(log).empty());
        expectTransformReproduces(start, moving, transformOf(icp), 1e-9);
    }
}

// A progress handler that throws in iteration k leaves the transform equal to the motion the
// cloud made, including iteration k's increment.
TEST(CicpAlgBase, AnExceptionOfTheProgressStepKeepsTheTransformConsistent)
{
    const auto fixed = boxCloud<TpointD>(3000, 5);
    const auto start = knownMotion().inverse().apply(fixed);
    for (const int k : { 1, 3 }) {
        SCOPED_TRACE(k);
        auto moving = start;
        CicpKora3D<TpointD> icp;
        icp.setStaticPoints(fixed);
        icp.setDynamicPoints(moving);
        struct Tthrower : CprogressObject::CprogressHandler
        {
            int k = 0;
            int steps = 0;
            void changeProgress() override
            {
                // Throws an int on the k-th progress call, after that iteration's increment has
                // moved the cloud.
                if (++steps == k)
                    throw 7;
            }
        } thrower;
        thrower.k = k;
        CprogressObject progress;
        progress.setHandler(&thrower);
        icp.progress = &progress;
        EXPECT_THROW(icp.calcICPalg(50, 0, 0.0, 1e-9), int);
        // The cloud has moved by the time of the throw, so the consistency check below is not
        // trivially met by an identity.
        EXPECT_FALSE(sameCloud(start, moving));
        expectTransformReproduces(start, moving, transformOf(icp), 1e-9);
    }
}

TEST(CicpAlgBase, CountsProgressOncePerHundredthOfTheIterationLimit)
{
    const auto fixed = boxCloud<TpointD>(500, 5);
    const auto start = knownMotion().inverse().apply(fixed);
    const struct
    {
        unsigned maxIterations;
        int steps;
    } cases[] = { { 5, 2 }, { 250, 1 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.maxIterations);
        auto moving = start;
        CicpKora3D<TpointD> icp;
        // Nothing may move, so every iteration is unchanged and the run can only end through the
        // unchanged exit.
        icp.useRotation = icp.useTranslation = icp.useScale = false;
        icp.setStaticPoints(fixed);
        icp.setDynamicPoints(moving);
        testProgress::TstepCounter counter;
        CprogressObject progress;
        progress.setHandler(&counter);
        icp.progress = &progress;
        // Nothing moves, and with more samples than points the radius stays, so the run ends
        // in iteration 3 after two progress checks.
        EXPECT_TRUE(icp.calcICPalg(c.maxIterations, 1000, 0.0, -1.0));
        EXPECT_EQ(3u, icp.iterations.load());
        EXPECT_EQ(c.steps, counter.steps);
    }
}

TEST(CicpAlgBase, CentroidAlignmentWithTranslationOnlyStartsFromCoincidingCentroids)
{
    const auto fixed = boxCloud<TpointD>(2000, 8);
    const Tmotion shift = icpTest::rotation(0, 0, 0, 1, 30, -20, 10);
    const auto start = shift.inverse().apply(fixed);
    for (const bool centroids : { true, false }) {
        SCOPED_TRACE(centroids ? "with centroids" : "without");
        auto moving = start;
        CicpKora3D<TpointD> icp;
        // Only translation is estimated, so aligning the centroids alone solves a pure shift.
        icp.useRotation = icp.useScale = false;
        icp.useCentroids = centroids;
        icp.setStaticPoints(fixed);
        icp.setDynamicPoints(moving);
        testProgress::TstepCounter counter;
        CprogressObject progress;
        progress.setHandler(&counter);
        icp.progress = &progress;
        TlogRecorder log;
        const bool converged = icp.calcICPalg(100, 0, 0.0, 1e-9);
        const Tmotion m = transformOf(icp);
        if (centroids) {
            // The first iteration already finds the clouds on each other.
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(shift.t[k], m.t[k], 1e-9);
            // The run converges in the first iteration, before any progress count.
            EXPECT_EQ(0, counter.steps);
            EXPECT_TRUE(converged);
            EXPECT_EQ(std::vector<std::string> { "ICP: Toleranz erreicht!" }, outcomes(log));
        } else {
            // Without centroid alignment the shift is found gradually, over several counted
            // iterations.
            EXPECT_GT(counter.steps, 0);
        }
        expectTransformReproduces(start, moving, m, 1e-9);
    }
}

TEST(CicpAlgBase, ANegativeRadiusBehavesLikeRadiusZero)
{
    const auto fixed = boxCloud<TpointD>(2000, 9);
    const auto start = knownMotion().inverse().apply(fixed);
    std::vector<Tmotion> found;
    std::vector<double> means;
    for (const double radius : { 0.0, -5.0 }) {
        auto moving = start;
        CicpKora3D<TpointD> icp;
        icp.threads = 1; // one pair order, so the two runs agree exactly
        icp.setStaticPoints(fixed);
        icp.setDynamicPoints(moving);
        // Both runs stop at the limit of 4 and must give the same transform and mean distance, bit
        // for bit.
        EXPECT_FALSE(icp.calcICPalg(4, 0, radius, 0.0));
        found.push_back(transformOf(icp));
        means.push_back(icp.meanDist);
    }
    EXPECT_EQ(0, std::memcmp(&found[0], &found[1], sizeof(Tmotion)));
    EXPECT_EQ(means[0], means[1]);
}

// The pair statistics of one iteration against a brute-force nearest-neighbour search.
TEST(CicpAlgBase, PairStatisticsMatchABruteForceSearch)
{
    const auto fixed = boxCloud<TpointF>(300, 12);
    auto dynamicCloud = boxCloud<TpointF>(150, 13);
    // Shifting the dynamic cloud by 0.5 in x makes every nearest distance nonzero.
    for (auto& p : dynamicCloud)
        p.x += 0.5f;
    const struct
    {
        unsigned samples;
        double radius;
        unsigned step; // every step-th dynamic point is searched
    } cases[] = { { 0, 0.0, 1 }, { 500, 0.0, 1 }, { 50, 0.0, 3 }, { 75, -1.0, 2 }, { 0, 2.5, 1 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.samples << " samples, radius " << c.radius);
        std::vector<double> d;
        for (std::size_t i = 0; i < dynamicCloud.size(); i += c.step) {
            double best = std::numeric_limits<double>::infinity();
            for (const auto& s : fixed) {
                // Squared distance formed in float, x and y summed before z, so the minimum
                // matches the run's exactly and can be compared with EXPECT_DOUBLE_EQ.
                const float dx = s.x - dynamicCloud[i].x, dy = s.y - dynamicCloud[i].y,
                            dz = s.z - dynamicCloud[i].z;
                const float xx = dx * dx, yy = dy * dy, zz = dz * dz;
                const float xy = xx + yy, sum = xy + zz;
                best = std::min(best, std::sqrt(double(sum)));
            }
            // A radius of zero or below keeps every nearest pair.
            if (c.radius <= 0 || best <= c.radius)
                d.push_back(best);
        }
        ASSERT_GT(d.size(), 3u);
        double mean = 0, sd = 0;
        for (double x : d)
            mean += x;
        mean /= d.size();
        for (double x : d)
            sd += (x - mean) * (x - mean);
        // Sample standard deviation, dividing by n - 1; the assertion above guarantees n > 3.
        sd = std::sqrt(sd / (d.size() - 1));

        auto moving = dynamicCloud;
        CicpKora3D<TpointF> icp;
        icp.useRotation = icp.useTranslation = icp.useScale = false;
        icp.setStaticPoints(fixed);
        icp.setDynamicPoints(moving);
        // One iteration with motion disabled gives the statistics of the first pairing without
        // moving anything.
        EXPECT_FALSE(icp.calcICPalg(1, c.samples, c.radius, 0.0));
        EXPECT_EQ(d.size(), icp.pairCount.load());
        EXPECT_EQ(1u, icp.iterations.load());
        EXPECT_DOUBLE_EQ(*std::min_element(d.begin(), d.end()), icp.minDist.load());
        EXPECT_NEAR(mean, icp.meanDist.load(), 1e-12);
        EXPECT_NEAR(sd, icp.stdDev.load(), 1e-12);
        // The reported maximum distance is mean + 3 sd, not the largest pair distance.
        EXPECT_NEAR(mean + 3 * sd, icp.maxDist.load(), 1e-12);
        EXPECT_EQ(d.size(), icp.staticPairs.size());
    }
}

// Clouds that already coincide with a tolerance below zero: every pair has distance 0, the
// weights hold those zeros, and the increment must still leave the cloud where it is.
TEST(CicpAlgBase, CoincidingCloudsBelowANegativeToleranceStayFinite)
{
    const auto fixed = boxCloud<TpointF>(400, 14);
    auto moving = fixed;
    CicpKora3D<TpointF> icp;
    icp.setStaticPoints(fixed);
    icp.setDynamicPoints(moving);
    TlogRecorder log;
    // Coinciding clouds never reach tolerance -1, so the run ends through the unchanged exit and
    // returns true.
    EXPECT_TRUE(icp.calcICPalg(10, 0, 0.0, -1.0));
    EXPECT_EQ(std::vector<std::string> { "ICP: keine weitere Veraenderung!\n" }, outcomes(log));
    // Zero distances must not produce a non-finite or nonzero increment: the cloud stays bit for
    // bit and the transform stays the identity.
    EXPECT_TRUE(sameCloud(moving, fixed));
    EXPECT_TRUE(isIdentity<TpointF>(transformOf(icp)));
}

TEST(CicpAlgBase, EmptyCloudsFindNoPairs)
{
    const std::vector<TpointD> none;
    auto moving = boxCloud<TpointD>(10, 1);
    const auto start = moving;
    CicpKora3D<TpointD> icp;
    // An empty static cloud gives no correspondences: error message, false, and no point moves.
    icp.setStaticPoints(none);
    icp.setDynamicPoints(moving);
    TlogRecorder log;
    EXPECT_FALSE(icp.calcICPalg(10, 0, 0.0, 0.0));
    EXPECT_EQ(std::vector<std::string> { "ICP Fehler: keine Korrespondenzen!" }, outcomes(log));
    EXPECT_TRUE(sameCloud(moving, start));

    std::vector<TpointD> noDynamic;
    // The same object is reused with the roles swapped; an empty dynamic cloud also returns false.
    icp.setStaticPoints(start);
    icp.setDynamicPoints(noDynamic);
    EXPECT_FALSE(icp.calcICPalg(10, 0, 0.0, 0.0));
}

} // namespace
