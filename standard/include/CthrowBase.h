#pragma once

#include "CbaseTransl.h"
#include "Clog.h"
#include "CtranslatorBase.h"
#include "TcallStack.h"
#include "stdEmpty.h"
#include "tarkel_0015_export.h"

#include <cstdint>
#include <exception>
#include <iosfwd>
#include <memory>
#include <string>

namespace core {
template <template <class> class Alloc>
class CdebugHelpT;
} // namespace core

/// Base of every exception of the system: an error id of the class's table, text parameters for
/// "%0", "%1", ..., an optional leading name, extra information, the throw site, an optional call
/// stack and an optional chained previous error.
///
/// No text is stored at construction: the message is produced on request from the class's table,
/// through the exception translation map when it holds the key. Copies share the call stack and
/// the previous error. Ids 0 to 23 belong to this class; derived classes number from 24.
class TARKEL_EXPORT CthrowBase : public CtranslatorBase, public std::exception
{
public:
    /// The error information of one exception.
    struct TerrInfo
    {
        std::string name;     ///< leading name (the object that failed), or empty
        std::string errText;  ///< last message text, refreshed by getErrorInfo/getExtErrStr
        std::string eei;      ///< extra information, printed on a line of its own
        std::string srcFile;  ///< throw site, empty until setExInfo
        int srcLine = 0;      ///< line of the throw site, 0 until setExInfo
        /// captured stack (`core::CdebugHelpT<std::allocator>::TcallStack`), or empty
        std::shared_ptr<core::TcallStack> callStack;
    };

    /// The exception's log message: an Error of level 400 whose texts come from the exception.
    class Clog;

    enum {
        NO_ERR = 0,
        ERR_UNKNOWNERROR,
        ERR_MALLOC,
        ERR_MALLOC2,
        ERR_BUFFSZ,
        ERR_RANGE,
        ERR_ARG,
        ERR_EXECCMD,
        ERR_CONFIG_TOKEN,
        ERR_CONFIG_VALUE,
        ERR_CONFIG_NONAME,
        ERR_CONFIG_NOSTDFNM,
        ERR_DATAFORMAT,
        ERR_FILECREAT,
        ERR_FILEOPEN,
        ERR_FILECOPY,
        ERR_FILEEXT,
        ERR_FILEFRMT,
        ERR_FILELOAD,
        ERR_FILESAVE,
        ERR_FILESAVETYPE,
        ERR_FILEEXPORT,
        ERR_FILESUPPORT,
        ERR_API_CALL
    };

    // The constructors are frames of their own (never inlined): a captured call stack leaves out
    // exactly theirs, so its first frame is the code that built the exception.
    __attribute__((noinline)) CthrowBase(int id, const std::string& eei);
    __attribute__((noinline)) CthrowBase(const std::string& name, int id, const std::string& eei);
    /// Chains a clone of `previous` (its dynamic type is kept).
    __attribute__((noinline)) CthrowBase(const CthrowBase& previous, int id, const std::string& eei);
    __attribute__((noinline))
    CthrowBase(const CthrowBase& previous, const std::string& name, int id, const std::string& eei);
    CthrowBase(const CthrowBase& other);
    CthrowBase& operator=(const CthrowBase& other);
    ~CthrowBase() override;

    CthrowBase& operator<<(const char* text);
    CthrowBase& operator<<(const std::string& text);
    CthrowBase& operator<<(std::ios_base& (*manip)(std::ios_base&));
    /// Numbers and other streamable values, formatted through the object's stream.
    template <class V>
    CthrowBase& operator<<(const V& value)
    {
        appendValue(value);
        return *this;
    }

    /// Records the throw site (the source path as the build compiles it, and the line).
    void setExInfo(const std::string& file, int line);

    int getError() const { return m_id; }
    const std::string& getName() const { return m_info.name; }
    const std::string& getEEI() const { return m_info.eei; }
    const std::shared_ptr<core::TcallStack>& callStack() const { return m_info.callStack; }
    const std::shared_ptr<CthrowBase>& previousError() const { return m_previous; }

