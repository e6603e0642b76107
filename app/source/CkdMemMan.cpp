/*
 * Preallocates a pool of TkdNode<T> nodes as a list of blocks and hands them out one at a time.
 * init first tries to get every requested node in one block. After each failed or refused
 * allocation it halves the size it asks for, then requests whatever is still missing, so the pool
 * can end up split across several blocks. getNode walks a cursor through those blocks in order,
 * and cursorAt maps a flat node number to a block and offset in the same order; both rely on init
 * having run.
 */
#include "CkdMemMan.h"

#include "CallocLimit.h"
#include "Clog.h"
#include "CthrowKora3D.h"
#include "CtimeMeas.h"
#include "pointTypes.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <new>
#include <type_traits>

namespace kora3D {

namespace {

// Nodes zero-filled between two looks at the abort flag (about a megabyte).
constexpr std::size_t kZeroSlice = 32768;

} // namespace

template <class T> void CkdMemMan<T>::init(std::uint32_t count, const std::atomic<bool>* abort)
{
    CtimeMeas timer("CkdMemMan<::init()", true);
    Clog(ClogDefs::LT_INFO, 200) << "MemMan working for " << count << " elements";
    requested = count;
    cursorIndex = 0;
    blocks.clear();
    cursorBlock = blocks.end();
    // Worked case: count 1000 and a refused 1000 halves chunk to 500; if 500 succeeds, remaining
    // becomes 500 and chunk retries 500 in a new block, giving two blocks of 500. If chunk halves
    // down to 0 while nodes are still missing, the loop ends and the check below throws.
    std::uint32_t chunk = count;
    std::uint32_t remaining = count;
    // The block is added before the attempt, so a failed attempt reuses the same back() entry on
    // the next pass.
    blocks.emplace_back();
    while (chunk > 0) {
        try {
            if (!CallocLimit::allows(std::size_t(chunk) * sizeof(TkdNode<T>)))
                throw std::bad_alloc();
            // Zero-filled in slices: touching a large block's fresh pages can take seconds on
            // a busy machine, and a cancel must not wait for that.
            std::unique_ptr<TkdNode<T>[]> nodes(new TkdNode<T>[chunk]);
            for (std::size_t at = 0; at < chunk; at += kZeroSlice) {
                // On abort the pool is emptied and init returns without throwing, so getNode then
                // yields nullptr.
                if (abort && abort->load(std::memory_order_relaxed)) {
                    blocks.clear();
                    cursorBlock = blocks.end();
                    return;
                }
                std::memset(static_cast<void*>(&nodes[at]), 0,
                    std::min<std::size_t>(kZeroSlice, chunk - at) * sizeof(TkdNode<T>));
            }
            blocks.back().nodes = std::move(nodes);
            blocks.back().size = chunk;
        } catch (const std::exception& ex) {
            Clog(ClogDefs::LT_WARNING, 300) << "MemMan active: " << chunk << " elements. "
                                            << "compensating std::error: " << ex.what();
            // Both handlers shrink the request the same way, including a refusal from CallocLimit,
            // which arrives as std::bad_alloc.
            chunk /= 2;
            continue;
        } catch (...) {
            Clog(ClogDefs::LT_WARNING, 300) << "MemMan active: " << chunk << " elements";
            chunk /= 2;
            continue;
        }
        remaining -= chunk;
        chunk = remaining;
        if (remaining > 0)
            blocks.emplace_back();
    }
    if (remaining > 0) {
        Clog(ClogDefs::LT_ERROR, 400) << "MemMan: nicht genuegend Speicher allokierbar!\n";
        CORE_THROW(CthrowKora3D(CthrowKora3D::ERR_MEMORY_ALLOC, std::c_empty));
    }
    cursorBlock = blocks.begin();
}

// Returns the next unused node and advances the cursor, moving to the next block when the current
// one is used up; returns nullptr once every node is handed out or after an aborted init.
template <class T> TkdNode<T>* CkdMemMan<T>::getNode()
{
    if (cursorBlock == blocks.end())
        return nullptr;
    if (cursorIndex == cursorBlock->size) {
        ++cursorBlock;
        cursorIndex = 0;
        // The size check stops at a trailing block that never received nodes.
        if (cursorBlock == blocks.end() || cursorBlock->size == 0)
            return nullptr;
    }
    return &cursorBlock->nodes[cursorIndex++];
}

// With blocks of 500 and 500, index 700 skips the first block and lands at offset 200 of the
// second; an index at or past the total leaves the cursor at m_end with the leftover as m_index.
template <class T> typename CkdMemMan<T>::Tcursor CkdMemMan<T>::cursorAt(std::uint32_t index)
{
    Tcursor cursor;
    cursor.m_end = blocks.end();
    cursor.m_block = blocks.begin();
    std::size_t skip = index;
    while (cursor.m_block != cursor.m_end && skip >= cursor.m_block->size) {
        skip -= cursor.m_block->size;
        ++cursor.m_block;
    }
    cursor.m_index = skip;
    return cursor;
}

// Records (pointer and coordinates) are 24 bytes in single and 40 in double precision, nodes 32
// and 40.
// The zero fill of init writes the nodes' bytes: a node is plain data, its atomic flags a byte.
#define KORA3D_MEMMAN(T)                                                                           \
    template class CkdMemMan<T>;                                                                   \
    static_assert(std::is_trivially_default_constructible_v<TkdNode<T>>);                          \
    static_assert(std::atomic<unsigned char>::is_always_lock_free);                                \
    static_assert(sizeof(TkdRecord<T>) == (kdDetail::splitInGap<T> ? 24 : 40));                    \
    static_assert(sizeof(TkdNode<T>) == (kdDetail::splitInGap<T> ? 32 : 40));
// Instantiates the pool and runs the layout checks once for every point type.
KORA3D_FOR_EACH_POINT_TYPE(KORA3D_MEMMAN)
#undef KORA3D_MEMMAN

} // namespace kora3D
