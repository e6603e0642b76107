#pragma once

#include "ClogDefs.h"
#include "Ctranslator.h"
#include "tarkel_0015_export.h"

#include <ctime>
#include <ostream>
#include <sstream>
#include <string>

class Cobserver;

/// One log message, written like an output stream and delivered when it is destroyed:
///
///     Clog(ClogDefs::LT_WARNING, 300) << "Datei " << name << " fehlt";
///
/// Delivery hands the message, under the process-wide log lock, to every sink installed with
/// `installObserver` (code LN_MESSAGE, data the `const Clog*`), at most once. Not delivered are
/// Debug messages, messages whose level is below the threshold (`setLevel`), and messages after
/// the log was shut down at exit. By convention Info has level 200, Warning 300, Error 400.
///
/// Numbers are written in the classic ("C") locale. A message is used by one thread; messages
/// may be created and delivered on any thread.
class TARKEL_EXPORT Clog : public ClogDefs, public std::ostream
{
public:
    /// The message's string buffer: text written while the message's level is below the
    /// threshold is discarded at once, so a suppressed message does not grow.
    class TARKEL_EXPORT CfilteredStringBuf : public std::stringbuf
    {
    public:
        explicit CfilteredStringBuf(int level);
        ~CfilteredStringBuf() override;

    protected:
        std::streamsize xsputn(const char_type* s, std::streamsize n) override;
        int_type overflow(int_type c) override;

    private:
        bool suppressed() const;

        int m_level;
    };

    /// The translator of the log's own texts (column titles); ids not found here come from the
    /// `Ctranslator` table.
    class TARKEL_EXPORT Ctransl : public Ctranslator
    {
        CORE_TRANSL_MEMBERS(Ctransl, Ctranslator)

    public:
        enum { T_CM_LOG_TIME = 19, T_CM_LOG_TYPE, T_CM_LOG_TEXT };
    };

    /// The components of a message, as numbered by `cmName`.
    enum enComponent {
        CM_LOG = 0,
        CM_PREFIX,
        CM_TIME,
        CM_TYPE,
        CM_TEXT,
        CM_ERRTEXT,
        CM_EXTTEXT,
        CM_COUNT
    };

    /// An empty message of `type` and `level`.
    Clog(enLogType type, int level);
    Clog(const Clog&) = delete;
    Clog& operator=(const Clog&) = delete;
    /// Delivers the message (see the class comment). A sink that throws does not let the
    /// exception out of the destructor: the failure is reported on standard error.
    ~Clog() override;

    enLogType lType() const { return m_type; }
    int lLevel() const { return m_level; }
    /// The local time of delivery (full year, month 1 to 12); all zero before delivery.
    const std::tm& lTime() const { return m_time; }
    /// True when a sink with filter byte `byte` must not write this message.
    bool filter(unsigned char byte) const { return filter(m_type, byte); }

    /// The line: `prefix()` followed by `text()`.
    virtual const std::string& log() const;
    /// `time()`, " | ", `type()`, " | ", for example "13.12.2026 19:02:32 | Warnung | ".
    virtual const std::string& prefix() const;
    /// The time of delivery as "dd.mm.yyyy hh:mm:ss"; empty before delivery.
    virtual const std::string& time() const;
    /// The type name (`ltName`) set at delivery; empty before.
    virtual const std::string& type() const;
    /// The message text; here the same as `textErr()`.
    virtual const std::string& text() const;
    /// The text written into the message.
    virtual const std::string& textErr() const;
    /// Further lines that follow the line (a call stack); empty for a plain message.
    virtual const std::string& textExt() const;

    /// True when a sink with filter byte `byte` must not write messages of `type`: the type's
    /// bit is clear (Info bit 0, Warning bit 1, Debug bit 2, Error and Critical bit 3). Types
    /// outside 0 to 4 give false.
    static bool filter(enLogType type, unsigned char byte);
    /// Sets the level threshold: messages of a lower level are neither kept nor delivered.
    static void setLevel(int level);
    static int getLevel();
    /// The local time now (year since 1900, month 0 to 11).
    static std::tm currentTime();
    /// The translated type name: "Info", "Warnung", "Debug", "Fehler", "Kritisch"; "" otherwise.
    static std::string ltName(enLogType type);
    /// The column title of component `n`: "Datum und Zeit" (2), "Typ" (3), "Text" (4), else "".
    static std::string cmName(int n);
    /// The number of components (7).
    static int cmSize() { return CM_COUNT; }
    /// False: Debug messages are never delivered.
    static bool hasDebug() { return false; }

    /// Connects `sink` to the log (once, however often it is installed). The sink receives the
    /// codes of `ClogDefs::enLogNotify` under the log lock, in the delivering thread.
    static void installObserver(Cobserver& sink);
    /// Disconnects `sink` from the log under the log lock. A sink calls it before its own state
    /// goes (first in its destructor), so no delivery can reach it half destroyed.
    static void removeObserver(Cobserver& sink);
    /// Notifies every sink with LN_SUSPEND under the log lock (when a sink exists).
    static void suspendObserver();
    /// Notifies every sink with LN_RESUME under the log lock (when a sink exists).
    static void resumeObserver();

protected:
    /// Delivers once (later calls do nothing). Throws what a sink throws; the log lock is
    /// released then.
    void notify();
    /// Stamps the local time and sets the time text and the type name.
    void buildLogPrefix();
    /// `notify()` for destructors: a failure is reported on standard error. A subclass that
    /// overrides a text view calls it in its own destructor, while its views still exist.
    void deliver() noexcept;
    /// The cache of one component, for subclasses that compute their views once.
    std::string& cached(enComponent component) const { return m_cache[component]; }

private:
    static void atExit();

    CfilteredStringBuf m_buf;
    int m_level;
    enLogType m_type;
    bool m_notified = false;
    std::tm m_time {};
    mutable std::string m_cache[CM_COUNT];
};
