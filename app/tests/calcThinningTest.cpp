/*
 * Tests kora3D::calcThinning, which thins a point cloud held in a TkdContext tree, and
 * kora3D::calcThinningNN, which thins scan lines in place. For calcThinning, referenceGroups
 * replays the greedy choice by brute force over the tree's record order, and
 * expectReferenceThinning checks the output point by point against it for each point type, minimum
 * group size and weight. Further tests pin down separation and coverage of the seeds, radius zero,
 * NaN points, a stop through the progress handler, the progress step count and an empty tree. The
 * calcThinningNN tests build jittered lines with scanLines and compare their contents with
 * pointSet, ignoring order.
 */
#include "calcThinning.h"

#include "CglPointC.h"
#include "CprogressObject.h"
#include "testClouds.h"
#include "testProgress.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

using kora3D::TkdContext;
using math::Cpoint3;
using testClouds::makePoint;
using testClouds::randomCloud;
using testClouds::Tcoord;
using testClouds::withinRadius;

namespace {

using F = Cpoint3<float>;
using D = Cpoint3<double>;
using CF = CglPointC<float, unsigned char>;
using CD = CglPointC<double, unsigned char>;

// The greedy thinning written out over the record order of a tree built the same way: for each
// untaken record, its untaken neighbours by brute force (in record order, which need not be the
// tree's result order: only sums depend on it). Returns each kept seed with its neighbourhood.
template <class T> struct Tgroup
{
    // The record's point that opened the group; its coordinates and colour are what a weight of 0
    // must reproduce.
    const T* seed;
    // Every record still untaken and within the radius when the seed is reached; its size is
    // compared against the minimum m to decide whether the group is kept.
    std::vector<const T*> members;
};
template <class T>
std::vector<Tgroup<T>> referenceGroups(const kora3D::CkdDefaultPolicy<T, 3>& tree, double radius)
{
    std::vector<Tgroup<T>> groups;
    // One flag per record position, so a record claimed by an earlier seed is neither a seed nor a
    // member again.
    std::vector<bool> taken(tree.recordCount, false);
    // Seeds are tried in record order, so which records become seeds depends on that order; the
    // tree being built the same way is what makes the comparison exact.
    for (std::uint32_t i = 0; i < tree.recordCount; ++i) {
        if (taken[i])
            continue;
        Tgroup<T> group { tree.records[i].point, {} };
        // Brute force over all records: 400 points give 160000 distance tests per call, which is
        // affordable in a test.
        for (std::uint32_t j = 0; j < tree.recordCount; ++j)
            if (!taken[j] && withinRadius(*tree.records[j].point, *group.seed, radius)) {
                taken[j] = true;
                group.members.push_back(tree.records[j].point);
            }
        // Groups are stored even when small; expectReferenceThinning filters them by m, so one
        // reference serves every minimum.
        groups.push_back(group);
    }
    return groups;
}

// Gives coloured point types a different colour per index so that a wrong source point shows up in
// the colour check; the casts wrap modulo 256, e.g. i = 300 gives r 44, g 52, b 60.
template <class T> void colourise(std::vector<T>& points)
{
    // Only types other than the plain Cpoint3 of the same coordinate type carry r, g and b, so the
    // branch is compiled only for those.
    if constexpr (!std::is_same_v<T, Cpoint3<Tcoord<T>>>)
        for (std::size_t i = 0; i < points.size(); ++i) {
            points[i].r = static_cast<unsigned char>(i);
            points[i].g = static_cast<unsigned char>(i * 7);
            points[i].b = static_cast<unsigned char>(i * 13);
        }
}

// Coordinates are compared byte for byte, so a weight of 0 must return the stored value exactly;
// 0.0 and -0.0 count as different here.
template <class T> bool sameCoordsAndColour(const T& a, const T& b)
{
    bool same = std::memcmp(&a.x, &b.x, sizeof(a.x)) == 0
        && std::memcmp(&a.y, &b.y, sizeof(a.y)) == 0 && std::memcmp(&a.z, &b.z, sizeof(a.z)) == 0;
    if constexpr (!std::is_same_v<T, Cpoint3<Tcoord<T>>>)
        same = same && a.r == b.r && a.g == b.g && a.b == b.b;
    return same;
}

// Thins a random cloud with every weight and minimum of a table and compares with the reference
// groups: w = 0 gives the seeds bit for bit, w = 1 the means, m drops the small groups.
template <class T> void expectReferenceThinning(double radius)
{
    using S = Tcoord<T>;
    auto cloud = randomCloud<T>(400, 11);
    colourise(cloud);
    TkdContext<T> context;
    context.tree.setPoints(cloud);
    // The reference comes from the same built tree, so both walk the same record order.
    const auto groups = referenceGroups(context.tree, radius);
    // Used relative to the expected value below, scaled by max(1, |expected|), so large
    // coordinates get a proportionally wider band.
    const double tolerance = std::is_same_v<S, float> ? 1e-5 : 1e-12;
    // A group is kept when it has more than m members: m = 0 keeps all, m = 1 drops single points,
    // m = 2 also drops pairs.
    for (const unsigned int m : { 0u, 1u, 2u })
        for (const double w : { 0.0, 1.0, 0.25 }) {
            SCOPED_TRACE("m " + std::to_string(m) + ", w " + std::to_string(w));
            std::vector<T> out;
            kora3D::calcThinning(out, context, m, radius, w);
            // Kept groups stay in reference order; the index-for-index comparison below needs the
            // output in the same seed order.
            std::vector<const Tgroup<T>*> kept;
            for (const auto& g : groups)
                if (g.members.size() > m)
                    kept.push_back(&g);
            // A size mismatch returns from the whole helper, skipping the remaining (m, w) pairs,
            // because the loop below would index past kept.
            ASSERT_EQ(kept.size(), out.size());
            for (std::size_t i = 0; i < out.size(); ++i) {
                const T& seed = *kept[i]->seed;
                if (w == 0) {
                    EXPECT_TRUE(sameCoordsAndColour(seed, out[i])) << i;
                    continue;
                }
                // Each member is divided by the count before summing; the expected result is (1 −
                // w)·seed + w·mean, e.g. w = 0.25, seed 2, mean 4 gives 0.75·2 + 0.25·4 = 2.5.
                double mean[3] = { 0, 0, 0 };
                for (const T* p : kept[i]->members) {
                    mean[0] += p->x / double(kept[i]->members.size());
                    mean[1] += p->y / double(kept[i]->members.size());
                    mean[2] += p->z / double(kept[i]->members.size());
                }
                const double own[3] = { seed.x, seed.y, seed.z };
                const double got[3] = { out[i].x, out[i].y, out[i].z };
                for (int a = 0; a < 3; ++a) {
                    const double expected = (1 - w) * own[a] + w * mean[a];
                    EXPECT_NEAR(expected, got[a], tolerance * std::max(1.0, std::abs(expected)));
                }
                // Overwrites the coordinates with the seed's so that only the colour is compared:
                // a moved point must still carry its seed's colour.
                T colourOnly = out[i];
                colourOnly.x = seed.x;
                colourOnly.y = seed.y;
                colourOnly.z = seed.z;
                EXPECT_TRUE(sameCoordsAndColour(seed, colourOnly)) << "colour of " << i;
            }
        }
}

} // namespace

