#include "CkdDefaultPolicy.h"

#include "CallocLimit.h"
#include "CglPointC.h"
#include "CprogressObject.h"
#include "CthrowKora3D.h"
#include "testClouds.h"
#include "testFiles.h"
#include "testLogTexts.h"
#include "testProgress.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <limits>
#include <omp.h>
#include <random>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include <gtest/gtest.h>

using kora3D::CkdDefaultPolicy;
using kora3D::CthrowKora3D;
using kora3D::KD_TAKEN;
using kora3D::TkdElem;
using kora3D::TkdNode;
using math::Cpoint3;

namespace {

using testClouds::makePoint;
using testClouds::randomCloud;
using testClouds::referenceD2;
using testClouds::Tcoord;

// A 5 x 5 x 5 grid of unit spacing, every point twice: many equal coordinates on every axis.
template <class P> std::vector<P> gridCloud()
{
    std::vector<P> points;
    for (int twice = 0; twice < 2; ++twice)
        for (int x = 0; x < 5; ++x)
            for (int y = 0; y < 5; ++y)
                for (int z = 0; z < 5; ++z)
                    points.push_back(makePoint<P>(x, y, z));
    return points;
}

double coordAt(const Cpoint3<double>& p, int a)
{
    return a == 0 ? p.x : (a == 1 ? p.y : p.z);
}

template <class P> Cpoint3<double> wide(const P& p)
{
    return Cpoint3<double>(p.x, p.y, p.z);
}

// p follows q in the kd order along axis a.
bool follows(const Cpoint3<double>& p, const Cpoint3<double>& q, int a)
{
    for (int i = 0; i < 3; ++i) {
        const int k = (a + i) % 3;
        if (coordAt(p, k) != coordAt(q, k))
            return coordAt(p, k) > coordAt(q, k);
    }
    return false;
}

// Walks the tree: every record exactly once as a leaf, and the split invariants.
template <class T> void expectValidTree(const CkdDefaultPolicy<T, 3>& tree)
{
    std::set<const TkdElem<T>*> leaves;
    std::uint32_t nodes = 0;
    std::function<void(const TkdElem<T>*, int, std::vector<const T*>&)> walk
        = [&](const TkdElem<T>* e, int depth, std::vector<const T*>& below) {
              if (e->isLeaf()) {
                  EXPECT_TRUE(leaves.insert(e).second) << "a record is a leaf twice";
                  below.push_back(e->point);
                  return;
              }
              ++nodes;
              const TkdNode<T>* node = static_cast<const TkdNode<T>*>(e);
              std::vector<const T*> left, right;
              walk(node->left, depth + 1, left);
              walk(node->right, depth + 1, right);
              const int a = depth % 3;
              const Cpoint3<double> s = wide(*node->point);
              EXPECT_EQ(coordAt(s, a), double(node->split()));
              // Two internal children sit side by side in the pool (when it is one block).
              if (tree.pool.blockCount() == 1 && !node->left->isLeaf() && !node->right->isLeaf()) {
                  EXPECT_EQ(static_cast<const TkdNode<T>*>(node->left) + 1,
                      static_cast<const TkdNode<T>*>(node->right));
              }
              for (const T* p : left)
                  EXPECT_FALSE(follows(wide(*p), s, a));
              for (const T* p : right)
                  EXPECT_FALSE(follows(s, wide(*p), a));
              EXPECT_NE(left.end(), std::find(left.begin(), left.end(), node->point));
              below.insert(below.end(), left.begin(), left.end());
              below.insert(below.end(), right.begin(), right.end());
          };
    std::vector<const T*> all;
    walk(tree.root, 0, all);
    EXPECT_EQ(tree.pointCount, all.size());
    EXPECT_EQ(tree.pointCount - 1, nodes);
    EXPECT_EQ(tree.pointCount - 1, tree.nodeCount);
    EXPECT_EQ(tree.pointCount, tree.leafCount);
}

// The leaf whose cell holds q: the descent to the side of each split that q lies on.
template <class T, class Q> const T* cellPoint(const CkdDefaultPolicy<T, 3>& tree, const Q& q)
{
    const TkdElem<T>* e = tree.root;
    for (int depth = 0; !e->isLeaf(); ++depth) {
        const TkdNode<T>* node = static_cast<const TkdNode<T>*>(e);
        const int a = depth % 3;
        e = coordAt(wide(q), a) <= coordAt(wide(*node->point), a) ? node->left : node->right;
    }
    return e->point;
}

// Compares every query of a tree over `points` with brute force, for queries of type Q.
template <class T, class Q> void expectQueriesMatchBruteForce(const std::vector<T>& points)
{
    CkdDefaultPolicy<T, 3> tree;
    tree.setPoints(points);
    ASSERT_TRUE(tree.built);
    expectValidTree(tree);
    const double eps = kora3D::kdEpsilon<Tcoord<T>>();
    std::vector<Q> queries = randomCloud<Q>(40, 99);
    for (int i = 0; i < 20; ++i) // queries on points of the cloud
        queries.push_back(makePoint<Q>(points[i * 7 % points.size()].x,
            points[i * 7 % points.size()].y, points[i * 7 % points.size()].z));
    for (const double radius : { 0.0, 1e-7, 0.8, 1.0, 1e3 }) {
        SCOPED_TRACE("radius " + std::to_string(radius));
        const double r2 = (radius + eps) * (radius + eps);
        std::vector<kora3D::TkdRecord<T>*> found;
        for (const Q& q : queries) {
            std::multiset<const T*> expected;
            double best = std::numeric_limits<double>::infinity();
            for (const T& p : points) {
                const double d2 = referenceD2(p, q);
                if (d2 <= r2)
                    expected.insert(&p);
                best = std::min(best, d2);
            }
            tree.searchRadius(q, radius, found);
            std::multiset<const T*> got;
            for (const auto* rec : found)
                got.insert(rec->point);
            EXPECT_EQ(expected, got);

            const T* nearest = tree.searchNearest(q, radius);
            if (best <= r2) {
                ASSERT_NE(nullptr, nearest);
                EXPECT_EQ(best, referenceD2(*nearest, q));
            } else {
                EXPECT_EQ(nullptr, nearest);
            }
        }
    }
    for (const Q& q : queries) {
        const auto* approx = tree.searchNearestApprox(q);
        ASSERT_NE(nullptr, approx);
        EXPECT_LE(referenceD2(*approx->point, q), referenceD2(*cellPoint(tree, q), q));
    }
}

// The nearest-point walk in its plain form: left before right, a side entered whenever the query
// lies within r of it on the split axis, a leaf taken when its squared distance is at most r²
// (so of equal distances the one visited last wins). No marks are taken.
template <class T, class Q> struct CplainNearest
{
    const Q& q;
    double r;
    const TkdElem<T>* best = nullptr;

    void visit(const TkdElem<T>* e, int depth)
    {
        if (e->isLeaf()) {
            const double s2 = referenceD2(*e->point, q);
            if (s2 <= r * r) {
                best = e;
                r = std::sqrt(s2);
            }
            return;
        }
        const TkdNode<T>* node = static_cast<const TkdNode<T>*>(e);
        const double s = coordAt(wide(*node->point), depth % 3), qa = coordAt(wide(q), depth % 3);
        if (s >= qa - r)
            visit(node->left, depth + 1);
        if (qa + r > s)
            visit(node->right, depth + 1);
    }
};

// A wavy sheet on a grid of 0.5 with every fifth point repeated: points tie in distance often.
template <class P> std::vector<P> sheetCloud()
{
    std::vector<P> points;
    for (int i = 0; i < 40; ++i)
        for (int j = 0; j < 40; ++j) {
            const double x = 0.5 * i, y = 0.5 * j;
            const double z = std::round(8.0 * std::sin(x / 3.0) * std::cos(y / 4.0)) / 8.0;
            points.push_back(makePoint<P>(x, y, z));
            if ((i + j) % 5 == 0)
                points.push_back(makePoint<P>(x, y, z));
        }
    return points;
}

// Switches OpenMP's dynamic adjustment off for the scope, so a team has the size it asks for.
class CfixedTeams
{
public:
    CfixedTeams()
        : m_old(omp_get_dynamic())
    {
        omp_set_dynamic(0);
    }
    ~CfixedTeams() { omp_set_dynamic(m_old); }

private:
    int m_old;
};

} // namespace

