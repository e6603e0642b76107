/*
 * Checks that geometric<T>::outlier drops the points whose distances sit past a gap in a histogram
 * of distance magnitudes, keeping the rest in order. Each test numbers its points so the
 * survivors' x values name the indices that were kept. A table covers fixed cases, including NaN,
 * infinite and huge distances and bad widths. A seeded random run compares against a bin-by-bin
 * reference of the same rule, and further tests cover mismatched counts and the float instance.
 */
#include "geometric.h"

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include <gtest/gtest.h>

using P3 = math::Cpoint3<double>;

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// Point i is (i, 0, 0), so the survivors show which indices were removed and their order.
std::vector<P3> numbered(size_t n)
{
    std::vector<P3> points;
    for (size_t i = 0; i < n; ++i)
        points.push_back(P3(double(i), 0, 0));
    return points;
}

// Reads each survivor's x back as its index; numbered stores whole numbers, so the conversion is
// exact.
std::vector<size_t> indices(std::vector<P3> const& points)
{
    std::vector<size_t> out;
    for (P3 const& p : points)
        out.push_back(size_t(p.x));
    return out;
}

// The removal rule on a histogram built bin by bin: the reference for small data.
std::vector<size_t> reference(std::vector<double> const& d, double width)
{
    std::vector<std::vector<size_t>> bins;
    for (size_t i = 0; i < d.size(); ++i) {
        // Bins by magnitude, so a negative distance shares a bin with its absolute value: with
        // width 0.5, -1.2 falls in bin 2.
        const size_t b = size_t(std::fabs(d[i] * (1 / width)));
        if (bins.size() <= b)
            bins.resize(b + 1);
        bins[b].push_back(i);
    }
    // The running count must exceed this before an empty bin may cut: for 101 distances, 0.9·101 =
    // 90.9 truncates to 90.
    const size_t limit = size_t(0.9 * double(d.size()));
    size_t count = 0;
    // Starts past the last bin, so nothing is removed when no empty bin qualifies.
    size_t cut = bins.size();
    for (size_t b = 0; b < bins.size(); ++b) {
        // An empty bin reached while the count is still at most limit is walked past, so a late
        // group holding enough distances is never cut.
        if (bins[b].empty() && count > limit) {
            cut = b;
            break;
        }
        count += bins[b].size();
    }
    std::vector<bool> removed(d.size(), false);
    for (size_t b = cut; b < bins.size(); ++b)
        for (size_t i : bins[b])
            removed[i] = true;
    std::vector<size_t> kept;
    for (size_t i = 0; i < d.size(); ++i)
        if (!removed[i])
            kept.push_back(i);
    return kept;
}

// Indices 0 to n-1 in order, minus those listed in gone: the expected survivors.
std::vector<size_t> allBut(size_t n, std::vector<size_t> const& gone)
{
    std::vector<size_t> kept;
    for (size_t i = 0; i < n; ++i) {
        bool out = false;
        for (size_t g : gone)
            out = out || g == i;
        if (!out)
            kept.push_back(i);
    }
    return kept;
}

} // namespace

TEST(Coutlier, RemovesOnlyAGroupBeyondAGap)
{
    struct Case
    {
        const char* name;
        std::vector<double> d;
        double width;
        std::vector<size_t> kept;
    };
    std::vector<double> bulk(100, 0.1);
    std::vector<double> far = bulk;
    // This gives 101 distances with the limit at 90. Bin 0 holds 100, so empty bin 1 cuts, and bin
    // 7 (index 40) is removed.
    far.insert(far.begin() + 40, 7.5);
    std::vector<double> ten(9, 0.1);
    // Ten distances give a limit of 9, and bin 0 holds only 9, so no empty bin can cut and the 50
    // stays.
    ten.push_back(50);
    std::vector<double> spread;
    for (int i = 0; i < 100; ++i)
        spread.push_back(0.37 * i);
    std::vector<double> huge = bulk;
    huge.push_back(1e300);
    std::vector<double> nan = bulk;
    nan.insert(nan.begin() + 3, kNaN);
    std::vector<double> inf = bulk;
    inf.push_back(-kInf);
    // Too large a group above the gap: 20 of 100 distances beyond it stay.
    std::vector<double> large(80, 0.1);
    // Bin 0's 80 is not above the limit of 90, so empty bins 1 to 4 do not cut; bin 5 raises the
    // count to 100 and the walk ends with nothing cut.
    large.insert(large.end(), 20, 5.0);
    const Case cases[] = {
        { "one far distance", far, 1, allBut(101, { 40 }) },
        { "ten points", ten, 1, allBut(10, {}) },
        { "no gap", spread, 1, allBut(100, {}) },
        { "huge index", huge, 1e-300, allBut(101, { 100 }) },
        { "NaN beyond every bin", nan, 1, allBut(101, { 3 }) },
        { "infinite distance", inf, 1, allBut(101, { 100 }) },
        { "zero width", far, 0, allBut(101, {}) },
        { "negative width", far, -1, allBut(101, {}) },
        { "NaN width", far, kNaN, allBut(101, {}) },
        { "group too large", large, 1, allBut(100, {}) },
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<P3> points = numbered(c.d.size());
        math::geometric<double>::outlier(points, c.d, c.width);
        EXPECT_EQ(c.kept, indices(points));
    }
}

TEST(Coutlier, MismatchedCountsRemoveNothing)
{
    std::vector<P3> points = numbered(100);
    // With matching counts the 7.5 would be removed, so keeping all 100 points shows unequal
    // counts leave the points alone.
    std::vector<double> d(101, 0.1);
    d.back() = 7.5;
    math::geometric<double>::outlier(points, d, 1.0);
    EXPECT_EQ(100u, points.size());
}

TEST(Coutlier, MatchesTheHistogramRuleOnRandomData)
{
    std::mt19937 rng(8);
    std::uniform_int_distribution<int> size(1, 60);
    std::exponential_distribution<double> tail(0.7);
    for (int k = 0; k < 300; ++k) {
        SCOPED_TRACE(k);
        std::vector<double> d(size_t(size(rng)));
        for (double& v : d)
            v = (rng() % 2 ? 1 : -1) * tail(rng);
        std::vector<P3> points = numbered(d.size());
        math::geometric<double>::outlier(points, d, 0.5);
        EXPECT_EQ(reference(d, 0.5), indices(points));
        const size_t limit = size_t(0.9 * double(d.size()));
        // Cutting only happens once more than limit distances are counted, so the survivors always
        // outnumber limit.
        EXPECT_GT(points.size(), limit);
    }
}

TEST(Coutlier, FloatInstanceRemovesTheFarPoint)
{
    std::vector<math::Cpoint3<float>> points;
    std::vector<float> d(100, 0.1f);
    // 101 points match 101 distances after the push below, and only the last one, at 7.5, lies
    // past the gap.
    for (int i = 0; i < 101; ++i)
        points.push_back(math::Cpoint3<float>(float(i), 0, 0));
    d.push_back(7.5f);
    math::geometric<float>::outlier(points, d, 1.0f);
    ASSERT_EQ(100u, points.size());
    EXPECT_EQ(99.0f, points.back().x);
}