TEST(calcThinning, EqualsTheGreedyReferenceForEveryPointType)
{
    for (const double radius : { 0.4, 1.3 }) {
        SCOPED_TRACE("radius " + std::to_string(radius));
        expectReferenceThinning<F>(radius);
        expectReferenceThinning<D>(radius);
        expectReferenceThinning<CF>(radius);
        expectReferenceThinning<CD>(radius);
    }
}

TEST(calcThinning, SeedsArePairwiseApartAndCoverEveryPoint)
{
    const auto cloud = randomCloud<D>(600, 12);
    TkdContext<D> context;
    context.tree.setPoints(cloud);
    const double radius = 0.9;
    std::vector<D> out;
    kora3D::calcThinning(out, context, 0, radius, 0.0);
    // No seed may lie within the radius of another, since such a point would have been taken into
    // the earlier seed's group.
    for (std::size_t i = 0; i < out.size(); ++i)
        for (std::size_t j = i + 1; j < out.size(); ++j)
            ASSERT_FALSE(withinRadius(out[i], out[j], radius)) << i << ", " << j;
    // Coverage: every input point lies within the radius of at least one seed.
    for (const D& p : cloud)
        EXPECT_TRUE(std::any_of(
            out.begin(), out.end(), [&](const D& seed) { return withinRadius(seed, p, radius); }));
}

