/*
 * Exercises CargumentParser end to end. Each test builds a fake command line with Targs, binds
 * local variables through appendArgument or Cargument subclasses, and redirects std::cout and
 * std::cerr through Tcapture. It then checks parse()'s result, the bound variables and the exact
 * German output. The cases cover integer, double and string limits, stray words, the "?" listing,
 * aliases, the process-wide option prefix, replacing arguments and copying parsers. TprefixRestore
 * puts the shared prefix back, so a test that changes it cannot affect later ones.
 */
#include "CargumentParser.h"

#include "CthrowBase.h"

#include <iostream>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// A command line held as strings, with the argv pointers a parser keeps.
class Targs
{
public:
    // Inserting "program" as argv[0] means argc counts it, and the user's words start at index 1,
    // as in a real main.
    explicit Targs(std::vector<std::string> words)
        : m_words(std::move(words))
    {
        m_words.insert(m_words.begin(), "program");
        // &w[0] points into each string's own buffer. m_words must not change size after this
        // loop, because reallocation moves the strings (short ones keep their text inline) and
        // would leave these pointers dangling.
        for (std::string& w : m_words)
            m_argv.push_back(&w[0]);
        // The trailing null follows the argv convention that argv[argc] is null. It is not counted
        // by argc().
        m_argv.push_back(nullptr);
    }
    int argc() const { return static_cast<int>(m_words.size()); }
    // Non-const because the parser constructor takes char**.
    char** argv() { return m_argv.data(); }

private:
    std::vector<std::string> m_words;
    std::vector<char*> m_argv;
};

// Captures what the parser writes to standard output and error.
class Tcapture
{
public:
    // The initialisers rely on declaration order. m_out and m_err are declared before m_oldOut and
    // m_oldErr, so the string streams already exist when their buffers are installed into
    // std::cout and std::cerr.
    Tcapture()
        : m_oldOut(std::cout.rdbuf(m_out.rdbuf()))
        , m_oldErr(std::cerr.rdbuf(m_err.rdbuf()))
    {
    }
    // The original buffers are restored before the members are destroyed. Otherwise later output
    // would go to the freed string buffers.
    ~Tcapture()
    {
        std::cout.rdbuf(m_oldOut);
        std::cerr.rdbuf(m_oldErr);
    }
    std::string out() const { return m_out.str(); }
    std::string err() const { return m_err.str(); }

private:
    std::ostringstream m_out, m_err;
    std::streambuf* m_oldOut;
    std::streambuf* m_oldErr;
};

// Restores the process-wide option prefix.
struct TprefixRestore
{
    // setArgumentPrefix changes a static shared by all parsers. "-" is the prefix every other test
    // assumes.
    ~TprefixRestore() { CargumentParser::setArgumentPrefix("-"); }
};

// Builds the exact stderr line that parse() writes for a refused value. This is the MSG_ARG_PARSE
// text with the option word as typed (prefix included) and the message, plus a newline.
std::string parseMessage(const std::string& option, const std::string& text)
{
    return "Fehler beim Parsen des Arguments '" + option + "': " + text + "\n";
}

} // namespace

// Covers several rules: a repeated -n keeps its first value (5, not 6), a word like "-5" is read
// as a value rather than an option, a leading '+' is accepted, and both int limits convert exactly
// without an error.
TEST(CargumentParser, IntegerOptionTakesTheFirstValueAndNegativeNumbers)
{
    struct Tcase
    {
        std::vector<std::string> words;
        int expected;
    };
    const Tcase cases[] = {
        { { "-n", "5", "-n", "6" }, 5 },
        { { "-n", "-5" }, -5 },
        { { "-n", "+7" }, 7 },
        { { "-n", "2147483647" }, 2147483647 },
        { { "-n", "-2147483648" }, std::numeric_limits<int>::min() },
    };
    for (const Tcase& c : cases) {
        SCOPED_TRACE(c.words[1]);
        Targs args(c.words);
        int n = 0;
        CargumentParser parser(args.argc(), args.argv());
        parser.appendArgument("n", n, "count", false);
        // The capture starts after setup, so only what parse() writes is compared.
        Tcapture capture;
        EXPECT_TRUE(parser.parse());
        EXPECT_EQ(c.expected, n);
        EXPECT_EQ("", capture.err());
        EXPECT_TRUE(parser.isParsed());
        EXPECT_FALSE(parser.hasError());
    }
}

