#pragma once

#include "tarkel_0015_export.h"

#include <string>

/// A module's version tag: a name, a four-part version number, a date and a comment, as every
/// module of the system carries them in a line of text "$VER: <name> <a.b.c.d> (<date>) <comment>".
///
/// Tag grammar (a POSIX extended regular expression, case-sensitive):
/// "\$VER: *(.*) +([0-9]{1,5})\.([0-9]{1,5})\.([0-9]{1,5})\.([0-9]{1,5})( *\(([^\(\)]*)\)){0,1} *(.*)":
/// the marker, blanks, the name (may hold blanks), blanks, four numbers of 1 to 5 digits, then
/// optionally blanks and a date in parentheses, blanks, and the comment (the rest). A number
/// above 65535 is not accepted.
/// Copyable member by member.
class TARKEL_EXPORT CversionInfo
{
public:
    /// Invalid, all numbers 0, all texts empty.
    CversionInfo();
    /// Parses `tag` as `operator=` does.
    explicit CversionInfo(const std::string& tag);
    /// A valid version with these numbers and texts.
    CversionInfo(unsigned short major, unsigned short minor, unsigned short revision,
        unsigned short build, const std::string& name = std::string(),
        const std::string& date = std::string(), const std::string& comment = std::string());

    /// Looks for a tag anywhere in `text` (text before the marker is ignored) and takes its
    /// fields. The version is invalid afterwards when there is no tag or a number exceeds 65535;
    /// the other fields then keep their values.
    CversionInfo& operator=(const std::string& text);

    /// Back to the empty, invalid state.
    void clear();

    /// The tag: the marker, " <name>" unless the name is empty, " a.b.c.d", " (<date>)" unless
    /// the date is empty, " <comment>" unless the comment is empty. "" when invalid. A tag with
    /// single blanks reads back unchanged.
    std::string toString() const;

    unsigned short getMajor() const { return m_major; }
    unsigned short getMinor() const { return m_minor; }
    unsigned short getRevision() const { return m_revision; }
    unsigned short getBuild() const { return m_build; }
    const std::string& getName() const { return m_name; }
    const std::string& getDate() const { return m_date; }
    const std::string& getComment() const { return m_comment; }
    /// True once a version has been set or parsed.
    bool isValid() const { return m_valid; }

    /// The number setters make the version valid.
    void setMajor(unsigned short major);
    void setMinor(unsigned short minor);
    void setRevision(unsigned short revision);
    void setBuild(unsigned short build);
    void setVersion(
        unsigned short major, unsigned short minor, unsigned short revision, unsigned short build);
    /// The text setters leave the valid flag alone.
    void setName(const std::string& name) { m_name = name; }
    void setDate(const std::string& date) { m_date = date; }
    void setComment(const std::string& comment) { m_comment = comment; }

    /// All four numbers, name, date and comment are equal; the valid flags are not compared.
    bool isEqual(const CversionInfo& other) const;
    /// The four numbers only.
    bool operator==(const CversionInfo& other) const;
    bool operator!=(const CversionInfo& other) const { return !(*this == other); }
    /// Lexicographic order of (major, minor, revision, build).
    bool operator<(const CversionInfo& other) const;
    bool operator>(const CversionInfo& other) const { return other < *this; }
    /// Major and minor are equal. The valid flags are not compared: a version never set
    /// compares as 0.0.
    bool isCompatible(const CversionInfo& other) const;

    /// The tag marker "$VER:". It is built on first use, so that this module holds no copy of it
    /// but in its own tag.
    static const char* getVerId();

private:
    bool m_valid = false;
    unsigned short m_major = 0;
    unsigned short m_minor = 0;
    unsigned short m_revision = 0;
    unsigned short m_build = 0;
    std::string m_name;
    std::string m_date;
    std::string m_comment;
};