TEST(calcThinning, MinimumOfOneDropsIsolatedSeeds)
{
    // With radius 0.5 the first two points form one group of two, and each far point forms a group
    // of one.
    const std::vector<F> cloud { { 0, 0, 0 }, { 0.1f, 0, 0 }, { 10, 0, 0 }, { 0, 10, 0 } };
    TkdContext<F> context;
    context.tree.setPoints(cloud);
    // m = 0 keeps all three groups, m = 1 only the pair (2 > 1), and m = 2 none.
    const struct
    {
        unsigned int m;
        std::size_t kept;
    } cases[] = { { 0, 3 }, { 1, 1 }, { 2, 0 } };
    for (const auto& c : cases) {
        std::vector<F> out;
        kora3D::calcThinning(out, context, c.m, 0.5, 0.0);
        EXPECT_EQ(c.kept, out.size()) << "m " << c.m;
    }
}

TEST(calcThinning, RadiusZeroRemovesOnlyNearDuplicates)
{
    std::vector<D> cloud;
    // Each of 40 positions appears twice, the copies 5e-7 apart in z; expecting 40 outputs with 40
    // distinct x means radius 0 still merges copies this close, while positions at least 1 apart
    // stay separate.
    for (int twice = 0; twice < 2; ++twice)
        for (int i = 0; i < 40; ++i)
            cloud.push_back(D(i, i % 3, twice * 5e-7));
    TkdContext<D> context;
    context.tree.setPoints(cloud);
    std::vector<D> out;
    kora3D::calcThinning(out, context, 0, 0.0, 0.0);
    ASSERT_EQ(40u, out.size());
    std::set<double> xs;
    for (const D& p : out)
        xs.insert(p.x);
    EXPECT_EQ(40u, xs.size());
}

TEST(calcThinning, NaNPointsAreDropped)
{
    auto cloud = randomCloud<F>(30, 13);
    // The expected 29 assumes no two of the remaining random points lie within 1e-3 of each other,
    // so only the NaN point disappears.
    cloud[7].y = std::numeric_limits<float>::quiet_NaN();
    TkdContext<F> context;
    context.tree.setPoints(cloud);
    std::vector<F> out;
    kora3D::calcThinning(out, context, 0, 1e-3, 0.0);
    EXPECT_EQ(29u, out.size());
    for (const F& p : out)
        EXPECT_FALSE(std::isnan(p.y));
}

TEST(calcThinning, AStopEmptiesTheOutputAndClearsTheMarks)
{
    const auto cloud = randomCloud<F>(50, 14);
    TkdContext<F> context;
    context.tree.setPoints(cloud);
    CprogressObject progress;
    // The run is expected to end at the 20th progress step, with the output emptied rather than
    // left partly filled.
    testProgress::TstopAt stopAt(context.stop, 20);
    progress.setHandler(&stopAt);
    context.progress = &progress;
    // Filled beforehand to show that a stop clears the output instead of leaving earlier content.
    std::vector<F> out { F(1, 2, 3) };
    kora3D::calcThinning(out, context, 0, 0.5, 0.0);
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(20, stopAt.steps);
    // All taken marks, on the records and on the root, must be cleared so the same context can be
    // thinned again.
    for (std::uint32_t i = 0; i < context.tree.recordCount; ++i)
        EXPECT_FALSE(context.tree.records[i].isTaken()) << i;
    EXPECT_FALSE(context.tree.root->isTaken());
}