TEST(CargumentParser, RefusedValuesReportTheirMessageAndKeepTheVariable)
{
    // For integers out of int range, the expected message is this literal text rather than a
    // translated one.
    const std::string outOfRange = "Out of range";
    struct Tcase
    {
        const char* kind;
        std::string value;
        std::string message; // empty: accepted
    };
    // Every case must fail, leave both variables at the sentinel 42 and write exactly one message
    // line. "1.5" shows integers refuse fractions instead of truncating. "1e5" and "1,5" show
    // doubles accept neither exponents nor commas.
    const Tcase cases[] = {
        { "int", "12a", "Falscher Typ, 'integer' erwartet!" },
        { "int", "-", "Falscher Typ, 'integer' erwartet!" }, // "-" alone is a value word
        { "int", "99999999999", outOfRange },
        { "int", "-99999999999", outOfRange },
        { "int", "1.5", "Falscher Typ, 'integer' erwartet!" },
        { "double", "1e5", "Falscher Typ, 'double' erwartet!" },
        { "double", "1,5", "Falscher Typ, 'double' erwartet!" },
        { "double", "abc", "Falscher Typ, 'double' erwartet!" },
    };
    for (const Tcase& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + c.value);
        Targs args({ "-v", c.value });
        int i = 42;
        double d = 42.0;
        CargumentParser parser(args.argc(), args.argv());
        // Dropping the "?" option keeps parse() from printing the option listing along with the
        // error.
        parser.setShowOptions(false);
        if (std::string(c.kind) == "int")
            parser.appendArgument("v", i, "", false);
        else
            parser.appendArgument("v", d, "", false);
        Tcapture capture;
        const bool ok = parser.parse();
        EXPECT_FALSE(ok);
        EXPECT_EQ(parseMessage("-v", c.message), capture.err());
        EXPECT_EQ(42, i);
        EXPECT_EQ(42.0, d);
    }
}

// Doubles take the leading decimal number and ignore the rest without an error. "1.2.3" gives 1.2,
// unlike "1,5" in the previous test, which is refused. ".5" and a leading '+' are accepted.
TEST(CargumentParser, DoubleValuesReadTheLeadingDecimalNumber)
{
    struct Tcase
    {
        std::string value;
        double expected;
    };
    const Tcase cases[] = {
        { "1.2.3", 1.2 },
        { "+2.5", 2.5 },
        { "-0.125", -0.125 },
        { "7", 7.0 },
        { ".5", 0.5 },
    };
    for (const Tcase& c : cases) {
        SCOPED_TRACE(c.value);
        Targs args({ "-d", c.value });
        double d = 0.0;
        CargumentParser parser(args.argc(), args.argv());
        parser.appendArgument("d", d, "", false);
        Tcapture capture;
        EXPECT_TRUE(parser.parse());
        EXPECT_EQ(c.expected, d);
        EXPECT_EQ("", capture.err());
    }
}

TEST(CargumentParser, DoubleBeyondTheLimitsGivesTheRangeText)
{
    // The value for -e is a 1 followed by 400 zeros, far above the largest double (about 1.8e308).
    // It must be refused as out of range rather than stored as infinity.
    Targs args({ "-d", "5.5", "-e", "1" + std::string(400, '0') });
    double d = 0.0, e = 0.0;
    CargumentParser parser(args.argc(), args.argv());
    parser.setShowOptions(false);
    // A CargumentDouble with bounds 0.0 and 5.0, which 5.5 exceeds.
    parser.appendArgument(new CargumentDouble("d", d, 0.0, 5.0));
    parser.appendArgument("e", e, "", false);
    Tcapture capture;
    EXPECT_FALSE(parser.parse());
    const std::string err = capture.err();
    EXPECT_EQ(0.0, d);
    EXPECT_EQ(0.0, e); // never infinity
    // Both options are reported, so parse() goes on after the first refused value. Neither report
    // is the type error, because both words are well-formed numbers.
    EXPECT_NE(std::string::npos, err.find("'-d': ")) << err;
    EXPECT_NE(std::string::npos, err.find("'-e': ")) << err;
    EXPECT_EQ(std::string::npos, err.find("Falscher Typ")) << err;
}

