/*
 * Tests the regular-expression wrapper, which compiles a pattern under compile flags and searches
 * a text from a start offset under execution flags. When the position flag is set, it reports the
 * match and each sub-expression as half-open offset ranges, and matchNext continues the search
 * from the previous match. Compilation errors become CregExp::Cthrow ids mapped from POSIX codes,
 * and a failed compilation leaves the object invalid. Helper code in the anonymous namespace turns
 * thrown errors into ids and exposes the protected mapping.
 */
#include "regexp/CregExp.h"

#include <vector>

#include <gtest/gtest.h>

namespace {

using Trange = CregExp::Trange;

// The id of the CregExp::Cthrow that `action` throws, or -1 when it throws none.
template <class F> int thrownId(F&& action)
{
    // Only CregExp::Cthrow is caught, so any other exception escapes and fails the test.
    try {
        action();
    } catch (const CregExp::Cthrow& e) {
        return e.getError();
    }
    return -1;
}

// Exposes the protected error mapping.
class CregExpMapping : public CregExp
{
public:
    using CregExp::reMapErr;
};

} // namespace

TEST(CregExp, MatchesWithSubExpressionPositions)
{
    // Ranges are half-open offsets into the whole text: "width=640" begins at 4 in "set
    // width=640;" and ends before 13.
    CregExp re("([a-z]+)=([0-9]+)", CregExp::CF_POSITIONS);
    ASSERT_TRUE(re.isValid());
    ASSERT_TRUE(re.match("set width=640;"));
    EXPECT_EQ(Trange(4, 13), re.matchedPos());
    EXPECT_EQ("width=640", re.matchedStr());
    ASSERT_EQ(2u, re.matchedSubPos().size());
    EXPECT_EQ(Trange(4, 9), re.matchedSubPos()[0]);
    EXPECT_EQ(Trange(10, 13), re.matchedSubPos()[1]);
    EXPECT_EQ("width", re.matchedSubStr(0));
    EXPECT_EQ("640", re.matchedSubStr(1));
    // Sub-expression indexes outside 0..1 for this two-group pattern, on either side, throw
    // ERR_REG_INVARG.
    EXPECT_EQ(CregExp::Cthrow::ERR_REG_INVARG, thrownId([&] { re.matchedSubStr(2); }));
    EXPECT_EQ(CregExp::Cthrow::ERR_REG_INVARG, thrownId([&] { re.matchedSubStr(-1); }));
}

TEST(CregExp, SubExpressionThatTookNoPartIsTheEmptyRangeAtZero)
{
    CregExp re("(a)|(b)", CregExp::CF_POSITIONS);
    ASSERT_TRUE(re.match("xb"));
    EXPECT_EQ(Trange(1, 2), re.matchedPos());
    // The group (a) takes no part in matching "b", so it reports (0, 0) and an empty string.
    EXPECT_EQ(Trange(0, 0), re.matchedSubPos()[0]);
    EXPECT_EQ(Trange(1, 2), re.matchedSubPos()[1]);
    EXPECT_EQ("", re.matchedSubStr(0));
}

TEST(CregExp, FailedSearchReturnsFalseAndClearsPositions)
{
    CregExp re("(b+)", CregExp::CF_POSITIONS);
    ASSERT_TRUE(re.match("abba"));
    // A failed search resets the whole match to (0, 0), empties the sub ranges, and leaves nothing
    // for matchNext to continue from.
    EXPECT_FALSE(re.match("xyz"));
    EXPECT_EQ(Trange(0, 0), re.matchedPos());
    EXPECT_TRUE(re.matchedSubPos().empty());
    EXPECT_EQ("", re.matchedStr());
    EXPECT_FALSE(re.matchNext());
}

