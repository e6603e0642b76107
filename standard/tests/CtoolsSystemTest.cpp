/*
 * Exercises the parts of Ctools that depend on the process and the machine: the directories
 * recorded at load, the second and millisecond clocks, time and date texts under different TZ
 * values, the processor count, host, user and language lookups, and the console flag. Environment
 * variables are set per block through CscopedEnv, with nullptr used where a variable is to be
 * absent. Failure paths are reached by replacing entries in the table returned by
 * platform::sysCalls() with the stubs below. The table is put back before the test or child
 * process ends. Values that Ctools fixes at load are checked in death-test children.
 */
#include "Ctools.h"

// The environment record, clocks, time texts, system information and console of Ctools.

#include "CatExitPool.h"
#include "CpathHolder.h"
#include "testSupport.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <limits>
#include <string>
#include <thread>

#include <gtest/gtest.h>

namespace fs = std::filesystem;
using testSupport::CscopedEnv;
using testSupport::CsysCallsRestore;

namespace {

// Has the signature of gethostname and reports failure with -1 and errno EFAULT, so siHost takes
// its error path and must return an empty text.
int gethostnameFails(char*, size_t)
{
    errno = EFAULT;
    return -1;
}

// Has the signature of getpwuid_r and returns a nonzero error code with a null result, meaning no
// password entry was obtained, so siUser must return an empty text.
int getpwuidFails(uid_t, struct passwd*, char*, size_t, struct passwd** result)
{
    *result = nullptr;
    return EIO;
}

// Stands in for getfl with -1 and EBADF, the result for an invalid descriptor, so the
// standard-output check inside con_init fails.
int getflFails(int)
{
    errno = EBADF;
    return -1;
}

// Used as an exit handler in the last death test. It flushes because std::exit follows at once and
// the text must reach the parent, which matches it against "console:0"; the console must therefore
// already be closed when this runs.
void reportConsole()
{
    std::fprintf(stderr, "console:%d", Ctools::hasConsole() ? 1 : 0);
    std::fflush(stderr);
}

} // namespace

TEST(CtoolsSystem, EnvironmentRecordNamesProgramWorkingAndTemporaryDirectories)
{
    // fsExecPath is the canonical directory of the test binary with a trailing slash. canonical
    // resolves symlinks and dot segments, so both sides can be compared as text.
    EXPECT_EQ(fs::canonical(TEST_BINARY_DIR).string() + "/", Ctools::fsExecPath());
    // Tests restore the working directory they change, so it is still the one of load.
    const std::string atLoad = Ctools::fsGetCWD();
    EXPECT_EQ(atLoad, Ctools::fsApplPath());
    {
        // The holder switches the working directory to "/" for this block only, and fsApplPath
        // must still give the directory recorded at load.
        CpathHolder holder("/");
        EXPECT_EQ(atLoad, Ctools::fsApplPath());
    }
    const char* tmpdir = std::getenv("TMPDIR");
    // TMPDIR counts only when it is set and non-empty, and it is taken without adding a slash;
    // otherwise the fallback is "/tmp/" with its slash.
    EXPECT_EQ(tmpdir && *tmpdir ? std::string(tmpdir) : std::string("/tmp/"), Ctools::fsTempPath());
    // fsExecPath returns a reference to the exePath field of staticData rather than a fresh
    // string, so the two addresses match.
    EXPECT_EQ(&Ctools::staticData().exePath, &Ctools::fsExecPath());
}

TEST(CtoolsSystemDeathTest, TemporaryDirectoryComesFromTmpdirAtLoad)
{
    // Each child loads the library afresh with the environment set here.
    {
        CscopedEnv tmpdir("TMPDIR", "/var/tmp/talvor");
        // The child must see exactly the value set here, with no slash appended.
        EXPECT_EXIT(std::exit(Ctools::fsTempPath() == "/var/tmp/talvor" ? 0 : 1),
            ::testing::ExitedWithCode(0), "");
    }
    {
        // An unset TMPDIR, and below an empty one, both fall back to "/tmp/".
        CscopedEnv tmpdir("TMPDIR", nullptr);
        EXPECT_EXIT(
            std::exit(Ctools::fsTempPath() == "/tmp/" ? 0 : 1), ::testing::ExitedWithCode(0), "");
    }
    {
        CscopedEnv tmpdir("TMPDIR", "");
        EXPECT_EXIT(
            std::exit(Ctools::fsTempPath() == "/tmp/" ? 0 : 1), ::testing::ExitedWithCode(0), "");
    }
}

