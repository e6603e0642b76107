#pragma once

// The elements of the kd-tree and the pool of its internal nodes.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>

namespace kora3D {

/// Flags of a kd-tree element.
enum : unsigned char {
    KD_LEAF = 0x01, ///< the element is a leaf record
    KD_TAKEN = 0x02 ///< leaf: its point is taken (set by callers); node: every leaf below is
};

/// What every kd-tree element begins with: its flags, then a point (a leaf's point, or a node's
/// split point). The flags are atomic because concurrent queries mark internal nodes.
template <class T> struct TkdElem
{
    std::atomic<unsigned char> flags;
    const T* point;

    bool isLeaf() const { return flags.load(std::memory_order_relaxed) & KD_LEAF; }
    bool isTaken() const { return flags.load(std::memory_order_relaxed) & KD_TAKEN; }
    /// Marks the element taken (atomic bitwise or).
    void take() { flags.fetch_or(KD_TAKEN, std::memory_order_relaxed); }
};

/// A leaf: one per point, kept in the tree's record array.
template <class T> using TkdRecord = TkdElem<T>;

/// An internal node; each child is a node or a record.
template <class T> struct TkdNode : TkdElem<T>
{
    TkdElem<T>* left;
    TkdElem<T>* right;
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
    /// time.
    void init(std::uint32_t count);
    /// The next free node, null when the pool is exhausted.
    TkdNode<T>* getNode();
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
    struct Tblock
    {
        std::unique_ptr<TkdNode<T>[]> nodes;
        std::size_t size = 0;
    };

    std::list<Tblock> blocks;
    std::uint32_t requested = 0;
    std::uint32_t cursorIndex = 0;
    typename std::list<Tblock>::iterator cursorBlock = blocks.end();
};

} // namespace kora3D