TEST(calcThinning, BelowAHundredPointsTheProgressStepsOncePerRecord)
{
    const auto cloud = randomCloud<D>(64, 15);
    TkdContext<D> context;
    context.tree.setPoints(cloud);
    testProgress::TstepCounter counter;
    CprogressObject progress;
    progress.setHandler(&counter);
    context.progress = &progress;
    std::vector<D> out;
    // 64 records, under a hundred, must give exactly one progress step per record.
    kora3D::calcThinning(out, context, 0, 2.0, 1.0);
    EXPECT_EQ(64, counter.steps);
}

TEST(calcThinning, AnUnbuiltTreeLeavesTheOutputUntouched)
{
    TkdContext<D> context;
    const std::vector<D> none;
    // Unlike the stop case, an empty tree leaves the prior output, including its y of 2, in place.
    context.tree.setPoints(none);
    std::vector<D> out { D(1, 2, 3) };
    kora3D::calcThinning(out, context, 0, 1.0, 0.0);
    ASSERT_EQ(1u, out.size());
    EXPECT_EQ(2.0, out[0].y);
}

namespace {

// Six lines of 40 points, 0.1 apart along x and 0.15 apart between lines, each coordinate jittered
// by up to ±0.02; 240 points in all.
kora3D::TscanLines scanLines(unsigned seed)
{
    kora3D::TscanLines lines(6);
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> u(-0.02, 0.02);
    for (std::size_t l = 0; l < lines.size(); ++l)
        for (int i = 0; i < 40; ++i)
            lines[l].push_back(D(0.1 * i + u(random), 0.15 * l + u(random), u(random)));
    return lines;
}

// A multiset of coordinate triples compares line contents regardless of order, while still
// counting duplicates.
std::multiset<std::vector<double>> pointSet(const kora3D::TscanLines& lines)
{
    std::multiset<std::vector<double>> set;
    for (const auto& line : lines)
        for (const D& p : line)
            set.insert({ p.x, p.y, p.z });
    return set;
}

} // namespace

TEST(calcThinningNN, KeptPointsAreApartAndCoverTheRemovedOnes)
{
    const auto original = scanLines(16);
    const double radius = 0.25;
    auto lines = original;
    std::atomic<bool> stop { false };
    // The progress object may be null here.
    kora3D::calcThinningNN(stop, nullptr, lines, radius);
    std::vector<D> kept;
    std::size_t total = 0;
    for (std::size_t l = 0; l < lines.size(); ++l) {
        total += lines[l].size();
        for (const D& p : lines[l]) {
            kept.push_back(p);
            // every kept point comes from the same line
            EXPECT_NE(original[l].end(), std::find(original[l].begin(), original[l].end(), p));
        }
    }
    // With a radius of 0.25 over a spacing of about 0.1, fewer than half of the 240 points may
    // remain.
    ASSERT_LT(total, 240u / 2);
    // Separation is checked across lines too, not only within each one.
    for (std::size_t i = 0; i < kept.size(); ++i)
        for (std::size_t j = i + 1; j < kept.size(); ++j)
            ASSERT_FALSE(withinRadius(kept[i], kept[j], radius)) << i << ", " << j;
    for (const auto& line : original)
        for (const D& p : line)
            EXPECT_TRUE(std::any_of(
                kept.begin(), kept.end(), [&](const D& k) { return withinRadius(k, p, radius); }));
}