TEST(CkdDefaultPolicy, QueriesMatchBruteForceForEveryPrecisionAndCloud)
{
    using F = Cpoint3<float>;
    using D = Cpoint3<double>;
    using CF = CglPointC<float, unsigned char>;
    using CD = CglPointC<double, unsigned char>;
    {
        SCOPED_TRACE("float tree, random cloud");
        expectQueriesMatchBruteForce<F, F>(randomCloud<F>(300, 1));
        expectQueriesMatchBruteForce<F, D>(randomCloud<F>(300, 2));
    }
    {
        SCOPED_TRACE("double tree, random cloud");
        expectQueriesMatchBruteForce<D, D>(randomCloud<D>(300, 3));
        expectQueriesMatchBruteForce<D, F>(randomCloud<D>(300, 4));
    }
    {
        SCOPED_TRACE("grids with duplicates");
        expectQueriesMatchBruteForce<F, F>(gridCloud<F>());
        expectQueriesMatchBruteForce<D, CF>(gridCloud<D>());
        expectQueriesMatchBruteForce<CF, CD>(gridCloud<CF>());
        expectQueriesMatchBruteForce<CD, D>(gridCloud<CD>());
    }
}

// NaN points sort after all others on every axis and split as +∞: no query finds them, and
// they hide no other point, also when one of them is the split point of a node.
TEST(CkdDefaultPolicy, NaNPointsHideNoOtherPoint)
{
    using F = Cpoint3<float>;
    using D = Cpoint3<double>;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (const int nanCount : { 1, 7, 150 }) {
        SCOPED_TRACE(std::to_string(nanCount) + " NaN points");
        auto cloud = randomCloud<D>(300, 31);
        for (int i = 0; i < nanCount; ++i)
            cloud[(i * 37) % cloud.size()][i % 3] = nan;
        CkdDefaultPolicy<D, 3> tree;
        tree.setPoints(cloud);
        ASSERT_TRUE(tree.built);
        if (nanCount == 150)
            tree.buildBounds(); // boxes leave NaN coordinates out
        std::vector<kora3D::TkdRecord<D>*> found;
        for (const F& q : randomCloud<F>(40, 32)) {
            std::multiset<const D*> expected;
            for (const D& p : cloud)
                if (referenceD2(p, q) <= 1.5 * 1.5)
                    expected.insert(&p);
            tree.searchRadius(q, 1.5 - kora3D::kdEpsilon<double>(), found);
            std::multiset<const D*> got;
            for (const auto* rec : found)
                got.insert(rec->point);
            EXPECT_EQ(expected, got);
            const D* nearest = tree.searchNearest(q, 1.5);
            EXPECT_EQ(expected.empty(), nearest == nullptr);
            if (nearest) {
                for (const D* p : expected)
                    EXPECT_LE(referenceD2(*nearest, q), referenceD2(*p, q));
            }
        }
        for (const D& p : cloud) {
            if (std::isnan(p.x) || std::isnan(p.y) || std::isnan(p.z)) {
                EXPECT_EQ(nullptr, tree.searchNearest(p, 10.0));
            }
        }
    }
}

