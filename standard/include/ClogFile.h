#pragma once

#include "ClogSink.h"
#include "CthrowPattern.h"
#include "platform/PappendFile.h"
#include "tarkel_0015_export.h"

#include <atomic>
#include <string>

/// The log file sink: appends the lines of the messages its filter passes to a log file, with
/// an optional size limit at which the file moves to a backup and starts anew.
///
/// There is at most one; `install` creates it, and it lives until exit. It starts buffered with
/// an interval of 1000 ms. At exit (priority 900 of the exit pool) it writes every line it still
/// keeps, so messages logged by earlier clean-ups (the memory tracker's report at priority 0)
/// reach the file.
///
/// With a size limit (`setMaxSize`), a text that would bring the file to the limit first moves
/// the file to its name with the extension ".bak" (replacing an older backup), then starts the
/// file anew with the size-limit banner. When the backup cannot be made, nothing is lost: the
/// failure is reported on standard error and the sink keeps appending to the full file.
///
/// The file is opened with close-on-exec and shared: other programs may read it while it grows.
/// A file that cannot be opened, or a write that fails, disables the sink (its lines are dropped
/// until a later `setFile` succeeds); the failure is reported on standard error, or for
/// `setFile` as `ClogFile::Cthrow` when exceptions are on.
///
/// All members are static and may be called from any thread.
class TARKEL_EXPORT ClogFile : public ClogSink
{
public:
    /// The file sink's exception.
    class TARKEL_EXPORT Cthrow : public CthrowBase
    {
        CORE_THROW_MEMBERS(Cthrow, CthrowBase)

    public:
        /// "Fehler beim Öffen des Logfiles (%0)." with the file name; extra information: the
        /// system's error text.
        enum { LOG_FILE_OPEN = 24 };
    };

    /// Creates the sink when there is none, sets the filter byte to `filter` and opens `file`
    /// (`setFile(file, header)`). Throws `CthrowIPC` ERR_NOTCREAT when the writer thread cannot
    /// be started, and what `setFile` throws.
    static void install(const std::string& file, unsigned char filter, bool header);
    /// When the sink exists: closes its file and opens `file` (relative to the working
    /// directory) for appending; with `header`, writes the banner (`setMsgHeader`), preceded by
    /// two line feeds when the file is not empty. When it cannot be opened, throws
    /// `ClogFile::Cthrow` LOG_FILE_OPEN with the file name if exceptions are on (`exceptions`),
    /// else reports "Error opening logfile <file>! File-logger disabled!" on standard error;
    /// either way the sink then drops its lines until a later `setFile` succeeds.
    static void setFile(const std::string& file, bool header);
    /// When the sink exists: stops its writer thread; with `on` and `ms` above 0 sets the
    /// interval to `ms` milliseconds and starts the thread again; otherwise the sink writes
    /// unbuffered (interval 0, no thread) from now on, beginning with the lines it kept.
    static void setBuffer(bool on, unsigned long ms);
    /// The filter byte (0xff when the sink is created).
    static unsigned char getFilter();
    static void setFilter(unsigned char filter);
    /// The size limit in bytes; 0 (at load) means none.
    static void setMaxSize(unsigned long bytes);
    /// The banner written at the start of a log by `setFile` with `header`. Every "%t" in it
    /// becomes the current date and time ("13.12.2026 19:02:32"). At load: a line of 60 "*",
    /// "* New log started.", "* %t" and again 60 "*", each ended by a line feed.
    static void setMsgHeader(const std::string& text);
    /// The banner that starts the file anew at the size limit (followed by one more line feed),
    /// with "%t" as for `setMsgHeader`. At load the frame of the header around
    /// "* Max logfile size reached, backup contains old log data.".
    static void setMsgMaxSize(const std::string& text);
    /// Whether `setFile` throws (true) or reports on standard error (false, at load).
    static void exceptions(bool on);

private:
    ClogFile();
    ~ClogFile() override;

    /// The banners with each "%t" replaced by the current date and time.
    static std::string msgHeader();
    static std::string msgMaxSize();

    /// `setFile` on the instance, under the sink lock.
    void openFile(const std::string& file, bool header);
    /// Moves the full log to its backup and starts it anew with the size-limit banner. False
    /// when the new file cannot be opened (the sink is then disabled).
    bool rotate();
    /// Writes `text` to the open file; a failure disables the sink.
    bool writeFile(const std::string& text);

    unsigned char sinkFilter() const override;
    /// Writes `text` to the file, first moving a full file to its backup. Dropped when no file
    /// is open or the sink is disabled.
    void write_out(const std::string& text) override;
    void flushOut() override;

    /// The exit pool's clean-up: deletes the sink, which writes what it keeps.
    static void atexit();

    platform::CappendFile m_file; // guarded by the sink lock
    bool m_failed = false; // a write failed: lines are dropped until the next setFile
    bool m_backupFailed = false; // the last backup failed (reported once per run of failures)

    /// The one instance, null until installed; guarded by the class lock.
    static ClogFile* ms_log;
    static std::atomic<unsigned char> ms_filter;
    static std::atomic<unsigned long> ms_maxSize;
    static std::atomic<bool> ms_exeptionsActiv;
    // The file name and the two banners live in the source file: they must outlive the exit
    // pool, which writes the kept lines (and may start a new file) after static objects of
    // this library were destroyed.
};
