/*
 * Base exception of the library. It keeps an error id, an optional name, extra information (eei),
 * a clone of a previous exception, a source location and, when stack tracing is on, a captured
 * call stack. Its text is looked up from the id in errStr, translated through a shared translator
 * with the table's German text as fallback, and filled with streamed parameters. getErrStr and
 * getExtErrStr can log the exception once through the nested Clog. Two process-wide switches
 * control logging and the depth of captured stacks.
 */
#include "CthrowBase.h"

#include "CdebugHelpT.h"
#include "Csingleton.h"

#include <ostream>

namespace {

using CtranslatorSingle = core::Csingleton<CbaseTransl, 500, CthrowBase>;
using CdebugHelpSingle = core::Csingleton<core::CdebugHelpT<std::allocator>, 500, CthrowBase>;

std::atomic<bool> s_logging{true};
// Depth 0 means no stack is captured; enableStackTrace changes it.
std::atomic<unsigned> s_traceDepth{0};

} // namespace

// Ids 0 to 23 belong here, and derived tables number theirs from 24; the null-key row ends the
// table for lookups, and %0, %1 and %2 mark parameters.
const CbaseTransl::TtabTransl CthrowBase::errStr[] = {
    {0, "CthrowBase::NO_ERR", "Kein Fehler!"},
    {1, "CthrowBase::ERR_UNKNOWNERROR", "Unbekannter Fehler!"},
    {2, "CthrowBase::ERR_MALLOC", "Speicher konnte nicht allokiert werden (%0 bytes)!"},
    {3, "CthrowBase::ERR_MALLOC2", "Speicher konnte nicht allokiert werden (%0 bytes bei %1:%2)!"},
    {4, "CthrowBase::ERR_BUFFSZ", "Speicherbereich zu klein!"},
    {5, "CthrowBase::ERR_RANGE", "Wert ausserhalb des zulässigen Bereichs!"},
    {6, "CthrowBase::ERR_ARG", "Ungültiges Argument!"},
    {7, "CthrowBase::ERR_EXECCMD", "Befehl '%0' konnte nicht ausgeführt werden!"},
    {8, "CthrowBase::ERR_CONFIG_TOKEN", "Ungültiges Konfig-Token!"},
    {9, "CthrowBase::ERR_CONFIG_VALUE", "Ungültiger Konfig-Wert in Zeile %0 für Token %1!"},
    {10, "CthrowBase::ERR_CONFIG_NONAME", "Fehlender Konfig-Name, das Objekt ist nicht konfigurierbar!"},
    {11, "CthrowBase::ERR_CONFIG_NOSTDFNM", "Fehlender Default-Dateiname, Konfiguration nicht erlaubt!"},
    {12, "CthrowBase::ERR_DATAFORMAT", "Ungültiges Datenformat!"},
    {13, "CthrowBase::ERR_FILECREAT", "Datei '%0' konnte nicht angelegt werden!"},
    {14, "CthrowBase::ERR_FILEOPEN", "Datei '%0' konnte nicht geöffnet werden!"},
    {15, "CthrowBase::ERR_FILECOPY", "Datei '%0' konne nicht nach '%1' kopiert werden. Ursache: %2"},
    {16, "CthrowBase::ERR_FILEEXT", "Die Dateierweiterung %0 wird nicht unterstützt!"},
    {17, "CthrowBase::ERR_FILEFRMT", "Dateiformat-Fehler in '%0'!"},
    {18, "CthrowBase::ERR_FILELOAD", "Datei '%0' konnte nicht geladen werden!"},
    {19, "CthrowBase::ERR_FILESAVE", "Datei '%0' konnte nicht geschrieben werden!"},
    {20, "CthrowBase::ERR_FILESAVETYPE", "Interner Fehler: Daten können in diesem Format nicht gespeichert werden!"},
    {21, "CthrowBase::ERR_FILEEXPORT", "Fehler beim Export in Datei '%0'!"},
    {22, "CthrowBase::ERR_FILESUPPORT", "Datei '%0' wird nicht unterstützt!"},
    {23, "CthrowBase::ERR_API_CALL", "System-Funktionsaufruf '%0' fehlgeschlagen!"},
    {0, nullptr, nullptr}};

CthrowBase::CthrowBase(int id, const std::string& eei)
{
    init(std::string(), id, eei);
}

CthrowBase::CthrowBase(const std::string& name, int id, const std::string& eei)
{
    init(name, id, eei);
}

CthrowBase::CthrowBase(const CthrowBase& previous, int id, const std::string& eei)
    : m_previous(previous.clone())
{
    init(std::string(), id, eei);
}

CthrowBase::CthrowBase(
    const CthrowBase& previous, const std::string& name, int id, const std::string& eei)
    : m_previous(previous.clone())
{
    init(name, id, eei);
}

CthrowBase::CthrowBase(const CthrowBase& other) = default;
CthrowBase& CthrowBase::operator=(const CthrowBase& other) = default;
CthrowBase::~CthrowBase() = default;

// Not inlined: the stack capture leaves out this function's and the constructor's frames, so
// the first frame recorded is the code that built the exception.
__attribute__((noinline)) void CthrowBase::init(
    const std::string& name, int id, const std::string& eei)
{
    m_id = id;
    m_info.name = name;
    m_info.eei = eei;
    m_info.srcFile.clear();
    m_info.srcLine = 0;
    m_logged = false;
    // With a nonzero depth, up to that many frames are recorded, skipping two so that the capture
    // starts at the exception's creator.
    if (const unsigned depth = s_traceDepth.load(std::memory_order_relaxed)) {
        auto stack = std::make_shared<core::TcallStack>();
        debugHelp().callStack(*stack, depth, 2);
        m_info.callStack = std::move(stack);
    }
}

