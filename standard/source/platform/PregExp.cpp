#include "platform/PregExp.h"

#include <limits>
#include <regex.h>
#include <vector>

namespace platform {

struct TregExpRec
{
    regex_t compiled;
    bool hasCompiled = false;
    std::size_t subCount = 0;
    bool positions = false;
    std::vector<regmatch_t> match; // whole match and sub-expressions, sized at compilation
};

namespace {

// The C library's codes by name. glibc numbers the first thirteen like the classic library but
// has no REG_EMPTY, REG_ASSERT or REG_INVARG; its own extras (REG_EEND, REG_ESIZE,
// REG_ERPAREN) have no classic name and are unknown here.
EregCode fromLibrary(int code)
{
    switch (code) {
    case 0:
        return regOk;
    case REG_NOMATCH:
        return regNoMatch;
    case REG_BADPAT:
        return regBadPat;
    case REG_ECOLLATE:
        return regECollate;
    case REG_ECTYPE:
        return regECtype;
    case REG_EESCAPE:
        return regEEscape;
    case REG_ESUBREG:
        return regESubReg;
    case REG_EBRACK:
        return regEBrack;
    case REG_EPAREN:
        return regEParen;
    case REG_EBRACE:
        return regEBrace;
    case REG_BADBR:
        return regBadBr;
    case REG_ERANGE:
        return regERange;
    case REG_ESPACE:
        return regESpace;
    case REG_BADRPT:
        return regBadRpt;
#ifdef REG_EMPTY
    case REG_EMPTY:
        return regEmpty;
#endif
#ifdef REG_ASSERT
    case REG_ASSERT:
        return regAssert;
#endif
#ifdef REG_INVARG
    case REG_INVARG:
        return regInvArg;
#endif
    default:
        return regUnknown;
    }
}

} // namespace

TregExpRec* regCreate()
{
    return new TregExpRec;
}

void regDestroy(TregExpRec* re)
{
    if (!re)
        return;
    if (re->hasCompiled)
        ::regfree(&re->compiled);
    delete re;
}

EregCode regCompile(TregExpRec& re, const std::string& pattern, unsigned flags)
{
    if (re.hasCompiled) {
        ::regfree(&re.compiled);
        re.hasCompiled = false;
    }
    re.subCount = 0;
    re.positions = (flags & regPositions) != 0;
    int cflags = REG_EXTENDED;
    if (flags & regIgnoreCase)
        cflags |= REG_ICASE;
    if (flags & regNewline)
        cflags |= REG_NEWLINE;
    if (!re.positions)
        cflags |= REG_NOSUB;
    const int code = ::regcomp(&re.compiled, pattern.c_str(), cflags);
    if (code != 0)
        return fromLibrary(code);
    re.hasCompiled = true;
    re.subCount = re.compiled.re_nsub;
    re.match.assign(re.subCount + 1, regmatch_t {});
    return regOk;
}

std::size_t regSubCount(const TregExpRec& re)
{
    return re.subCount;
}

EregCode regExec(TregExpRec& re, const std::string& text, std::size_t start, unsigned flags,
    TregRange* ranges, std::size_t count)
{
    if (!re.hasCompiled || start > text.size()
        || text.size() > static_cast<std::size_t>(std::numeric_limits<regoff_t>::max()))
        return regInvArg;
    int eflags = REG_STARTEND;
    if (flags & regNotBol)
        eflags |= REG_NOTBOL;
    if (flags & regNotEol)
        eflags |= REG_NOTEOL;
    // REG_STARTEND takes the searched range from the first entry and lets the text hold any
    // byte; offsets stay counted from the text's beginning.
    re.match[0].rm_so = static_cast<regoff_t>(start);
    re.match[0].rm_eo = static_cast<regoff_t>(text.size());
    const int code
        = ::regexec(&re.compiled, text.c_str(), re.match.size(), re.match.data(), eflags);
    if (code != 0)
        return fromLibrary(code);
    if (re.positions) {
        for (std::size_t i = 0; i < count && i < re.match.size(); ++i) {
            ranges[i].start = re.match[i].rm_so;
            ranges[i].end = re.match[i].rm_eo;
        }
    }
    return regOk;
}

} // namespace platform