// With the boxes of buildBounds the search passes over subtrees that lie wholly beyond its
// radius; it must still take the very point the plain walk takes, also among points at equal
// distance.
TEST(CkdDefaultPolicy, TheNearestIsThePointThePlainWalkTakes)
{
    using F = Cpoint3<float>;
    using D = Cpoint3<double>;
    const auto check = [](const auto& cloud, const auto& queries) {
        using T = typename std::decay_t<decltype(cloud)>::value_type;
        using Q = typename std::decay_t<decltype(queries)>::value_type;
        CkdDefaultPolicy<T, 3> tree;
        tree.setPoints(cloud);
        ASSERT_TRUE(tree.built);
        const double eps = kora3D::kdEpsilon<Tcoord<T>>();
        for (const bool boxes : { false, true }) {
            if (boxes)
                tree.buildBounds();
            ASSERT_EQ(boxes, tree.hasBounds());
            for (const double radius : { 0.0, 0.3, 2.0, 1e3 })
                for (const Q& q : queries) {
                    CplainNearest<T, Q> plain { q, radius + eps };
                    plain.visit(tree.root, 0);
                    const T* expected = plain.best ? plain.best->point : nullptr;
                    ASSERT_EQ(expected, tree.searchNearest(q, radius))
                        << (boxes ? "boxes" : "no boxes") << ", radius " << radius << ", query "
                        << q.x << " " << q.y << " " << q.z;
                }
        }
        // A rebuild drops the boxes: they would describe the old order.
        tree.buildTree();
        EXPECT_FALSE(tree.hasBounds());
    };
    // Queries on the grid, on its half steps (equidistant from several points) and off it.
    std::vector<D> queries;
    for (int i = -2; i < 42; i += 3)
        for (int j = -2; j < 42; j += 5)
            for (const double lift : { 0.0, 0.25, 1.5, -3.0 })
                queries.push_back(D(0.25 * i, 0.25 * j, lift));
    std::vector<F> queriesF;
    for (const D& q : queries)
        queriesF.push_back(F(float(q.x), float(q.y), float(q.z)));
    {
        SCOPED_TRACE("float sheet");
        check(sheetCloud<F>(), queriesF);
        check(sheetCloud<F>(), queries);
    }
    {
        SCOPED_TRACE("double sheet");
        check(sheetCloud<D>(), queries);
    }
    {
        SCOPED_TRACE("grid with duplicates");
        check(gridCloud<F>(), randomCloud<F>(200, 41));
        check(gridCloud<D>(), queries);
    }
    {
        SCOPED_TRACE("random cloud");
        check(randomCloud<F>(2000, 42), randomCloud<F>(300, 43));
    }
    {
        // Coordinates that single precision does not hold: the boxes are rounded outwards.
        SCOPED_TRACE("double cloud at 1e7 with steps of 1e-3");
        std::vector<D> cloud, near;
        for (int i = 0; i < 300; ++i) {
            cloud.push_back(D(1e7 + 1e-3 * (i % 7), 1e7 + 1e-3 * (i % 11), 1e-3 * (i % 13)));
            near.push_back(D(1e7 + 1e-3 * (i % 9) + 3e-4, 1e7 + 1e-3 * (i % 5), 1e-3 * (i % 17)));
        }
        check(cloud, near);
    }
    {
        // Piles of 30 copies of a point: more equally near leaves than the search settles by
        // itself, so the walk decides between them. Also taken marks in the piles.
        SCOPED_TRACE("piles of copies");
        std::vector<F> cloud = randomCloud<F>(500, 44);
        for (int pile = 0; pile < 6; ++pile)
            for (int copy = 0; copy < 30; ++copy)
                cloud.push_back(F(2.0f * pile, 1.0f, 0.5f));
        std::vector<F> near;
        for (int pile = 0; pile < 6; ++pile)
            for (const float dx : { -0.3f, 0.0f, 0.25f, 1.0f })
                near.push_back(F(2.0f * pile + dx, 1.0f, 0.5f + 0.5f * dx));
        check(cloud, near);
    }
}

