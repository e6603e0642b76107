/*
 * Wraps a platform regular expression: the pattern and compile flags are kept and the whole
 * pattern is compiled again on each change, and a failed compile throws with the mapped error.
 * match copies the subject and, with CF_POSITIONS, stores the range of the whole match and of each
 * sub-expression; matchNext continues from that range, and matchedStr and matchedSubStr cut their
 * text out of the copy.
 */
#include "regexp/CregExp.h"

#include "platform/PregExp.h"

#include <vector>

CORE_THROW_DEFINE(CregExp::Cthrow, Cthrow, CthrowBase)

const CbaseTransl::TtabTransl CregExp::Cthrow::errStr[]
    = { { 24, "CregExp::Cthrow::ERR_REG_NOMATCH", "'regex'-Matching fehlgeschlagen!" },
          { 25, "CregExp::Cthrow::ERR_REG_BADPAT", "Ungültiger Regulärer Ausdruck!" },
          { 26, "CregExp::Cthrow::ERR_REG_ECOLLATE", "Ungültiges Collating-Element!" },
          { 27, "CregExp::Cthrow::ERR_REG_ECTYPE", "Ungültige Character-Klasse!" },
          { 28, "CregExp::Cthrow::ERR_REG_EESCAPE", "Abschliessender Backslash '\\'!" },
          { 29, "CregExp::Cthrow::ERR_REG_ESUBREG", "Ungültige Back-Referenz-Nummer!" },
          { 30, "CregExp::Cthrow::ERR_REG_EBRACK", "Klammern '[]' nicht ausgeglichen!" },
          { 31, "CregExp::Cthrow::ERR_REG_EPAREN", "Klammern '()' nicht ausgeglichen!" },
          { 32, "CregExp::Cthrow::ERR_REG_EBRACE", "Klammern '{}' nicht ausgeglichen!" },
          { 33, "CregExp::Cthrow::ERR_REG_BADBR", "Ungültiger Repetition-Count!" },
          { 34, "CregExp::Cthrow::ERR_REG_ERANGE", "Ungültiger Character-Bereich!" },
          { 35, "CregExp::Cthrow::ERR_REG_ESPACE", "Zuwenig Speicher für 'regex'-Parser!" },
          { 36, "CregExp::Cthrow::ERR_REG_BADRPT", "Ungültiger Operand für Repetition-Operator!" },
          { 37, "CregExp::Cthrow::ERR_REG_EMPTY", "Leere (Sub-)Expression!" },
          { 38, "CregExp::Cthrow::ERR_REG_ASSERT", "Unbekannter 'regex'-Fehler! Bug gefunden!" },
          { 39, "CregExp::Cthrow::ERR_REG_INVARG", "Ungültiges Argument für 'regex'-Funktion!" },
          { 40, "CregExp::Cthrow::ERR_REG_UNKNOWN", "Unbekannter 'regex'-Fehler!" },
          { 0, nullptr, nullptr } };

std::string CregExpDefs::_ident()
{
    return "[A-Za-z_][A-Za-z0-9_]*";
}

std::string CregExpDefs::_quoted()
{
    return "\"[^\"]*\"";
}

CregExp::CregExp() = default;

CregExp::CregExp(const std::string& pattern, unsigned long compileFlags)
    : m_pattern(pattern)
    , m_compFlags(static_cast<std::uint32_t>(compileFlags))
{
    reComp(m_pattern, m_compFlags);
}

CregExp::~CregExp() = default;

void CregExp::TregDelete::operator()(platform::TregExpRec* re) const
{
    platform::regDestroy(re);
}

void CregExp::setExpr(const std::string& pattern)
{
    m_pattern = pattern;
    reComp(m_pattern, m_compFlags);
}

void CregExp::addExpr(const std::string& text)
{
    // An empty addition keeps the compiled form and the current match, since compiling again would
    // clear them.
    if (text.empty())
        return;
    m_pattern += text;
    reComp(m_pattern, m_compFlags);
}

CregExp& CregExp::operator<<(const std::string& text)
{
    addExpr(text);
    return *this;
}

CregExp& CregExp::operator<<(const CregExp& other)
{
    addExpr(std::string(other.m_pattern)); // a copy: `other` may be this object
    return *this;
}

void CregExp::setCompFlags(unsigned long flags, bool compile)
{
    m_compFlags = static_cast<std::uint32_t>(flags);
    // Without compile only the stored flags change; the compiled pattern stays as it was.
    if (compile)
        reComp(m_pattern, m_compFlags);
}

