#include "memTrackerEntry.h"

#include "CallocNoTrack.h"
#include "CthrowBase.h"
#include "platform/Psystem.h"
#include "testAddressSpace.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <string>
#include <vector>

namespace {

// More than any machine here can give, but not so large that it wraps.
constexpr std::size_t kImpossible = std::size_t(1) << 62;

// Allocates blocks of `size` bytes under a tight address-space limit until an allocation fails,
// then frees them and ends the process: 0 when the failure was the error model's ERR_MALLOC with
// the size, 2 for another CthrowBase, 3 for std::bad_alloc, 4 when the limit could not be set.
[[noreturn]] void exhaustWithBlocksOf(std::size_t size)
{
    const std::string wanted = std::to_string(size);
    const std::uint64_t inUse = testAddressSpace::inUse();
    if (inUse == 0 || platform::limitAddressSpace(inUse + (std::uint64_t(48) << 20)) != 0)
        std::exit(4);
    // The blocks form a list through their first bytes, so keeping them needs no other memory.
    struct Tblock
    {
        Tblock* next;
    };
    Tblock* blocks = nullptr;
    int code = 1;
    try {
        for (;;) {
            auto* block = static_cast<Tblock*>(::operator new(size));
            block->next = blocks;
            blocks = block;
        }
    } catch (const CthrowBase& e) {
        const bool exact = e.getError() == CthrowBase::ERR_MALLOC && e.getParameter().size() == 1
            && e.getParameter().front() == wanted;
        code = exact ? 0 : 2;
    } catch (const std::bad_alloc&) {
        code = 3;
    }
    while (blocks) {
        Tblock* next = blocks->next;
        ::operator delete(blocks);
        blocks = next;
    }
    std::exit(code);
}

} // namespace

TEST(memTrackerEntry, ImpossibleAllocationThrowsOrReturnsNull)
{
    try {
        core_memTracker_malloc(kImpossible, true);
        FAIL() << "no exception";
    } catch (const CthrowBase& e) {
        EXPECT_EQ(CthrowBase::ERR_MALLOC, e.getError());
        EXPECT_EQ("Speicher konnte nicht allokiert werden (4611686018427387904 bytes)!",
                  std::string(e.what()));
    }
    EXPECT_EQ(nullptr, core_memTracker_malloc(kImpossible, false));
    EXPECT_EQ(nullptr, core_memTracker_calloc(kImpossible, 16, false));
    EXPECT_EQ(nullptr, core_memTracker_realloc(nullptr, kImpossible, false));
}

TEST(memTrackerEntry, NewOfAnImpossibleSizeThrowsTheErrorModelsException)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's own operator new replaces the library's";
#endif
    try {
        void* p = ::operator new(kImpossible);
        ::operator delete(p);
        FAIL() << "no exception";
    } catch (const CthrowBase& e) {
        EXPECT_EQ(CthrowBase::ERR_MALLOC, e.getError());
        EXPECT_EQ(std::vector<std::string>{"4611686018427387904"}, e.getParameter());
    }
    EXPECT_EQ(nullptr, ::operator new(kImpossible, std::nothrow));
}

// Making the out-of-memory error allocated again and failed in turn, without end: small blocks
// at the limit of the address space ended the process with SIGSEGV instead of the error.
TEST(memTrackerEntry, SmallBlocksAtTheAddressSpaceLimitEndInTheErrorModelsException)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's own operator new replaces the library's, and its shadow "
                    "memory needs far more address space than any limit of this test";
#endif
    for (const std::size_t size : { 16u, 64u, 256u }) {
        SCOPED_TRACE(size);
        EXPECT_EXIT(exhaustWithBlocksOf(size), ::testing::ExitedWithCode(0), "");
    }
}

TEST(memTrackerEntry, CountTimesSizeOverflowIsAFailureNotASmallBlock)
{
    const std::size_t half = std::numeric_limits<std::size_t>::max() / 2 + 1;
    EXPECT_EQ(nullptr, core_memTracker_calloc(half, 2, false));
    EXPECT_THROW(core_memTracker_calloc(half, 2, true), CthrowBase);
    EXPECT_THROW(core::CallocNoTrack<std::uint64_t>().allocate(half), CthrowBase);
}

TEST(memTrackerEntry, BlocksWorkAcrossTheEntryPoints)
{
    void* zero = core_memTracker_malloc(0, true);
    void* other = core_memTracker_malloc(0, true);
    EXPECT_NE(nullptr, zero);
    EXPECT_NE(zero, other);
    core_memTracker_free(zero);
    core_memTracker_free(other);
    core_memTracker_free(nullptr);

    auto* c = static_cast<unsigned char*>(core_memTracker_calloc(10, 10, true));
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(0, c[i]);
    std::memset(c, 7, 100);
    c = static_cast<unsigned char*>(core_memTracker_realloc(c, 100000, true));
    EXPECT_EQ(7, c[99]);
    core_memTracker_free(c);

    // Over-aligned new goes through the entry points too.
    struct alignas(256) Big
    {
        char bytes[300];
    };
    auto* big = new Big;
    EXPECT_EQ(0u, reinterpret_cast<std::uintptr_t>(big) % 256);
    delete big;
}

TEST(memTrackerEntry, HooksSeeEveryBlockWhileInstalled)
{
    struct Counter : core::CmemTrackHooks
    {
        int tracked = 0, freed = 0, forgotten = 0;
        void memTrack(void*, std::size_t) noexcept override { ++tracked; }
        void memFree(void* p) noexcept override
        {
            ++freed;
            std::free(p);
        }
        std::size_t memForget(void*) noexcept override
        {
            ++forgotten;
            return 8;
        }
    } counter;
    core::setMemTrackHooks(&counter);
    void* p = core_memTracker_malloc(8, true);
    p = core_memTracker_realloc(p, 64, true);
    core_memTracker_free(p);
    core::setMemTrackHooks(nullptr);
    EXPECT_EQ(2, counter.tracked);
    EXPECT_EQ(1, counter.forgotten);
    EXPECT_EQ(1, counter.freed);
}