TEST(CkdDefaultPolicy, EpsilonIsOneMillionthInTheTreePrecision)
{
    EXPECT_EQ(1e-6, kora3D::kdEpsilon<double>());
    EXPECT_EQ(9.999999974752427e-07, kora3D::kdEpsilon<float>());
}

TEST(CkdDefaultPolicy, OfEqualDistancesTheLastVisitedWins)
{
    const std::vector<Cpoint3<double>> points { { 0, 0, 0 }, { 2, 0, 0 } };
    CkdDefaultPolicy<Cpoint3<double>, 3> tree;
    tree.setPoints(points);
    // The left leaf holds x = 0 and is visited first; the right one, at the same distance, wins.
    EXPECT_EQ(&points[1], tree.searchNearest(Cpoint3<double>(1, 0, 0), 5.0));
}

TEST(CkdDefaultPolicy, EmptySingleAndNegativeCases)
{
    using D = Cpoint3<double>;
    std::vector<kora3D::TkdRecord<D>*> found { nullptr };
    CkdDefaultPolicy<D, 3> empty;
    const std::vector<D> none;
    EXPECT_NO_THROW(empty.setPoints(none));
    EXPECT_FALSE(empty.built);
    EXPECT_EQ(nullptr, empty.searchNearest(D(0, 0, 0), 1e9));
    EXPECT_EQ(nullptr, empty.searchNearestApprox(D(0, 0, 0)));
    empty.searchRadius(D(0, 0, 0), 1e9, found);
    EXPECT_TRUE(found.empty());

    const std::vector<D> one { { 1, 2, 3 } };
    CkdDefaultPolicy<D, 3> single;
    single.setPoints(one);
    ASSERT_TRUE(single.built);
    EXPECT_EQ(1u, single.leafCount);
    EXPECT_EQ(&one[0], single.searchNearest(D(1, 2, 3), 0.0)); // the radius becomes ε
    EXPECT_EQ(nullptr, single.searchNearest(D(1, 2, 3), -1.0));
    single.searchRadius(D(1, 2, 3), -1.0, found);
    EXPECT_TRUE(found.empty());
    single.searchRadius(D(1, 2, 3), 0.0, found);
    EXPECT_EQ(1u, found.size());

    const std::vector<D> cloud = randomCloud<D>(50, 8);
    CkdDefaultPolicy<D, 3> tree;
    tree.setPoints(cloud);
    EXPECT_EQ(nullptr, tree.searchNearest(cloud[3], -1e-12));
    tree.searchRadius(cloud[3], -0.5, found);
    EXPECT_TRUE(found.empty());
}

