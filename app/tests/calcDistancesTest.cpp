#include "calcDistances.h"

#include "CglPointC.h"
#include "CprogressObject.h"
#include "testClouds.h"
#include "testProgress.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include <gtest/gtest.h>

using kora3D::TkdContext;
using math::Cpoint3;
using testClouds::makePoint;
using testClouds::randomCloud;
using testClouds::referenceD2;
using testClouds::Tcoord;

namespace {

// The distance with the kernel's rounding rules, written out: for a float result the sum is
// rounded to float after each addition, and for float measured points each difference and square
// too; the root is taken in double.
template <class Ts, class Td> Tcoord<Ts> referenceDistance(const Td& p, const Ts& q)
{
    using S = Tcoord<Ts>;
    if constexpr (std::is_same_v<S, float> && std::is_same_v<Tcoord<Td>, float>) {
        const float d[3] = { p.x - q.x, p.y - q.y, p.z - q.z };
        const float sq[3] = { d[0] * d[0], d[1] * d[1], d[2] * d[2] };
        const float a = sq[0] + sq[1];
        const float b = a + sq[2];
        return float(std::sqrt(double(b)));
    } else if constexpr (std::is_same_v<S, float>) {
        const double d[3] = { double(p.x) - q.x, double(p.y) - q.y, double(p.z) - q.z };
        const float a = float(d[0] * d[0]);
        const float b = float(double(a) + d[1] * d[1]);
        const float c = float(double(b) + d[2] * d[2]);
        return float(std::sqrt(double(c)));
    } else {
        const double d[3]
            = { double(p.x) - double(q.x), double(p.y) - double(q.y), double(p.z) - double(q.z) };
        return std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    }
}

// Brute force: the distance to the reference point nearest by the tree's squared distance, or
// −1 when none lies within maxDist + ε (maxDist 0: no bound).
template <class Ts, class Td>
std::vector<Tcoord<Ts>> bruteForce(
    const std::vector<Ts>& reference, const std::vector<Td>& measured, double maxDist)
{
    std::vector<Tcoord<Ts>> out;
    for (const Td& p : measured) {
        const Ts* best = nullptr;
        double bestD2 = std::numeric_limits<double>::infinity();
        for (const Ts& q : reference) {
            const double d2 = referenceD2(q, p);
            if (d2 < bestD2 && (maxDist == 0 || testClouds::withinRadius(q, p, maxDist))) {
                bestD2 = d2;
                best = &q;
            }
        }
        out.push_back(best ? referenceDistance(p, *best) : Tcoord<Ts>(-1));
    }
    return out;
}

template <class Ts, class Td> void expectBruteForce(int threads)
{
    const auto reference = randomCloud<Ts>(300, 1);
    auto measured = randomCloud<Td>(150, 2);
    for (int i = 0; i < 20; ++i) // on reference points, and far outside the cloud
        measured.push_back(makePoint<Td>(reference[i].x, reference[i].y, reference[i].z));
    measured.push_back(makePoint<Td>(40, -3, 2));
    TkdContext<Ts> context;
    context.threads = threads;
    context.tree.setPoints(reference);
    for (const double maxDist : { 0.0, 0.6 }) {
        SCOPED_TRACE("maximal distance " + std::to_string(maxDist));
        std::vector<Tcoord<Ts>> distances;
        kora3D::calcDistances(context, measured, distances, maxDist);
        EXPECT_EQ(bruteForce(reference, measured, maxDist), distances);
    }
}

} // namespace

TEST(calcDistances, EqualsBruteForceForEveryTypePair)
{
    using F = Cpoint3<float>;
    using D = Cpoint3<double>;
    using CF = CglPointC<float, unsigned char>;
    using CD = CglPointC<double, unsigned char>;
    for (const int threads : { 1, 4 }) {
        SCOPED_TRACE(std::to_string(threads) + " threads");
        expectBruteForce<F, F>(threads);
        expectBruteForce<F, D>(threads);
        expectBruteForce<D, F>(threads);
        expectBruteForce<D, D>(threads);
        expectBruteForce<CF, CF>(threads);
        expectBruteForce<CD, CD>(threads);
    }
}

TEST(calcDistances, APointAtTheMaximalDistanceIsFoundOneBeyondItIsNot)
{
    using D = Cpoint3<double>;
    // The tree points into the reference cloud, so the cloud outlives the searches.
    const std::vector<D> reference { { 0, 0, 0 }, { 100, 0, 0 } };
    TkdContext<D> context;
    context.tree.setPoints(reference);
    const std::vector<D> measured { { 2, 0, 0 }, { 0, 2.0000015, 0 } };
    std::vector<double> distances;
    kora3D::calcDistances(context, measured, distances, 2.0);
    EXPECT_EQ((std::vector<double> { 2.0, -1.0 }), distances);
}

TEST(calcDistances, ACloudAgainstItselfIsZeroEverywhere)
{
    const auto cloud = randomCloud<Cpoint3<float>>(500, 3);
    TkdContext<Cpoint3<float>> context;
    context.tree.setPoints(cloud);
    std::vector<float> distances;
    kora3D::calcDistances(context, cloud, distances, 0.0);
    EXPECT_EQ(std::vector<float>(cloud.size(), 0.0f), distances);
}

