#pragma once

#include "CallocNoTrack.h"
#include "CdebugHelpT.h"
#include "Cproperty.h"
#include "CsemThread.h"
#include "CthrowPattern.h"
#include "Ctranslator.h"
#include "tarkel_0015_export.h"

#include <atomic>
#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace platform {
class CappendFile;
} // namespace platform

namespace core {

/// The memory tracker: records every block allocated through the allocation entry points
/// (`memTrackerEntry.h`) with its size and the call stack of its allocation, and reports the
/// blocks still allocated ("leaks") with call stack and the first bytes of their content.
///
/// The process's tracker is `globalMemTracker()`. It stays dormant (allocations cost `malloc`
/// and one flag test) until `init` switches tracking on; from then on it sees every allocation
/// of the process. Other instances see only what is handed to `memTrack` and `memFree`.
///
/// The tracker is the property set "MemoryTracking" with the items "Disabled", "DumpFlags",
/// "DumpFile", "DumpAppend", "ShowInternal", "FastCallStack", "TraceDepth" and "MaxDataDump".
/// Report lines go to the outputs of "DumpFlags": bit 0 standard output, bit 1 the log (an Info
/// message of level 200 per line), bit 2 standard error (the debugger output of other
/// platforms), bit 3 the dump file (created readable by its owner only).
///
/// Concurrency: recording and freeing run on any thread. The tracker's lock guards only its own
/// containers and flags and is never held while anything else is locked or allocated, so it
/// cannot be part of a lock cycle. Its bookkeeping lives on the C heap (`CallocNoTrack`), and a
/// thread-local flag keeps allocations made while a block is being recorded (a stack walk)
/// from being recorded in turn. A report holds the lock only to take the records out and to
/// merge them back; blocks freed meanwhile are freed after the report.
class TARKEL_EXPORT CmemTracker : public Cproperty
{
public:
    /// The tracker's texts; other ids come from the `Ctranslator` table.
    class TARKEL_EXPORT Ctransl : public Ctranslator
    {
        CORE_TRANSL_MEMBERS(Ctransl, Ctranslator)

    public:
        enum {
            MSG_INITIALIZED = 19,
            MSG_REMOVED,
            MSG_DISABLED,
            MSG_HAS_LEAKS,
            MSG_NO_LEAKS,
            MSG_NO_INFO,
            MSG_NO_SYMBOLS,
            MSG_MEM_LEAK,
            MSG_CHUNKDATA,
            MSG_CHUNK_BAD,
            MSG_ALLOC_ERR
        };
    };

    /// Errors of the tracker.
    class TARKEL_EXPORT Cthrow : public CthrowBase
    {
        CORE_THROW_MEMBERS(Cthrow, CthrowBase)

    public:
        enum { ERR_ALREADY_INIT = 24 };
    };

    /// The debug help of the tracker, on the C heap.
    using TdebugHelp = CdebugHelpT<CallocNoTrack>;

    /// One tracked block.
    struct TmemChunk
    {
        void* address = nullptr;
        std::size_t size = 0;
        TdebugHelp::TcallStack callStack;
    };

    /// The records by block address.
    using Tchunks = std::map<void*, TmemChunk, std::less<void*>,
        CallocNoTrack<std::pair<void* const, TmemChunk>>>;

    /// A dormant tracker with the default settings (frames of the tracker's own source files
    /// hidden).
    CmemTracker();
    /// Writes the report when `init` asked for one at exit (failures there are swallowed or
    /// logged), stops tracking, frees the blocks whose free was deferred and ends the debug
    /// help. Blocks still recorded are not freed.
    ~CmemTracker() override;

    /// Switches tracking on: opens the dump file when "DumpFlags" has bit 3, reports
    /// "Memory-Tracking initialisiert.", initialises the debug help (a failure is reported and
    /// tracking goes on without symbols). With `dumpAtExit` the destructor writes a report.
    /// Throws `Cthrow::ERR_ALREADY_INIT` (24) when tracking is on already, and
    /// `CthrowBase::ERR_FILECREAT` (13) with the name when the dump file cannot be created
    /// (tracking stays off then).
    void init(bool dumpAtExit);
    /// `init` after reading the settings from the configuration `file` (text, or XML when the
    /// name ends in ".xml"; empty: the configured file). A file that cannot be opened sets
    /// "Disabled" and tracking starts with the settings it has; other read errors are passed on
    /// (tracking stays off). Throws 24 when tracking is on already.
    void init(const std::string& file, bool dumpAtExit);
    void init(const char* file, bool dumpAtExit)
    {
        init(std::string(file ? file : ""), dumpAtExit);
    }

    /// Takes over "ShowInternal" and "FastCallStack" after the items were read.
    bool setCnfParams() override;

