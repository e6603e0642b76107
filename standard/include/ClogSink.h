#pragma once

#include "ClogDefs.h"
#include "Cobserver.h"
#include "CsemThread.h"
#include "Csingleton.h"
#include "Cthread.h"
#include "tarkel_0015_export.h"

#include <atomic>
#include <string>
#include <vector>

class Clog;

/// What the log sinks `ClogCout` and `ClogFile` share: the line they build from a message, the
/// line buffer with its writer thread, suspension and the order of shut-down.
///
/// A sink receives the log's notifications (`ClogDefs::enLogNotify`) in the delivering thread,
/// under the log lock. A message that its filter passes becomes one line (`formatLine`). While
/// buffering (an interval above 0 ms) or suspended, the line is kept in the buffer; otherwise
/// it is written and the output flushed at once. The writer thread (slot 0 of the sink's
/// `Cthread` base, idle priority) writes the kept lines at most once per interval, in order,
/// while the sink is not suspended.
///
/// Kept lines are never dropped: switching buffering off writes them at once, resuming without
/// buffering writes them at once, and shutting the sink down writes them (also while it is
/// suspended).
///
/// Locks: the sink lock guards the buffer, the suspension and the output. It is taken inside
/// the log lock on delivery and alone by the writer thread (order: log lock, then sink lock).
class TARKEL_EXPORT ClogSink : public ClogDefs, public Cobserver, public Cthread
{
public:
    ClogSink(const ClogSink&) = delete;
    ClogSink& operator=(const ClogSink&) = delete;

    /// The line a sink writes for `message` (after delivery, when its prefix is set): `prefix()`
    /// and `textErr()`, every character below 0x20 but the last one made a blank, a line feed
    /// appended unless it ends with one; then `textExt()` and again a final line feed. For
    /// example "13.12.2026 19:02:32 | Warnung | Datei fehlt\n". "" when prefix and text are
    /// both empty.
    static std::string formatLine(const Clog& message);

protected:
    /// A sink with an interval of 1000 ms, not suspended, an empty buffer, not yet connected.
    /// `threadName` names the writer thread (one slot).
    explicit ClogSink(const std::string& threadName);
    /// Disconnects and stops the writer thread when the derived destructor has not done so
    /// (after a failed construction); writes nothing.
    ~ClogSink() override;

    /// The last step of a derived constructor: connects the sink to the log and starts the
    /// writer thread (stop time-out 3000 ms, idle priority). Throws `CthrowIPC` ERR_NOTCREAT
    /// when the thread cannot be started.
    void start();
    /// The first step of a derived destructor: disconnects the sink from the log, stops the
    /// writer thread and writes every kept line, also while suspended.
    void finish() noexcept;

    /// Stops the writer thread; with `on` and `ms` above 0 sets the interval to `ms` and starts
    /// the thread again, otherwise sets the interval to 0 (unbuffered, no thread) and writes the
    /// kept lines at once unless the sink is suspended.
    void switchBuffer(bool on, unsigned long ms);
    /// The buffer interval in ms (0: unbuffered).
    unsigned long interval() const { return m_interval.load(); }
    /// Keeps `line` while suspended or buffering; otherwise writes it and flushes the output.
    void write(const std::string& line);
    /// Writes the kept lines in order and flushes the output, unless the sink is suspended.
    void flushBuffer();
    /// The exit pool's clean-up of a sink class: takes the one instance from `instance` under the
    /// class lock `lock` (so no static member uses it meanwhile) and deletes it, which writes
    /// what it keeps.
    template <class T> static void deleteInstance(core::CclassLock& lock, T*& instance)
    {
        ClogSink* sink = nullptr;
        {
            core::CclassLockGuard guard(lock);
            sink = instance;
            instance = nullptr;
        }
        delete sink;
    }
    /// The sink lock (recursive).
    const CsemThread& sinkLock() const { return m_lock; }

    /// The filter byte that decides which message types this sink writes.
    virtual unsigned char sinkFilter() const = 0;
    /// Writes `text` to the output. Called under the sink lock.
    virtual void write_out(const std::string& text) = 0;
    /// Flushes the output. Called under the sink lock.
    virtual void flushOut() = 0;

    void obsUpdate(const CobsObject& subject, int code, const void* data) override;
    /// The writer thread's body: until a stop is requested, waits up to one interval on the
    /// slot's wake-up event, then writes the kept lines.
    void threadProc(int slot) override;

private:
    /// Writes the kept lines in order, flushes and empties the buffer. Under the sink lock.
    void writeKept();
    void startWriter();

    bool m_suspended = false; // guarded by the sink lock
    std::atomic<unsigned long> m_interval { 1000 };
    std::vector<std::string> m_lines; // guarded by the sink lock
    CsemThread m_lock;
};