    /// Refreshes the error text and returns the whole error information.
    const TerrInfo& getErrorInfo() const;
    /// The message text; with `log` true the exception is first written to the log, once.
    std::string getErrStr(bool log) const;
    /// Name, message, extra information and location: what user interfaces show.
    std::string getExtErrStr(bool log) const;

    /// The message text, kept until the next call; never throws.
    const char* what() const noexcept override;
    /// The message text, never logging.
    virtual operator std::string() const;
    /// The table record of `id` in this class's chain of tables, or the shared empty record.
    virtual const CbaseTransl::TtabTransl& id2tab(int id) const;
    /// A heap copy of the same dynamic type; the caller owns it.
    virtual CthrowBase* clone() const;
    /// Throws a copy of the same dynamic type.
    [[noreturn]] virtual void throw_this() const;

    static void enableLogging(bool on);
    static bool loggingEnabled();
    /// Sets how many frames each new exception captures (0: none). Switching capture on
    /// initialises the debug help first (once) and reads the debug information of the loaded
    /// modules; throws `core::CdebugHelpThrow` when the debug help cannot be initialised (the
    /// depth is then unchanged). Meant to be set once at start-up.
    static void enableStackTrace(unsigned depth);
    static unsigned traceDepth();
    /// The debug help of exceptions (a lazily created singleton, exit priority 500): captures
    /// their stacks and resolves the frames of their texts.
    static core::CdebugHelpT<std::allocator>& debugHelp();

    /// The exception translation map (a lazily created singleton, exit priority 500).
    static CbaseTransl& getTranslator();
    static void trClear();
    static bool trInsertFile(std::string file);

    static const CbaseTransl::TtabTransl errStr[];

protected:
    /// The location part of the extended text: " (" and the first frame's text ")" when a call
    /// stack with frames was captured, else " (file (line))" when the throw site is known, else "".
    static std::string locationText(const TerrInfo& info);
    /// Name, ": ", the error text and the extra information on a line of its own; no location.
    static std::string extTextNoLocation(const TerrInfo& info);
    /// The text of one call-stack frame (a return address), resolved by the debug help.
    static std::string frameText(std::uintptr_t address);
    /// The call-stack listing of the log: a title line, a line when the stack is incomplete,
    /// then one indented line per frame that the debug help's source-file filter keeps.
    static std::string callStackText(const core::TcallStack& stack);
    /// Called by each constructor of a derived class (the pattern does it) after its base was
    /// built: leaves the constructor's own frame, the first one captured, out of the call stack,
    /// so that the first frame is the code that built the exception. Nothing without a stack.
    void dropConstructorFrame();
    bool isLogged() const { return m_logged; }
    void setLogged() const { m_logged = true; }

private:
    void init(const std::string& name, int id, const std::string& eei);

    int m_id = 0;
    mutable TerrInfo m_info;
    std::shared_ptr<CthrowBase> m_previous;
    mutable bool m_logged = false;
    mutable std::string m_what;
};

/// Writes the exception's message text (never logging).
TARKEL_EXPORT std::ostream& operator<<(std::ostream& out, const CthrowBase& ex);

class TARKEL_EXPORT CthrowBase::Clog : public ::Clog
{
public:
    /// A message of type Error and level 400 for `ex`; its error information is copied, so the
    /// message does not depend on the exception's lifetime.
    explicit Clog(const CthrowBase& ex);
    /// Delivers the message with the exception's texts.
    ~Clog() override;

    /// The extended text with its location.
    const std::string& text() const override;
    /// The extended text; the location only when no call stack with frames was captured (the
    /// stack then follows in `textExt`).
    const std::string& textErr() const override;
    /// The call-stack listing when a stack with frames was captured, else empty.
    const std::string& textExt() const override;

private:
    bool hasFrames() const;

    TerrInfo m_info;
};