TEST(calcDistances, TheListLengthDecidesWhetherOldEntriesStay)
{
    using D = Cpoint3<double>;
    const std::vector<D> reference { { 0, 0, 0 } };
    TkdContext<D> context;
    context.tree.setPoints(reference);
    const std::vector<D> measured { { 1, 0, 0 }, { 9, 0, 0 } };
    const struct
    {
        std::vector<double> before;
        std::vector<double> after;
    } cases[] = {
        { {}, { 1.0, -1.0 } }, { { 5, 5, 5 }, { 1.0, -1.0 } },
        { { 7, 7 }, { 1.0, 7.0 } }, // the right length: unfound entries keep their value
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.before.size()) + " entries before");
        std::vector<double> distances = c.before;
        kora3D::calcDistances(context, measured, distances, 2.0);
        EXPECT_EQ(c.after, distances);
    }
}

TEST(calcDistances, AnEmptyReferenceLeavesEveryEntryMinusOne)
{
    using D = Cpoint3<double>;
    TkdContext<D> context;
    const std::vector<D> none;
    context.tree.setPoints(none);
    const auto measured = randomCloud<D>(10, 4);
    for (const double maxDist : { 0.0, 5.0 }) {
        std::vector<double> distances;
        kora3D::calcDistances(context, measured, distances, maxDist);
        EXPECT_EQ(std::vector<double>(10, -1.0), distances);
    }
}

TEST(calcDistances, AStopKeepsWhatWasComputed)
{
    using D = Cpoint3<double>;
    const auto cloud = randomCloud<D>(50, 5);
    TkdContext<D> context;
    context.threads = 1;
    context.tree.setPoints(cloud);
    CprogressObject progress;
    testProgress::TstopAt stopAt(context.stop, 10);
    progress.setHandler(&stopAt);
    context.progress = &progress;
    context.stop = true; // cleared by the kernel at its start
    std::vector<double> distances;
    kora3D::calcDistances(context, cloud, distances, 0.0);
    std::vector<double> expected(50, -1.0);
    std::fill(expected.begin(), expected.begin() + 10, 0.0);
    EXPECT_EQ(expected, distances);
}

// Below a hundred points every point found counts a progress step: once the flag is set, each
// other thread finishes at most the point it has begun, so at most threads − 1 steps follow and
// the later entries stay −1.
TEST(calcDistances, AfterAStopEachThreadEndsWithThePointItWorksOn)
{
    using D = Cpoint3<double>;
    const auto cloud = randomCloud<D>(99, 7);
    for (const int threads : { 1, 4, 8 }) {
        SCOPED_TRACE(std::to_string(threads) + " threads");
        TkdContext<D> context;
        context.threads = threads;
        context.tree.setPoints(cloud);
        CprogressObject progress;
        testProgress::TstopAt stopAt(context.stop, 30);
        progress.setHandler(&stopAt);
        context.progress = &progress;
        std::vector<double> distances;
        kora3D::calcDistances(context, cloud, distances, 0.0);
        EXPECT_LE(stopAt.steps - 30, threads - 1);
        EXPECT_EQ(std::count(distances.begin(), distances.end(), 0.0), stopAt.steps);
    }
}

// A progress handler that throws inside the parallel loop: the exception leaves the kernel on
// the calling thread (it ended the program before).
TEST(calcDistances, AnExceptionInTheLoopLeavesTheKernel)
{
    using D = Cpoint3<double>;
    const auto cloud = randomCloud<D>(200, 6);
    for (const int threads : { 1, 4 }) {
        SCOPED_TRACE(threads);
        TkdContext<D> context;
        context.threads = threads;
        context.tree.setPoints(cloud);
        testProgress::TthrowAt thrower(3);
        CprogressObject progress;
        progress.setHandler(&thrower);
        context.progress = &progress;
        std::vector<double> distances;
        EXPECT_THROW(kora3D::calcDistances(context, cloud, distances, 0.0), CthrowBase);
        EXPECT_EQ(distances.size(), cloud.size());
    }
}

// Far from the reference, the float distance of the point's own cell rounded below the tree's
// test, so an unlimited search found nothing.
TEST(calcDistances, AnUnlimitedSearchFindsAFarPointInFloat)
{
    using F = Cpoint3<float>;
    const std::vector<F> reference { F(0, 0, 0) };
    const std::vector<F> measured { F(3e6f, 0, 0), F(2e6f, 1e6f, 0), F(0, 0, 7654321.f) };
    TkdContext<F> context;
    context.threads = 1;
    context.tree.setPoints(reference);
    std::vector<float> distances;
    kora3D::calcDistances(context, measured, distances, 0.0);
    ASSERT_EQ(distances.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        const double exact = std::sqrt(double(measured[i].x) * measured[i].x
            + double(measured[i].y) * measured[i].y + double(measured[i].z) * measured[i].z);
        EXPECT_NEAR(distances[i], exact, exact * 1e-6) << i;
    }
}