// A kept point at (1e6, 1e6, 1e6) stays: the lines are compacted by the removal flags, not by
// comparing coordinates with a marker value.
TEST(calcThinningNN, ARealPointAtAMillionInEachCoordinateIsKept)
{
    // The two points near a million lie on different lines, 1e-3 apart, so a radius of 0.1 merges
    // them across lines.
    kora3D::TscanLines lines(2);
    lines[0].push_back(D(0, 0, 0));
    lines[0].push_back(D(1e6, 1e6, 1e6));
    lines[0].push_back(D(0.01, 0, 0));
    lines[1].push_back(D(1e6, 1e6, 1e6 + 1e-3));
    lines[1].push_back(D(5, 5, 5));
    std::atomic<bool> stop { false };
    kora3D::calcThinningNN(stop, nullptr, lines, 0.1);
    // Sizes summing to 3: one of each close pair plus (5, 5, 5).
    EXPECT_EQ(2u, lines[0].size() + lines[1].size() - 1); // one of each pair and (5, 5, 5)
    const auto set = pointSet(lines);
    EXPECT_EQ(1u, set.count({ 5, 5, 5 }));
    EXPECT_EQ(1u, set.count({ 1e6, 1e6, 1e6 }) + set.count({ 1e6, 1e6, 1e6 + 1e-3 }));
    EXPECT_EQ(1u, set.count({ 0, 0, 0 }) + set.count({ 0.01, 0, 0 }));
}

TEST(calcThinningNN, RemovedPlacesAreFilledFromTheLineEnd)
{
    // Records follow the tree's order; of the two coinciding points the one kept depends on it,
    // but either way the line keeps three points, each once.
    kora3D::TscanLines lines(1);
    // The two coinciding points must collapse to one, leaving three points on the line.
    for (const D& p : { D(0, 0, 0), D(0, 0, 0), D(3, 0, 0), D(6, 0, 0) })
        lines[0].push_back(p);
    std::atomic<bool> stop { false };
    kora3D::calcThinningNN(stop, nullptr, lines, 0.5);
    ASSERT_EQ(3u, lines[0].size());
    EXPECT_EQ((std::multiset<std::vector<double>> { { 0, 0, 0 }, { 3, 0, 0 }, { 6, 0, 0 } }),
        pointSet(lines));
}

TEST(calcThinningNN, AStopLeavesTheLinesUnchanged)
{
    const auto original = scanLines(17);
    auto lines = original;
    std::atomic<bool> stop { false };
    CprogressObject progress;
    // The stop is raised at the 30th progress step.
    testProgress::TstopAt stopAt(stop, 30);
    progress.setHandler(&stopAt);
    kora3D::calcThinningNN(stop, &progress, lines, 0.25);
    EXPECT_EQ(30, stopAt.steps);
    // The lines must match the originals in count, order and coordinates.
    ASSERT_EQ(original.size(), lines.size());
    for (std::size_t l = 0; l < lines.size(); ++l)
        EXPECT_TRUE(
            std::equal(original[l].begin(), original[l].end(), lines[l].begin(), lines[l].end(),
                [](const D& a, const D& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }));
}

TEST(calcThinningNN, ANaNPointStaysAndEmptyLinesAreFine)
{
    kora3D::TscanLines lines(3);
    lines[1].push_back(D(0, 0, 0));
    // The NaN point is kept, while (0, 0, 0) and (0.05, 0, 0), 0.05 apart, merge into one point.
    lines[1].push_back(D(std::numeric_limits<double>::quiet_NaN(), 0, 0));
    lines[1].push_back(D(0.05, 0, 0));
    std::atomic<bool> stop { false };
    kora3D::calcThinningNN(stop, nullptr, lines, 0.1);
    EXPECT_TRUE(lines[0].empty());
    EXPECT_TRUE(lines[2].empty());
    ASSERT_EQ(2u, lines[1].size());
    EXPECT_EQ(1, std::count_if(lines[1].begin(), lines[1].end(), [](const D& p) {
        return std::isnan(p.x);
    }));

    // All lines empty: the call must return without throwing.
    kora3D::TscanLines none(2);
    EXPECT_NO_THROW(kora3D::calcThinningNN(stop, nullptr, none, 0.1));
}