TEST(CkdDefaultPolicy, TakenPointsAreSkippedUntilTheMarksAreCleared)
{
    using F = Cpoint3<float>;
    const std::vector<F> cloud = gridCloud<F>();
    CkdDefaultPolicy<F, 3> tree;
    tree.setPoints(cloud);
    std::vector<kora3D::TkdRecord<F>*> found, again;
    tree.searchRadius(F(2, 2, 2), 1.0, found);
    ASSERT_EQ(14u, found.size()); // the centre and its six neighbours, each twice
    for (auto* rec : found)
        rec->flags |= KD_TAKEN;
    tree.searchRadius(F(2, 2, 2), 1.5, again);
    for (auto* rec : again)
        EXPECT_EQ(found.end(), std::find(found.begin(), found.end(), rec));
    const F* nearest = tree.searchNearest(F(2, 2, 2), 0.5);
    EXPECT_EQ(nullptr, nearest);

    for (std::uint32_t i = 0; i < tree.recordCount; ++i)
        tree.records[i].flags |= KD_TAKEN;
    EXPECT_EQ(nullptr, tree.searchNearest(F(0, 0, 0), 100.0));
    EXPECT_EQ(nullptr, tree.searchNearestApprox(F(4, 4, 4)));
    // Each query that finds both children of a node taken marks the node: marks climb one
    // level per whole-tree query until the root is taken.
    for (std::uint32_t k = 0; k <= tree.maxDepth; ++k) {
        tree.searchRadius(F(1, 1, 1), 100.0, again);
        EXPECT_TRUE(again.empty());
    }
    EXPECT_TRUE(tree.root->isTaken());

    tree.clearMarks();
    tree.searchRadius(F(2, 2, 2), 100.0, again);
    EXPECT_EQ(cloud.size(), again.size());
    EXPECT_FALSE(tree.root->isTaken());
}

TEST(CkdDefaultPolicy, BelowAHundredPointsTheBuildStepsOncePerLeaf)
{
    testProgress::TstepCounter counter;
    CprogressObject progress;
    progress.setHandler(&counter);
    const auto cloud = randomCloud<Cpoint3<double>>(57, 5);
    CkdDefaultPolicy<Cpoint3<double>, 3> tree;
    tree.progress = &progress;
    tree.setPoints(cloud);
    EXPECT_EQ(57, counter.steps);
    EXPECT_EQ(1u, tree.progressStep);
}

// Both halves of the tree count their leaves towards one progress: one step per progressStep
// leaves of the whole build, also where a step spans the two halves.
TEST(CkdDefaultPolicy, TheBuildStepsOncePerProgressStepOfLeaves)
{
    const struct
    {
        int points;
        int steps;
    } cases[] = { { 2, 2 }, { 100, 100 }, { 101, 101 }, { 999, 111 }, { 1234, 102 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.points) + " points");
        testProgress::TstepCounter counter;
        CprogressObject progress;
        progress.setHandler(&counter);
        const auto cloud = randomCloud<Cpoint3<float>>(c.points, 21);
        CkdDefaultPolicy<Cpoint3<float>, 3> tree;
        tree.progress = &progress;
        tree.setPoints(cloud);
        EXPECT_EQ(c.steps, counter.steps);
    }
}

// A cancel given before the tree is built: nothing is allocated, counted or logged, and the
// records of an earlier cloud are let go.
TEST(CkdDefaultPolicy, ABuildWhoseAbortFlagIsSetAtTheStartDoesNothing)
{
    using D = Cpoint3<double>;
    const auto cloud = randomCloud<D>(500, 3);
    std::atomic<bool> abort { false };
    testProgress::TstepCounter counter;
    CprogressObject progress;
    progress.setHandler(&counter);
    CkdDefaultPolicy<D, 3> tree;
    tree.setPoints(cloud);
    ASSERT_TRUE(tree.built);
    tree.abort = &abort;
    tree.progress = &progress;
    abort = true;
    TlogRecorder log;
    EXPECT_NO_THROW(tree.buildTree());
    EXPECT_FALSE(tree.built);
    EXPECT_EQ(nullptr, tree.root);
    EXPECT_EQ(nullptr, tree.searchNearest(cloud[0], 1.0));
    EXPECT_NO_THROW(tree.setPoints(cloud));
    EXPECT_FALSE(tree.built);
    EXPECT_EQ(0u, tree.recordCount);
    EXPECT_EQ(0u, tree.pointCount);

    kora3D::TscanLines lines(1);
    lines[0].push_back(D(1, 2, 3));
    EXPECT_NO_THROW(tree.setPoints(lines));
    EXPECT_FALSE(tree.built);
    EXPECT_EQ(0, counter.steps);
    EXPECT_EQ(0.0f, progress.getProgress()); // never initialised
    EXPECT_TRUE(log.entries.empty()); // not even the pool's "MemMan working for"
}