TEST(CargumentParser, StringLengthLimitsAndTheDashWord)
{
    // The expected text is whatever a CthrowBase with ERR_RANGE and an empty parameter converts
    // to. The test therefore follows the current translation table.
    const std::string rangeText = std::string(CthrowBase(CthrowBase::ERR_RANGE, std::string()));
    struct Tcase
    {
        std::string value;
        bool accepted;
    };
    const Tcase cases[] = { { "-", true }, { "abc", true }, { "ab", false }, { "abcdef", false } };
    for (const Tcase& c : cases) {
        SCOPED_TRACE(c.value);
        Targs args({ "-s", c.value });
        std::string s = "old";
        CargumentParser parser(args.argc(), args.argv());
        parser.setShowOptions(false);
        // The bounds are 1 to 5 for "-" and 3 to 5 otherwise. "ab" (length 2) is too short,
        // "abcdef" (6) is too long, "abc" (3) passes, and "-" (1) passes, which shows a lone dash
        // is taken as the value.
        parser.appendArgument(new CargumentString("s", s, c.value == "-" ? 1 : 3, 5));
        Tcapture capture;
        EXPECT_EQ(c.accepted, parser.parse());
        // A refused string leaves the variable at "old". An accepted one stores the word
        // unchanged.
        EXPECT_EQ(c.accepted ? c.value : "old", s);
        EXPECT_EQ(c.accepted ? std::string() : parseMessage("-s", rangeText), capture.err());
    }
}

TEST(CargumentParser, UnknownOptionsAndStrayWordsAreIgnored)
{
    // Contains a word before any option, an option no argument was registered for, and trailing
    // words after the last value.
    Targs args({ "stray", "-unknown", "word", "-n", "3", "extra" });
    int n = 0;
    CargumentParser parser(args.argc(), args.argv());
    parser.appendArgument("n", n, "", false);
    Tcapture capture;
    // None of these is an error. parse() succeeds, -n still gets 3, and nothing is written to
    // either stream.
    EXPECT_TRUE(parser.parse());
    EXPECT_EQ(3, n);
    EXPECT_EQ("", capture.err());
    EXPECT_EQ("", capture.out());
}

TEST(CargumentParser, MissingMandatoryValueIsReportedAndListsTheOptions)
{
    // -n is the last word, so its mandatory value is missing.
    Targs args({ "-n" });
    int n = 0;
    CargumentParser parser(args.argc(), args.argv());
    parser.appendArgument("n", n, "Anzahl", false);
    Tcapture capture;
    // The missing value makes parse() return false and leaves hasError() set for later queries.
    EXPECT_FALSE(parser.parse());
    EXPECT_EQ("Fehler beim Parsen des Arguments '-n': Fehlendes Argument!\n", capture.err());
    EXPECT_TRUE(parser.hasError());
    // An error shows the listing too.
    EXPECT_NE(std::string::npos, capture.out().find("Verfuegbare Optionen sind:"));
}

TEST(CargumentParser, QuestionMarkWritesTheListingInKeyOrder)
{
    Targs args({ "-?" });
    int n = 0;
    double d = 0.0;
    bool b = false;
    std::string s;
    CargumentParser parser(args.argc(), args.argv());
    parser.appendArgument("size", n, "Groesse", true);
    parser.appendArgument("b", b, "Schalter", true);
    parser.appendArgument("d", d, "Faktor", true);
    parser.appendArgument("name", s, "Name", true);
    Tcapture capture;
    EXPECT_TRUE(parser.parse());
    // Lines come sorted by key ("?", b, d, name, size), not in registration order. Each line is
    // the prefix plus key, the type in angle brackets and the description, each separated by a
    // tab, with "(optional)" for arguments appended with true. "?" is listed like the others.
    EXPECT_EQ("\nVerfuegbare Optionen sind:\n\n"
              "-?\t<boolean>\tVerfuegbare Optionen anzeigen (optional)\n"
              "-b\t<boolean>\tSchalter (optional)\n"
              "-d\t<double>\tFaktor (optional)\n"
              "-name\t<string>\tName (optional)\n"
              "-size\t<integer>\tGroesse (optional)\n"
              "\n",
        capture.out());
    // Asking for the listing is not an error. parse() returns true and stderr stays empty.
    EXPECT_EQ("", capture.err());
    EXPECT_FALSE(b);
}

TEST(CargumentParser, ListingMarksOnlyOptionalArguments)
{
    Targs args({});
    int n = 0;
    CargumentParser parser(args.argc(), args.argv());
    parser.setShowOptions(false);
    parser.appendArgument("n", n, "Anzahl", false);
    std::ostringstream out;
    // printOptions writes to any stream. n was appended with false, so its line has no
    // "(optional)" mark.
    parser.printOptions(out);
    EXPECT_EQ("\nVerfuegbare Optionen sind:\n\n-n\t<integer>\tAnzahl\n\n", out.str());
    Tcapture capture;
    // parse() fails because the mandatory -n is absent. Because "?" was removed, no listing is
    // printed, unlike the missing-value case above.
    EXPECT_FALSE(parser.parse());
    EXPECT_EQ("", capture.out()); // no "?" option: no listing
}

