/*
 * Checks kora3D::calcRegionGrow by comparing its labels and region count with an all-pairs
 * union-find reference on chains, separated clusters, a NaN point, shifted duplicates and a random
 * cloud. expectSamePartition maps labels to reference roots in both directions, so label numbering
 * never has to match the reference. The other tests check that shuffling the input keeps the
 * partition, that a stop raised from a progress handler ends the run inside the current region,
 * that below a hundred points the progress steps once per visit, and that an empty cloud leaves
 * the outputs alone.
 */
#include "calcRegionGrow.h"

#include "CglPointC.h"
#include "CprogressObject.h"
#include "testClouds.h"
#include "testLogTexts.h"
#include "testProgress.h"

#include <algorithm>
#include <limits>
#include <map>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

using math::Cpoint3;
using testClouds::randomCloud;
using testClouds::withinRadius;

namespace {

using D = Cpoint3<double>;
using F = Cpoint3<float>;

// The components at radius + ε by union-find over all pairs.
template <class T> std::vector<std::size_t> components(const std::vector<T>& points, double radius)
{
    // Every point starts as its own set.
    std::vector<std::size_t> parent(points.size());
    std::iota(parent.begin(), parent.end(), 0);
    // Path halving: each step links i to its grandparent, so later searches along the same path
    // get shorter.
    const auto find = [&](std::size_t i) {
        while (parent[i] != i)
            i = parent[i] = parent[parent[i]];
        return i;
    };
    // Tests all pairs, O(n²), which is enough for the at most 200 points given here.
    for (std::size_t i = 0; i < points.size(); ++i)
        for (std::size_t j = i + 1; j < points.size(); ++j)
            if (withinRadius(points[i], points[j], radius))
                parent[find(i)] = find(j);
    // Two points get the same root exactly when they are connected. The roots are point indices,
    // not consecutive labels.
    std::vector<std::size_t> root(points.size());
    for (std::size_t i = 0; i < points.size(); ++i)
        root[i] = find(i);
    return root;
}

// Labels and components describe the same partition, with `count` parts.
template <class A, class B>
void expectSamePartition(const std::vector<A>& a, const std::vector<B>& b, std::size_t count)
{
    ASSERT_EQ(a.size(), b.size());
    std::map<A, B> aToB;
    std::map<B, A> bToA;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // emplace keeps the first pairing seen. If a[i] was paired with a different b value
        // earlier, the returned entry differs and the check fails. Checking both directions makes
        // the mapping one-to-one.
        EXPECT_EQ(b[i], aToB.emplace(a[i], b[i]).first->second) << "point " << i;
        EXPECT_EQ(a[i], bToA.emplace(b[i], a[i]).first->second) << "point " << i;
    }
    // The number of distinct labels must equal the expected part count.
    EXPECT_EQ(count, aToB.size());
}

std::vector<D> clusters(int count, int size, double spread, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> u(-spread, spread);
    std::vector<D> points;
    for (int c = 0; c < count; ++c)
        for (int i = 0; i < size; ++i)
            points.push_back(D(10.0 * c + u(random), u(random), u(random)));
    return points;
}

} // namespace

