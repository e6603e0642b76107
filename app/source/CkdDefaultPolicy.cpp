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

// p precedes q in the kd order along `axis`.
template <class P> bool precedes(const P& p, const P& q, int axis)
{
    return follows(q, p, axis, 0.0);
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

// The descent of searchNearest and searchNearestApprox: left children recursively, right
// children in the loop, each side only where the query lies within `search.band()` of it;
// `search.leaf(e)` judges a leaf.
template <class T, class Search> void descend(Search& search, TkdElem<T>* e, unsigned char depth)
{
    if (e->isTaken())
        return;
    for (;;) {
        if (e->isLeaf()) {
            search.leaf(e);
            return;
        }
        TkdNode<T>* node = static_cast<TkdNode<T>*>(e);
        if (bothChildrenTaken(*node)) {
            node->take();
            return;
        }
        const int a = depth % 3;
        const double s = coordAt(*node->point, a);
        const double qa = coordAt(search.q, a);
        if (s >= qa - search.band())
            descend<T>(search, node->left, static_cast<unsigned char>(depth + 1));
        if (!(qa + search.band() > s))
            return;
        e = node->right;
        depth = static_cast<unsigned char>(depth + 1);
        if (e->isTaken())
            return;
    }
}

// searchNearest: the band is the radius, which shrinks to each nearer leaf found.
template <class T, class Q> struct CnearestSearch
{
    const Q& q;
    double r;
    TkdElem<T>* best = nullptr;

    double band() const { return r; }
    void leaf(TkdElem<T>* e)
    {
        const double s2 = squaredDistance(*e->point, q);
        if (s2 <= r * r) {
            best = e;
            r = std::sqrt(s2);
        }
    }
};

// searchNearestApprox: the fixed band ε; the nearest of the leaves reached.
template <class T, class Q> struct CapproxSearch
{
    const Q& q;
    double eps;
    TkdElem<T>* best = nullptr;

    double band() const { return eps; }
    void leaf(TkdElem<T>* e)
    {
        if (!best || squaredDistance(*e->point, q) <= squaredDistance(*best->point, q))
            best = e;
    }
};

// searchRadius: every untaken leaf within r.
template <class T, class Q> struct CradiusSearch
{
    const Q& q;
    double r;
    double eps;
    std::vector<TkdElem<T>*>& result;

    void visit(TkdElem<T>* e, unsigned char depth)
    {
        if (e->isTaken())
            return;
        const double r2 = r * r;
        for (;;) {
            if (e->isLeaf()) {
                if (squaredDistance(*e->point, q) <= r2)
                    result.push_back(e);
                return;
            }
            TkdNode<T>* node = static_cast<TkdNode<T>*>(e);
            if (bothChildrenTaken(*node)) {
                node->take();
                return;
            }
            const int a = depth % 3;
            if (follows(*node->point, q, a, r + eps))
                visit(node->left, static_cast<unsigned char>(depth + 1));
            if (!follows(q, *node->point, a, r))
                return;
            e = node->right;
            depth = static_cast<unsigned char>(depth + 1);
            if (e->isTaken())
                return;
        }
    }
};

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

template <class T> void CkdDefaultPolicy<T, 3>::setPoints(const std::vector<T>& points)
{
    allocateRecords(points.size());
    for (std::uint32_t i = 0; i < recordCount; ++i) {
        records[i].flags.store(KD_LEAF, std::memory_order_relaxed);
        records[i].point = &points[i];
    }
    buildTree();
    // Without a tree the thinning and smoothing kernels would return nothing, and the caller
    // would replace the user's cloud with that.
    if (recordCount > 0 && !built)
        throwSetPoints();
}

template <class T> void CkdDefaultPolicy<T, 3>::setPoints(const TscanLines& lines)
{
    if constexpr (std::is_same_v<T, math::Cpoint3<double>>) {
        std::size_t count = 0;
        for (const auto& line : lines)
            count += line.size();
        allocateRecords(count);
        std::uint32_t i = 0;
        for (const auto& line : lines)
            for (const math::Cpoint3<double>& p : line) {
                records[i].flags.store(KD_LEAF, std::memory_order_relaxed);
                records[i].point = &p;
                ++i;
            }
        buildTree();
        if (recordCount > 0 && !built)
            throwSetPoints();
    }
}

template <class T> void CkdDefaultPolicy<T, 3>::buildTree()
{
    releaseRoot();
    progressStep = 0;
    built = false;
    leafCount = nodeCount = maxDepth = pointCount = 0;
    const std::uint32_t n = recordCount;
    if (n == 0)
        return;
    pointCount = n;
    if (progress) {
        progressStep = std::max<std::uint32_t>(1, n / 100);
        progress->initialize(100);
    }
    try {
        pool.init(n - 1);
    } catch (const CthrowBase& ex) {
        ex.getExtErrStr(true); // logs it as an Error, once
        return;
    } catch (const std::exception& ex) {
        Clog(ClogDefs::LT_ERROR, 400) << ex.what();
        return;
    } catch (...) {
        Clog(ClogDefs::LT_ERROR, 400) << "allocMem(): unbekannter Fehler!";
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
        nodeCount = 1;
        const std::uint32_t k = (n - 1) / 2;
        top->point = selectKth(0, n - 1, k, 0);
        bool failed = false;
        // Two sections on two threads of their own (not a setting that outlives the build).
#pragma omp parallel sections num_threads(2)
        {
#pragma omp section
            {
                try {
                    top->left = buildSubtree(0, k, 1);
                } catch (...) {
#pragma omp atomic write
                    failed = true;
                }
            }
#pragma omp section
            {
                try {
                    top->right = buildSubtree(k + 1, n - 1, 1);
                } catch (...) {
#pragma omp atomic write
                    failed = true;
                }
            }
        }
        if (failed || !top->left || !top->right)
            throw std::runtime_error("subtree");
        built = true;
    } catch (...) {
        Clog(ClogDefs::LT_ERROR, 400) << "buildTree(): Fehler beim Erzeugen des kd-Trees!";
        releaseRoot();
    }
}

template <class T>
TkdElem<T>* CkdDefaultPolicy<T, 3>::buildSubtree(
    std::uint32_t lo, std::uint32_t hi, unsigned char depth)
{
    if (hi > lo) {
        Tnode* node;
#pragma omp critical
        {
            node = pool.getNode();
            ++nodeCount;
        }
        if (!node)
            throw std::bad_alloc();
        const std::uint32_t k = lo + (hi - lo) / 2;
        node->point = selectKth(lo, hi, k, depth % 3);
        node->left = buildSubtree(lo, k, static_cast<unsigned char>(depth + 1));
        node->right = buildSubtree(k + 1, hi, static_cast<unsigned char>(depth + 1));
        return node;
    }
    countLeaf(depth);
    return &records[lo];
}

template <class T> void CkdDefaultPolicy<T, 3>::countLeaf(unsigned char depth)
{
    std::uint32_t leaves;
#pragma omp critical
    {
        leaves = ++leafCount;
        if (depth > maxDepth)
            maxDepth = depth;
    }
    if (progress && leaves % progressStep == 0)
        progress->increase();
}

// The median-of-three partitioning quickselect: afterwards position k holds the record that a
// full sort in kd order along `axis` would put there, none before it follows it and none after
// it precedes it. Only the point pointers move (every record carries KD_LEAF alone).
template <class T>
const T* CkdDefaultPolicy<T, 3>::selectKth(
    std::uint32_t lo, std::uint32_t hi, std::uint32_t k, int axis)
{
    Trecord* rec = records.get();
    const auto before = [&](std::uint32_t x, std::uint32_t y) {
        return precedes(*rec[x].point, *rec[y].point, axis);
    };
    const auto exchange
        = [&](std::uint32_t x, std::uint32_t y) { std::swap(rec[x].point, rec[y].point); };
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
        const T* pivot = rec[l + 1].point;
        std::uint32_t i = l + 1, j = r;
        for (;;) {
            do
                ++i;
            while (i <= hi && precedes(*rec[i].point, *pivot, axis));
            do
                --j;
            while (precedes(*pivot, *rec[j].point, axis));
            if (j < i)
                break;
            exchange(i, j);
        }
        rec[l + 1].point = rec[j].point;
        rec[j].point = pivot;
        if (j >= k)
            r = j - 1;
        if (j <= k)
            l = i;
    }
}

template <class T>
template <class Q>
const T* CkdDefaultPolicy<T, 3>::searchNearest(const Q& q, double radius)
{
    if (!built || radius < 0)
        return nullptr;
    CnearestSearch<T, Q> search { q, radius + kdEpsilon<Tcoord<T>>() };
    descend<T>(search, root, 0);
    return search.best ? search.best->point : nullptr;
}

template <class T>
template <class Q>
TkdRecord<T>* CkdDefaultPolicy<T, 3>::searchNearestApprox(const Q& q)
{
    if (!built)
        return nullptr;
    CapproxSearch<T, Q> search { q, kdEpsilon<Tcoord<T>>() };
    descend<T>(search, root, 0);
    return search.best;
}

template <class T>
template <class Q>
void CkdDefaultPolicy<T, 3>::searchRadius(const Q& q, double radius, std::vector<Trecord*>& result)
{
    result.clear();
    if (!built || radius < 0)
        return;
    const double eps = kdEpsilon<Tcoord<T>>();
    CradiusSearch<T, Q> search { q, radius + eps, eps, result };
    search.visit(root, 0);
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
