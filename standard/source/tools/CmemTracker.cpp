/*
 * Keeps a map of live heap blocks, each with its size and an optional call stack, and reports
 * whatever is still in it as leaks. memTrack records a block, memFree and memForget drop its
 * record, and dumpLeaks writes the rest through report and dump, whose flag bits choose console,
 * log, debugger and file output. One init overload must succeed before anything is recorded; it
 * sets the active flag last and, for the process tracker only, installs m_hooks as the entry
 * points. During a report the map is swapped out and m_dumping is set, so frees and forgets
 * arriving meanwhile are queued and reconciled by mergeChunks under m_lock.
 */
#include "CmemTracker.h"

#include "CdebugHelpThrow.h"
#include "Clog.h"
#include "Cproperty_io.h"
#include "Csingleton.h"
#include "platform/PappendFile.h"
#include "platform/PcallStack.h"
#include "tools/mem_tracker.h"

#include <algorithm>
#include <ctime>
#include <iostream>
#include <sstream>

namespace core {

namespace {

// Set while this thread records a block: allocations made meanwhile (by a stack walk) are not
// recorded, so the tracker never re-enters itself.
thread_local bool t_recording = false;

// Marks the thread as recording for one memTrack call; it resets to false instead of restoring,
// which holds because memTrack returns before a second one could start on the same thread.
class TrecordingScope
{
public:
    TrecordingScope() { t_recording = true; }
    ~TrecordingScope() { t_recording = false; }
    TrecordingScope(const TrecordingScope&) = delete;
    TrecordingScope& operator=(const TrecordingScope&) = delete;
};

// The tracker's own source files, whose frames are hidden unless "ShowInternal" is set.
const char* const s_internalFiles[]
    = { "mem_track.h", "mem_tracker.h", "mem_tracker.cpp", nullptr };

// The process's tracker: the one that installs itself behind the entry points.
class CprocessMemTracker : public CmemTracker
{
public:
    // The TprocessTracker tag sets m_processTracker, and only such a tracker lets initOnce install
    // the hooks.
    CprocessMemTracker()
        : CmemTracker(TprocessTracker {})
    {
    }
};

using CtrackerSingle = Csingleton<CprocessMemTracker, 0>;

} // namespace

CORE_TRANSL_DEFINE(CmemTracker::Ctransl, Ctransl, Ctranslator)

const CbaseTransl::TtabTransl CmemTracker::Ctransl::tt[] = { { 19, "CmemTracker::MSG_INITIALIZED",
                                                                 "Memory-Tracking initialisiert." },
    { 20, "CmemTracker::MSG_REMOVED", "Memory-Tracking beendet." },
    { 21, "CmemTracker::MSG_DISABLED", "Memory-Tracking deaktiviert." },
    { 22, "CmemTracker::MSG_HAS_LEAKS", "WARNUNG: Speicherlöcher entdeckt. Gefundene Anzahl: %0" },
    { 23, "CmemTracker::MSG_NO_LEAKS", "Keine Speicherlöcher entdeckt." },
    { 24, "CmemTracker::MSG_NO_INFO",
        "Datei- sowie Funktionsname sind möglicherweise nicht verfügbar." },
    { 25, "CmemTracker::MSG_NO_SYMBOLS", "Für folgende Module wurden keine Symbole geladen:" },
    { 26, "CmemTracker::MSG_MEM_LEAK", "Speicherloch %0 an Adresse %1: %2 Bytes" },
    { 27, "CmemTracker::MSG_CHUNKDATA", "Speicherinhalt:" },
    { 28, "CmemTracker::MSG_CHUNK_BAD",
        "kein Lesezugriff, Speicher möglicherweise bereits freigegeben" },
    { 29, "CmemTracker::MSG_ALLOC_ERR",
        "Memory-Tracking möglicherweise fehlerhaft. Kein Speicher für interne Verwaltung "
        "verfügbar." },
    { 0, nullptr, nullptr } };

CORE_THROW_DEFINE(CmemTracker::Cthrow, Cthrow, CthrowBase)

const CbaseTransl::TtabTransl CmemTracker::Cthrow::errStr[]
    = { { 24, "CmemTracker::Cthrow::ERR_ALREADY_INIT", "Memory-Tracking bereits initialisiert." },
          { 0, nullptr, nullptr } };

// --- construction and settings ---

CmemTracker::CmemTracker()
    : Cproperty(nullptr)
    , m_hooks(std::make_unique<Chooks>(*this))
{
    // With 64 slots reserved, the first 64 blocks freed during a report are queued without the
    // vector reallocating.
    m_deferred.reserve(64);
    registerItems();
}

CmemTracker::CmemTracker(TprocessTracker)
    : CmemTracker()
{
    m_processTracker = true;
}

// Binds each token name to the member it writes; values read this way reach the debug helper and
// the atomic trace depth only through setCnfParams or the setters.
void CmemTracker::registerItems()
{
    prSetName("MemoryTracking", true);
    appendToken("Disabled", m_disabled);
    appendToken("DumpFlags", m_dumpFlags, 0ul, 0ul);
    appendToken("DumpFile", m_dumpFileName);
    appendToken("DumpAppend", m_dumpAppend);
    appendToken("ShowInternal", m_showInternal);
    appendToken("FastCallStack", m_fastCallStack);
    appendToken("TraceDepth", m_traceDepthItem, 0, 0);
    appendToken("MaxDataDump", m_maxDataDump, 0, 0);
    // Registered as shown; the tracker starts with its own frames hidden.
    m_showInternal = false;
    applyShowInternal();
    m_debugHelp.setFastCallStack(m_fastCallStack);
}

// The leak report runs while the tracker is still hooked and active; then the hooks come off; then
// the active flag drops and queued blocks are freed under the lock.
CmemTracker::~CmemTracker()
{
    if (m_dumpAtExit && isActive()) {
        try {
            dumpLeaks();
        } catch (const CthrowBase&) {
            // The report's own failure (a dump file that cannot be written) is not reported
            // again at exit.
        } catch (...) {
            // A foreign exception is logged as an unknown error; the inner try keeps the
            // destructor from throwing if logging fails too.
            try {
                Clog(ClogDefs::LT_ERROR, 400)
                    << CthrowBase(CthrowBase::ERR_UNKNOWNERROR, std::c_empty).getErrStr(false);
            } catch (...) {
            }
        }
    }
    // Off the entry points first: no call may reach the tracker once it is being taken apart.
    if (m_hooked) {
        setMemTrackHooks(nullptr);
        m_hooked = false;
    }
    bool wasActive = false;
    {
        std::lock_guard<CsemThread> guard(m_lock);
        // exchange tells whether tracking had been active, so the removal message appears only for
        // a tracker whose init finished.
        wasActive = m_active.exchange(false);
        for (void* p : m_deferred)
            std::free(p);
        m_deferred.clear();
        m_forgotten.clear();
    }
    m_debugHelp.cleanup();
    if (wasActive) {
        try {
            report(Ctransl(Ctransl::MSG_REMOVED).str());
        } catch (...) {
        }
    }
}

// Pushes values a property read left in the members into the filter, the debug helper and the
// atomic depth; a negative TraceDepth such as -3 becomes 0, which turns stack capture off.
bool CmemTracker::setCnfParams()
{
    applyShowInternal();
    m_debugHelp.setFastCallStack(m_fastCallStack);
    m_traceDepth.store(static_cast<unsigned>(std::max(m_traceDepthItem, 0)));
    return true;
}

void CmemTracker::setShowInternalCalls(bool show)
{
    if (show == m_showInternal)
        return;
    m_showInternal = show;
    applyShowInternal();
}

void CmemTracker::applyShowInternal()
{
    if (m_showInternal)
        m_debugHelp.clearSrcFileFilter();
    else
        m_debugHelp.setSrcFileFilter(s_internalFiles);
}

void CmemTracker::setFastCallStack(bool fast)
{
    m_fastCallStack = fast;
    m_debugHelp.setFastCallStack(fast);
}

void CmemTracker::setDumpOutput(unsigned long flags)
{
    m_dumpFlags = flags;
}

void CmemTracker::setDumpFile(const std::string& file, bool append)
{
    m_dumpFileName = file;
    m_dumpAppend = append;
}

// Clamped because the member is an int: 5000000000 becomes 2147483647; 0 turns the data dump off.
void CmemTracker::setMaxDataDump(unsigned long bytes)
{
    m_maxDataDump = static_cast<int>(std::min<unsigned long>(bytes, INT32_MAX));
}

// Updates the configuration value and the atomic that memTrack reads together under the lock;
// blocks recorded from then on use the new depth.
void CmemTracker::setTraceDepth(unsigned long frames)
{
    std::lock_guard<CsemThread> guard(m_lock);
    m_traceDepthItem = static_cast<int>(std::min<unsigned long>(frames, INT32_MAX));
    m_traceDepth.store(static_cast<unsigned>(m_traceDepthItem));
}

void CmemTracker::enable(bool on)
{
    std::lock_guard<CsemThread> guard(m_lock);
    m_enabled.store(on);
}

std::size_t CmemTracker::trackedCount() const
{
    std::lock_guard<CsemThread> guard(m_lock);
    return m_chunks.size();
}

// --- initialisation ---

void CmemTracker::beginInit()
{
    // Throws ERR_ALREADY_INIT while tracking is active or another init runs; claiming
    // m_initRunning under the lock keeps two concurrent inits from both passing.
    std::lock_guard<CsemThread> guard(m_lock);
    if (isActive() || m_initRunning)
        CORE_THROW(Cthrow(Cthrow::ERR_ALREADY_INIT, std::c_empty));
    m_initRunning = true;
}

void CmemTracker::init(bool dumpAtExit)
{
    beginInit();
    try {
        initOnce(dumpAtExit);
    } catch (...) {
        std::lock_guard<CsemThread> guard(m_lock);
        m_initRunning = false;
        throw;
    }
}

// Reads the configuration into the registered tokens first; a file that cannot be opened sets
// m_disabled instead of failing, any other read error aborts the init and clears m_initRunning.
void CmemTracker::init(const std::string& file, bool dumpAtExit)
{
    beginInit();
    try {
        m_disabled = false;
        try {
            Cproperty_io(*this).read(file);
        } catch (const Cproperty_io::Cthrow& e) {
            if (e.getError() != Cproperty_io::Cthrow::ERR_PROP_FILEOPEN)
                throw;
            // No configuration: tracking starts with the settings it has.
            m_disabled = true;
        }
        initOnce(dumpAtExit);
    } catch (...) {
        std::lock_guard<CsemThread> guard(m_lock);
        m_initRunning = false;
        throw;
    }
}

// The new file replaces m_dumpFile only after its timestamp header is written, so a failed open or
// write throws with the file name and leaves the previous file in place.
void CmemTracker::openDumpFile()
{
    auto file = std::make_unique<platform::CappendFile>();
    if (!file->open(m_dumpFileName,
            m_dumpAppend ? platform::CappendFile::append : platform::CappendFile::truncate,
            platform::CappendFile::ownerOnly)) {
        CORE_THROW(CthrowBase(CthrowBase::ERR_FILECREAT, std::c_empty) << m_dumpFileName);
    }
    const std::tm now = Clog::currentTime();
    char stamp[64];
    std::strftime(stamp, sizeof stamp, "%d.%m.%Y %H:%M.%S", &now);
    const std::string header = std::string("\n********** ") + stamp + " **********\n\n";
    if (!file->write(header.data(), header.size()))
        CORE_THROW(CthrowBase(CthrowBase::ERR_FILESAVE, std::c_empty) << m_dumpFileName);
    m_dumpFile = std::move(file);
}

// Opens the dump file before the first message so that message can reach it; a debug-help failure
// is reported, but tracking still starts, only without symbol information.
void CmemTracker::initOnce(bool dumpAtExit)
{
    if (m_dumpFlags & 8)
        openDumpFile();
    report(Ctransl(Ctransl::MSG_INITIALIZED).str());
    try {
        m_debugHelp.init(nullptr);
    } catch (const CthrowBase& e) {
        report(e.getErrStr(false));
        report(Ctransl(Ctransl::MSG_NO_INFO).str());
    } catch (...) {
        report(
            static_cast<std::string>(CdebugHelpThrow(CdebugHelpThrow::ERR_DBGHELP_LIB, std::c_empty)
                << CdebugHelpBase::libraryName()));
        report(Ctransl(Ctransl::MSG_NO_INFO).str());
    }
    m_traceDepth.store(static_cast<unsigned>(std::max(m_traceDepthItem, 0)));
    {
        std::lock_guard<CsemThread> guard(m_lock);
        m_dumpAtExit = dumpAtExit;
        m_initRunning = false;
        m_active.store(true, std::memory_order_release);
    }
    // Hooks go in last, once the tracker is active; m_hooked lets the destructor remove them.
    if (m_processTracker && !m_hooked) {
        setMemTrackHooks(m_hooks.get());
        m_hooked = true;
    }
}

// --- recording ---

void* CmemTracker::memTrack(void* p, std::size_t size) noexcept
{
    // p is returned unchanged on every path; nothing is recorded for null, for a call nested in a
    // recording on this thread, or while the tracker is inactive or disabled.
    if (!p || t_recording || !isActive() || !enabled())
        return p;
    const TrecordingScope recording;
    try {
        TmemChunk chunk;
        chunk.address = p;
        chunk.size = size;
        // The stack is walked before the lock is taken: the lock guards only the map.
        if (const unsigned depth = m_traceDepth.load(std::memory_order_relaxed))
            m_debugHelp.callStack(chunk.callStack, depth, 1);
        std::lock_guard<CsemThread> guard(m_lock);
        // Checked again under the lock, since the destructor may clear m_active during the stack
        // walk.
        if (isActive() && enabled()) {
            // A record left for this address (a block freed around the tracker) is replaced:
            // its size would make the report read past the new block.
            m_chunks.insert_or_assign(p, std::move(chunk));
        }
    } catch (...) {
        // Any failure, such as the map failing to allocate, leaves the block untracked and makes
        // the next dumpLeaks print MSG_ALLOC_ERR.
        m_bookkeepingFailed.store(true);
    }
    return p;
}

// Frees p now, unless a report is running and its record is not in the live map; then p is queued
// so the report can still read the block.
void CmemTracker::memFree(void* p) noexcept
{
    if (!p)
        return;
    if (isActive()) {
        std::lock_guard<CsemThread> guard(m_lock);
        const auto it = m_chunks.find(p);
        if (it != m_chunks.end()) {
            m_chunks.erase(it);
        } else if (m_dumping.load()) {
            // The running report may show this block: it is freed after the report.
            try {
                m_deferred.push_back(p);
                return;
            } catch (...) {
                // No room to defer: freed now; the report reads blocks without faulting.
                m_bookkeepingFailed.store(true);
            }
        }
    }
    std::free(p);
}

// Drops the record without freeing the block and returns its recorded size, or 0 for null, an
// inactive tracker or an unknown address.
std::size_t CmemTracker::memForget(void* p) noexcept
{
    if (!p || !isActive())
        return 0;
    std::lock_guard<CsemThread> guard(m_lock);
    const auto it = m_chunks.find(p);
    if (it != m_chunks.end()) {
        const std::size_t size = it->second.size;
        m_chunks.erase(it);
        return size;
    }
    if (m_dumping.load()) {
        // The running report may hold its record: dropped at the merge.
        try {
            m_forgotten.push_back(p);
        } catch (...) {
            m_bookkeepingFailed.store(true);
        }
    }
    return 0;
}

// Called with m_lock held after a report: chunks is the map the report used, m_chunks what was
// recorded meanwhile. Example: report map {A, B}; during the report B is freed and C recorded;
// afterwards m_chunks is {A, C} and B has been freed.
void CmemTracker::mergeChunks(Tchunks& chunks)
{
    for (void* p : m_deferred) {
        chunks.erase(p);
        std::free(p);
    }
    m_deferred.clear();
    for (void* p : m_forgotten)
        chunks.erase(p);
    m_forgotten.clear();
    // Records made during the report win over older ones of the same address; the nodes move
    // without allocating.
    for (const auto& entry : m_chunks)
        chunks.erase(entry.first);
    // With duplicates erased, merge moves every node of m_chunks into chunks; the swap leaves the
    // union in m_chunks and an empty map in chunks.
    chunks.merge(m_chunks);
    m_chunks.swap(chunks);
}

// --- the report ---

void CmemTracker::dump(const std::string& text)
{
    const unsigned long flags = m_dumpFlags;
    if (flags & 1)
        std::cout << text << std::flush;
    if (flags & 2) {
        // The log gets one entry per line: "a\n\nb\n" gives "a", "" and "b", with no empty entry
        // after the final newline.
        std::size_t start = 0;
        while (start < text.size()) {
            std::size_t end = text.find('\n', start);
            if (end == std::string::npos)
                end = text.size();
            Clog(ClogDefs::LT_INFO, 200) << text.substr(start, end - start);
            start = end + 1;
        }
    }
    if (flags & 4)
        platform::debuggerOutput(text);
    if (flags & 8) {
        if (!m_dumpFile || !m_dumpFile->write(text.data(), text.size()))
            CORE_THROW(CthrowBase(CthrowBase::ERR_FILESAVE, std::c_empty) << m_dumpFileName);
    }
}

// Reports every recorded block as a leak and then puts all records back, on success or exception,
// so a later report shows them again.
void CmemTracker::dumpLeaks()
{
    if (!isActive())
        return;
    // One report at a time; a report line whose output asks for a report again gets none.
    std::lock_guard<std::recursive_mutex> reportGuard(m_reportLock);
    // A nested call on the same thread passes the recursive lock and stops here; a call from
    // another thread waits until the report ends.
    if (m_dumping.load())
        return;
    if (m_bookkeepingFailed.load())
        report(Ctransl(Ctransl::MSG_ALLOC_ERR).str());
    Tchunks chunks;
    {
        std::lock_guard<CsemThread> guard(m_lock);
        // Swapped out so the report runs without m_lock; blocks allocated meanwhile go into a
        // fresh map.
        chunks.swap(m_chunks);
        m_dumping.store(true);
    }
    try {
        reportChunks(chunks);
    } catch (...) {
        std::lock_guard<CsemThread> guard(m_lock);
        m_dumping.store(false);
        mergeChunks(chunks);
        throw;
    }
    std::lock_guard<CsemThread> guard(m_lock);
    m_dumping.store(false);
    mergeChunks(chunks);
}

void CmemTracker::reportChunks(const Tchunks& chunks)
{
    if (chunks.empty()) {
        report(Ctransl(Ctransl::MSG_NO_LEAKS).str());
        return;
    }
    report((Ctransl(Ctransl::MSG_HAS_LEAKS) << chunks.size()).str());
    const std::string missing = m_debugHelp.enumerateModules();
    if (!missing.empty()) {
        report(Ctransl(Ctransl::MSG_NO_SYMBOLS).str());
        report("  " + missing);
        report(Ctransl(Ctransl::MSG_NO_INFO).str());
    }
    std::size_t number = 0;
    for (const auto& entry : chunks) {
        const TmemChunk& chunk = entry.second;
        std::ostringstream address;
        address << CdebugHelpBase::fmtHexAddr << std::uppercase
                << reinterpret_cast<std::uintptr_t>(chunk.address);
        report("---------- "
            + (Ctransl(Ctransl::MSG_MEM_LEAK) << ++number << address.str() << chunk.size).str()
            + " ----------");
        if (m_traceDepth.load() != 0)
            dump(m_debugHelp.callStackText(chunk.callStack, ""));
        dumpChunkData(chunk);
        report("");
    }
}

// Shows at most m_maxDataDump bytes, 16 per row: hex in groups of two bytes, then the bytes as
// text with a blank after every eight; unreadable memory gets MSG_CHUNK_BAD.
void CmemTracker::dumpChunkData(const TmemChunk& chunk)
{
    if (m_maxDataDump <= 0 || chunk.size == 0)
        return;
    report("  " + Ctransl(Ctransl::MSG_CHUNKDATA).str());
    const std::size_t count = std::min(chunk.size, static_cast<std::size_t>(m_maxDataDump));
    std::vector<unsigned char> bytes(count);
    if (!platform::readMemory(chunk.address, bytes.data(), count)) {
        report("    " + Ctransl(Ctransl::MSG_CHUNK_BAD).str());
        return;
    }
    static const char digits[] = "0123456789ABCDEF";
    for (std::size_t row = 0; row < count; row += 16) {
        std::string hex;
        std::string text;
        for (std::size_t i = row; i < std::min(count, row + 16); ++i) {
            const unsigned char b = bytes[i];
            hex += digits[b >> 4];
            hex += digits[b & 15];
            if ((i - row) % 2 == 1)
                hex += ' ';
            // Letters, digits, punctuation and the blank of the classic locale.
            text += b >= 0x20 && b < 0x7f ? static_cast<char>(b) : '.';
            if ((i - row) % 8 == 7)
                text += ' ';
        }
        // A full row's hex part is 32 digits plus 8 blanks, 40 characters; padding to 43 keeps the
        // text column in place for a short row, where 3 bytes give only 7.
        hex.resize(std::max<std::size_t>(hex.size(), 43), ' ');
        report("    " + hex + text);
    }
}

// Returns the Csingleton instance of the tracker built with the process tag, which installs the
// entry-point hooks on init.
CmemTracker& globalMemTracker()
{
    return CtrackerSingle::instance();
}

} // namespace core