TEST(calcRegionGrow, EqualsTheUnionFindComponents)
{
    // Neighbours are 0.5 apart in x and 0.1 in y, a distance of about 0.51. Radius 0.55 joins all
    // 30 points into one region, while 0.45 leaves 30 singletons. Points two steps apart are 1.0
    // apart, so they never link directly.
    std::vector<D> chain;
    for (int i = 0; i < 30; ++i)
        chain.push_back(D(0.5 * i, 0.1 * (i % 2), 0));
    auto withNaN = clusters(3, 10, 0.5, 2);
    // Whether the NaN point joins any region is decided through withinRadius, and calcRegionGrow
    // must reach the same answer.
    withNaN[4].z = std::numeric_limits<double>::quiet_NaN();
    std::vector<D> duplicates;
    // The second copy of each point is offset by 4e-7 in z. At radius 0, whether the copies merge
    // depends on the tolerance in withinRadius, and both sides must agree.
    for (int twice = 0; twice < 2; ++twice)
        for (int i = 0; i < 10; ++i)
            duplicates.push_back(D(i, 0, twice * 4e-7));
    const struct
    {
        const char* name;
        std::vector<D> points;
        double radius;
    } cases[] = {
        { "chain", chain, 0.55 },
        { "chain, a radius below the step", chain, 0.45 },
        { "separate clusters", clusters(4, 25, 0.6, 1), 0.7 },
        { "clusters with a NaN point", withNaN, 0.8 },
        { "radius 0, duplicates", duplicates, 0.0 },
        { "random", randomCloud<D>(200, 3), 0.6 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::int32_t> labels;
        std::uint32_t count = 0;
        std::atomic<bool> stop { false };
        kora3D::calcRegionGrow(c.points, labels, stop, &count, nullptr, c.radius);
        const auto expected = components(c.points, c.radius);
        // Sorting the roots and removing duplicates counts the distinct components.
        std::vector<std::size_t> roots(expected);
        std::sort(roots.begin(), roots.end());
        const std::size_t parts = std::unique(roots.begin(), roots.end()) - roots.begin();
        EXPECT_EQ(parts, count);
        expectSamePartition(labels, expected, parts);
        // Only the upper bound of each label is checked against count.
        for (const std::int32_t label : labels)
            EXPECT_LT(label, static_cast<std::int32_t>(count));
    }
}

TEST(calcRegionGrow, ShufflingTheInputKeepsThePartition)
{
    const auto points = randomCloud<F>(300, 4);
    std::vector<std::size_t> order(points.size());
    std::iota(order.begin(), order.end(), 0);
    // The fixed seed makes the permutation the same on every run.
    std::shuffle(order.begin(), order.end(), std::mt19937(5));
    std::vector<F> shuffled;
    for (const std::size_t i : order)
        shuffled.push_back(points[i]);
    std::vector<std::int32_t> labels, shuffledLabels;
    std::uint32_t count = 0, shuffledCount = 0;
    std::atomic<bool> stop { false };
    kora3D::calcRegionGrow(points, labels, stop, &count, nullptr, 0.7);
    kora3D::calcRegionGrow(shuffled, shuffledLabels, stop, &shuffledCount, nullptr, 0.7);
    EXPECT_EQ(count, shuffledCount);
    // Rules out a trivial pass in which the whole cloud forms one region.
    ASSERT_GT(count, 1u);
    std::vector<std::int32_t> back(points.size());
    // shuffled[k] is points[order[k]], so this puts each shuffled label back at its original
    // index.
    for (std::size_t k = 0; k < order.size(); ++k)
        back[order[k]] = shuffledLabels[k];
    expectSamePartition(labels, back, count);
}

// A stop used to be seen only before a new region, so a region as large as the cloud ran to its
// end. Three clusters of 20: the first region takes 21 visits (its seed twice), so visit 25 falls
// in the second region, which ends with that visit (no visit counts a step after the flag): its
// seed and the three points popped after it (one of them possibly the seed again) carry region
// 1, the rest of the cloud keeps label 0.
TEST(calcRegionGrow, AStopEndsTheRunWithinTheCurrentRegion)
{
    const auto points = clusters(3, 20, 0.5, 6);
    std::atomic<bool> stop { false };
    CprogressObject progress;
    testProgress::TstopAt stopAt(stop, 25);
    progress.setHandler(&stopAt);
    std::vector<std::int32_t> labels;
    std::uint32_t count = 0;
    TlogRecorder log;
    kora3D::calcRegionGrow(points, labels, stop, &count, &progress, 2.0);
    EXPECT_EQ(2u, count);
    EXPECT_EQ(25, stopAt.steps);
    ASSERT_EQ(60u, labels.size());
    // Points are stored cluster by cluster, 20 each, so i / 20 picks the cluster. After sorting,
    // two clusters must sum to 0, and the third sums to the number of its points labelled 1.
    std::vector<int> ofCluster(3, 0);
    for (std::size_t i = 0; i < labels.size(); ++i)
        ofCluster[i / 20] += labels[i];
    std::sort(ofCluster.begin(), ofCluster.end());
    EXPECT_EQ(0, ofCluster[0]);
    EXPECT_EQ(0, ofCluster[1]);
    EXPECT_GE(ofCluster[2], 3);
    EXPECT_LE(ofCluster[2], 4);
    EXPECT_TRUE(testLog::logged(log, ClogDefs::LT_INFO, "regions: 2"));
}

TEST(calcRegionGrow, BelowAHundredPointsTheProgressStepsOncePerVisit)
{
    // Three blobs of 10 at radius 2 form 3 regions: 30 visits plus one extra visit per seed gives
    // 33.
    const auto points = clusters(3, 10, 0.5, 7);
    testProgress::TstepCounter counter;
    CprogressObject progress;
    progress.setHandler(&counter);
    std::vector<std::int32_t> labels;
    std::uint32_t count = 0;
    std::atomic<bool> stop { false };
    TlogRecorder log;
    kora3D::calcRegionGrow(points, labels, stop, &count, &progress, 2.0);
    EXPECT_EQ(3u, count);
    EXPECT_EQ(33, counter.steps); // every point once, every seed twice
    EXPECT_TRUE(testLog::logged(log, ClogDefs::LT_INFO, "regions: 3"));
}

TEST(calcRegionGrow, AnEmptyCloudLeavesLabelsAndCountUntouched)
{
    std::vector<std::int32_t> labels { 4, 5 };
    std::uint32_t count = 9;
    // The flag enters set and must come out cleared, so the call resets it even with nothing to
    // do.
    std::atomic<bool> stop { true };
    kora3D::calcRegionGrow(
        std::vector<CglPointC<float, unsigned char>>(), labels, stop, &count, nullptr, 1.0);
    EXPECT_EQ((std::vector<std::int32_t> { 4, 5 }), labels);
    EXPECT_EQ(9u, count);
    EXPECT_FALSE(stop);
}
