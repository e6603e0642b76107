/*
 * Parses and builds version tags made of a marker, an optional name, four dotted numbers, an
 * optional date in parentheses and a trailing comment. Assigning a string runs the tagPattern
 * expression through the Cregex wrapper, checks each number with toNumber and cuts the texts out
 * with subText; toString writes the same layout back after getVerId. m_valid is cleared by every
 * parse and set again by a successful one, by the number setters or by the full constructor. The
 * comparison operators and isCompatible look only at the numbers; isEqual adds the texts.
 */
#include "CversionInfo.h"

#include "platform/PregExp.h"

#include "versionMarker.h"

#include <charconv>
#include <tuple>

namespace {

// The tag grammar with the marker's letters in lower case; see core::raisedMarker.
const char kLoweredPattern[]
    = R"re(\$ver: *(.*) +([0-9]{1,5})\.([0-9]{1,5})\.([0-9]{1,5})\.([0-9]{1,5})( *\(([^\(\)]*)\)){0,1} *(.*))re";

// Indices of the match ranges, 0 being the whole match: group 6 is the parenthesised part with its
// spaces and 7 its inner text, so SUB_DATE jumps to 7 and SUB_COUNT comes out as 9 ranges.
enum {
    SUB_NAME = 1,
    SUB_MAJOR,
    SUB_MINOR,
    SUB_REVISION,
    SUB_BUILD,
    SUB_DATE = 7,
    SUB_COMMENT,
    SUB_COUNT
};

// Built once and never destroyed: tags may still be parsed while statics are torn down.
const std::string& tagPattern()
{
    static const std::string* pattern = new std::string(core::raisedMarker(kLoweredPattern));
    return *pattern;
}

// A compiled regular expression (through the platform layer), freed when it leaves scope.
class Cregex
{
public:
    explicit Cregex(const std::string& pattern)
        : m_re(platform::regCreate())
    {
        // When compilation fails, m_ok stays false and match reports no match without executing
        // anything.
        m_ok = platform::regCompile(*m_re, pattern, platform::regPositions) == platform::regOk;
    }
    ~Cregex() { platform::regDestroy(m_re); }
    Cregex(const Cregex&) = delete;
    Cregex& operator=(const Cregex&) = delete;

    bool match(const std::string& text, platform::TregRange* subs, std::size_t count) const
    {
        return m_ok && platform::regExec(*m_re, text, 0, 0, subs, count) == platform::regOk;
    }

private:
    platform::TregExpRec* m_re;
    bool m_ok = false;
};

std::string subText(const std::string& text, const platform::TregRange& sub)
{
    // A range with a negative start or with its end before its start yields an empty string rather
    // than an out-of-range substr.
    if (sub.start < 0 || sub.end < sub.start)
        return std::string();
    return text.substr(static_cast<std::size_t>(sub.start),
                       static_cast<std::size_t>(sub.end - sub.start));
}

// A number of the tag: 1 to 5 digits that must not exceed 65535.
bool toNumber(const std::string& text, const platform::TregRange& sub, unsigned short& number)
{
    if (sub.start < 0 || sub.end < sub.start)
        return false;
    const char* first = text.data() + sub.start;
    const char* last = text.data() + sub.end;
    unsigned long value = 0;
    // from_chars must consume every character of the range and the value must fit 16 bits: "70000"
    // passes the five-digit pattern but fails here, so the whole tag is rejected.
    const auto result = std::from_chars(first, last, value);
    if (result.ec != std::errc() || result.ptr != last || value > 65535)
        return false;
    number = static_cast<unsigned short>(value);
    return true;
}

} // namespace

namespace core {

// Only ASCII 'a' to 'z' are shifted; "$ver:" becomes "$VER:", and digits and symbols stay as they
// are.
std::string raisedMarker(const char* lowered)
{
    // Read through a volatile so that the compiler cannot compute the upper-case text at compile
    // time and place it, as data or as an immediate operand, in the module.
    static volatile char caseDistance = 'a' - 'A';
    const char distance = caseDistance;
    std::string text(lowered);
    for (char& c : text) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - distance);
    }
    return text;
}

} // namespace core

