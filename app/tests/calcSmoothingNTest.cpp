/*
 * Tests kora3D::calcSmoothingN, which replaces each point by the mean of the points within a
 * radius and keeps its colour. It is checked against a brute-force mean for float and double
 * points, with and without colour, and on a pair at the edge of the radius. Other tests use a NaN
 * point, stop and progress handlers, an empty cloud and an exception thrown from the progress
 * handler. smooth() builds the control with a thread count and returns the output, which can be
 * passed in pre-filled to see which entries the kernel writes. Several checks also require
 * identical bits from one and from eight threads.
 */
#include "calcSmoothingN.h"

#include "CglPointC.h"
#include "CprogressObject.h"
#include "testClouds.h"
#include "testLogTexts.h"
#include "testProgress.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include <gtest/gtest.h>

using kora3D::TsmoothControl;
using math::Cpoint3;
using testClouds::randomCloud;
using testClouds::Tcoord;
using testClouds::withinRadius;

namespace {

using F = Cpoint3<float>;
using D = Cpoint3<double>;
using CF = CglPointC<float, unsigned char>;
using CD = CglPointC<double, unsigned char>;

// out is taken by value, so a pre-filled vector from the caller becomes the kernel's output and is
// returned.
template <class T>
std::vector<T> smooth(const std::vector<T>& points, double radius, int threads,
    std::vector<T> out = {}, CprogressObject* progress = nullptr)
{
    TsmoothControl control;
    control.threads = threads;
    kora3D::calcSmoothingN(control, out, points, radius, progress);
    return out;
}

template <class T> void expectBruteForceMean(double radius)
{
    using S = Tcoord<T>;
    auto points = randomCloud<T>(400, 21);
    // For coloured types g is set to the index, so colour copying is checked per point. The cast
    // wraps, so point 300 gets 44.
    if constexpr (!std::is_same_v<T, Cpoint3<S>>)
        for (std::size_t i = 0; i < points.size(); ++i)
            points[i].g = static_cast<unsigned char>(i);
    const auto out = smooth(points, radius, 1);
    ASSERT_EQ(points.size(), out.size());
    // The tolerance is relative and scaled by max(1, |mean|).
    const double tolerance = std::is_same_v<S, float> ? 1e-5 : 1e-12;
    for (std::size_t i = 0; i < points.size(); ++i) {
        double sum[3] = { 0, 0, 0 };
        int k = 0;
        // The point itself is within any radius, including 0, so k is at least 1.
        for (const T& q : points)
            if (withinRadius(q, points[i], radius)) {
                sum[0] += q.x;
                sum[1] += q.y;
                sum[2] += q.z;
                ++k;
            }
        const double got[3] = { out[i].x, out[i].y, out[i].z };
        for (int a = 0; a < 3; ++a)
            EXPECT_NEAR(sum[a] / k, got[a], tolerance * std::max(1.0, std::abs(sum[a] / k)))
                << "point " << i;
        if constexpr (!std::is_same_v<T, Cpoint3<S>>) {
            EXPECT_EQ(points[i].g, out[i].g);
        }
    }
    // Each entry is computed alone, in the tree's order: eight threads give the same bits.
    const auto parallel = smooth(points, radius, 8);
    for (std::size_t i = 0; i < out.size(); ++i)
        EXPECT_EQ(0, std::memcmp(&out[i], &parallel[i], 3 * sizeof(S))) << "point " << i;
}

} // namespace

TEST(calcSmoothingN, EqualsTheBruteForceRadiusMean)
{
    for (const double radius : { 0.0, 0.7, 1.6 }) {
        SCOPED_TRACE("radius " + std::to_string(radius));
        expectBruteForceMean<F>(radius);
        expectBruteForceMean<D>(radius);
        expectBruteForceMean<CF>(radius);
        expectBruteForceMean<CD>(radius);
    }
}

TEST(calcSmoothingN, TwoPointsMeetAtTheirMidpointOnlyWithinTheRadius)
{
    const std::vector<D> pair { { 0, 0, 0 }, { 2, 0, 0 }, { 50, 0, 0 } };
    const struct
    {
        double radius;
        double first, second;
    } cases[] = { { 2.0, 1.0, 1.0 }, { 3.0, 1.0, 1.0 }, { 2.0 - 1.1e-6, 0.0, 2.0 } };
    for (const auto& c : cases) {
        SCOPED_TRACE("radius " + std::to_string(c.radius));
        const auto out = smooth(pair, c.radius, 2);
        EXPECT_EQ(c.first, out[0].x);
        EXPECT_EQ(c.second, out[1].x);
        EXPECT_EQ(50.0, out[2].x); // isolated: stays
    }
}

