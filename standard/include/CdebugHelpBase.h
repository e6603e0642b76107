#pragma once

#include "Ctranslator.h"
#include "TcallStack.h"
#include "tarkel_0015_export.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>

namespace platform {
struct TsymbolSession;
} // namespace platform

namespace core {

class CclassLock;

/// Call stacks and the names behind their addresses.
///
/// A debug-help object records the return addresses of the calling thread's stack and turns
/// addresses into function names, source files and lines, read from the modules' symbols and
/// debug information. Each user owns one object (exceptions one, the memory tracker its own);
/// the symbol reader of a process is shared by all objects initialised for it and ended when
/// the last of them is cleaned up.
///
/// Concurrency: every use of the symbol reader holds one process-wide lock; the fast stack walk
/// takes no lock. Objects are not copyable.
class TARKEL_EXPORT CdebugHelpBase
{
public:
    using TcallStackBase = core::TcallStackBase;

    /// A module of the module list.
    struct Tmodule
    {
        std::string name; ///< path of the module file
        std::uintptr_t base = 0;
        std::size_t size = 0;
        bool symbolsLoaded = false;
    };

    /// The modules that `enumerateModules` met, by path name. Realised by `CdebugHelpT`.
    class TARKEL_EXPORT TmodulesBase
    {
    public:
        TmodulesBase() = default;
        TmodulesBase(const TmodulesBase&) = delete;
        TmodulesBase& operator=(const TmodulesBase&) = delete;
        virtual ~TmodulesBase();
        /// Enters a module; a name already listed keeps its entry.
        virtual void add(const std::string& name, std::uintptr_t base, std::size_t size) = 0;
        virtual std::size_t count() const = 0;
        /// The `index`-th module in name order (index below `count()`).
        virtual Tmodule entry(std::size_t index) const = 0;
        /// Marks the `index`-th module's symbols as loaded.
        virtual void setSymbolsLoaded(std::size_t index) = 0;
    };

    /// One resolved address: function, source file and line (-1 when unknown).
    struct Tframe
    {
        std::uintptr_t address = 0;
        std::string function; ///< "" when unknown
        std::string file; ///< "" when unknown
        int line = -1;
    };

    /// The texts of stack listings.
    class TARKEL_EXPORT Ctransl : public Ctranslator
    {
        CORE_TRANSL_MEMBERS(Ctransl, Ctranslator)

    public:
        enum { MSG_NO_FUNCNAME = 19, MSG_NO_LINEINFO, MSG_CALLSTACK, MSG_INCOMPLETE };
    };

    CdebugHelpBase(const CdebugHelpBase&) = delete;
    CdebugHelpBase& operator=(const CdebugHelpBase&) = delete;
    /// `cleanup()`, then the module list goes.
    virtual ~CdebugHelpBase();

    /// Opens the symbol reader for `process` (null or `currentProcess()`: this process) unless
    /// the object is initialised already. Throws `CdebugHelpThrow::ERR_DBGHELP_INIT` (25) with
    /// the system's reason when the loaded modules cannot be listed; on this platform the
    /// symbols of another process cannot be read, which is refused the same way.
    void init(void* process = nullptr);
    /// Releases the object's share of the symbol reader; nothing when not initialised.
    void cleanup();
    bool isInitialized() const { return m_initialized.load(std::memory_order_acquire); }

    /// True: the unwinder's walk without a lock (the default); false: the C library's walk,
    /// serialised with the other users of the debug help.
    void setFastCallStack(bool fast) { m_fast.store(fast, std::memory_order_relaxed); }
    bool fastCallStack() const { return m_fast.load(std::memory_order_relaxed); }

    /// Fills `record` with at most `maxFrames` return addresses of the calling thread, innermost
    /// first, leaving out the frame of the function that calls `callStack` and `skip` frames
    /// above it: with `skip` 2 the first address lies in the third function above `callStack`.
    /// With `maxFrames` 0 the record is emptied and not marked incomplete. An object that is not
    /// initialised gives an empty record marked incomplete, and so does `thread` other than
    /// null: the stack of another thread cannot be captured on this platform.
    void callStack(
        TcallStackBase& record, unsigned maxFrames, unsigned skip, void* thread = nullptr) const;

    /// Lists the loaded modules and reads the debug information of those not read yet. Returns
    /// the file names of the modules without line information, joined by ", " (empty when all
    /// have it or when the object is not initialised).
    std::string enumerateModules();

    /// Resolves the code address `address` (under the lock). Unknown parts stay empty, line -1.
    Tframe resolve(std::uintptr_t address) const;
    /// The text of one call-stack frame (a return address): "file (line): function", or
    /// "0x... (Datei und Zeilennummer nicht verfügbar): function" without source information,
    /// and "(Funktion unbekannt)" in place of an unknown function. The call before the return
    /// address is what is resolved.
    std::string frameText(std::uintptr_t returnAddress) const;

    /// Stream manipulator: writes "0x" and sets fill "0", width 8 and hexadecimal output, so
    /// the address written next has at least eight zero-filled digits.
    static std::ostream& fmtHexAddr(std::ostream& out);
    /// True when this process may read `size` bytes at `address` (never faults).
    static bool hasReadAccess(const void* address, unsigned size);
    /// The library that reads the debug information.
    static std::string libraryName();
    /// The handle of this process for `init`.
    static void* currentProcess();
    /// How many objects are initialised for `process` (null: this process).
    static unsigned processUsers(void* process = nullptr);

protected:
    /// Not initialised, fast walk on; the derived template creates the module list.
    CdebugHelpBase();

    /// The source file of `address` with its line in `*line` (when not null); "" and line -1
    /// (all bits set) when unknown. The caller holds the lock.
    std::string srcFileName(const void* address, unsigned* line) const;
    /// The function holding `address`, "" when unknown. The caller holds the lock.
    std::string srcFuncName(const void* address) const;
    /// `resolve` for a caller that holds the lock.
    Tframe resolveLocked(std::uintptr_t address) const;
    /// The frame text of a frame resolved from a return address.
    static std::string frameText(const Tframe& frame);

    /// The process-wide lock of the debug help (never destroyed).
    static CclassLock& lock();

    TmodulesBase* m_modules = nullptr;

private:
    class Chelper;
    /// The shared symbol readers; exists while any object is initialised. Guarded by `lock()`.
    static Chelper* mHelper;

    std::atomic<bool> m_initialized { false };
    std::atomic<bool> m_fast { true };
    void* m_process = nullptr;
    platform::TsymbolSession* m_session = nullptr;
};

} // namespace core
