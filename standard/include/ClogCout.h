#pragma once

#include "ClogSink.h"
#include "tarkel_0015_export.h"

#include <atomic>
#include <string>

/// The console log sink: writes the lines of the messages its filter passes to standard output
/// (`std::cout`), each line as `ClogSink::formatLine` builds it.
///
/// There is at most one; `install` creates it, and it lives until exit. It starts buffered with
/// an interval of 1000 ms; a program that wants every line at once calls
/// `ClogCout::install(0xff); ClogCout::setBuffer(false, 1000);`. At exit (priority 900 of the
/// exit pool) it writes the lines it still keeps, so messages logged by earlier clean-ups (the
/// memory tracker's report at priority 0) reach the console.
///
/// All members are static and may be called from any thread.
class TARKEL_EXPORT ClogCout : public ClogSink
{
public:
    /// Sets the filter byte (see `ClogDefs::enLogType`); creates the sink when there is none.
    /// Throws `CthrowIPC` ERR_NOTCREAT when its writer thread cannot be started (no sink is
    /// installed then).
    static void install(unsigned char filter);
    /// When the sink exists: stops its writer thread; with `on` and `ms` above 0 sets the
    /// interval to `ms` milliseconds and starts the thread again; otherwise the sink writes
    /// unbuffered (interval 0, no thread) from now on, beginning with the lines it kept.
    static void setBuffer(bool on, unsigned long ms);
    /// The filter byte (0xff at load).
    static unsigned char getFilter();
    static void setFilter(unsigned char filter);

private:
    ClogCout();
    ~ClogCout() override;

    unsigned char sinkFilter() const override;
    void write_out(const std::string& text) override;
    void flushOut() override;

    /// The exit pool's clean-up: deletes the sink, which writes what it keeps.
    static void atexit();

    /// The one instance, null until installed; guarded by the class lock.
    static ClogCout* log;
    static std::atomic<unsigned char> filter;
};