bool CregExp::match(const std::string& text, int start, unsigned long execFlags)
{
    m_subject = text;
    m_execFlags = static_cast<std::uint32_t>(execFlags);
    // If reExec throws, m_matched stays false and matchNext returns false.
    m_matched = false;
    m_found = reExec(m_subject, start, m_execFlags);
    m_matched = true;
    return m_found;
}

bool CregExp::matchNext()
{
    if (!(m_compFlags & CF_POSITIONS))
        CORE_THROW(Cthrow(Cthrow::ERR_REG_INVARG, std::c_empty));
    const int end = m_pos[1];
    // There is nothing to continue from without a found match, or once the match ended at the end
    // of the subject.
    if (!m_matched || !m_found || end < 0 || static_cast<std::size_t>(end) >= m_subject.size())
        return false;
    // Searching again at the end of an empty match would find the same empty match forever.
    const int next = m_pos[0] == end ? end + 1 : end;
    m_found = reExec(m_subject, next, m_execFlags);
    return m_found;
}

std::string CregExp::matchedStr() const
{
    // Without CF_POSITIONS, or after a failed match, the range is (0,0) and the text is empty.
    return m_subject.substr(
        static_cast<std::size_t>(m_pos[0]), static_cast<std::size_t>(m_pos[1] - m_pos[0]));
}

std::string CregExp::matchedSubStr(int index) const
{
    // Index 0 is the first parenthesised sub-expression; the whole match is given by matchedStr.
    if (index < 0 || static_cast<std::size_t>(index) >= m_subPos.size())
        CORE_THROW(Cthrow(Cthrow::ERR_REG_INVARG, std::c_empty));
    const Trange& range = m_subPos[static_cast<std::size_t>(index)];
    return m_subject.substr(
        static_cast<std::size_t>(range[0]), static_cast<std::size_t>(range[1] - range[0]));
}

void CregExp::init()
{
    m_valid = false;
    m_matched = false;
    m_found = false;
    m_pos = Trange(0, 0);
    m_subPos.clear();
}

void CregExp::reComp(const std::string& pattern, unsigned long flags)
{
    init();
    // The platform record is made once and reused by every later compile.
    if (!m_re)
        m_re.reset(platform::regCreate());
    const platform::EregCode code = platform::regCompile(
        *m_re, pattern, static_cast<unsigned>(flags) & (CF_ICASE | CF_NEWLINE | CF_POSITIONS));
    if (code != platform::regOk)
        CORE_THROW(Cthrow(reMapErr(code), std::c_empty));
    m_valid = true;
}

bool CregExp::reExec(const std::string& text, int start, unsigned long flags)
{
    // start may equal the length, which searches the empty end of the text.
    if (start < 0 || static_cast<std::size_t>(start) > text.size())
        CORE_THROW(Cthrow(Cthrow::ERR_REG_INVARG, std::c_empty));
    if (!m_valid)
        CORE_THROW(Cthrow(Cthrow::ERR_REG_INVARG, std::c_empty));
    // One range is kept for the whole match and one for each sub-expression.
    std::vector<platform::TregRange> ranges(platform::regSubCount(*m_re) + 1);
    const platform::EregCode code = platform::regExec(*m_re, text, static_cast<std::size_t>(start),
        static_cast<unsigned>(flags) & (EF_NOTBOL | EF_NOTEOL), ranges.data(), ranges.size());
    if (code != platform::regOk) {
        m_pos = Trange(0, 0);
        m_subPos.clear();
        // No match is a plain false; any other code throws.
        if (code == platform::regNoMatch)
            return false;
        CORE_THROW(Cthrow(reMapErr(code), std::c_empty));
    }
    if (m_compFlags & CF_POSITIONS) {
        // A sub-expression that took no part reports -1; it is kept as the empty range (0, 0).
        const auto clamp = [](long offset) { return offset < 0 ? 0 : static_cast<int>(offset); };
        m_pos = Trange(clamp(ranges[0].start), clamp(ranges[0].end));
        m_subPos.clear();
        for (std::size_t i = 1; i < ranges.size(); ++i)
            m_subPos.emplace_back(clamp(ranges[i].start), clamp(ranges[i].end));
    }
    return true;
}

int CregExp::reMapErr(int code)
{
    // Platform codes 1 to 16 map to 24 to 39, the table's rows in order, so 2 maps to 25; any
    // other code maps to ERR_REG_UNKNOWN.
    return code >= 1 && code <= 16 ? code + 23 : Cthrow::ERR_REG_UNKNOWN;
}
