#pragma once

#include "CallocNoTrack.h"
#include "tarkel_0015_export.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace core {

/// One captured call stack: return addresses, innermost first, and whether the walk ended
/// early. The debug help fills it through `reserve` and `resize`, so the storage comes from
/// the allocator of the derived record (the memory tracker keeps its records off the tracked
/// heap).
class TARKEL_EXPORT TcallStackBase
{
public:
    TcallStackBase() = default;
    TcallStackBase(const TcallStackBase&) = default;
    TcallStackBase& operator=(const TcallStackBase&) = default;
    virtual ~TcallStackBase();

    /// Makes room for `n` addresses and returns their storage (null for 0). Marks the record
    /// incomplete unless `n` is 0: the walk clears the mark once it has started.
    virtual std::uintptr_t* reserve(std::size_t n) = 0;
    /// Sets the number of addresses (after a walk: the number stored).
    virtual void resize(std::size_t n) = 0;
    virtual std::size_t size() const = 0;
    /// The addresses, innermost first; null when there are none.
    virtual const std::uintptr_t* data() const = 0;

    bool empty() const { return size() == 0; }

    /// Set when the walk could not start or stopped before the outermost frame for another
    /// reason than the frame limit.
    bool incomplete = false;
};

/// A call-stack record whose addresses live in a vector of allocator `Alloc`.
template <template <class> class Alloc>
class TARKEL_EXPORT TcallStackT final : public TcallStackBase
{
public:
    using Tframes = std::vector<std::uintptr_t, Alloc<std::uintptr_t>>;

    std::uintptr_t* reserve(std::size_t n) override
    {
        incomplete = n != 0;
        frames.resize(n);
        return n ? frames.data() : nullptr;
    }
    void resize(std::size_t n) override { frames.resize(n); }
    std::size_t size() const override { return frames.size(); }
    const std::uintptr_t* data() const override { return frames.empty() ? nullptr : frames.data(); }

    Tframes frames;
};

extern template class TcallStackT<std::allocator>;
extern template class TcallStackT<CallocNoTrack>;

/// The record of exceptions (on the ordinary heap).
using TcallStack = TcallStackT<std::allocator>;

} // namespace core