// A cancel during the build used to be lost: the build ran to its end. It now stops at the next
// node or partition round of each build thread, so at most one more progress step is counted,
// and leaves no tree, no Error and no exception.
TEST(CkdDefaultPolicy, ACancelDuringTheBuildStopsItWithoutAnError)
{
    using F = Cpoint3<float>;
    const auto cloud = randomCloud<F>(100000, 4);
    for (const int at : { 1, 50 }) {
        SCOPED_TRACE("cancel at step " + std::to_string(at));
        std::atomic<bool> abort { false };
        testProgress::TstopAt stopper(abort, at);
        CprogressObject progress;
        progress.setHandler(&stopper);
        CkdDefaultPolicy<F, 3> tree;
        tree.abort = &abort;
        tree.progress = &progress;
        TlogRecorder log;
        EXPECT_NO_THROW(tree.setPoints(cloud));
        EXPECT_FALSE(tree.built);
        EXPECT_EQ(nullptr, tree.root);
        EXPECT_EQ(0u, tree.leafCount);
        EXPECT_LE(stopper.steps, at + 1); // 1000 leaves a step
        EXPECT_TRUE(testLog::texts(log, ClogDefs::LT_ERROR).empty());
        EXPECT_EQ(nullptr, tree.searchNearest(cloud[5], 1.0));

        // The same tree builds in full once the flag is down again.
        abort = false;
        tree.progress = nullptr;
        tree.setPoints(cloud);
        ASSERT_TRUE(tree.built);
        expectValidTree(tree);
        EXPECT_EQ(&cloud[5], tree.searchNearest(cloud[5], 0.0));
    }
    {
        SCOPED_TRACE("cancel as the pool is sized");
        std::atomic<bool> abort { false };
        CkdDefaultPolicy<F, 3> tree;
        tree.abort = &abort;
        TlogRecorder log;
        log.onMessage = [&abort](const Clog* message) {
            if (message->text().rfind("MemMan working for", 0) == 0)
                abort = true;
        };
        EXPECT_NO_THROW(tree.setPoints(cloud));
        EXPECT_FALSE(tree.built);
        EXPECT_EQ(0u, tree.pool.blockCount()); // zeroing its nodes stopped, nothing kept
        EXPECT_TRUE(testLog::texts(log, ClogDefs::LT_ERROR).empty());
    }
}

TEST(CkdDefaultPolicy, APoolThatFitsOnlyInHalvesStillBuilds)
{
    using D = Cpoint3<double>;
    const auto cloud = randomCloud<D>(1001, 6);
    TlogRecorder log;
    CkdDefaultPolicy<D, 3> tree;
    {
        // The records pass; the pool of 1000 nodes is refused, 500 are not.
        const kora3D::CallocLimit::Cscope limit(500 * sizeof(TkdNode<D>), 1);
        tree.setPoints(cloud);
    }
    ASSERT_TRUE(tree.built);
    EXPECT_EQ(2u, tree.pool.blockCount());
    const auto warnings = testLog::texts(log, ClogDefs::LT_WARNING);
    ASSERT_EQ(1u, warnings.size());
    EXPECT_EQ(0u, warnings[0].rfind("MemMan active: 1000 elements. compensating std::error: ", 0));
    EXPECT_TRUE(testLog::logged(log, ClogDefs::LT_INFO, "MemMan working for 1000 elements"));
    expectValidTree(tree);
    EXPECT_EQ(&cloud[17], tree.searchNearest(cloud[17], 0.0));
}