TEST(CargumentParser, AliasesBooleansAndPrefix)
{
    // Declared first so the shared prefix is reset when the test scope ends, whatever the cases
    // set.
    TprefixRestore restore;
    struct Tcase
    {
        const char* prefix;
        std::vector<std::string> words;
        int size;
        bool flag;
    };
    // Traces through the cases: -b is a boolean, so the "9" after it stays a stray word and size
    // comes from "-size 2". Under "--", "-size" is not an option word, so size keeps 0. In the
    // last case the alias "s" works with the new prefix too.
    const Tcase cases[] = {
        { "-", { "-s", "4" }, 4, false },
        { "-", { "-b", "9", "-size", "2" }, 2, true }, // the boolean leaves "9" alone
        { "-", { "-b", "-s", "8" }, 8, true },
        { "--", { "--size", "4" }, 4, false },
        { "--", { "-size", "4" }, 0, false }, // not an option word with "--"
        { "--", { "--s", "5", "--b" }, 5, true },
    };
    for (const Tcase& c : cases) {
        SCOPED_TRACE(std::string(c.prefix) + " " + c.words[0]);
        CargumentParser::setArgumentPrefix(c.prefix);
        Targs args(c.words);
        int size = 0;
        bool flag = false;
        CargumentParser parser(args.argc(), args.argv());
        parser.appendArgument("size", size, "", true);
        parser.appendArgument("b", flag, "", true);
        // The alias is added after both arguments exist, so "s" names the "size" argument.
        parser.addAlias("size", "s");
        Tcapture capture;
        EXPECT_TRUE(parser.parse());
        EXPECT_EQ(c.size, size);
        EXPECT_EQ(c.flag, flag);
        // argPrefix reflects the most recent setArgumentPrefix call.
        EXPECT_EQ(CargumentParser::argPrefix, c.prefix);
    }
}

TEST(CargumentParser, AliasesFollowTheirArgumentAndGoWithIt)
{
    Targs args({});
    int n = 0;
    CargumentParser parser(args.argc(), args.argv());
    Cargument* arg = parser.appendArgument("number", n, "", true);
    parser.addAlias("number", "n");
    parser.addAlias("n", "num"); // an alias of an alias names the argument
    parser.addAlias("none", "x"); // nothing to name
    EXPECT_EQ(arg, parser.getArgument("number"));
    EXPECT_EQ(arg, parser.getArgument("n"));
    EXPECT_EQ(arg, parser.getArgument("num"));
    EXPECT_EQ(nullptr, parser.getArgument("x"));
    // A description set through a second-level alias changes the one shared argument object.
    parser.setDescription("num", "Zahl");
    EXPECT_EQ("Zahl", arg->getDescription());
    // Removing through an alias removes the argument and every alias that names it.
    parser.removeArgument("n");
    EXPECT_EQ(nullptr, parser.getArgument("number"));
    EXPECT_EQ(nullptr, parser.getArgument("num"));
    // A new argument under an old alias name is found by its own key.
    int m = 0;
    Cargument* other = parser.appendArgument("n", m, "", true);
    EXPECT_EQ(other, parser.getArgument("n"));
}

TEST(CargumentParser, ShowOptionsOffRemovesTheQuestionMark)
{
    Targs args({ "-?" });
    CargumentParser parser(args.argc(), args.argv());
    // A new parser shows options by default and registers "?" itself with the system description.
    EXPECT_TRUE(parser.showOptions());
    ASSERT_NE(nullptr, parser.getArgument("?"));
    EXPECT_EQ("Verfuegbare Optionen anzeigen", parser.getArgument("?")->getDescription());
    parser.setShowOptions(false);
    EXPECT_FALSE(parser.showOptions());
    EXPECT_EQ(nullptr, parser.getArgument("?"));
    Tcapture capture;
    // With "?" removed, "-?" is an unknown option and is ignored. parse() succeeds and prints
    // nothing.
    EXPECT_TRUE(parser.parse());
    EXPECT_EQ("", capture.out());
}

