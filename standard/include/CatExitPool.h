#pragma once

#include "tarkel_0015_export.h"

#include <cstdint>

namespace core {

/// The process-wide list of clean-up functions run at exit, from the lowest priority upwards;
/// among equal priorities the one registered last runs first. Registrations are accepted until
/// the pool has finished, also from clean-up functions while it runs.
///
/// Priorities in use: -1000 lock objects (kept alive, see Csingleton.h), -100 the image-format
/// registry of Cimage_io, 0 the property registry
/// and the memory tracker, 500 the exception translation map and debug help, 900 the log sinks,
/// 1000 the message translation map, the environment record, the console, the configuration name.
class TARKEL_EXPORT CatExitPool
{
public:
    using Tfunction = void (*)();

    /// Registers `function` under `priority`. Returns false (and never calls it) when the pool
    /// has already finished. Throws CthrowBase ERR_MALLOC when memory runs out.
    static bool atExit(Tfunction function, std::int32_t priority);
    /// True from the moment the pool starts running.
    static bool exitRunning();
    /// True once the pool has finished.
    static bool exitDone();

    CatExitPool() = delete;

private:
    friend void initEnvironment();
    static bool init();
    static void initOnce();
    static void atExit();
};

/// The one-time set-up the library runs while it is loaded: registers the exit pool's runner,
/// switches on OpenMP's dynamic thread count and builds the environment record of `Ctools`
/// (program, working and temporary directory). Later calls do nothing.
TARKEL_EXPORT void initEnvironment();

} // namespace core