// Each half of the build takes its nodes from its own range of the pool; the ranges cross the
// boundaries of a pool of many blocks.
TEST(CkdDefaultPolicy, APoolOfManyBlocksGivesTheSameTree)
{
    using F = Cpoint3<float>;
    const auto cloud = randomCloud<F>(1001, 7);
    CkdDefaultPolicy<F, 3> whole;
    whole.setPoints(cloud);
    const struct
    {
        std::size_t limitNodes;
        std::size_t blocks;
    } cases[] = { { 500, 2 }, { 250, 5 }, { 70, 20 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.limitNodes) + " nodes at most per block");
        TlogRecorder log;
        CkdDefaultPolicy<F, 3> tree;
        {
            const kora3D::CallocLimit::Cscope limit(c.limitNodes * sizeof(TkdNode<F>), 1);
            tree.setPoints(cloud);
        }
        ASSERT_TRUE(tree.built);
        EXPECT_EQ(c.blocks, tree.pool.blockCount());
        expectValidTree(tree);
        EXPECT_EQ(whole.maxDepth, tree.maxDepth);
        for (std::uint32_t i = 0; i < tree.recordCount; ++i)
            ASSERT_EQ(whole.records[i].point, tree.records[i].point) << "record " << i;
    }
}

// The build as it is defined, one step after the other over an array of point pointers: the
// median-of-three partitioning quickselect in kd order at every node (NaN counts as above every
// number), the left half over lo..k, the right over k + 1..hi.
template <class T> class CreferenceBuild
{
public:
    explicit CreferenceBuild(const std::vector<T>& points)
    {
        for (const T& p : points)
            order.push_back(&p);
        const std::uint32_t n = static_cast<std::uint32_t>(order.size());
        if (n < 2)
            return;
        const std::uint32_t k = (n - 1) / 2;
        select(0, n - 1, k, 0);
        build(0, k, 1);
        build(k + 1, n - 1, 1);
    }
    std::vector<const T*> order;

private:
    static int compare(double a, double b)
    {
        if (a < b)
            return -1;
        if (b < a)
            return 1;
        const bool aNaN = a != a, bNaN = b != b;
        return aNaN == bNaN ? 0 : (aNaN ? 1 : -1);
    }
    static bool precedes(const T* p, const T* q, int axis)
    {
        for (int i = 0; i < 3; ++i) {
            const int a = (axis + i) % 3;
            if (const int c = compare(coordAt(wide(*p), a), coordAt(wide(*q), a)))
                return c < 0;
        }
        return false;
    }
    void build(std::uint32_t lo, std::uint32_t hi, int depth)
    {
        if (hi <= lo)
            return;
        const std::uint32_t k = lo + (hi - lo) / 2;
        select(lo, hi, k, depth % 3);
        build(lo, k, depth + 1);
        build(k + 1, hi, depth + 1);
    }
    void select(std::uint32_t lo, std::uint32_t hi, std::uint32_t k, int axis)
    {
        auto& v = order;
        const auto before
            = [&](std::uint32_t x, std::uint32_t y) { return precedes(v[x], v[y], axis); };
        std::uint32_t l = lo, r = hi;
        for (;;) {
            if (r <= l + 1) {
                if (r == l + 1 && before(r, l))
                    std::swap(v[l], v[r]);
                return;
            }
            const std::uint32_t m = (l + r) / 2;
            std::swap(v[m], v[l + 1]);
            if (before(r, l))
                std::swap(v[l], v[r]);
            if (before(r, l + 1))
                std::swap(v[l + 1], v[r]);
            if (before(l + 1, l))
                std::swap(v[l], v[l + 1]);
            const T* pivot = v[l + 1];
            std::uint32_t i = l + 1, j = r;
            for (;;) {
                do
                    ++i;
                while (i <= hi && precedes(v[i], pivot, axis));
                do
                    --j;
                while (precedes(pivot, v[j], axis));
                if (j < i)
                    break;
                std::swap(v[i], v[j]);
            }
            v[l + 1] = v[j];
            v[j] = pivot;
            if (j >= k)
                r = j - 1;
            if (j <= k)
                l = i;
        }
    }
};