TEST(CargumentParser, ReplacingAnArgumentDeletesTheOldOne)
{
    Targs args({ "-n", "1" });
    int a = 0, b = 0;
    CargumentParser parser(args.argc(), args.argv());
    parser.appendArgument("n", a, "", false);
    // A second argument under the same key replaces the first, and the first object is deleted.
    // Only b stays bound.
    Cargument* second = parser.appendArgument("n", b, "", false);
    parser.appendArgument(second); // the same object again: kept
    // A null argument changes nothing, and parse() below still succeeds.
    parser.appendArgument(nullptr);
    Tcapture capture;
    EXPECT_TRUE(parser.parse());
    // a stays 0 because its argument was replaced before parsing.
    EXPECT_EQ(0, a);
    EXPECT_EQ(1, b);
}

TEST(CargumentParser, ArgumentWithoutParserIgnoresValues)
{
    // Inheriting the constructors and re-declaring setValue lets the test call it on an argument
    // that has no parser.
    struct TprobeInt : CargumentInt
    {
        using CargumentInt::CargumentInt;
        using CargumentInt::setValue;
    };
    int n = 3;
    TprobeInt arg("n", n, 0, 10);
    // With no parser behind it, the value is ignored. The variable keeps 3 and the argument stays
    // uninitialised.
    arg.setValue("5");
    EXPECT_EQ(3, n);
    EXPECT_FALSE(arg.isInitialized());
}

// Copies used to share argument pointers, so both destructors deleted every argument.
TEST(CargumentParser, CopiesOwnTheirArgumentsAndParseOnTheirOwn)
{
    // Both destruction orders are run, so each parser must still work after the other is gone.
    for (const bool sourceFirst : { true, false }) {
        SCOPED_TRACE(sourceFirst ? "source destroyed first" : "copy destroyed first");
        Targs args({ "-n", "7", "-?" });
        int n = 0;
        auto source = std::make_unique<CargumentParser>(args.argc(), args.argv());
        source->appendArgument("n", n, "Anzahl", false);
        source->addAlias("n", "count");
        auto copy = std::make_unique<CargumentParser>(*source);
        // An empty parser with argc 0 and a null argv, filled only by the assignment below.
        CargumentParser assigned(0, nullptr);
        assigned = *source;
        ASSERT_NE(nullptr, copy->getArgument("count"));
        // The copy has its own argument objects, alias included, and each points back to its
        // owning parser.
        EXPECT_NE(source->getArgument("n"), copy->getArgument("n"));
        EXPECT_EQ(copy.get(), copy->getArgument("n")->getParser());
        EXPECT_EQ(&assigned, assigned.getArgument("n")->getParser());
        if (sourceFirst)
            source.reset();
        {
            Tcapture capture;
            EXPECT_TRUE(copy->parse());
            EXPECT_EQ(7, n); // bound to the same variable
            // The copy's own "?" was given: the listing, and not the source's flag.
            EXPECT_NE(std::string::npos, capture.out().find("-n\t<integer>\tAnzahl\n"));
        }
        if (!sourceFirst) {
            copy.reset();
            // Resetting n means the source's parse() must set it again on its own.
            n = 0;
            Tcapture capture;
            EXPECT_TRUE(source->parse());
            EXPECT_EQ(7, n);
        }
        // assigned was never parsed itself, and copying from an unparsed source does not mark it
        // parsed.
        EXPECT_FALSE(assigned.isParsed());
        assigned = assigned; // self-assignment keeps everything
        EXPECT_NE(nullptr, assigned.getArgument("count"));
    }
}

TEST(CargumentParser, MessageTableHasTheSystemTexts)
{
    using T = CargumentParser::Ctransl;
    struct Tcase
    {
        int id;
        const char* text;
    };
    const Tcase cases[] = {
        { T::MSG_ARG_MISSING_PARAM, "Fehlendes Argument!" },
        { T::MSG_ARG_OPTIONS_AVAIL, "\nVerfuegbare Optionen sind:\n\n" },
        { T::MSG_ARG_OPTIONS_PRINT, "Verfuegbare Optionen anzeigen" },
        { T::MSG_ARG_OPTIONAL, "(optional)" },
    };
    for (const Tcase& c : cases) {
        SCOPED_TRACE(c.id);
        // Each system message id maps to its literal table text.
        EXPECT_EQ(c.text, T(c.id).str());
    }
    // Each << fills the next placeholder in order, %0 with "-x" and %1 with "y".
    EXPECT_EQ("Fehler beim Parsen des Arguments '-x': y",
        (T(T::MSG_ARG_PARSE) << "-x"
                             << "y")
            .str());
    // id2tab returns the table row for an id, and its key field names the message constant.
    EXPECT_EQ("CargumentParser::MSG_ARG_NEED_TYPE", std::string(T(24).id2tab(24).key));
}