// Derived constructors call this to remove their own frame, which init's skip count does not
// cover.
void CthrowBase::dropConstructorFrame()
{
    if (m_info.callStack && !m_info.callStack->frames.empty())
        m_info.callStack->frames.erase(m_info.callStack->frames.begin());
}

CthrowBase& CthrowBase::operator<<(const char* text)
{
    appendText(text);
    return *this;
}

CthrowBase& CthrowBase::operator<<(const std::string& text)
{
    appendText(text);
    return *this;
}

CthrowBase& CthrowBase::operator<<(std::ios_base& (*manip)(std::ios_base&))
{
    appendManip(manip);
    return *this;
}

void CthrowBase::setExInfo(const std::string& file, int line)
{
    m_info.srcFile = file;
    m_info.srcLine = line;
}

const CthrowBase::TerrInfo& CthrowBase::getErrorInfo() const
{
    // The text is rebuilt on each call, so a translation file loaded after the throw is reflected.
    m_info.errText = getErrStr(false);
    return m_info;
}

std::string CthrowBase::getErrStr(bool log) const
{
    // Logs only when asked, when logging is on globally, and when this object has not logged yet.
    if (log && s_logging.load(std::memory_order_relaxed) && !m_logged) {
        // Once per object: the flag is set first, so a sink that asks for the text again (or
        // throws) cannot make the exception log twice.
        m_logged = true;
        // The log object lives only for this statement; its destructor writes the entry.
        Clog message(*this);
    }
    return operator std::string();
}

// Example: name "Io", text "E" and eei "x" give "Io: E\nx"; an empty name or eei leaves its part
// out.
std::string CthrowBase::extTextNoLocation(const TerrInfo& info)
{
    std::string out;
    if (!info.name.empty())
        out = info.name + ": ";
    out += info.errText;
    if (!info.eei.empty()) {
        out += '\n';
        out += info.eei;
    }
    return out;
}

std::string CthrowBase::frameText(std::uintptr_t address)
{
    return debugHelp().frameText(address);
}

std::string CthrowBase::locationText(const TerrInfo& info)
{
    if (info.callStack && !info.callStack->frames.empty())
        return " (" + frameText(info.callStack->frames.front()) + ")";
    if (!info.srcFile.empty())
        return " (" + info.srcFile + " (" + std::to_string(info.srcLine) + "))";
    return std::string();
}

std::string CthrowBase::getExtErrStr(bool log) const
{
    m_info.errText = getErrStr(log);
    return extTextNoLocation(m_info) + locationText(m_info);
}

const char* CthrowBase::what() const noexcept
{
    try {
        // The text is kept in m_what so the returned pointer stays valid until the next call or
        // the object's end. If building it throws, std::exception's text is returned, since what
        // must not throw.
        m_what = operator std::string();
        return m_what.c_str();
    } catch (...) {
        return std::exception::what();
    }
}

CthrowBase::operator std::string() const
{
    const CbaseTransl::TtabTransl& rec = id2tab(m_id);
    // An id missing from errStr gives errID() followed by the id in parentheses, e.g. "(99)".
    if (!rec.key)
        return CbaseTransl::errID() + "(" + std::to_string(m_id) + ")";
    // The translator's text wins; the table text is used when no translation is known.
    std::string text = getTranslator().translate(rec.key);
    if (text.empty() && rec.text)
        text = rec.text;
    return CbaseTransl::params(text, getParameter());
}

const CbaseTransl::TtabTransl& CthrowBase::id2tab(int id) const
{
    if (const CbaseTransl::TtabTransl* rec = CbaseTransl::find(errStr, id))
        return *rec;
    return CbaseTransl::emptyRecord();
}

CthrowBase* CthrowBase::clone() const
{
    return new CthrowBase(*this);
}

void CthrowBase::throw_this() const
{
    throw CthrowBase(*this);
}

void CthrowBase::enableLogging(bool on)
{
    s_logging.store(on, std::memory_order_relaxed);
}

bool CthrowBase::loggingEnabled()
{
    return s_logging.load(std::memory_order_relaxed);
}

void CthrowBase::enableStackTrace(unsigned depth)
{
    // Asking for the current depth again does nothing.
    if (depth == s_traceDepth.load(std::memory_order_relaxed))
        return;
    core::CdebugHelpT<std::allocator>& help = debugHelp();
    // The debug help is set up once, on the first nonzero depth; setting 0 later leaves it
    // initialized.
    if (depth != 0 && !help.isInitialized()) {
        help.init(nullptr);
        // Reads the modules' debug information now rather than at the first text; which
        // modules lack it does not matter here.
        help.enumerateModules();
    }
    s_traceDepth.store(depth, std::memory_order_relaxed);
}

unsigned CthrowBase::traceDepth()
{
    return s_traceDepth.load(std::memory_order_relaxed);
}

core::CdebugHelpT<std::allocator>& CthrowBase::debugHelp()
{
    return CdebugHelpSingle::instance();
}

CbaseTransl& CthrowBase::getTranslator()
{
    return CtranslatorSingle::instance();
}

void CthrowBase::trClear()
{
    getTranslator().trClear();
}

bool CthrowBase::trInsertFile(std::string file)
{
    return getTranslator().trInsertFile(file);
}

std::ostream& operator<<(std::ostream& out, const CthrowBase& ex)
{
    // Writes only the translated text, without name, eei or location.
    return out << static_cast<std::string>(ex);
}