// Which of equal points each record holds is part of the result: a search returns the one its
// walk visits last, and thinning keeps the first as the seed.
TEST(CkdDefaultPolicy, TheBuildLeavesEveryRecordWhereTheQuickselectPutsIt)
{
    const auto check = [](const auto& cloud) {
        using T = typename std::decay_t<decltype(cloud)>::value_type;
        CkdDefaultPolicy<T, 3> tree;
        // An abort flag that stays down changes nothing.
        const std::atomic<bool> never { false };
        tree.abort = &never;
        tree.setPoints(cloud);
        const CreferenceBuild<T> reference(cloud);
        ASSERT_EQ(reference.order.size(), tree.recordCount);
        for (std::uint32_t i = 0; i < tree.recordCount; ++i)
            ASSERT_EQ(reference.order[i], tree.records[i].point) << "record " << i;
    };
    // Coordinates from a few values, so that many points are equal on one axis or on all three;
    // some NaN coordinates; sizes around the small ranges and large enough for long partitions.
    std::mt19937 random(11);
    for (const int n : { 2, 3, 7, 17, 100, 4000, 30000 }) {
        SCOPED_TRACE(std::to_string(n) + " points");
        std::vector<Cpoint3<float>> floats;
        std::vector<Cpoint3<double>> doubles;
        for (int i = 0; i < n; ++i) {
            const auto value = [&] {
                const unsigned v = random() % 23;
                return v == 22 ? std::numeric_limits<double>::quiet_NaN() : 0.5 * (v % 11);
            };
            const double x = value(), y = value(), z = random() % 3 == 0 ? 1.0 : value();
            floats.push_back(Cpoint3<float>(float(x), float(y), float(z)));
            doubles.push_back(Cpoint3<double>(x + 1e-9 * (i % 3), y, z));
        }
        check(floats);
        check(doubles);
        check(randomCloud<Cpoint3<float>>(n, 12));
    }
}

TEST(CkdDefaultPolicy, APoolThatNeverFitsFailsSetPoints)
{
    using D = Cpoint3<double>;
    const auto cloud = randomCloud<D>(20, 6);
    TlogRecorder log;
    CkdDefaultPolicy<D, 3> tree;
    {
        const kora3D::CallocLimit::Cscope limit(0, 1);
        testFiles::expectThrow<CthrowKora3D>(
            [&] { tree.setPoints(cloud); }, CthrowKora3D::ERR_MEMORY_ALLOC, "setPoints");
    }
    EXPECT_FALSE(tree.built);
    EXPECT_TRUE(testLog::logged(
        log, ClogDefs::LT_ERROR, "MemMan: nicht genuegend Speicher allokierbar!\n"));
    EXPECT_EQ(nullptr, tree.searchNearest(cloud[0], 1.0));

    // Records that cannot be allocated at all.
    const kora3D::CallocLimit::Cscope limit(0);
    testFiles::expectThrow<CthrowKora3D>(
        [&] { tree.setPoints(cloud); }, CthrowKora3D::ERR_MEMORY_ALLOC, "setPoints");
}

TEST(CkdDefaultPolicy, EightThreadsQueryingAtOnceAgreeWithOne)
{
    using F = Cpoint3<float>;
    const auto cloud = randomCloud<F>(3000, 12);
    const auto queries = randomCloud<Cpoint3<double>>(2000, 13);
    CkdDefaultPolicy<F, 3> tree;
    tree.setPoints(cloud);
    std::vector<const F*> serial(queries.size()), parallel(queries.size());
    std::vector<std::size_t> serialCount(queries.size()), parallelCount(queries.size());
    std::vector<kora3D::TkdRecord<F>*> found;
    for (std::size_t i = 0; i < queries.size(); ++i) {
        serial[i] = tree.searchNearest(queries[i], 0.7);
        tree.searchRadius(queries[i], 0.7, found);
        serialCount[i] = found.size();
    }
    const CfixedTeams fixed;
    const std::ptrdiff_t n = static_cast<std::ptrdiff_t>(queries.size());
#pragma omp parallel num_threads(8)
    {
        std::vector<kora3D::TkdRecord<F>*> mine;
#pragma omp for schedule(dynamic, 1)
        for (std::ptrdiff_t i = 0; i < n; ++i) {
            parallel[i] = tree.searchNearest(queries[i], 0.7);
            tree.searchRadius(queries[i], 0.7, mine);
            parallelCount[i] = mine.size();
        }
    }
    EXPECT_EQ(serial, parallel);
    EXPECT_EQ(serialCount, parallelCount);
}

TEST(CkdDefaultPolicy, ScanLinesGiveOneRecordPerPointOfEveryLine)
{
    using D = Cpoint3<double>;
    kora3D::TscanLines lines(3);
    lines[0].push_back(D(0, 0, 0));
    lines[2].push_back(D(5, 0, 0));
    lines[2].push_back(D(9, 9, 9));
    CkdDefaultPolicy<D, 3> tree;
    tree.setPoints(lines);
    ASSERT_TRUE(tree.built);
    EXPECT_EQ(3u, tree.pointCount);
    EXPECT_EQ(&lines[2][1], tree.searchNearest(D(8, 8, 8), 10.0));
    EXPECT_EQ(&lines[0][0], tree.searchNearest(D(1, 0, 0), 1.5));
}
