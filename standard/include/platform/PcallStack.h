#pragma once

// The platform layer's call-stack service: walking the calling thread's stack, turning return
// addresses into function names, source files and lines, listing the loaded modules and their
// debug information, and the guarded memory reads of the leak report.

#include "tarkel_0015_export.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

/// Stores return addresses of the calling thread's stack into `frames` (room for `maxFrames`),
/// innermost first, and returns how many it stored.
///
/// The walk leaves out the frame of the function that calls `captureStack` and `skip` frames
/// above it: with `skip` 0 the first address is the return address into the caller of that
/// function. With `library` false the walk is the unwinder's own (`_Unwind_Backtrace`), which
/// needs no lock; with `library` true it is the C library's `backtrace`, and the caller
/// serialises the calls. `complete` is false when the walk failed before the outermost frame;
/// stopping at `maxFrames` is not a failure.
TARKEL_EXPORT std::size_t captureStack(
    std::uintptr_t* frames, std::size_t maxFrames, std::size_t skip, bool library, bool& complete);

/// The symbol reader of the running process (opaque). Not thread-safe: its users serialise all
/// calls that take a session.
struct TsymbolSession;

/// The library that reads debug information, "libdw.so.1" (also in a build without it).
TARKEL_EXPORT const char* symbolLibraryName();

/// Opens a symbol session for the running process: the loaded modules are listed, their debug
/// information is read on first need. Debug information is looked for beside each module, in
/// its ".debug" folder and under "/usr/lib/debug" (by build id and by debug link), never in the
/// working directory and never over the network. Returns null with the reason in `error` when
/// the modules cannot be listed. In a build without the debug-information library the session
/// only names functions.
TARKEL_EXPORT TsymbolSession* symbolSessionOpen(std::string& error);

/// Ends a session (null is ignored).
TARKEL_EXPORT void symbolSessionClose(TsymbolSession* session);

/// The demangled name of the function holding `address`: from the dynamic linker's symbols,
/// else from the module's symbol table. "" when unknown.
TARKEL_EXPORT std::string symbolFunction(TsymbolSession& session, std::uintptr_t address);

/// The source file and line of the code at `address`. False (file "" and line -1) when the
/// module has no line information for it.
TARKEL_EXPORT bool symbolSourceLine(
    TsymbolSession& session, std::uintptr_t address, std::string& file, int& line);

/// A module file mapped into the process.
struct TloadedModule
{
    std::string path;
    std::uintptr_t base = 0;
    std::size_t size = 0;
};

/// The module files mapped into the process now, in the order of their addresses (pseudo
/// modules without a file are left out).
TARKEL_EXPORT std::vector<TloadedModule> symbolModules(TsymbolSession& session);

/// Reads the debug information of the module mapped at `base`. True when it has line
/// information; false when it has none or no module is mapped there.
TARKEL_EXPORT bool symbolLoadModule(TsymbolSession& session, std::uintptr_t base);

/// Copies `size` bytes at `address` of this process into `buffer` without risking a fault.
/// False when any of them cannot be read (unmapped or protected memory).
TARKEL_EXPORT bool readMemory(const void* address, void* buffer, std::size_t size);

/// True when this process may read `size` bytes at `address`.
TARKEL_EXPORT bool memoryReadable(const void* address, std::size_t size);

/// Writes `text` to the debugger channel. A Linux program has none of its own: the text goes
/// to standard error as it is.
TARKEL_EXPORT void debuggerOutput(const std::string& text);

} // namespace platform