TEST(CregExp, UnbalancedParenthesisThrowsAndLeavesTheObjectInvalid)
{
    CregExp re;
    // A default-built object has no compiled pattern and is invalid until setExpr succeeds.
    EXPECT_FALSE(re.isValid());
    try {
        re.setExpr("(ab");
        FAIL() << "no exception";
    } catch (const CregExp::Cthrow& e) {
        EXPECT_EQ(CregExp::Cthrow::ERR_REG_EPAREN, e.getError());
        EXPECT_EQ("Klammern '()' nicht ausgeglichen!", e.getErrStr(false));
        // The extended message names the source file that raised the error.
        EXPECT_NE(std::string::npos, e.getExtErrStr(false).find("./source/regexp/CregExp.cpp"));
    }
    EXPECT_FALSE(re.isValid());
    // The failed pattern text is kept even though the object stays invalid.
    EXPECT_EQ("(ab", re.pattern());
    EXPECT_THROW(CregExp("(ab", CregExp::CF_POSITIONS), CregExp::Cthrow);
    // An invalid object refuses to search instead of using a stale compilation.
    EXPECT_EQ(CregExp::Cthrow::ERR_REG_INVARG, thrownId([&] { re.match("ab"); }));
}

TEST(CregExp, CompilationErrorsGiveTheIdOfTheirPosixCode)
{
    struct Case
    {
        const char* pattern;
        int id;
    };
    // Each pattern provokes one compilation error and expects the id named after that POSIX code.
    const Case cases[] = {
        { "(ab", CregExp::Cthrow::ERR_REG_EPAREN },
        { "[ab", CregExp::Cthrow::ERR_REG_EBRACK },
        { "a{1", CregExp::Cthrow::ERR_REG_EBRACE },
        { "a{2,1}", CregExp::Cthrow::ERR_REG_BADBR },
        { "[z-a]", CregExp::Cthrow::ERR_REG_ERANGE },
        { "[[:nosuchclass:]]", CregExp::Cthrow::ERR_REG_ECTYPE },
        { "ab\\", CregExp::Cthrow::ERR_REG_EESCAPE },
        { "(a)\\2", CregExp::Cthrow::ERR_REG_ESUBREG },
        { "[[.nosuchname.]]", CregExp::Cthrow::ERR_REG_ECOLLATE },
        { "^?b", CregExp::Cthrow::ERR_REG_BADRPT },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        CregExp re;
        EXPECT_EQ(c.id, thrownId([&] { re.setExpr(c.pattern); }));
        EXPECT_FALSE(re.isValid());
    }
}

TEST(CregExp, ErrorMappingCoversTheClassicCodesAndACatchAll)
{
    // Codes 1 to 16 map by adding 23, so 1 gives 24 and 16 gives 39; every other code becomes
    // ERR_REG_UNKNOWN.
    for (int code = 1; code <= 16; ++code)
        EXPECT_EQ(code + 23, CregExpMapping::reMapErr(code));
    for (int code : { -1, 0, 17, 99 })
        EXPECT_EQ(CregExp::Cthrow::ERR_REG_UNKNOWN, CregExpMapping::reMapErr(code));
    EXPECT_EQ("Unbekannter 'regex'-Fehler!",
        CregExp::Cthrow(CregExp::Cthrow::ERR_REG_UNKNOWN, std::c_empty).getErrStr(false));
    EXPECT_EQ("Abschliessender Backslash '\\'!",
        CregExp::Cthrow(CregExp::Cthrow::ERR_REG_EESCAPE, std::c_empty).getErrStr(false));
}

