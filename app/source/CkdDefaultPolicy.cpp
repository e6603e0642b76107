#include "CkdDefaultPolicy.h"

#include "CallocLimit.h"
#include "Clog.h"
#include "CprogressObject.h"
#include "CthrowKora3D.h"
#include "minBoundingBox.h"
#include "pointTypes.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <functional>
#include <limits>
#include <new>
#include <omp.h>
#include <stdexcept>
#include <type_traits>
#include <utility>

namespace kora3D {

namespace {

template <class P> double coordAt(const P& p, int axis)
{
    return axis == 0 ? double(p.x) : (axis == 1 ? double(p.y) : double(p.z));
}

// Whether p follows q in the kd order along `axis` when `offset` is added to every coordinate
// of p: the first coordinate of axis, axis + 1, axis + 2 (mod 3) that differs decides.
template <class P, class Q> bool follows(const P& p, const Q& q, int axis, double offset)
{
    for (int i = 0; i < 3; ++i) {
        const int a = (axis + i) % 3;
        const double pa = coordAt(p, a) + offset, qa = coordAt(q, a);
        if (pa != qa)
            return pa > qa;
    }
    return false;
}

// The squared distance in the tree precision S: each difference (formed in the wider of the two
// coordinate types), square and partial sum is stored in S.
template <class T, class Q> double squaredDistance(const T& p, const Q& q)
{
    using S = std::remove_cv_t<decltype(p.x)>;
    using W = std::common_type_t<S, std::remove_cv_t<decltype(q.x)>>;
    const S dx = static_cast<S>(static_cast<W>(p.x) - static_cast<W>(q.x));
    const S dy = static_cast<S>(static_cast<W>(p.y) - static_cast<W>(q.y));
    const S dz = static_cast<S>(static_cast<W>(p.z) - static_cast<W>(q.z));
    const S xx = dx * dx;
    const S yy = dy * dy;
    const S zz = dz * dz;
    const S xy = xx + yy;
    const S sum = xy + zz;
    return static_cast<double>(sum);
}

template <class T> bool bothChildrenTaken(const TkdNode<T>& node)
{
    return node.left->isTaken() && node.right->isTaken();
}

inline int nextAxis(int a)
{
    return a == 2 ? 0 : a + 1;
}

// The query's coordinates in double, as every comparison with a split takes them.
template <class Q> struct TqueryCoords
{
    explicit TqueryCoords(const Q& q)
        : c { double(q.x), double(q.y), double(q.z) }
    {
    }
    double c[3];
};

// The descent of searchNearest and searchNearestApprox: left children recursively, right
// children in the loop, each side only where the query lies within `search.band()` of it;
// `search.leaf(e)` judges a leaf. `a` is the axis of e's depth. A node whose box of points lies
// farther from the query than `search.reachesBox` allows is not entered: none of its leaves
// could be taken by `search.leaf`, so the leaves that are judged and their order stay those of
// the plain band test.
template <class T, class Search> void descend(Search& search, TkdElem<T>* e, int a)
{
    if (e->isTaken())
        return;
    for (;;) {
        if (e->isLeaf()) {
            search.leaf(e);
            return;
        }
        TkdNode<T>* node = static_cast<TkdNode<T>*>(e);
        if (!search.reachesBox(*node))
            return;
        if (bothChildrenTaken(*node)) {
            node->take();
            return;
        }
        const double s = node->split();
        const double qa = search.qc.c[a];
        a = nextAxis(a);
        if (s >= qa - search.band())
            descend<T>(search, node->left, a);
        if (!(qa + search.band() > s))
            return;
        e = node->right;
        if (e->isTaken())
            return;
    }
}

// searchNearest: the band is the radius, which shrinks to each nearer leaf found.
// Where the boxes of a tree's internal nodes are: node i of the pool's block has nodes[i], the
// root has *root. No boxes when `nodes` is null.
template <class T> struct TboxTable
{
    const TkdBounds* nodes = nullptr;
    const TkdNode<T>* base = nullptr;
    const TkdElem<T>* rootNode = nullptr;
    const TkdBounds* root = nullptr;

    /// The squared distance of `q` from the box of the points below `node` (tables only).
    double distance2(const TkdNode<T>& node, const double q[3]) const
    {
        const TkdBounds& b = &node == rootNode ? *root : nodes[&node - base];
        double d2 = 0.0;
        for (int k = 0; k < 3; ++k) {
            const double v = q[k], lo = b.low[k], hi = b.high[k];
            const double g = v < lo ? lo - v : (v > hi ? v - hi : 0.0);
            d2 += g * g;
        }
        return d2;
    }
};

template <class T, class Q> struct CnearestSearch
{
    const Q& q;
    TqueryCoords<Q> qc;
    double r;
    TboxTable<T> boxes;
    TkdElem<T>* best = nullptr;

    double band() const { return r; }
    /// Whether the box of the points below `node` (when the tree keeps boxes) may hold a leaf
    /// that `leaf` would take, that is one with a squared distance of at most r². The leaf's
    /// squared distance is rounded in the tree precision (relative error below 1e-6 in single
    /// precision, and squares below 1e-38 may vanish): only a box beyond r² by more than that is
    /// left out.
    bool reachesBox(const TkdNode<T>& node) const
    {
        return !boxes.nodes || !(boxes.distance2(node, qc.c) > (r * r + 1e-30) * (1.0 + 1e-5));
    }
    void leaf(TkdElem<T>* e)
    {
        const double s2 = squaredDistance(static_cast<TkdRecord<T>*>(e)->xyz(), q);
        if (s2 <= r * r) {
            best = e;
            r = std::sqrt(s2);
        }
    }
};

// Subtrees of at most this many records are read as a range of the record array: the leaves
// of the subtree over records lo..hi are records lo..hi, side by side in the walk's order.
constexpr std::uint32_t kRangeRecords = 8;

// Calls `judge(record)` for every untaken record lo..hi, the leaves below `e`. When all of them
// are taken, the node `e` is marked taken, as the walk would have found (a record's own mark is
// left to the callers).
template <class T, class F>
void judgeRange(TkdElem<T>* e, TkdRecord<T>* records, std::uint32_t lo, std::uint32_t hi, F judge)
{
    bool anyFree = false;
    for (std::uint32_t i = lo; i <= hi; ++i) {
        TkdRecord<T>* rec = &records[i];
        if (rec->isTaken())
            continue;
        anyFree = true;
        judge(rec);
    }
    if (!anyFree && !e->isLeaf())
        e->take();
}

// The first pass of searchNearest. It takes the side of each split that holds the query first
// and enters the other side only where its cell (the region the splits on the way bound) comes
// within reach, so the nearest leaf is met early and the rest of the tree is cut off; a subtree
// of a few records is read straight from the record array, where its leaves lie side by side.
// It finds the smallest squared distance of the untaken leaves within r and tells whether
// another leaf comes close to it. When none does, the left-before-right walk ends at that same
// leaf, provided it reaches it: every leaf it takes before it is farther and replaced, and none
// after it comes within the shrunken radius. When one does, `settleCloseLeaves` works out which
// of the near-equal leaves the walk takes, and where it cannot be sure the caller runs the walk.
//
// The subtree of records lo..hi has its split at k = lo + (hi − lo) / 2 and its halves over
// lo..k and k + 1..hi, so a descent knows the records below every node it passes.
template <class T, class Q> struct CnearFirstSearch
{
    /// Relative widening of a distance that covers the rounding of a squared distance in single
    /// precision (about 1e-7) many times over.
    static constexpr double kTie = 1e-5;
    static constexpr double kReach = 2e-5;

    const Q& q;
    TqueryCoords<Q> qc;
    double r; ///< radius + ε
    double slack; ///< absolute rounding of the split tests near the query
    TkdRecord<T>* records;
    TboxTable<T> boxes;
    TkdRecord<T>* best = nullptr;
    double best2 = std::numeric_limits<double>::infinity();
    double second2 = std::numeric_limits<double>::infinity();
    /// The leaves that came close to the nearest found so far, for settling near-equal ones.
    struct Tcandidate
    {
        std::uint32_t index;
        double d2;
    };
    static constexpr int kCandidates = 16;
    Tcandidate candidates[kCandidates];
    int candidateCount = 0;
    bool candidatesLost = false;
    double reach2 = 0; ///< cells farther than this (squared) hold no leaf of interest
    double off[3] = { 0, 0, 0 }; ///< the query's offsets from the current cell

    CnearFirstSearch(const Q& query, double radius, TkdRecord<T>* recs, const TboxTable<T>& table)
        : q(query)
        , qc(query)
        , r(radius)
        , records(recs)
        , boxes(table)
    {
        const double size = std::fabs(qc.c[0]) + std::fabs(qc.c[1]) + std::fabs(qc.c[2]);
        slack = size * 1e-14 + 1e-18;
        setReach(r);
    }
    void setReach(double d)
    {
        const double reach = d * (1.0 + kReach) + 2 * slack;
        reach2 = reach * reach;
    }
    /// The distance below which another leaf counts as close to the nearest.
    double tieDistance() const { return std::sqrt(best2) * (1.0 + kTie) + slack; }
    bool anotherClose() const
    {
        const double t = tieDistance();
        return second2 <= t * t;
    }

    bool reachesBox(const TkdNode<T>& node) const
    {
        return !boxes.nodes || boxes.distance2(node, qc.c) <= reach2;
    }
    void leaf(TkdRecord<T>* e)
    {
        const double s2 = squaredDistance(e->xyz(), q);
        if (!(s2 <= r * r))
            return;
        if (s2 < best2 || !best) {
            second2 = best2;
            best2 = s2;
            best = e;
            setReach(std::min(r, std::sqrt(s2)));
        } else if (s2 < second2) {
            second2 = s2;
        }
        const double t = tieDistance();
        if (s2 <= t * t)
            keepCandidate(static_cast<std::uint32_t>(e - records), s2);
    }
    void keepCandidate(std::uint32_t index, double d2)
    {
        if (candidateCount == kCandidates) {
            // Drop those the nearer leaves found since have moved out of reach.
            const double t = tieDistance();
            int kept = 0;
            for (int i = 0; i < candidateCount; ++i)
                if (candidates[i].d2 <= t * t)
                    candidates[kept++] = candidates[i];
            candidateCount = kept;
            if (candidateCount == kCandidates) {
                candidatesLost = true;
                return;
            }
        }
        candidates[candidateCount++] = { index, d2 };
    }
    /// `cell2` is the squared distance of the query from e's cell; e holds records lo..hi.
    void visit(TkdElem<T>* e, int a, double cell2, std::uint32_t lo, std::uint32_t hi)
    {
        if (e->isTaken())
            return;
        if (hi - lo < kRangeRecords) {
            judgeRange(e, records, lo, hi, [this](TkdRecord<T>* rec) { leaf(rec); });
            return;
        }
        TkdNode<T>* node = static_cast<TkdNode<T>*>(e);
        if (!reachesBox(*node))
            return;
        if (bothChildrenTaken(*node)) {
            node->take();
            return;
        }
        const std::uint32_t k = lo + (hi - lo) / 2;
        const double d = qc.c[a] - double(node->split());
        const int b = nextAxis(a);
        if (d <= 0)
            visit(node->left, b, cell2, lo, k);
        else
            visit(node->right, b, cell2, k + 1, hi);
        const double old = off[a];
        const double farCell2 = cell2 - old * old + d * d;
        if (!(farCell2 <= reach2))
            return;
        off[a] = d;
        if (d <= 0)
            visit(node->right, b, farCell2, k + 1, hi);
        else
            visit(node->left, b, farCell2, lo, k);
        off[a] = old;
    }
    /// Whether the left-before-right walk with radius r passes every split on the way to
    /// record `index` of `count`: the same tests in the same arithmetic.
    bool walkReaches(TkdElem<T>* root, std::uint32_t index, std::uint32_t count) const
    {
        TkdElem<T>* e = root;
        std::uint32_t lo = 0, hi = count - 1;
        int a = 0;
        while (!e->isLeaf()) {
            const TkdNode<T>* node = static_cast<const TkdNode<T>*>(e);
            const std::uint32_t k = lo + (hi - lo) / 2;
            const double s = node->split(), qa = qc.c[a];
            if (index <= k) {
                if (!(s >= qa - r))
                    return false;
                e = node->left;
                hi = k;
            } else {
                if (!(qa + r > s))
                    return false;
                e = node->right;
                lo = k + 1;
            }
            a = nextAxis(a);
        }
        return true;
    }
    /// The leaf the left-before-right walk (started with radius r) ends at, worked out from the
    /// close leaves alone; null when that cannot be told for certain (the caller then runs the
    /// walk). The walk visits the leaves in record order and takes each one it reaches whose
    /// squared distance is at most its radius squared, the radius then becoming that leaf's
    /// distance. The leaves that are not close never lower the radius below the closeness bound,
    /// so the radius with which the walk decides on a split is known exactly once it has taken a
    /// close leaf, and lies between that bound and r before: a test that passes at the bound and
    /// fails at r would depend on the far leaves, and is left to the walk.
    TkdRecord<T>* settleCloseLeaves(TkdElem<T>* root, std::uint32_t count) const
    {
        if (candidatesLost)
            return nullptr;
        const double tie = tieDistance();
        Tcandidate close[kCandidates];
        int n = 0;
        for (int i = 0; i < candidateCount; ++i)
            if (candidates[i].d2 <= tie * tie)
                close[n++] = candidates[i];
        std::sort(close, close + n,
            [](const Tcandidate& x, const Tcandidate& y) { return x.index < y.index; });
        // Below `low` the radius of the walk cannot have fallen before it took a close leaf.
        const double low = std::min(r, tie * (1.0 - 1e-12));
        // The close leaves the walk takes, in its order, with the radius each leaves behind.
        struct Ttaken
        {
            std::uint32_t index;
            double radius; ///< the walk's radius once it has taken this leaf
        };
        Ttaken taken[kCandidates];
        int takenCount = 0;
        for (int c = 0; c < n; ++c) {
            const std::uint32_t index = close[c].index;
            // Whether the walk passes a split on the way, deciding with the radius left by the
            // leaves before `childLo`: 1 passes, 0 fails, -1 cannot be told.
            const auto test = [&](auto passes, std::uint32_t childLo) -> int {
                for (int t = takenCount - 1; t >= 0; --t)
                    if (taken[t].index < childLo)
                        return passes(taken[t].radius) ? 1 : 0;
                if (passes(low))
                    return 1;
                return passes(r) ? -1 : 0;
            };
            TkdElem<T>* e = root;
            std::uint32_t lo = 0, hi = count - 1;
            int a = 0;
            int reached = 1;
            while (reached == 1 && !e->isLeaf()) {
                const TkdNode<T>* node = static_cast<const TkdNode<T>*>(e);
                const std::uint32_t k = lo + (hi - lo) / 2;
                const double s = node->split(), qa = qc.c[a];
                if (index <= k) {
                    reached = test([&](double rr) { return s >= qa - rr; }, lo);
                    e = node->left;
                    hi = k;
                } else {
                    reached = test([&](double rr) { return qa + rr > s; }, k + 1);
                    e = node->right;
                    lo = k + 1;
                }
                a = nextAxis(a);
            }
            if (reached < 0)
                return nullptr;
            if (reached == 0)
                continue;
            const double d2 = close[c].d2;
            int takes;
            if (takenCount > 0) {
                const double rr = taken[takenCount - 1].radius;
                takes = d2 <= rr * rr ? 1 : 0;
            } else {
                takes = d2 <= low * low ? 1 : (d2 <= r * r ? -1 : 0);
            }
            if (takes < 0)
                return nullptr;
            if (takes)
                taken[takenCount++] = { index, std::sqrt(d2) };
        }
        return takenCount > 0 ? &records[taken[takenCount - 1].index] : nullptr;
    }
};

// searchNearestApprox: the fixed band ε; the nearest of the leaves reached (the best's squared
// distance is kept, it is the same value computed anew). Every cell within the band is reached.
template <class T, class Q> struct CapproxSearch
{
    const Q& q;
    TqueryCoords<Q> qc;
    double eps;
    TkdElem<T>* best = nullptr;
    double bestD2 = 0;

    double band() const { return eps; }
    bool reachesBox(const TkdNode<T>&) const { return true; }
    void leaf(TkdElem<T>* e)
    {
        const double d2 = squaredDistance(static_cast<TkdRecord<T>*>(e)->xyz(), q);
        if (!best || d2 <= bestD2) {
            best = e;
            bestD2 = d2;
        }
    }
};

// searchRadius: every untaken leaf within r, in record order (the order of the left-before-right
// walk). The tests against a split compare the split's coordinate first and fall back to the
// following axes only when the values are equal. A subtree of a few records is read straight
// from the record array, where its leaves lie side by side in that same order; each of them is
// judged by its distance alone, as a comparison with every point would judge it.
template <class T, class Q> struct CradiusSearch
{
    const Q& q;
    TqueryCoords<Q> qc;
    double r;
    double eps;
    TkdRecord<T>* records;
    std::vector<TkdRecord<T>*>& result;

    /// e holds records lo..hi.
    void visit(TkdElem<T>* e, int a, std::uint32_t lo, std::uint32_t hi)
    {
        if (e->isTaken())
            return;
        const double r2 = r * r;
        for (;;) {
            if (hi - lo < kRangeRecords) {
                judgeRange(e, records, lo, hi, [&](TkdRecord<T>* rec) {
                    if (squaredDistance(rec->xyz(), q) <= r2)
                        result.push_back(rec);
                });
                return;
            }
            TkdNode<T>* node = static_cast<TkdNode<T>*>(e);
            if (bothChildrenTaken(*node)) {
                node->take();
                return;
            }
            const std::uint32_t k = lo + (hi - lo) / 2;
            const double s = node->split(), qa = qc.c[a];
            const double sOff = s + (r + eps), qOff = qa + r;
            const bool left = sOff != qa ? sOff > qa : follows(*node->point, q, a, r + eps);
            const bool right = qOff != s ? qOff > s : follows(q, *node->point, a, r);
            a = nextAxis(a);
            if (left)
                visit(node->left, a, lo, k);
            if (!right)
                return;
            e = node->right;
            lo = k + 1;
            if (e->isTaken())
                return;
        }
    }
};

// Coordinate A of p, in the point's own type.
template <int A, class P> auto coord(const P& p)
{
    if constexpr (A == 0)
        return p.x;
    else if constexpr (A == 1)
        return p.y;
    else
        return p.z;
}

// -1, 0 or 1 as a is below, equal to or above b; NaN counts as above every number and equal to
// itself, so that the order stays a strict weak order when a cloud holds NaN points.
template <class S> int compareCoord(S a, S b)
{
    if (a < b)
        return -1;
    if (b < a)
        return 1;
    const bool aNaN = a != a, bNaN = b != b;
    return aNaN == bNaN ? 0 : (aNaN ? 1 : -1);
}

// p precedes q in the kd order along axis A; the coordinates compare in their own type, which
// gives the same order as comparing them widened to double. NaN coordinates come last.
template <int A, class T> [[gnu::noinline]] bool precedesOnTie(const T& p, const T& q)
{
    constexpr int B = (A + 1) % 3, C = (A + 2) % 3;
    if (const int c = compareCoord(coord<A>(p), coord<A>(q)))
        return c < 0;
    if (const int c = compareCoord(coord<B>(p), coord<B>(q)))
        return c < 0;
    return compareCoord(coord<C>(p), coord<C>(q)) < 0;
}
// Two numbers that differ on axis A decide at once; equal values and NaN take the full order.
template <int A, class T> [[gnu::always_inline]] inline bool precedesOn(const T& p, const T& q)
{
    const auto a = coord<A>(p), b = coord<A>(q);
    if (a < b)
        return true;
    if (b < a)
        return false;
    return precedesOnTie<A>(p, q);
}

// The split value a node keeps: the split point's coordinate, or +∞ when it is NaN. The NaN
// points follow all others, so every number lies on the left of such a split, and a descent
// that compares with +∞ still reaches them (the right side holds NaN coordinates only, which no
// query finds).
template <class T> TkdCoord<T> splitValue(const T& p, int axis)
{
    const TkdCoord<T> v = axis == 0 ? p.x : (axis == 1 ? p.y : p.z);
    return v != v ? std::numeric_limits<TkdCoord<T>>::infinity() : v;
}

// A coordinate (not NaN) rounded to single precision towards -∞ (`down`) or +∞, so that the
// rounded box still holds the point.
template <class S> float outward(S v, bool down)
{
    if constexpr (std::is_same_v<S, float>) {
        return v;
    } else {
        constexpr float inf = std::numeric_limits<float>::infinity();
        constexpr double big = std::numeric_limits<float>::max();
        if (v > big)
            return down ? std::numeric_limits<float>::max() : inf;
        if (v < -big)
            return down ? -inf : -std::numeric_limits<float>::max();
        float f = static_cast<float>(v);
        if (down && double(f) > v)
            f = std::nextafter(f, -inf);
        else if (!down && double(f) < v)
            f = std::nextafter(f, inf);
        return f;
    }
}

// Widens `box` by `other`.
inline void widen(TkdBounds& box, const TkdBounds& other)
{
    for (int k = 0; k < 3; ++k) {
        if (other.low[k] < box.low[k])
            box.low[k] = other.low[k];
        if (other.high[k] > box.high[k])
            box.high[k] = other.high[k];
    }
}

// Thrown inside a build that sees its abort flag set; buildTree catches it and leaves the tree
// unbuilt without a message. A cancelled run is no failure.
struct TbuildAborted
{
};

// Leaves the build when the run was cancelled. The flag is only read here (relaxed: it carries
// no data), between pieces of a few hundred records of work at most.
inline void stopIfAborted(const std::atomic<bool>* abort)
{
    if (abort && abort->load(std::memory_order_relaxed))
        throw TbuildAborted();
}

// Whether the partition's scans stop at p: the scan up from the left stops at a record that does
// not precede the pivot (`up`), the scan down from the right at one the pivot does not precede.
// Two numbers that differ decide without a branch to mispredict; equal values and NaN take the
// full order.
template <int A, class C> inline bool stopsScan(const C& p, const C& pivot, bool up)
{
    const auto v = coord<A>(p), w = coord<A>(pivot);
    const bool below = v < w, above = w < v;
    if (!(below | above)) [[unlikely]]
        return up ? !precedesOnTie<A>(p, pivot) : !precedesOnTie<A>(pivot, p);
    return up ? !below : !above;
}

// The long stretches of the partition of records lo..hi around `pivot`, done in blocks. Both
// scans of the partition stop at records on the wrong side and the two are exchanged, the k-th
// stop of the upward scan with the k-th stop of the downward one, until the scans cross. While
// the stretch between them is long, the stops of a block of each scan are found first (the
// records there have not moved yet), then exchanged in that same pairing; `i` and `j` are left at
// the last pair exchanged, where the plain scans continue, so the records end up exactly where
// the plain scans put them. A partition of the top level scans every record, so the abort flag
// is read once per round (at most 2 * kBlock records).
template <int A, std::uint32_t kBlock, class T>
void partitionBlocks(TkdRecord<T>* rec, const TkdXYZ<TkdCoord<T>>& pivot, std::uint32_t& i,
    std::uint32_t& j, const std::atomic<bool>* abort)
{
    std::uint8_t upStops[kBlock], downStops[kBlock];
    std::uint32_t upCount = 0, upUsed = 0, downCount = 0, downUsed = 0;
    std::uint32_t upBase = 0, downBase = 0;
    std::uint32_t upFront = i, downFront = j; // the records the scans have looked at end here
    while (downFront - upFront > 2 * kBlock + 1) {
        stopIfAborted(abort);
        if (upUsed == upCount) {
            upBase = upFront + 1;
            upCount = upUsed = 0;
            for (std::uint32_t t = 0; t < kBlock; ++t) {
                upStops[upCount] = static_cast<std::uint8_t>(t);
                upCount += stopsScan<A>(rec[upBase + t].xyz(), pivot, true);
            }
            upFront += kBlock;
        }
        if (downUsed == downCount) {
            downBase = downFront - 1;
            downCount = downUsed = 0;
            for (std::uint32_t t = 0; t < kBlock; ++t) {
                downStops[downCount] = static_cast<std::uint8_t>(t);
                downCount += stopsScan<A>(rec[downBase - t].xyz(), pivot, false);
            }
            downFront -= kBlock;
        }
        const std::uint32_t pairs = std::min(upCount - upUsed, downCount - downUsed);
        for (std::uint32_t t = 0; t < pairs; ++t)
            rec[upBase + upStops[upUsed + t]].swapPoint(rec[downBase - downStops[downUsed + t]]);
        if (pairs > 0) {
            i = upBase + upStops[upUsed + pairs - 1];
            j = downBase - downStops[downUsed + pairs - 1];
            upUsed += pairs;
            downUsed += pairs;
        }
    }
}

// The median-of-three partitioning quickselect over the records lo..hi along axis A:
// afterwards position k holds the record that a full sort in kd order would put there, none
// before it follows it and none after it precedes it. Only the point pointers move (every record
// carries KD_LEAF alone). Throws `TbuildAborted` when `abort` is seen set.
template <int A, class T>
const T* selectKthOn(TkdRecord<T>* rec, std::uint32_t lo, std::uint32_t hi, std::uint32_t k,
    const std::atomic<bool>* abort)
{
    const auto before = [&](std::uint32_t x, std::uint32_t y) {
        return precedesOn<A>(rec[x].xyz(), rec[y].xyz());
    };
    const auto exchange = [&](std::uint32_t x, std::uint32_t y) { rec[x].swapPoint(rec[y]); };
    std::uint32_t l = lo, r = hi;
    for (;;) {
        if (r <= l + 1) {
            if (r == l + 1 && before(r, l))
                exchange(l, r);
            return rec[k].point;
        }
        const std::uint32_t m = l + (r - l) / 2;
        exchange(m, l + 1);
        if (before(r, l))
            exchange(l, r);
        if (before(r, l + 1))
            exchange(l + 1, r);
        if (before(l + 1, l))
            exchange(l, l + 1);
        const auto pivot = rec[l + 1].xyz();
        const T* pivotPtr = rec[l + 1].point;
        std::uint32_t i = l + 1, j = r;
        // Long blocks while the stretch is long, then short ones; the plain scans finish.
        partitionBlocks<A, 64>(rec, pivot, i, j, abort);
        partitionBlocks<A, 12>(rec, pivot, i, j, abort);
        for (;;) {
            do
                ++i;
            while (i <= hi && precedesOn<A>(rec[i].xyz(), pivot));
            do
                --j;
            while (precedesOn<A>(pivot, rec[j].xyz()));
            if (j < i)
                break;
            exchange(i, j);
        }
        rec[l + 1].setPoint(rec[j].point, rec[j].xyz());
        rec[j].setPoint(pivotPtr, pivot);
        if (j >= k)
            r = j - 1;
        if (j <= k)
            l = i;
    }
}

// Records filled between two looks at the abort flag: filling touches fresh memory, which can be
// slow on a busy machine (a second for 6M records).
constexpr std::uint32_t kFillCheck = 4096;

// Logs a failure of the build as far as memory allows: making the line needs memory, which may be
// just what ran out, and the caller must still see the build's own error.
template <class F> void logFailure(F&& write) noexcept
{
    try {
        write();
    } catch (...) {
    }
}

[[noreturn]] void throwSetPoints()
{
    CORE_THROW(CthrowKora3D(CthrowKora3D::ERR_MEMORY_ALLOC, std::c_empty) << "setPoints");
}

} // namespace

template <class T> CkdDefaultPolicy<T, 3>::~CkdDefaultPolicy()
{
    releaseRoot();
}

template <class T> void CkdDefaultPolicy<T, 3>::releaseRoot()
{
    if (root && !root->isLeaf())
        delete static_cast<Tnode*>(root);
    root = nullptr;
}

template <class T> void CkdDefaultPolicy<T, 3>::allocateRecords(std::size_t count)
{
    releaseRoot();
    built = false;
    records.reset();
    recordCount = 0;
    // Counts are 32-bit: a larger set cannot be held.
    if (count > std::numeric_limits<std::uint32_t>::max()
        || !CallocLimit::allows(count * sizeof(Trecord)))
        throwSetPoints();
    try {
        records.reset(new Trecord[count]);
    } catch (const CthrowBase&) {
        throwSetPoints();
    } catch (const std::bad_alloc&) {
        throwSetPoints();
    }
    recordCount = static_cast<std::uint32_t>(count);
}

template <class T> void CkdDefaultPolicy<T, 3>::clear()
{
    releaseRoot();
    built = false;
    records.reset();
    recordCount = 0;
    buildTree(); // resets the counts of the last build
}

template <class T> void CkdDefaultPolicy<T, 3>::setPoints(const std::vector<T>& points)
{
    // A cancelled run spends nothing on records it will not use.
    if (aborting()) {
        clear();
        return;
    }
    allocateRecords(points.size());
    for (std::uint32_t i = 0; i < recordCount; ++i) {
        if (i % kFillCheck == 0 && aborting()) {
            clear();
            return;
        }
        records[i].flags.store(KD_LEAF, std::memory_order_relaxed);
        records[i].setPoint(&points[i]);
    }
    buildTree();
    // Without a tree the thinning and smoothing kernels would return nothing, and the caller
    // would replace the user's cloud with that. A cancelled build is not such a failure: the
    // caller sees its own flag set and does not run the kernel.
    throwIfUnbuilt();
}

template <class T> void CkdDefaultPolicy<T, 3>::setPoints(const TscanLines& lines)
{
    if constexpr (std::is_same_v<T, math::Cpoint3<double>>) {
        if (aborting()) {
            clear();
            return;
        }
        std::size_t count = 0;
        for (const auto& line : lines)
            count += line.size();
        allocateRecords(count);
        std::uint32_t i = 0;
        for (const auto& line : lines)
            for (const math::Cpoint3<double>& p : line) {
                if (i % kFillCheck == 0 && aborting()) {
                    clear();
                    return;
                }
                records[i].flags.store(KD_LEAF, std::memory_order_relaxed);
                records[i].setPoint(&p);
                ++i;
            }
        buildTree();
        throwIfUnbuilt();
    }
}

template <class T> void CkdDefaultPolicy<T, 3>::throwIfUnbuilt()
{
    if (recordCount == 0 || built || stopped)
        return;
    // The records go first: when memory ran out, the error needs a little of it.
    records.reset();
    recordCount = 0;
    throwSetPoints();
}

// What one of the two build sections keeps to itself: its range of the pool and its counts,
// which are added up when both have finished. Progress steps count the leaves of both sections
// together, in batches of `progressStep`.
template <class T> struct CkdDefaultPolicy<T, 3>::TbuildState
{
    typename CkdMemMan<T>::Tcursor nodes;
    std::atomic<std::uint32_t>* progressLeaves;
    std::uint32_t nodeCount = 0;
    std::uint32_t leafCount = 0;
    std::uint32_t maxDepth = 0;
    std::uint32_t pending = 0; ///< leaves not yet added to *progressLeaves
};

template <class T> void CkdDefaultPolicy<T, 3>::buildTree()
{
    releaseRoot();
    bounds.reset();
    boundsBase = nullptr;
    progressStep = 0;
    built = false;
    stopped = false;
    leafCount = nodeCount = maxDepth = pointCount = 0;
    const std::uint32_t n = recordCount;
    if (n == 0)
        return;
    if (aborting()) {
        stopped = true;
        return;
    }
    pointCount = n;
    if (progress) {
        progressStep = std::max<std::uint32_t>(1, n / 100);
        progress->initialize(100);
    }
    try {
        pool.init(n - 1, abort);
    } catch (const CthrowBase& ex) {
        logFailure([&] { ex.getExtErrStr(true); }); // logs it as an Error, once
        return;
    } catch (const std::exception& ex) {
        logFailure([&] { Clog(ClogDefs::LT_ERROR, 400) << ex.what(); });
        return;
    } catch (...) {
        logFailure([] { Clog(ClogDefs::LT_ERROR, 400) << "allocMem(): unbekannter Fehler!"; });
        return;
    }
    // Sizing the pool takes a while for a large cloud.
    if (aborting()) {
        stopped = true;
        pointCount = 0;
        return;
    }
    if (n == 1) {
        root = &records[0];
        leafCount = 1;
        built = true;
        return;
    }
    try {
        Tnode* top = new Tnode();
        root = top;
        const std::uint32_t k = (n - 1) / 2;
        top->point = selectKth(0, n - 1, k, 0);
        top->setSplit(splitValue(*top->point, 0));
        // The two children of a node sit side by side in the pool, so that a descent that
        // reads both children's flags finds them together. A subtree over m >= 2 records holds
        // m - 2 nodes below its own: the left half (records 0..k) takes the pool's nodes after
        // the root's children, the right half those after the left half's, so that neither
        // section waits for the other.
        std::atomic<std::uint32_t> progressLeaves { 0 };
        TbuildState top2 { pool.cursorAt(0), &progressLeaves };
        Tnode* leftNode = takeNode(top2, 0, k);
        Tnode* rightNode = takeNode(top2, k + 1, n - 1);
        const std::uint32_t leftBelow = k >= 1 ? k - 1 : 0;
        TbuildState halves[2] = { { pool.cursorAt(top2.nodeCount), &progressLeaves },
            { pool.cursorAt(top2.nodeCount + leftBelow), &progressLeaves } };
        bool failed = false;
        bool halted = false;
        // Two sections on two threads of their own (not a setting that outlives the build).
#pragma omp parallel sections num_threads(2)
        {
#pragma omp section
            {
                try {
                    top->left = buildSubtree(halves[0], leftNode, 0, k, 1);
                    flushProgress(halves[0]);
                } catch (const TbuildAborted&) {
#pragma omp atomic write
                    halted = true;
                } catch (...) {
#pragma omp atomic write
                    failed = true;
                }
            }
#pragma omp section
            {
                try {
                    top->right = buildSubtree(halves[1], rightNode, k + 1, n - 1, 1);
                    flushProgress(halves[1]);
                } catch (const TbuildAborted&) {
#pragma omp atomic write
                    halted = true;
                } catch (...) {
#pragma omp atomic write
                    failed = true;
                }
            }
        }
        nodeCount = 1 + top2.nodeCount + halves[0].nodeCount + halves[1].nodeCount;
        leafCount = halves[0].leafCount + halves[1].leafCount;
        maxDepth = std::max(halves[0].maxDepth, halves[1].maxDepth);
        // A failure of one half is reported even when the other half saw the cancel.
        if (!failed && halted)
            throw TbuildAborted();
        if (failed || !top->left || !top->right)
            throw std::runtime_error("subtree");
        built = true;
    } catch (const TbuildAborted&) {
        releaseRoot();
        stopped = true;
        leafCount = nodeCount = maxDepth = pointCount = 0;
    } catch (...) {
        releaseRoot();
        logFailure([] {
            Clog(ClogDefs::LT_ERROR, 400) << "buildTree(): Fehler beim Erzeugen des kd-Trees!";
        });
    }
}

template <class T>
TkdNode<T>* CkdDefaultPolicy<T, 3>::takeNode(TbuildState& state, std::uint32_t lo, std::uint32_t hi)
{
    if (hi == lo)
        return nullptr;
    Tnode* node = state.nodes.next();
    if (!node)
        throw std::bad_alloc();
    ++state.nodeCount;
    return node;
}

template <class T>
TkdElem<T>* CkdDefaultPolicy<T, 3>::buildSubtree(
    TbuildState& state, Tnode* node, std::uint32_t lo, std::uint32_t hi, unsigned char depth)
{
    if (!node) {
        countLeaf(state, depth);
        return &records[lo];
    }
    stopIfAborted(abort);
    const int axis = depth % 3;
    const std::uint32_t k = lo + (hi - lo) / 2;
    node->point = selectKth(lo, hi, k, axis);
    node->setSplit(splitValue(*node->point, axis));
    Tnode* left = takeNode(state, lo, k);
    Tnode* right = takeNode(state, k + 1, hi);
    const auto next = static_cast<unsigned char>(depth + 1);
    node->left = buildSubtree(state, left, lo, k, next);
    node->right = buildSubtree(state, right, k + 1, hi, next);
    return node;
}

template <class T> void CkdDefaultPolicy<T, 3>::countLeaf(TbuildState& state, unsigned char depth)
{
    ++state.leafCount;
    if (depth > state.maxDepth)
        state.maxDepth = depth;
    if (progress && ++state.pending == progressStep)
        flushProgress(state);
}

// Adds the section's pending leaves to the shared count and advances the progress once for
// every multiple of progressStep that the count passed.
template <class T> void CkdDefaultPolicy<T, 3>::flushProgress(TbuildState& state)
{
    if (!progress || state.pending == 0)
        return;
    const std::uint32_t before
        = state.progressLeaves->fetch_add(state.pending, std::memory_order_relaxed);
    const std::uint32_t after = before + state.pending;
    state.pending = 0;
    for (std::uint32_t steps = after / progressStep - before / progressStep; steps > 0; --steps)
        progress->increase();
}

template <class T>
const T* CkdDefaultPolicy<T, 3>::selectKth(
    std::uint32_t lo, std::uint32_t hi, std::uint32_t k, int axis)
{
    switch (axis) {
    case 0:
        return selectKthOn<0>(records.get(), lo, hi, k, abort);
    case 1:
        return selectKthOn<1>(records.get(), lo, hi, k, abort);
    default:
        return selectKthOn<2>(records.get(), lo, hi, k, abort);
    }
}

template <class T>
template <class Q>
const T* CkdDefaultPolicy<T, 3>::searchNearest(const Q& q, double radius)
{
    if (!built || radius < 0)
        return nullptr;
    const TboxTable<T> boxes { bounds.get(), boundsBase, root, &rootBounds };
    const double r = radius + kdEpsilon<Tcoord<T>>();
    CnearFirstSearch<T, Q> first(q, r, records.get(), boxes);
    // A query with a NaN coordinate is on neither side of any split: nothing is found.
    if (!(first.slack == first.slack))
        return nullptr;
    first.visit(root, 0, 0.0, 0, recordCount - 1);
    if (!first.best)
        return nullptr;
    // Near the full radius the walk may still miss the nearest leaf; it is certain to take it
    // when its tests pass on the way there.
    const double tie = first.tieDistance();
    if (!first.anotherClose()
        && (tie < r
            || first.walkReaches(
                root, static_cast<std::uint32_t>(first.best - records.get()), recordCount)))
        return first.best->point;
    if (const TkdRecord<T>* settled = first.settleCloseLeaves(root, recordCount))
        return settled->point;
    // Too many close leaves, or a split whose test the far leaves decide: the walk itself.
    CnearestSearch<T, Q> search { q, TqueryCoords<Q>(q), r, boxes };
    descend<T>(search, root, 0);
    return search.best ? search.best->point : nullptr;
}

template <class T>
template <class Q>
TkdRecord<T>* CkdDefaultPolicy<T, 3>::searchNearestApprox(const Q& q)
{
    if (!built)
        return nullptr;
    CapproxSearch<T, Q> search { q, TqueryCoords<Q>(q), kdEpsilon<Tcoord<T>>() };
    descend<T>(search, root, 0);
    return static_cast<Trecord*>(search.best);
}

template <class T>
template <class Q>
void CkdDefaultPolicy<T, 3>::searchRadius(const Q& q, double radius, std::vector<Trecord*>& result)
{
    result.clear();
    if (!built || radius < 0)
        return;
    const double eps = kdEpsilon<Tcoord<T>>();
    CradiusSearch<T, Q> search { q, TqueryCoords<Q>(q), radius + eps, eps, records.get(), result };
    search.visit(root, 0, 0, recordCount - 1);
}

template <class T> void CkdDefaultPolicy<T, 3>::buildBounds()
{
    bounds.reset();
    boundsBase = nullptr;
    // A tree of one point has no node; a pool of several blocks has no single index of a node.
    if (!built || root->isLeaf() || pool.blockCount() != 1)
        return;
    const Tnode* base = pool.cursorAt(0).next();
    const std::size_t count = nodeCount; // the pool holds n - 1 nodes, the build uses n - 2
    if (!base || count == 0)
        return;
    std::unique_ptr<TkdBounds[]> table;
    try {
        if (!CallocLimit::allows(count * sizeof(TkdBounds)))
            return;
        table.reset(new TkdBounds[count]);
    } catch (const CthrowBase&) {
        return; // the searches do without
    } catch (const std::bad_alloc&) {
        return;
    }
    // The box of an element, written for every node on the way (children first). A cancel is
    // looked for every few thousand leaves; the searches then do without boxes.
    std::uint32_t leaves = 0;
    const std::function<TkdBounds(const TkdElem<T>*)> boxOf = [&](const TkdElem<T>* e) {
        if (e->isLeaf()) {
            if (++leaves % 4096 == 0)
                stopIfAborted(abort);
            const T& p = *e->point;
            const TkdCoord<T> c[3] = { p.x, p.y, p.z };
            TkdBounds box;
            for (int k = 0; k < 3; ++k) {
                // A NaN coordinate gives an empty range, which every other range covers.
                const bool number = c[k] == c[k];
                box.low[k] = number ? outward(c[k], true) : std::numeric_limits<float>::infinity();
                box.high[k]
                    = number ? outward(c[k], false) : -std::numeric_limits<float>::infinity();
            }
            return box;
        }
        const Tnode* node = static_cast<const Tnode*>(e);
        TkdBounds box = boxOf(node->left);
        widen(box, boxOf(node->right));
        (node == root ? rootBounds : table[node - base]) = box;
        return box;
    };
    try {
        boxOf(root);
    } catch (const TbuildAborted&) {
        return;
    }
    bounds = std::move(table);
    boundsBase = base;
}

template <class T> void CkdDefaultPolicy<T, 3>::clearMarks()
{
    const std::ptrdiff_t n = recordCount;
    Trecord* rec = records.get();
#pragma omp parallel for schedule(static)
    for (std::ptrdiff_t i = 0; i < n; ++i)
        rec[i].flags.fetch_and(static_cast<unsigned char>(~KD_TAKEN), std::memory_order_relaxed);
    pool.forEachNode([](Tnode& node) {
        node.flags.fetch_and(static_cast<unsigned char>(~KD_TAKEN), std::memory_order_relaxed);
    });
    if (root)
        root->flags.fetch_and(static_cast<unsigned char>(~KD_TAKEN), std::memory_order_relaxed);
}

template <class T>
TkdContext<T>::TkdContext()
    : threads(omp_get_num_procs())
{
    tree.abort = &stop;
}

#define KORA3D_KD_QUERIES(T, Q)                                                                    \
    template const T* CkdDefaultPolicy<T, 3>::searchNearest(const Q&, double);                     \
    template TkdRecord<T>* CkdDefaultPolicy<T, 3>::searchNearestApprox(const Q&);                  \
    template void CkdDefaultPolicy<T, 3>::searchRadius(                                            \
        const Q&, double, std::vector<TkdRecord<T>*>&);
#define KORA3D_KD(T)                                                                               \
    template class CkdDefaultPolicy<T, 3>;                                                         \
    template struct TkdContext<T>;                                                                 \
    KORA3D_KD_QUERIES(T, TpointF)                                                                  \
    KORA3D_KD_QUERIES(T, TpointD)                                                                  \
    KORA3D_KD_QUERIES(T, TpointCF)                                                                 \
    KORA3D_KD_QUERIES(T, TpointCD)
KORA3D_FOR_EACH_POINT_TYPE(KORA3D_KD)
#undef KORA3D_KD
#undef KORA3D_KD_QUERIES

} // namespace kora3D
