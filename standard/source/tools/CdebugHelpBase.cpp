/*
 * Resolves and formats call stacks through one symbol session per process. All objects share a
 * helper map, made on the first init and freed with its last entry, which counts the objects using
 * each session: init opens the session for the first user, and cleanup closes it after the last.
 * Capturing frames and turning addresses into file, line and function text run under the same lock
 * as that bookkeeping, except for the fast capture. Only the current process is supported.
 */
#include "CdebugHelpBase.h"

#include "CdebugHelpThrow.h"
#include "Csingleton.h"
#include "Ctools.h"
#include "platform/PcallStack.h"
#include "platform/Psystem.h"

#include <algorithm>
#include <cerrno>
#include <map>
#include <ostream>
#include <sstream>

namespace core {

namespace {

// The lock of the symbol readers and of every debug-help object's shared state. Never
// destroyed: the exit pool's clean-ups and threads still running may resolve frames late.
CclassLock s_lock;

// The one process whose symbols this platform can read: this one.
char s_currentProcess;

std::string withoutLineBreaks(std::string text)
{
    text.erase(
        std::remove_if(text.begin(), text.end(), [](char c) { return c == '\r' || c == '\n'; }),
        text.end());
    return text;
}

} // namespace

/// The symbol reader of each process in use, with the number of objects initialised for it.
class CdebugHelpBase::Chelper
{
public:
    struct Tprocess
    {
        platform::TsymbolSession* session = nullptr;
        unsigned users = 0;
    };
    std::map<void*, Tprocess> processes;
};

CdebugHelpBase::Chelper* CdebugHelpBase::mHelper = nullptr;

CORE_TRANSL_DEFINE(CdebugHelpBase::Ctransl, Ctransl, Ctranslator)

const CbaseTransl::TtabTransl CdebugHelpBase::Ctransl::tt[]
    = { { 19, "core::CdebugHelpBase::MSG_NO_FUNCNAME", "Funktion unbekannt" },
          { 20, "core::CdebugHelpBase::MSG_NO_LINEINFO", "Datei und Zeilennummer nicht verfügbar" },
          { 21, "core::CdebugHelpBase::MSG_CALLSTACK", "Aufrufliste:" },
          { 22, "core::CdebugHelpBase::MSG_INCOMPLETE", "möglichwerweise unvollständig" },
          { 0, nullptr, nullptr } };

CdebugHelpBase::TmodulesBase::~TmodulesBase() = default;

CdebugHelpBase::CdebugHelpBase() = default;

CdebugHelpBase::~CdebugHelpBase()
{
    cleanup();
    delete m_modules;
}

CclassLock& CdebugHelpBase::lock()
{
    return s_lock;
}

// The address of a private byte serves only as the key for this process.
void* CdebugHelpBase::currentProcess()
{
    return &s_currentProcess;
}

void CdebugHelpBase::init(void* process)
{
    if (!process)
        process = currentProcess();
    CclassLockGuard guard(lock());
    // A second init of the same object changes nothing.
    if (m_initialized.load(std::memory_order_acquire))
        return;
    // Any other process fails with the text of ENOSYS.
    if (process != currentProcess()) {
        CORE_THROW(CdebugHelpThrow(
            CdebugHelpThrow::ERR_DBGHELP_INIT, withoutLineBreaks(platform::errorText(ENOSYS))));
    }
    if (!mHelper)
        mHelper = new Chelper;
    try {
        // Creates the entry with no users when the process is new.
        Chelper::Tprocess& entry = mHelper->processes[process];
        if (entry.users == 0) {
            std::string reason;
            entry.session = platform::symbolSessionOpen(reason);
            if (!entry.session) {
                // The empty entry is removed, so a later init tries to open a session again.
                mHelper->processes.erase(process);
                CORE_THROW(
                    CdebugHelpThrow(CdebugHelpThrow::ERR_DBGHELP_INIT, withoutLineBreaks(reason)));
            }
        }
        ++entry.users;
        m_session = entry.session;
        m_process = process;
    } catch (...) {
        m_session = nullptr;
        // Frees the helper when this failure left no process in it.
        if (mHelper->processes.empty()) {
            delete mHelper;
            mHelper = nullptr;
        }
        throw;
    }
    // The flag is set only after the count was raised, so cleanup never gives back a use it did
    // not take.
    m_initialized.store(true, std::memory_order_release);
}

void CdebugHelpBase::cleanup()
{
    CclassLockGuard guard(lock());
    // A second cleanup, or one without init, does nothing.
    if (!m_initialized.load(std::memory_order_acquire))
        return;
    m_initialized.store(false, std::memory_order_release);
    m_session = nullptr;
    if (!mHelper)
        return;
    const auto it = mHelper->processes.find(m_process);
    // The session closes with its last user: with two objects on the same process, the first
    // cleanup leaves 1 user and the second closes it.
    if (it != mHelper->processes.end() && --it->second.users == 0) {
        platform::symbolSessionClose(it->second.session);
        mHelper->processes.erase(it);
    }
    if (mHelper->processes.empty()) {
        delete mHelper;
        mHelper = nullptr;
    }
}

unsigned CdebugHelpBase::processUsers(void* process)
{
    if (!process)
        process = currentProcess();
    CclassLockGuard guard(lock());
    if (!mHelper)
        return 0;
    const auto it = mHelper->processes.find(process);
    return it == mHelper->processes.end() ? 0 : it->second.users;
}

// Not inlined: `skip` counts from the frame of this function's caller.
__attribute__((noinline)) void CdebugHelpBase::callStack(
    TcallStackBase& record, unsigned maxFrames, unsigned skip, void* thread) const
{
    // The buffer is reserved before any check; for maxFrames 0 the record is left as reserve made
    // it.
    std::uintptr_t* frames = record.reserve(maxFrames);
    if (maxFrames == 0)
        return;
    // The stack of another thread is not supported; like one taken before init, it comes back
    // empty.
    if (!isInitialized() || thread) {
        record.resize(0);
        return;
    }
    bool complete = false;
    std::size_t stored = 0;
    // The fast path captures without the lock; the other path holds it while capturing.
    if (fastCallStack()) {
        stored = platform::captureStack(frames, maxFrames, skip, false, complete);
    } else {
        CclassLockGuard guard(lock());
        stored = platform::captureStack(frames, maxFrames, skip, true, complete);
    }
    record.incomplete = !complete;
    record.resize(stored);
}

std::string CdebugHelpBase::enumerateModules()
{
    CclassLockGuard guard(lock());
    if (!m_modules || !isInitialized() || !m_session)
        return std::string();
    // Every module the session reports is offered to the module list, and symbols are then loaded
    // for those still without them.
    for (const platform::TloadedModule& module : platform::symbolModules(*m_session))
        m_modules->add(module.path, module.base, module.size);
    std::string missing;
    for (std::size_t i = 0; i < m_modules->count(); ++i) {
        const Tmodule module = m_modules->entry(i);
        if (module.symbolsLoaded)
            continue;
        if (platform::symbolLoadModule(*m_session, module.base)) {
            m_modules->setSymbolsLoaded(i);
            continue;
        }
        // Modules whose symbols fail to load are named by file, joined by ", "; the result is
        // empty when all loaded.
        if (!missing.empty())
            missing += ", ";
        missing += Ctools::fsFileFromName(module.name);
    }
    return missing;
}

std::string CdebugHelpBase::srcFileName(const void* address, unsigned* line) const
{
    std::string file;
    int number = -1;
    if (m_session)
        platform::symbolSourceLine(
            *m_session, reinterpret_cast<std::uintptr_t>(address), file, number);
    // An unknown line stays -1, which as unsigned is the largest value; resolveLocked turns it
    // back into -1.
    if (line)
        *line = static_cast<unsigned>(number);
    return file;
}

std::string CdebugHelpBase::srcFuncName(const void* address) const
{
    if (!m_session)
        return std::string();
    return platform::symbolFunction(*m_session, reinterpret_cast<std::uintptr_t>(address));
}

// Expects the lock to be held; resolve and frameText take it first.
CdebugHelpBase::Tframe CdebugHelpBase::resolveLocked(std::uintptr_t address) const
{
    Tframe frame;
    frame.address = address;
    if (!isInitialized())
        return frame;
    const void* code = reinterpret_cast<const void*>(address);
    unsigned line = static_cast<unsigned>(-1);
    frame.file = srcFileName(code, &line);
    frame.line = static_cast<int>(line);
    frame.function = srcFuncName(code);
    return frame;
}

CdebugHelpBase::Tframe CdebugHelpBase::resolve(std::uintptr_t address) const
{
    CclassLockGuard guard(lock());
    return resolveLocked(address);
}

std::string CdebugHelpBase::frameText(std::uintptr_t returnAddress) const
{
    Tframe frame;
    {
        CclassLockGuard guard(lock());
        // A return address lies behind its call, possibly already in the next function or on
        // the next line: the call itself is one byte before.
        frame = resolveLocked(returnAddress ? returnAddress - 1 : 0);
    }
    // The address shown is the return address itself, not the one looked up.
    frame.address = returnAddress;
    return frameText(frame);
}

std::string CdebugHelpBase::frameText(const Tframe& frame)
{
    // Gives "file (line): function"; without a file, the hex address and the no-line-info text
    // stand in, and without a function, the unknown-function text.
    std::string text;
    if (!frame.file.empty()) {
        text = frame.file;
        if (frame.line != -1)
            text += " (" + std::to_string(frame.line) + ")";
        text += ": ";
    } else {
        std::ostringstream address;
        address << fmtHexAddr << frame.address;
        text = address.str() + " (" + Ctransl(Ctransl::MSG_NO_LINEINFO).str() + "): ";
    }
    if (!frame.function.empty())
        text += frame.function;
    else
        text += "(" + Ctransl(Ctransl::MSG_NO_FUNCNAME).str() + ")";
    return text;
}

std::ostream& CdebugHelpBase::fmtHexAddr(std::ostream& out)
{
    out << "0x";
    out.fill('0');
    // The width pads to at least 8 hex digits and holds for the next value only; the fill and the
    // hex base stay set on the stream.
    out.width(8);
    out.setf(std::ios_base::hex, std::ios_base::basefield);
    return out;
}

bool CdebugHelpBase::hasReadAccess(const void* address, unsigned size)
{
    return platform::memoryReadable(address, size);
}

std::string CdebugHelpBase::libraryName()
{
    return platform::symbolLibraryName();
}

} // namespace core
