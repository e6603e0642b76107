#pragma once

// The elements of the kd-tree and the pool of its internal nodes.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <type_traits>

namespace kora3D {

/// Flags of a kd-tree element.
enum : unsigned char {
    KD_LEAF = 0x01, ///< the element is a leaf record
    KD_TAKEN = 0x02 ///< leaf: its point is taken (set by callers); node: every leaf below is
};

/// The coordinate type of a point type: the tree precision.
template <class T> using TkdCoord = std::remove_cv_t<decltype(T::x)>;

namespace kdDetail {

/// Whether a node keeps its split coordinate in the gap after the flags byte (single
/// precision: a node stays 32 bytes) or after its children (double precision).
template <class T> constexpr bool splitInGap = sizeof(TkdCoord<T>) <= 4;

/// The leading fields of every element: the flags, then a point.
template <class T, bool Gap = splitInGap<T>> struct TkdHead
{
    std::atomic<unsigned char> flags;
    const T* point;
};
/// The same with the gap after the flags byte filled by a node's split coordinate; records
/// leave it unused.
template <class T> struct TkdHead<T, true>
{
    std::atomic<unsigned char> flags;
    TkdCoord<T> gapSplit;
    const T* point;
};

/// Where the split coordinate goes when it does not fit in the gap.
template <class T, bool Gap = splitInGap<T>> struct TkdSplitTail
{
    TkdCoord<T> tailSplit;
};
template <class T> struct TkdSplitTail<T, true>
{
};

} // namespace kdDetail

/// What every kd-tree element begins with: its flags, then a point (a leaf's point, or a node's
/// split point). The flags are atomic because concurrent queries mark internal nodes.
template <class T> struct TkdElem : kdDetail::TkdHead<T>
{
    bool isLeaf() const { return this->flags.load(std::memory_order_relaxed) & KD_LEAF; }
    bool isTaken() const { return this->flags.load(std::memory_order_relaxed) & KD_TAKEN; }
    /// Marks the element taken (atomic bitwise or).
    void take() { this->flags.fetch_or(KD_TAKEN, std::memory_order_relaxed); }
};

/// The three coordinates of a point in the tree precision.
template <class S> struct TkdXYZ
{
    S x, y, z;
};

namespace kdDetail {

/// Where a record keeps its copy of the point's coordinates: x in the gap after the flags byte
/// and y, z after the pointer (single precision: 24 bytes), or all three after the pointer.
template <class T, bool Gap = splitInGap<T>> struct TkdRecordTail
{
    TkdCoord<T> cx, cy, cz;
};
template <class T> struct TkdRecordTail<T, true>
{
    TkdCoord<T> cy, cz;
};

} // namespace kdDetail

/// A leaf: one per point, kept in the tree's record array. Beside the pointer to the caller's
/// point it keeps a copy of its coordinates, so that the build and the queries read the record
/// array alone instead of following a pointer into the caller's storage for every leaf.
template <class T> struct TkdRecord : TkdElem<T>, kdDetail::TkdRecordTail<T>
{
    /// Points the record at `p` and copies its coordinates.
    void setPoint(const T* p)
    {
        this->point = p;
        if constexpr (kdDetail::splitInGap<T>)
            this->gapSplit = p->x;
        else
            this->cx = p->x;
        this->cy = p->y;
        this->cz = p->z;
    }
    /// Points the record at `p`, whose coordinates are `c`.
    void setPoint(const T* p, const TkdXYZ<TkdCoord<T>>& c)
    {
        this->point = p;
        if constexpr (kdDetail::splitInGap<T>)
            this->gapSplit = c.x;
        else
            this->cx = c.x;
        this->cy = c.y;
        this->cz = c.z;
    }
    /// Exchanges the points (and their coordinates) of two records; the flags stay.
    void swapPoint(TkdRecord& other)
    {
        const T* p = this->point;
        const TkdXYZ<TkdCoord<T>> c = xyz();
        setPoint(other.point, other.xyz());
        other.setPoint(p, c);
    }
    /// The copied coordinates.
    TkdXYZ<TkdCoord<T>> xyz() const
    {
        if constexpr (kdDetail::splitInGap<T>)
            return { this->gapSplit, this->cy, this->cz };
        else
            return { this->cx, this->cy, this->cz };
    }
};

/// An internal node; each child is a node or a record. The node repeats the split point's
/// coordinate on its axis, so that a descent compares against it without reading the caller's
/// point.
template <class T> struct TkdNode : TkdElem<T>, kdDetail::TkdSplitTail<T>
{
    TkdElem<T>* left;
    TkdElem<T>* right;

    TkdCoord<T> split() const
    {
        if constexpr (kdDetail::splitInGap<T>)
            return this->gapSplit;
        else
            return this->tailSplit;
    }
    void setSplit(TkdCoord<T> value)
    {
        if constexpr (kdDetail::splitInGap<T>)
            this->gapSplit = value;
        else
            this->tailSplit = value;
    }
};

/// The pool of internal nodes: a few large zero-filled blocks, handed out one node at a time.
template <class T> class CkdMemMan
{
public:
    CkdMemMan() = default;
    CkdMemMan(const CkdMemMan&) = delete;
    CkdMemMan& operator=(const CkdMemMan&) = delete;

    /// Releases the old blocks and allocates `count` zero-filled nodes, in one block if possible:
    /// a block that cannot be allocated is halved and tried again (a Warning "MemMan active: "
    /// each time), so the pool may consist of several blocks. Throws `CthrowKora3D`
    /// `ERR_MEMORY_ALLOC` (after an Error "MemMan: nicht genuegend Speicher allokierbar!") when
    /// even single nodes cannot be had. Logs "MemMan working for <count> elements" and its run
    /// time. While `abort` (optional) reads true, zero-filling stops within a slice of about a
    /// megabyte and the pool is left empty (no message): the run was cancelled.
    void init(std::uint32_t count, const std::atomic<bool>* abort = nullptr);
    /// The next free node, null when the pool is exhausted.
    TkdNode<T>* getNode();

private:
    struct Tblock
    {
        std::unique_ptr<TkdNode<T>[]> nodes;
        std::size_t size = 0;
    };
    using Titer = typename std::list<Tblock>::iterator;

public:
    /// Hands out the nodes of the pool in order from a given index on, independently of
    /// `getNode` and of other cursors: two threads that build disjoint subtrees each take their
    /// nodes from their own range of the pool without a lock.
    class Tcursor
    {
    public:
        /// The next node of the range, null past the pool's end.
        TkdNode<T>* next()
        {
            while (m_block != m_end && m_index == m_block->size) {
                ++m_block;
                m_index = 0;
            }
            return m_block == m_end ? nullptr : &m_block->nodes[m_index++];
        }

    private:
        friend class CkdMemMan;
        Titer m_block, m_end;
        std::size_t m_index = 0;
    };
    /// A cursor at node `index` of the pool (counted over its blocks).
    Tcursor cursorAt(std::uint32_t index);
    /// Calls `f(node)` for the first `requested` nodes, block by block.
    template <class F> void forEachNode(F f)
    {
        std::uint32_t left = requested;
        for (const Tblock& b : blocks)
            for (std::size_t i = 0; i < b.size && left > 0; ++i, --left)
                f(b.nodes[i]);
    }
    /// The number of blocks (for tests of the halving).
    std::size_t blockCount() const { return blocks.size(); }

private:
    std::list<Tblock> blocks;
    std::uint32_t requested = 0;
    std::uint32_t cursorIndex = 0;
    typename std::list<Tblock>::iterator cursorBlock = blocks.end();
};

} // namespace kora3D