TEST(CregExp, StartOffsetIsCheckedAgainstTheText)
{
    CregExp re("b", CregExp::CF_POSITIONS);
    // For the 3-character "abc", a start of 4 or -1 lies outside 0..3 and throws.
    EXPECT_EQ(CregExp::Cthrow::ERR_REG_INVARG, thrownId([&] { re.match("abc", 4); }));
    EXPECT_EQ(CregExp::Cthrow::ERR_REG_INVARG, thrownId([&] { re.match("abc", -1); }));
    // A start equal to the length searches the empty rest.
    EXPECT_FALSE(re.match("abc", 3));
    re.setExpr("x*");
    // "x*" matches the empty rest at offset 3, giving the range (3, 3).
    EXPECT_TRUE(re.match("abc", 3));
    EXPECT_EQ(Trange(3, 3), re.matchedPos());
    // Offsets count from the text's beginning, and the text before the start stays context.
    re.setExpr("b");
    EXPECT_TRUE(re.match("abcb", 2));
    EXPECT_EQ(Trange(3, 4), re.matchedPos());
    re.setExpr("^c");
    // At offset 2 the subject is not at its beginning, so "^" fails.
    EXPECT_FALSE(re.match("abc", 2));
}

TEST(CregExp, WithoutPositionFlagOnlySuccessIsReported)
{
    // Flags of 0 leave out positions: match still reports success, but the ranges stay empty.
    CregExp re("(b+)", 0);
    EXPECT_TRUE(re.match("abba"));
    EXPECT_EQ(Trange(0, 0), re.matchedPos());
    EXPECT_EQ("", re.matchedStr());
    EXPECT_TRUE(re.matchedSubPos().empty());
    // Without positions there is no end to continue from, so matchNext throws.
    EXPECT_EQ(CregExp::Cthrow::ERR_REG_INVARG, thrownId([&] { re.matchNext(); }));
    EXPECT_FALSE(re.match("xyz"));
}

TEST(CregExp, MatchNextVisitsEveryFollowingMatch)
{
    CregExp re("[0-9]+", CregExp::CF_POSITIONS);
    std::vector<std::string> found;
    // Each matchNext starts where the previous match ended, so "1", "22" and "333" arrive in
    // order.
    for (bool ok = re.match("a1 b22 c333 d"); ok; ok = re.matchNext())
        found.push_back(re.matchedStr());
    EXPECT_EQ((std::vector<std::string> { "1", "22", "333" }), found);
    EXPECT_FALSE(re.matchNext());
    // A match that ends at the subject's end ends the walk.
    ASSERT_TRUE(re.match("x42"));
    // "42" ends at offset 3, the length of "x42", so no further search is made.
    EXPECT_FALSE(re.matchNext());
    // "^" belongs to the real start of the subject, not to where the next search begins.
    CregExp bol("^a", CregExp::CF_POSITIONS);
    ASSERT_TRUE(bol.match("aaa"));
    EXPECT_EQ(Trange(0, 1), bol.matchedPos());
    // The second search would start at offset 1, where "^" does not hold.
    EXPECT_FALSE(bol.matchNext());
}

// Mended fault: after an empty match the walk moves one character on instead of finding the
// same empty match forever.
TEST(CregExp, MatchNextAfterAnEmptyMatchMovesOn)
{
    CregExp re("a*", CregExp::CF_POSITIONS);
    std::vector<Trange> found;
    for (bool ok = re.match("baab"); ok && found.size() < 10; ok = re.matchNext())
        found.push_back(re.matchedPos());
    // In "baab": an empty match at 0 before "b", then "aa" at (1, 3), an empty match at 3, and one
    // at the end, 4. The limit of 10 stops an endless loop.
    EXPECT_EQ((std::vector<Trange> { { 0, 0 }, { 1, 3 }, { 3, 3 }, { 4, 4 } }), found);
}

TEST(CregExp, MatchNextBeforeAnyMatchReturnsFalse)
{
    CregExp re("a", CregExp::CF_POSITIONS);
    // Without a previous match there is nothing to continue.
    EXPECT_FALSE(re.matchNext());
}

