#pragma once

#include <string>

/// A named stopwatch of the algorithm drivers: started when it is made, it gives the elapsed
/// time as "<ms> ms" with one decimal, and logs "<name>: <ms> ms" (Info, level 200) when it
/// ends. The clock is OpenMP's wall clock. Used by one thread; neither copied nor shared.
class CstopWatch
{
public:
    /// Starts the watch; `name` is the name of the log line.
    explicit CstopWatch(std::string name);
    /// Logs the time from the start to now, the milliseconds as a stream prints a double
    /// (six significant digits).
    ~CstopWatch();
    CstopWatch(const CstopWatch&) = delete;
    CstopWatch& operator=(const CstopWatch&) = delete;

    /// The time from the start to now in milliseconds, formatted "%.1lf ms" ("1234.6 ms" after
    /// 1.23456 s). Every call measures from the same start; the text is kept in `text`.
    std::string timeText();

    std::string name;
    std::string text; ///< the last `timeText`, empty before the first call
    double start; ///< seconds (OpenMP wall clock) at construction
    double stop; ///< seconds at the last `timeText` or at destruction
};
