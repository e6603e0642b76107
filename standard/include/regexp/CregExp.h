#pragma once

#include "CbaseVecN.h"
#include "CthrowPattern.h"
#include "Cvector.h"
#include "tarkel_0015_export.h"

#include <cstdint>
#include <memory>
#include <string>

namespace platform {
struct TregExpRec;
}

/// Flags and predefined patterns of `CregExp`.
class TARKEL_EXPORT CregExpDefs
{
public:
    /// Compile flags (combined with `|`). Extended syntax is always used.
    enum : unsigned long {
        CF_ICASE = 1, ///< ignore case
        CF_NEWLINE = 2, ///< newline-sensitive: "." and "[^...]" skip '\n', "^" and "$" at lines
        CF_POSITIONS = 4 ///< record the match and sub-expression positions
    };
    /// Execution flags of `CregExp::match` (other bits are ignored).
    enum : unsigned long {
        EF_NOTBOL = 1, ///< the text start is not the beginning of a line
        EF_NOTEOL = 2 ///< the text end is not the end of a line
    };

    /// "[A-Za-z_][A-Za-z0-9_]*": an identifier.
    static std::string _ident();
    /// "\"[^\"]*\"": a text in double quotes without double quotes inside.
    static std::string _quoted();
};

/// A POSIX extended regular expression: compiles a pattern, matches it against a text from a
/// start offset, walks on to the following matches, and reports the matched range and the
/// ranges of the parenthesised sub-expressions as offsets into the text.
///
/// Every search runs over the whole text with the start offset passed to the system's matcher
/// (POSIX `REG_STARTEND`), so the text before the start stays context: "^" matches only at the
/// real start of the text (or, with `CF_NEWLINE`, after a line feed), never at the start offset
/// of `match` or `matchNext`.
///
/// Every failure throws `CregExp::Cthrow`: a compilation error with the id of its POSIX code
/// (the object is then not valid), an argument out of range with `ERR_REG_INVARG`. Positions
/// are recorded only with `CF_POSITIONS`. One object is used by one thread at a time.
class TARKEL_EXPORT CregExp : public CregExpDefs
{
public:
    /// The errors of the regular expressions; ids 24 to 39 answer the POSIX codes 1 to 16.
    class TARKEL_EXPORT Cthrow : public CthrowBase
    {
        CORE_THROW_MEMBERS(Cthrow, CthrowBase)

    public:
        enum {
            ERR_REG_NOMATCH = 24,
            ERR_REG_BADPAT,
            ERR_REG_ECOLLATE,
            ERR_REG_ECTYPE,
            ERR_REG_EESCAPE,
            ERR_REG_ESUBREG,
            ERR_REG_EBRACK,
            ERR_REG_EPAREN,
            ERR_REG_EBRACE,
            ERR_REG_BADBR,
            ERR_REG_ERANGE,
            ERR_REG_ESPACE,
            ERR_REG_BADRPT,
            ERR_REG_EMPTY,
            ERR_REG_ASSERT,
            ERR_REG_INVARG,
            ERR_REG_UNKNOWN
        };
    };

    /// (start, end) offsets of a range; end is one past its last character.
    using Trange = Cvector2<int>;

    /// An empty pattern, not valid, compile flags 0.
    CregExp();
    /// Stores the pattern and the compile flags (`CF_...`) and compiles. Throws `Cthrow` with
    /// the id of the compilation error.
    CregExp(const std::string& pattern, unsigned long compileFlags);
    ~CregExp();
    CregExp(const CregExp&) = delete;
    CregExp& operator=(const CregExp&) = delete;

    /// Replaces the pattern and compiles it with the current flags. Throws `Cthrow`.
    void setExpr(const std::string& pattern);
    /// Appends `text` to the pattern and compiles; an empty `text` changes nothing. Throws
    /// `Cthrow`.
    void addExpr(const std::string& text);
    CregExp& operator<<(const std::string& text);
    /// Appends the pattern of `other`.
    CregExp& operator<<(const CregExp& other);
    /// Stores the compile flags (`CF_...`); compiles the current pattern when `compile` is true.
    void setCompFlags(unsigned long flags, bool compile);

    const std::string& pattern() const { return m_pattern; }
    /// True from a successful compilation until the next compilation starts.
    bool isValid() const { return m_valid; }

    /// Searches `text` from offset `start` (0 to its length; the text before it stays context,
    /// so "^" does not match there). `execFlags` are `EF_...`. The text is kept as the subject
    /// of the following calls. Returns whether a match was found. Throws `Cthrow`
    /// `ERR_REG_INVARG` for a start outside the text or an expression that is not valid.
    bool match(const std::string& text, int start = 0, unsigned long execFlags = 0);
    /// Searches the subject again from the end of the previous match (one character further
    /// after an empty match, so a loop over an expression that can match empty text still ends).
    /// Returns false when the previous search found nothing or ended at the subject's end.
    /// Throws `Cthrow` `ERR_REG_INVARG` without `CF_POSITIONS`.
    bool matchNext();

    /// The range of the last match; (0, 0) after a failed search or without `CF_POSITIONS`.
    Trange matchedPos() const { return m_pos; }
    /// The ranges of the sub-expressions of the last match, one per parenthesised
    /// sub-expression; one that took no part is (0, 0).
    const CbaseVecN<Trange>& matchedSubPos() const { return m_subPos; }
    /// The matched part of the subject.
    std::string matchedStr() const;
    /// The part of sub-expression `index` (0 for the first parenthesised one). Throws `Cthrow`
    /// `ERR_REG_INVARG` for an index outside the sub-expressions of the last match.
    std::string matchedSubStr(int index) const;

protected:
    /// Clears the valid and matched flags and the positions.
    void init();
    /// Compiles `pattern` with `flags`; throws `Cthrow` with the mapped id on failure.
    void reComp(const std::string& pattern, unsigned long flags);
    /// One search of `text` from `start`; stores the positions (see `match`).
    bool reExec(const std::string& text, int start, unsigned long flags);
    /// The error id of a POSIX code in the classic numbering: 1 to 16 give 24 to 39, any other
    /// code `ERR_REG_UNKNOWN`.
    static int reMapErr(int code);

private:
    bool m_valid = false;
    bool m_matched = false;
    bool m_found = false; // the last search found a match
    std::string m_pattern;
    std::string m_subject;
    std::uint32_t m_compFlags = 0;
    std::uint32_t m_execFlags = 0;
    Trange m_pos { 0, 0 };
    CbaseVecN<Trange> m_subPos;
    struct TregDelete
    {
        void operator()(platform::TregExpRec* re) const;
    };
    std::unique_ptr<platform::TregExpRec, TregDelete> m_re; // compiled expression, match array
};