TEST(CregExp, CompileAndExecutionFlagsTakeEffect)
{
    CregExp re("abc", CregExp::CF_POSITIONS);
    EXPECT_FALSE(re.match("xABC"));
    // With the second argument true, the new flags recompile at once, and CF_ICASE makes "ABC"
    // match.
    re.setCompFlags(CregExp::CF_POSITIONS | CregExp::CF_ICASE, true);
    EXPECT_TRUE(re.match("xABC"));
    EXPECT_EQ("ABC", re.matchedStr());

    re.setCompFlags(CregExp::CF_POSITIONS, false); // stored, not yet compiled
    // The pattern is still compiled case-insensitively, so the match still succeeds.
    EXPECT_TRUE(re.match("xABC"));

    CregExp line("^b$", CregExp::CF_POSITIONS);
    EXPECT_FALSE(line.match("a\nb\nc"));
    // CF_NEWLINE lets "^" and "$" match at line breaks, so "b" is found at (2, 3).
    line.setCompFlags(CregExp::CF_POSITIONS | CregExp::CF_NEWLINE, true);
    ASSERT_TRUE(line.match("a\nb\nc"));
    EXPECT_EQ(Trange(2, 3), line.matchedPos());

    CregExp bol("^a", CregExp::CF_POSITIONS);
    EXPECT_TRUE(bol.match("ab"));
    // EF_NOTBOL treats the start of the text as not a line start, so "^a" fails.
    EXPECT_FALSE(bol.match("ab", 0, CregExp::EF_NOTBOL));
    CregExp eol("b$", CregExp::CF_POSITIONS);
    EXPECT_FALSE(eol.match("ab", 0, CregExp::EF_NOTEOL));
    EXPECT_TRUE(eol.match("ab", 0, 0x100)); // other bits are ignored
}

TEST(CregExp, AppendingExtendsThePatternAndCompiles)
{
    CregExp re;
    // On an empty pattern, flags can be stored before anything is compiled; the << that follows
    // compiles.
    re.setCompFlags(CregExp::CF_POSITIONS, false);
    re << "ab";
    EXPECT_TRUE(re.isValid());
    // Appending an empty text leaves the pattern as it was.
    re.addExpr("");
    EXPECT_EQ("ab", re.pattern());
    CregExp digits("[0-9]+", 0);
    re << digits;
    EXPECT_EQ("ab[0-9]+", re.pattern());
    ASSERT_TRUE(re.match("x ab12"));
    EXPECT_EQ("ab12", re.matchedStr());
    // Appending the object to itself doubles its pattern.
    re << re;
    EXPECT_EQ("ab[0-9]+ab[0-9]+", re.pattern());
}

TEST(CregExp, PredefinedPatternsMatchIdentifiersAndQuotedTexts)
{
    EXPECT_EQ(7u, CregExp::_quoted().size());
    CregExp ident(CregExp::_ident(), CregExp::CF_POSITIONS);
    ASSERT_TRUE(ident.match("abc_12"));
    EXPECT_EQ("abc_12", ident.matchedStr());
    // A leading digit is skipped, so an identifier's match begins at a letter or underscore:
    // "9lives" gives "lives" and "42_x" gives "_x".
    ASSERT_TRUE(ident.match("9lives"));
    EXPECT_EQ("lives", ident.matchedStr());
    ASSERT_TRUE(ident.match("42_x"));
    EXPECT_EQ("_x", ident.matchedStr());

    CregExp quoted(CregExp::_quoted(), CregExp::CF_POSITIONS);
    ASSERT_TRUE(quoted.match("say \"hello world\" and \"bye\""));
    EXPECT_EQ("\"hello world\"", quoted.matchedStr());
    // The next search starts after the closing quote of the first text, so "\"bye\"" comes next.
    ASSERT_TRUE(quoted.matchNext());
    EXPECT_EQ("\"bye\"", quoted.matchedStr());
}

TEST(CregExp, TextWithEmbeddedNulIsSearchedWhole)
{
    CregExp re("b", CregExp::CF_POSITIONS);
    // Giving the length 3 keeps the NUL byte in the string, and the match at (2, 3) shows that the
    // search does not stop at it.
    const std::string text("a\0b", 3);
    ASSERT_TRUE(re.match(text));
    EXPECT_EQ(Trange(2, 3), re.matchedPos());
}
