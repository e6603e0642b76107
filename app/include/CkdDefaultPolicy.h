#pragma once

// The three-dimensional kd-tree of the point-cloud algorithms. It holds pointers into the
// caller's points (which must stay in place and unchanged while the tree is used), keeps one
// leaf record per point (the pointer and a copy of the coordinates) in an array sorted around
// medians, and takes its internal nodes from its own pool. Leaves can be marked as taken; queries then skip them, and a query that finds
// both children of a node taken marks the node, so exhausted subtrees are pruned.

#include "CkdMemMan.h"
#include "scanLines.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

class CprogressObject;

namespace kora3D {

/// The search slack ε of a tree of coordinate type S: 1e-6 in S (for float trees the
/// single-precision value of 1e-6, 9.999999974752427e-07).
template <class S> constexpr double kdEpsilon()
{
    return static_cast<double>(static_cast<S>(1e-6));
}

template <class T, int D> class CkdDefaultPolicy;

/// The bounding box of the points below an internal node, in single precision rounded outwards:
/// every number coordinate of those points lies within it (NaN coordinates are left out; an axis
/// without a number has low +∞ and high −∞).
struct TkdBounds
{
    float low[3]; ///< smallest x, y, z
    float high[3]; ///< largest x, y, z
};

/// The kd-tree over points of type T (`math::Cpoint3<float|double>`,
/// `CglPointC<float|double, unsigned char>`); only x, y, z are read. Its coordinate type is the
/// tree precision: squared distances are formed in it, radii and comparisons in double. Query
/// points may be of any of the four point types.
///
/// Depth d splits along axis d mod 3. The kd order along axis a compares coordinate a, then
/// (a + 1) mod 3, then (a + 2) mod 3, in double. After a build of n ≥ 2 points there are n − 1
/// internal nodes; every point of a node's left subtree does not follow its split point in the
/// kd order, every point of its right subtree does not precede it; the split point's own record
/// lies in the left subtree.
///
/// Queries may run concurrently on a built tree; their only write is the taken mark of internal
/// nodes (atomic). Callers mark leaves (`KD_TAKEN` on records a query returned) and call
/// `clearMarks` only while no query runs. Building is not thread-safe.
template <class T> class CkdDefaultPolicy<T, 3>
{
public:
    using Trecord = TkdRecord<T>;
    using Tnode = TkdNode<T>;

    /// An empty tree: no records, no root, not built, no progress object.
    CkdDefaultPolicy() = default;
    /// Releases the record array, the pool and the root.
    ~CkdDefaultPolicy();
    CkdDefaultPolicy(const CkdDefaultPolicy&) = delete;
    CkdDefaultPolicy& operator=(const CkdDefaultPolicy&) = delete;

    /// One record per point (record i at point i), then `buildTree`. Throws `CthrowKora3D`
    /// `ERR_MEMORY_ALLOC` with the parameter "setPoints" when the records cannot be allocated
    /// (also for 2^32 points or more) or when the build failed for a non-empty set (the failure
    /// is logged first, as far as memory allows, and the records are released); an empty set gives an unbuilt tree without an exception. A build that
    /// stopped at `abort` is no failure: the tree stays unbuilt, nothing is thrown or logged.
    /// With `abort` already set the old tree and records are released and nothing else is done.
    void setPoints(const std::vector<T>& points);
    /// The tree points into the cloud, so a cloud that is gone after the call is refused.
    void setPoints(std::vector<T>&& points) = delete;
    /// The same over every point of every scan line, lines in order (only for
    /// `math::Cpoint3<double>` trees).
    void setPoints(const TscanLines& lines);

    /// Builds the tree over the current records (reordering them) and sets `built`. Failures are
    /// logged as Errors and leave the tree unbuilt: a pool that cannot be allocated even in
    /// blocks of one node, or any other failure ("buildTree(): Fehler beim Erzeugen des
    /// kd-Trees!"). With a progress object: `initialize(100)`, then one step per
    /// max(1, n / 100) leaves. When `abort` is set at the start nothing is built (no progress,
    /// no pool); when it becomes set during the build, the build stops within a few thousand
    /// records of further work per build thread and leaves the tree unbuilt without a message
    /// (the records may be partly reordered).
    void buildTree();

    /// The nearest untaken point within `radius` (+ ε) of `q`, or null (also for an unbuilt tree
    /// and a negative radius). Among points at equal distance the one visited last in the
    /// left-before-right walk wins: the answer is always the one that walk gives, though the
    /// search itself takes the query's side of each split first.
    template <class Q> const T* searchNearest(const Q& q, double radius);
    /// The nearest untaken leaf of the cells that the descent towards `q` reaches when it takes a
    /// child only where `q` lies within ε of its side of the split; null when none.
    template <class Q> Trecord* searchNearestApprox(const Q& q);
    /// Clears `result`, then appends every untaken record within `radius` (+ ε) of `q`. An
    /// unbuilt tree and a negative radius give an empty list.
    template <class Q> void searchRadius(const Q& q, double radius, std::vector<Trecord*>& result);

    /// Clears the taken marks of every record and every internal node.
    void clearMarks();

    /// Computes the bounding box of the points below every internal node (24 bytes per node, kept
    /// until the next build); `searchNearest` then passes over every subtree whose box lies
    /// beyond its radius. Its result stays the same. Worth it for a tree that answers many
    /// nearest-point queries (ICP), above all over scanned surfaces, where the cells of the splits
    /// reach far beyond the points. Call it while no query runs. Without a built tree, with a pool
    /// of several blocks, without memory for the boxes or when `abort` becomes set, the searches
    /// do without them.
    void buildBounds();
    /// Whether the searches use boxes from `buildBounds`.
    bool hasBounds() const { return bounds != nullptr; }

    CkdMemMan<T> pool; ///< supplier of the internal nodes below the root
    TkdElem<T>* root = nullptr; ///< the root element; null while the tree is empty
    std::unique_ptr<Trecord[]> records; ///< one record per point, reordered by the build
    std::uint32_t recordCount = 0; ///< the number of records
    std::uint32_t nodeCount = 0; ///< internal nodes of the last build, the root included
    std::uint32_t maxDepth = 0; ///< the largest depth of a leaf in the last build
    std::uint32_t pointCount = 0; ///< points of the last build
    bool built = false; ///< true once a build has completed
    std::uint32_t leafCount = 0; ///< leaves reached by the last build
    CprogressObject* progress = nullptr; ///< optional, not owned; set before `setPoints`
    /// Optional, not owned; set before `setPoints` or `buildTree`. While it reads true a build
    /// stops early (or does not start) and leaves the tree unbuilt: the run was cancelled.
    const std::atomic<bool>* abort = nullptr;
    std::uint32_t progressStep = 0; ///< leaves per progress step

private:
    struct TbuildState;

    std::unique_ptr<TkdBounds[]> bounds; ///< box of the pool's node i, or null
    const Tnode* boundsBase = nullptr; ///< the pool's first node
    bool stopped = false; ///< the last build ended at the abort flag
    TkdBounds rootBounds {}; ///< box of the root

    void allocateRecords(std::size_t count);
    /// After a build over records: throws `ERR_MEMORY_ALLOC` ("setPoints") when it neither built
    /// nor was stopped, releasing the records first.
    void throwIfUnbuilt();
    void releaseRoot();
    /// The node for records lo..hi, taken from the section's range of the pool; null for one
    /// record (a leaf).
    Tnode* takeNode(TbuildState& state, std::uint32_t lo, std::uint32_t hi);
    /// Fills `node` over records lo..hi (or returns the record when `node` is null).
    TkdElem<T>* buildSubtree(
        TbuildState& state, Tnode* node, std::uint32_t lo, std::uint32_t hi, unsigned char depth);
    const T* selectKth(std::uint32_t lo, std::uint32_t hi, std::uint32_t k, int axis);
    /// Whether `abort` is set.
    bool aborting() const { return abort && abort->load(std::memory_order_relaxed); }
    /// Releases the tree and the records: nothing is left that points into an earlier cloud.
    void clear();
    void countLeaf(TbuildState& state, unsigned char depth);
    void flushProgress(TbuildState& state);
};

/// The kd-tree of a run together with the run's controls, as the distance and thinning kernels
/// receive it. The tree's build watches the run's stop flag: a cancel given while the tree is
/// built stops the build.
template <class T> struct TkdContext
{
    /// Its own `progress` (the build's) is null at construction, its `abort` is `&stop`.
    CkdDefaultPolicy<T, 3> tree;
    CprogressObject* progress = nullptr; ///< the kernel's progress object, may be null
    std::atomic<bool> stop { false }; ///< reset by the kernel at its start, set to cancel
    int threads; ///< OpenMP threads of the kernel; the number of processors at construction

    TkdContext();
};

} // namespace kora3D
