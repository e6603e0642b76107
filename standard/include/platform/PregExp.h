#pragma once

// POSIX extended regular expressions of the C library, behind a small wrapper so that no code
// outside the platform layer sees <regex.h>. Error codes are given in the classic POSIX
// numbering, whatever numbers the C library uses.

#include "tarkel_0015_export.h"

#include <cstddef>
#include <string>

namespace platform {

struct TregExpRec;

/// Error codes in the classic numbering of the POSIX regular-expression library. A code of the
/// C library without one of these names becomes `regUnknown`.
enum EregCode : int {
    regOk = 0,
    regNoMatch,
    regBadPat,
    regECollate,
    regECtype,
    regEEscape,
    regESubReg,
    regEBrack,
    regEParen,
    regEBrace,
    regBadBr,
    regERange,
    regESpace,
    regBadRpt,
    regEmpty,
    regAssert,
    regInvArg,
    regUnknown
};

/// Compile flags (combined with `|`); extended syntax is always used.
enum : unsigned {
    regIgnoreCase = 1, ///< case-insensitive
    regNewline = 2, ///< newline-sensitive: '.' and bracket lists skip '\n', ^ $ at lines
    regPositions = 4 ///< record match positions; without it only success is reported
};

/// Execution flags.
enum : unsigned {
    regNotBol = 1, ///< the text start is not the beginning of a line
    regNotEol = 2 ///< the text end is not the end of a line
};

/// One matched range as offsets into the searched text; -1, -1 for a sub-expression that took
/// no part in the match.
struct TregRange
{
    long start = -1;
    long end = -1;
};

/// A new, not yet compiled expression. Throws std::bad_alloc when memory runs out.
TARKEL_EXPORT TregExpRec* regCreate();
/// Frees the expression and its compilation (null: nothing).
TARKEL_EXPORT void regDestroy(TregExpRec* re);
/// Compiles `pattern`, first releasing a previous compilation. Returns `regOk` or the error.
TARKEL_EXPORT EregCode regCompile(TregExpRec& re, const std::string& pattern, unsigned flags);
/// The number of parenthesised sub-expressions of the compiled pattern (0 when not compiled).
TARKEL_EXPORT std::size_t regSubCount(const TregExpRec& re);
/// Searches `text` from offset `start` (0 to its length) on; the whole text stays the context,
/// so "^" matches at `start` only after a line break under `regNewline`. Fills up to `count`
/// ranges (the whole match, then the sub-expressions) when compiled with `regPositions`.
/// Returns `regOk`, `regNoMatch` or the error (`regInvArg` when not compiled, for a start beyond
/// the text, or for a text longer than the C library can address).
TARKEL_EXPORT EregCode regExec(TregExpRec& re, const std::string& text, std::size_t start,
    unsigned flags, TregRange* ranges, std::size_t count);

} // namespace platform
