#include "CstopWatch.h"

#include "Clog.h"

#include <charconv>
#include <omp.h>
#include <utility>

CstopWatch::CstopWatch(std::string name_)
    : name(std::move(name_))
    , start(omp_get_wtime())
    , stop(start)
{
}

CstopWatch::~CstopWatch()
{
    stop = omp_get_wtime();
    try {
        Clog(ClogDefs::LT_INFO, 200) << name << ": " << (stop - start) * 1000.0 << " ms";
    } catch (...) {
        // A destructor may run while an exception leaves the driver: a failing log line must
        // not end the program.
    }
}

std::string CstopWatch::timeText()
{
    stop = omp_get_wtime();
    // Independent of the user's locale: always a decimal point.
    char buffer[64];
    const auto end = std::to_chars(
        buffer, buffer + sizeof buffer, (stop - start) * 1000.0, std::chars_format::fixed, 1);
    text.assign(buffer, end.ptr);
    text += " ms";
    return text;
}
