#pragma once

// The platform layer's process list: the processes running on the machine, read from the
// process table ("/proc").

#include "tarkel_0015_export.h"

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

/// One process of the process table.
struct TprocessRecord
{
    /// The base name of the process's executable when that link can be read (processes of the
    /// same user), else the kernel's task name; at most 255 bytes.
    std::string name;
    std::int32_t id = 0;
    /// Processor time spent in user and system mode, in milliseconds (clock-tick resolution).
    double timeMs = 0.0;
};

/// True when the process table can be read.
TARKEL_EXPORT bool processTableReadable();

/// Reads every process of the process table into `records` (emptied first), in the table's
/// order. Processes that end during the scan are left out. Returns 0, or the system's error
/// number when the table itself cannot be read (`records` is then empty).
TARKEL_EXPORT int readProcessTable(std::vector<TprocessRecord>& records);

} // namespace platform