TEST(CtoolsSystem, TimeTextsFollowTheTimeZone)
{
    // tz is a POSIX TZ string, t is seconds since 1970 in UTC, and time and date are the expected
    // HH:MM:SS and DD.MM.YYYY texts. Under UTC0, 3661 = 3600 + 60 + 1 gives 01:01:01. CET-1 is one
    // hour east of UTC, so t = 0 reads 01:00:00, and EST5 is five hours west, so t = 0 reads
    // 19:00:00 on the previous day. 4294967296 is 2^32 and checks that t is not cut to 32 bits. A
    // negative t gives a year below 1000, padded with a space. The largest int64 gives empty
    // texts.
    struct Case
    {
        const char* tz;
        std::int64_t t;
        const char* time;
        const char* date;
    } cases[] = {
        { "UTC0", 3661, "01:01:01", "01.01.1970" },
        { "UTC0", 0, "00:00:00", "01.01.1970" },
        { "CET-1", 0, "01:00:00", "01.01.1970" },
        { "EST5", 0, "19:00:00", "31.12.1969" },
        { "CET-1CEST,M3.5.0,M10.5.0/3", 1719835200, "14:00:00", "01.07.2024" },
        { "UTC0", 4294967296, "06:28:16", "07.02.2106" },
        { "UTC0", -30636384833, "05:06:07", "04.03. 999" },
        { "UTC0", std::numeric_limits<std::int64_t>::max(), "", "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tz) + " " + std::to_string(c.t));
        // TZ changes on every iteration, so both functions must follow the current TZ rather than
        // one read earlier.
        CscopedEnv tz("TZ", c.tz);
        EXPECT_EQ(c.time, Ctools::tmTimeToString(c.t));
        EXPECT_EQ(c.date, Ctools::tmDateToString(c.t));
    }
}

TEST(CtoolsSystem, ClocksTellSecondsSince1970AndMilliseconds)
{
    // sec is sampled between two time() reads that are cut to 32 bits, so its value must lie
    // inside that bracket.
    const std::uint32_t before = static_cast<std::uint32_t>(std::time(nullptr));
    const unsigned long now = Ctools::sec();
    const std::uint32_t after = static_cast<std::uint32_t>(std::time(nullptr));
    EXPECT_LE(before, now);
    EXPECT_LE(now, after);

    // hires is read before whole, so its integer part cannot exceed whole, and after the sleeps a
    // new msecHires reading cannot be smaller than whole. The zero and negative sleep durations
    // are called only to show that they return.
    const double hires = Ctools::msecHires();
    const std::uint64_t whole = Ctools::msec();
    Ctools::sleep(1);
    Ctools::sleep(0);
    Ctools::sleep(-5);
    EXPECT_LE(static_cast<std::uint64_t>(hires), whole);
    EXPECT_LE(static_cast<double>(whole), Ctools::msecHires());
}

TEST(CtoolsSystem, NumProcessorsIsTheMachineCountUnlessOverridden)
{
    // hardware_concurrency may return 0 when the count is unknown; the assertion stops the test in
    // that case, because every fallback below expects this number.
    const unsigned machine = std::thread::hardware_concurrency();
    ASSERT_GT(machine, 0u);
    {
        CscopedEnv var("NUMBER_OF_PROCESSORS", nullptr);
        EXPECT_EQ(machine, Ctools::siNumProcessors());
    }
    // NUMBER_OF_PROCESSORS is read as a leading decimal number. Leading space is skipped and
    // trailing text ignored, so " 12" gives 12 and "7x" gives 7. Zero, empty, non-numeric and
    // negative values fall back to the machine count.
    struct Case
    {
        const char* value;
        unsigned count;
    } cases[] = { { "3", 3 }, { " 12", 12 }, { "7x", 7 }, { "0", machine }, { "", machine },
        { "abc", machine }, { "-2", machine } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        CscopedEnv var("NUMBER_OF_PROCESSORS", c.value);
        EXPECT_EQ(c.count, Ctools::siNumProcessors());
    }
}

TEST(CtoolsSystem, HostAndUserComeFromOverridesOrTheSystem)
{
    {
        // Set overrides are returned unchanged, non-ASCII bytes included.
        CscopedEnv host("COMPUTERNAME", "WERKBANK7");
        CscopedEnv user("USERNAME", "prüfer");
        EXPECT_EQ("WERKBANK7", Ctools::siHost());
        EXPECT_EQ("prüfer", Ctools::siUser());
    }
    CscopedEnv host("COMPUTERNAME", nullptr);
    CscopedEnv user("USERNAME", nullptr);
    // Without overrides, the host name comes from the system and is expected to be non-empty.
    EXPECT_FALSE(Ctools::siHost().empty());
    // Puts the system-call table back when the test ends, after the failing stubs below have been
    // used.
    CsysCallsRestore restore;
    platform::sysCalls().gethostname = &gethostnameFails;
    platform::sysCalls().getpwuid_r = &getpwuidFails;
    // With both calls failing, siHost and siUser each return an empty text.
    EXPECT_EQ("", Ctools::siHost());
    EXPECT_EQ("", Ctools::siUser());
}

TEST(CtoolsSystem, UserLanguageIsNamedInEnglish)
{
    // The variables are consulted in the order LC_ALL, LC_MESSAGES, LANG, and an empty value
    // counts as unset. Only the language code before '_', '.' or '@' is used, in any letter case,
    // and three-letter codes are accepted. "C", "POSIX" and no setting at all give English, and an
    // unknown code gives an empty name.
    struct Case
    {
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        const char* name;
    } cases[] = {
        { "de_DE.UTF-8", "fr_FR", "it_IT", "German" },
        { nullptr, "fr_FR.UTF-8", "it_IT", "French" },
        { "", "", "pt_BR.UTF-8", "Portuguese" },
        { nullptr, nullptr, "sr_RS@latin", "Serbian" },
        { nullptr, nullptr, "fil_PH", "Filipino" },
        { nullptr, nullptr, "EN_us", "English" },
        { nullptr, nullptr, "C.UTF-8", "English" },
        { "POSIX", nullptr, nullptr, "English" },
        { nullptr, nullptr, nullptr, "English" },
        { nullptr, nullptr, "xx_YY", "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.lcAll ? c.lcAll : "-") + " "
            + (c.lcMessages ? c.lcMessages : "-") + " " + (c.lang ? c.lang : "-"));
        CscopedEnv all("LC_ALL", c.lcAll);
        CscopedEnv messages("LC_MESSAGES", c.lcMessages);
        CscopedEnv lang("LANG", c.lang);
        EXPECT_EQ(c.name, Ctools::loGetStdUserLangName());
    }
}

TEST(CtoolsSystem, ConsoleIsTheUsableStandardOutput)
{
    // A second con_init must also succeed. The free functions InitConsole, con_installed and
    // GetConsoleWndHandle report the same state as the Ctools members, and no window handle exists
    // here.
    EXPECT_TRUE(Ctools::con_init());
    EXPECT_TRUE(Ctools::con_init());
    EXPECT_TRUE(Ctools::hasConsole());
    EXPECT_TRUE(InitConsole());
    EXPECT_TRUE(con_installed());
    EXPECT_EQ(nullptr, Ctools::con_getWndHandle());
    EXPECT_EQ(nullptr, GetConsoleWndHandle());
}

TEST(CtoolsSystemDeathTest, ConsoleFailsWithoutStandardOutputAndEndsAtExit)
{
    // In a child process getfl fails, so con_init must refuse and leave hasConsole false; the
    // default table is restored before exit.
    EXPECT_EXIT(
        {
            platform::sysCalls().getfl = &getflFails;
            const bool refused = !Ctools::con_init() && !Ctools::hasConsole();
            platform::sysCalls() = platform::defaultSysCalls();
            std::exit(refused ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    // The console is opened and the process exits; the handler registered with CatExitPool must
    // then print console:0.
    EXPECT_EXIT(
        {
            Ctools::con_init();
            core::CatExitPool::atExit(&reportConsole, 2000);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "console:0");
}
