#pragma once

// Running a worker's slot 0 as the workbench's drivers do, and the thread frame's log lines.

#include "Cthread.h"
#include "testLogTexts.h"

#include <chrono>
#include <string>
#include <thread>

namespace testThreads {

/// Starts slot 0 (stopping it first if it runs) and waits until it has ended.
inline void run(Cthread& thread)
{
    if (thread.isRunning(0))
        thread.terminate(0);
    thread.create(0, false);
    while (thread.isRunning(0))
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

/// The Error lines of the thread frame that begin with `prefix` ("Systemexception in Thread "
/// for foreign exceptions).
inline std::size_t exceptionLines(
    const TlogRecorder& log, const std::string& prefix = "Exception in Thread ")
{
    std::size_t n = 0;
    for (const std::string& text : testLog::texts(log, ClogDefs::LT_ERROR))
        n += text.rfind(prefix, 0) == 0;
    return n;
}

} // namespace testThreads