    /// False shows the frames of the tracker's own source files, true hides them.
    void setShowInternalCalls(bool show);
    void setFastCallStack(bool fast);
    /// The "DumpFlags" bits (see the class comment).
    void setDumpOutput(unsigned long flags);
    /// Dump file and append mode, used by the next `init`.
    void setDumpFile(const std::string& file, bool append);
    /// Bytes of each block shown in a report (0: none).
    void setMaxDataDump(unsigned long bytes);
    /// Frames recorded for each new block (0: none).
    void setTraceDepth(unsigned long frames);

    unsigned long dumpOutput() const { return m_dumpFlags; }
    const std::string& dumpFile() const { return m_dumpFileName; }
    bool dumpAppend() const { return m_dumpAppend; }
    int maxDataDump() const { return m_maxDataDump; }
    int traceDepth() const { return m_traceDepthItem; }
    bool showInternalCalls() const { return m_showInternal; }
    bool fastCallStack() const { return m_fastCallStack; }
    /// True when `init(file, ...)` could not open its file.
    bool disabledByConfig() const { return m_disabled; }

    /// Whether new blocks are recorded (frees remove records in any case).
    bool enabled() const { return m_enabled.load(std::memory_order_relaxed); }
    void enable(bool on = true);
    void disable() { enable(false); }
    /// True from a successful `init` until destruction.
    bool isActive() const { return m_active.load(std::memory_order_acquire); }
    /// The number of blocks recorded now (while a report runs: those it does not hold).
    std::size_t trackedCount() const;

    TdebugHelp& debugHelp() { return m_debugHelp; }

    /// Records block `p` of `size` bytes (nothing for null or while tracking is off or
    /// disabled). A record of the same address is replaced. Never throws: a failure to record
    /// is remembered and reported. Returns `p`.
    void* memTrack(void* p, std::size_t size) noexcept;
    /// Removes the record of `p` and frees it with `free` (null does nothing). While a report
    /// runs, a block it may show is freed after the report.
    void memFree(void* p) noexcept;
    /// Removes the record of `p` without freeing the block (before `realloc` moves it) and
    /// returns the size it was recorded with, 0 when it was not recorded. While a report runs,
    /// a record the report holds is dropped after it.
    std::size_t memForget(void* p) noexcept;

    /// Writes the report of the blocks recorded now (nothing while tracking is off). The blocks
    /// stay recorded. Throws `CthrowBase::ERR_FILESAVE` (19) when the dump file cannot be
    /// written.
    void dumpLeaks();

protected:
    /// A tracker that, once initialised, receives the allocations of the whole process.
    struct TprocessTracker
    {
    };
    explicit CmemTracker(TprocessTracker);

    /// Sends `text` to every output "DumpFlags" selects.
    void dump(const std::string& text);
    void initOnce(bool dumpAtExit);
    void dumpChunkData(const TmemChunk& chunk);
    /// Frees and forgets the blocks whose free was deferred during a report, then takes the
    /// records made during the report into `chunks`, which becomes the live map.
    void mergeChunks(Tchunks& chunks);

private:
    class Chooks;
    using Taddresses = std::vector<void*, CallocNoTrack<void*>>;

    void registerItems();
    /// Installs the source-file filter of the tracker's own files, or removes it, as
    /// "ShowInternal" says.
    void applyShowInternal();
    /// A report line: `text` and a line feed.
    void report(const std::string& text) { dump(text + "\n"); }
    void reportChunks(const Tchunks& chunks);
    /// Claims the right to initialise; throws 24 when tracking is on or being switched on.
    void beginInit();
    void openDumpFile();

    TdebugHelp m_debugHelp;
    mutable CsemThread m_lock;
    Tchunks m_chunks;
    Taddresses m_deferred;
    /// Blocks moved by `realloc` during a report: their old records are dropped at the merge.
    Taddresses m_forgotten;
    std::atomic<bool> m_active { false };
    bool m_initRunning = false;

    // The items' variables.
    bool m_disabled = false;
    unsigned long m_dumpFlags = 4;
    std::string m_dumpFileName = "leakdump.txt";
    bool m_dumpAppend = false;
    bool m_showInternal = true;
    bool m_fastCallStack = true;
    int m_traceDepthItem = 32;
    int m_maxDataDump = 64;

    std::atomic<unsigned> m_traceDepth { 32 };
    std::atomic<bool> m_enabled { true };
    bool m_dumpAtExit = false;
    std::atomic<bool> m_dumping { false };
    std::atomic<bool> m_bookkeepingFailed { false };
    std::recursive_mutex m_reportLock;
    std::unique_ptr<platform::CappendFile> m_dumpFile;
    std::unique_ptr<Chooks> m_hooks;
    bool m_processTracker = false;
    bool m_hooked = false;
};

/// The process's tracker: created at the first call (once, also when calls race), deleted by
/// the exit pool at priority 0 and created again when asked for after that.
TARKEL_EXPORT CmemTracker& globalMemTracker();

} // namespace core