TEST(calcSmoothingN, ANaNPointIsReportedAndItsEntryNotWritten)
{
    // The points at 0 and 0.5 smooth to 0.25 each. The NaN point finds no neighbours.
    std::vector<CF> points { { 0, 0, 0, 1, 2, 3 }, { 0.5f, 0, 0, 4, 5, 6 } };
    points.push_back(CF(std::numeric_limits<float>::quiet_NaN(), 1, 1, 7, 8, 9));
    {
        TlogRecorder log;
        const auto out = smooth(points, 1.0, 2);
        EXPECT_EQ((std::vector<std::string> { "tree error, no neighbors!!" }),
            testLog::texts(log, ClogDefs::LT_ERROR));
        ASSERT_EQ(3u, out.size());
        EXPECT_EQ(0.25f, out[0].x);
        EXPECT_EQ(4, out[1].r);
        // In a fresh output the unwritten entry has NaN coordinates and zero colour.
        EXPECT_TRUE(std::isnan(out[2].x) && std::isnan(out[2].y) && std::isnan(out[2].z));
        EXPECT_EQ(0, out[2].r + out[2].g + out[2].b);
    }
    // A reused output of the right length keeps the entry of the point without neighbours.
    const std::vector<CF> reused(3, CF(9, 9, 9, 9, 9, 9));
    const auto out = smooth(points, 1.0, 2, reused);
    EXPECT_EQ(9.0f, out[2].x);
    EXPECT_EQ(9, out[2].b);
}

TEST(calcSmoothingN, BelowAHundredPointsTheProgressStepsOncePerPoint)
{
    testProgress::TstepCounter counter;
    CprogressObject progress;
    progress.setHandler(&counter);
    // 77 points, below a hundred, must give exactly 77 steps.
    smooth(randomCloud<F>(77, 22), 1.0, 3, {}, &progress);
    EXPECT_EQ(77, counter.steps);
}

TEST(calcSmoothingN, AStopLeavesTheLaterEntriesInvalid)
{
    const auto points = randomCloud<D>(60, 23);
    TsmoothControl control;
    // On one thread the points run in index order, so stopping at step 10 leaves entries 0 to 9
    // written and the rest NaN.
    control.threads = 1;
    CprogressObject progress;
    testProgress::TstopAt stopAt(control.stop, 10);
    progress.setHandler(&stopAt);
    std::vector<D> out;
    kora3D::calcSmoothingN(control, out, points, 1.0, &progress);
    ASSERT_EQ(60u, out.size());
    for (std::size_t i = 0; i < out.size(); ++i)
        EXPECT_EQ(i >= 10, std::isnan(out[i].x)) << i;
}

// Below a hundred points every point counts a progress step as it starts: once the flag is set,
// each other thread finishes at most the point it has begun, so at most threads − 1 steps follow.
TEST(calcSmoothingN, AfterAStopEachThreadEndsWithThePointItWorksOn)
{
    // 99 points keeps the run in the one-step-per-point mode.
    const auto points = randomCloud<D>(99, 25);
    for (const int threads : { 1, 4, 8 }) {
        SCOPED_TRACE(std::to_string(threads) + " threads");
        TsmoothControl control;
        control.threads = threads;
        CprogressObject progress;
        testProgress::TstopAt stopAt(control.stop, 30);
        progress.setHandler(&stopAt);
        std::vector<D> out;
        kora3D::calcSmoothingN(control, out, points, 1.0, &progress);
        // With 8 threads up to 7 extra steps may follow step 30.
        EXPECT_LE(stopAt.steps - 30, threads - 1);
        // Every point begun was finished; none other was written.
        EXPECT_EQ(
            std::count_if(out.begin(), out.end(), [](const D& p) { return !std::isnan(p.x); }),
            stopAt.steps);
    }
}

TEST(calcSmoothingN, AnEmptyCloudLeavesTheOutputUntouched)
{
    // With no points, the pre-filled output of length 2 must keep its size.
    const std::vector<D> out = smooth(std::vector<D>(), 1.0, 2, std::vector<D>(2, D(1, 1, 1)));
    EXPECT_EQ(2u, out.size());
}

// A progress handler that throws inside the parallel loop: the exception leaves the kernel on
// the calling thread (it ended the program before) and the later points are not smoothed.
TEST(calcSmoothingN, AnExceptionInTheLoopLeavesTheKernel)
{
    for (const int threads : { 1, 4 }) {
        SCOPED_TRACE(threads);
        testProgress::TthrowAt thrower(5);
        CprogressObject progress;
        progress.setHandler(&thrower);
        TsmoothControl control;
        control.threads = threads;
        std::vector<D> out;
        EXPECT_THROW(kora3D::calcSmoothingN(control, out, randomCloud<D>(60, 24), 1.0, &progress),
            CthrowBase);
        ASSERT_EQ(60u, out.size());
        // With one thread the last point is never reached. With several, only the exception and
        // the output size are checked.
        EXPECT_TRUE(std::isnan(out[59].x) || threads > 1);
    }
}