CversionInfo::CversionInfo() = default;

CversionInfo::CversionInfo(const std::string& tag)
{
    *this = tag;
}

CversionInfo::CversionInfo(unsigned short major, unsigned short minor, unsigned short revision,
    unsigned short build, const std::string& name, const std::string& date,
    const std::string& comment)
    : m_valid(true)
    , m_major(major)
    , m_minor(minor)
    , m_revision(revision)
    , m_build(build)
    , m_name(name)
    , m_date(date)
    , m_comment(comment)
{
}

CversionInfo& CversionInfo::operator=(const std::string& text)
{
    // Cleared first, so every early return below leaves the object invalid; the old numbers and
    // texts are left untouched on failure.
    m_valid = false;
    const Cregex regex(tagPattern());
    platform::TregRange subs[SUB_COUNT];
    const std::string& c = text;
    if (!regex.match(c, subs, SUB_COUNT))
        return *this;
    unsigned short numbers[4];
    // SUB_MAJOR + i walks groups 2 to 5 in order major, minor, revision, build.
    for (int i = 0; i < 4; ++i) {
        if (!toNumber(c, subs[SUB_MAJOR + i], numbers[i]))
            return *this;
    }
    setVersion(numbers[0], numbers[1], numbers[2], numbers[3]);
    m_name = subText(c, subs[SUB_NAME]);
    m_date = subText(c, subs[SUB_DATE]);
    m_comment = subText(c, subs[SUB_COMMENT]);
    return *this;
}

void CversionInfo::clear()
{
    *this = CversionInfo();
}

std::string CversionInfo::toString() const
{
    if (!m_valid)
        return std::string();
    std::string tag = getVerId();
    if (!m_name.empty())
        tag += ' ' + m_name;
    tag += ' ' + std::to_string(m_major) + '.' + std::to_string(m_minor) + '.'
        + std::to_string(m_revision) + '.' + std::to_string(m_build);
    if (!m_date.empty())
        tag += " (" + m_date + ')';
    if (!m_comment.empty())
        tag += ' ' + m_comment;
    return tag;
}

// Each setter marks the object valid, even when the other numbers were never set.
void CversionInfo::setMajor(unsigned short major)
{
    m_major = major;
    m_valid = true;
}

void CversionInfo::setMinor(unsigned short minor)
{
    m_minor = minor;
    m_valid = true;
}

void CversionInfo::setRevision(unsigned short revision)
{
    m_revision = revision;
    m_valid = true;
}

void CversionInfo::setBuild(unsigned short build)
{
    m_build = build;
    m_valid = true;
}

void CversionInfo::setVersion(
    unsigned short major, unsigned short minor, unsigned short revision, unsigned short build)
{
    m_major = major;
    m_minor = minor;
    m_revision = revision;
    m_build = build;
    m_valid = true;
}

bool CversionInfo::isEqual(const CversionInfo& other) const
{
    // operator== compares the four numbers only, so the texts are compared here as well.
    return *this == other && m_name == other.m_name && m_date == other.m_date
        && m_comment == other.m_comment;
}

bool CversionInfo::operator==(const CversionInfo& other) const
{
    return std::tie(m_major, m_minor, m_revision, m_build)
        == std::tie(other.m_major, other.m_minor, other.m_revision, other.m_build);
}

bool CversionInfo::operator<(const CversionInfo& other) const
{
    return std::tie(m_major, m_minor, m_revision, m_build)
        < std::tie(other.m_major, other.m_minor, other.m_revision, other.m_build);
}

bool CversionInfo::isCompatible(const CversionInfo& other) const
{
    return m_major == other.m_major && m_minor == other.m_minor;
}

const char* CversionInfo::getVerId()
{
    // A plain array, so the marker outlives the destruction of statics at exit.
    struct Tmarker
    {
        // Five marker characters plus the terminating zero; copy writes at most five, so the zero
        // from the value-initialised array remains.
        char text[6];
    };
    static const Tmarker marker = [] {
        Tmarker m = {};
        core::raisedMarker("$ver:").copy(m.text, sizeof m.text - 1);
        return m;
    }();
    return marker.text;
}
