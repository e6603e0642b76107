#pragma once

// The platform layer's process service: finding and starting programs (never through a shell),
// running one with its output captured, waiting for processes and ending them, the shutdown
// request, and the broken-pipe signal.
//
// Children started here are recorded. An ended child is collected ("reaped") by the wait that
// sees it end, and by the next start; its exit status is kept, so a later wait for its id
// reports it as ended without touching whatever process may use that id by then.

#include "tarkel_0015_export.h"

#include <string>
#include <vector>

namespace platform {

/// The absolute directories of PATH, in order. Empty and relative entries are left out, so the
/// working directory is never searched implicitly. An unset PATH stands for "/bin:/usr/bin", the
/// C library's default.
TARKEL_EXPORT std::vector<std::string> programSearchPath();

/// The path of the first regular file named `name` in one of the absolute directories of `dirs`
/// (in order; other entries are skipped) that this process may execute; "" when there is none.
TARKEL_EXPORT std::string findExecutable(
    const std::string& name, const std::vector<std::string>& dirs);

/// The file a program name stands for: a name that contains "/" as it is given; a bare name
/// looked up with `findExecutable(name, programSearchPath())`; "" for an empty name or a bare
/// name that is not found.
TARKEL_EXPORT std::string resolveProgram(const std::string& name);

/// Starts the program file `path` with the argument vector `argv` (its first word included) in
/// a new process group and records it as a child. The child keeps standard input, output and
/// error; every other descriptor is closed in it, and SIGPIPE has its default action there.
/// Ended children recorded earlier are reaped first. Returns 0 with the process id in `id`, or
/// the system's error number (ENOENT for a missing file).
TARKEL_EXPORT int startProcess(
    const std::string& path, const std::vector<std::string>& argv, unsigned long& id);

/// Starts `path` like `startProcess`, with the child's standard output and standard error both
/// written to the file `outputPath`, which is created (owner-only) or emptied first; the caller
/// may read the file while the child runs. Returns 0 with the process id in `id`, or the system's
/// error number (also when the file cannot be opened; no process is started then).
TARKEL_EXPORT int startProcess(const std::string& path, const std::vector<std::string>& argv,
    const std::string& outputPath, unsigned long& id);

/// Runs `path` like `startProcess` (but in the caller's process group) with standard input at
/// its end from the start and standard output and error on pipes, until the child has ended,
/// appending every byte it writes to `out` resp. `err`. `exitCode` is the child's exit status,
/// or 128 plus the signal's number when a signal ended it. Returns 0, or the system's error
/// number when the pipes or the process cannot be created (nothing is appended then).
TARKEL_EXPORT int runProcess(const std::string& path, const std::vector<std::string>& argv,
    std::string& out, std::string& err, unsigned long& exitCode);

/// Waits up to `timeoutMs` milliseconds (0: only looks) for the process `id` to end, and
/// returns as soon as it has. `ended` tells the outcome. A recorded child that ended is reaped.
/// Returns 0, or the system's error number when the process cannot be watched (ESRCH when no
/// process has that id).
TARKEL_EXPORT int waitProcess(unsigned long id, unsigned long timeoutMs, bool& ended);

/// Sends SIGKILL to the process `id`; `delivered` is true when the signal was delivered (false
/// when it was not permitted or the process ended meanwhile). Returns 0, or the system's error
/// number when the process cannot be reached (ESRCH for no such process and for a recorded child
/// that was reaped already).
TARKEL_EXPORT int killProcess(unsigned long id, bool& delivered);

/// Asks the service manager, without a shell and without raising privileges, to power the
/// machine off or, with `restart`, to restart it ("systemctl --no-ask-password poweroff" resp.
/// "reboot"). The system's policy decides; true when the request was accepted.
TARKEL_EXPORT bool requestShutdown(bool restart);

/// Sets SIGPIPE to be ignored when it has its default action, so that a write to a pipe or
/// socket whose reader has gone fails with EPIPE instead of ending the process. A handler the
/// program installed itself is left alone.
TARKEL_EXPORT void ignoreBrokenPipe();

} // namespace platform
