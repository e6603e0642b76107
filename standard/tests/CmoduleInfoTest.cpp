/*
 * Exercises CmoduleInfo against built plug-in fixtures, the test program itself, a system library,
 * and patched or truncated copies written to temporary directories. Fixtures are located with
 * plugin() and rewritten through copyPlugin with a byte-editing callback, often the local patch
 * helper. Each test can therefore change one marker or version string and watch how the class
 * reacts. Errors are compared as numeric ids through errorOf, which also captures the thrown
 * parameters and the extra system text. Some tests replace the system read call through
 * platform::sysCalls and rely on CsysCallsRestore to put it back, while others change the library
 * search path inside a CsearchPath scope.
 */
#include "CmoduleInfo.h"

#include "CdynamicLibrary.h"
#include "CthrowdynamicLibrary.h"
#include "moduleFixtures.h"
#include "platform/Psystem.h"
#include "testSupport.h"

#include <algorithm>
#include <cerrno>
#include <functional>
#include <random>

#include <gtest/gtest.h>

using fixtures::plugin;
using fixtures::Tbytes;
using testFiles::CtempDir;

namespace {

// Runs `action` and returns the id of the CmoduleInfo::Cthrow it throws (-1: none was thrown).
int errorOf(const std::function<void()>& action, std::vector<std::string>* parameters = nullptr,
    std::string* extra = nullptr)
{
    // Only CmoduleInfo::Cthrow is caught here, so exceptions of any other type propagate out of
    // errorOf unchanged.
    try {
        action();
    } catch (const CmoduleInfo::Cthrow& ex) {
        // The out-parameters are written only when an exception was caught; after a -1 result they
        // keep whatever the caller put in, which the unreadable-marker test uses to prove that
        // extra was overwritten.
        if (parameters)
            *parameters = ex.getParameter();
        if (extra)
            *extra = ex.getEEI();
        return ex.getError();
    }
    return -1;
}

// Replaces the first occurrence of `from` by `to` (of the same length) in `bytes`.
void patch(Tbytes& bytes, const std::string& from, const std::string& to)
{
    // An ASSERT in a void helper only returns from patch, not from the calling test; the failure
    // is still recorded, but the caller continues with unpatched bytes.
    ASSERT_EQ(from.size(), to.size());
    const std::size_t at = fixtures::find(bytes, from);
    // An index at or past the end means that from was not found, so this assertion keeps the copy
    // below from writing out of range.
    ASSERT_LT(at, bytes.size()) << from;
    // Equal lengths keep every later offset in the file unchanged, so only the matched bytes
    // differ from the fixture.
    std::copy(to.begin(), to.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
}

} // namespace

TEST(CmoduleInfo, ReadsTheTagOfTheBuiltBaseLibrary)
{
    // An empty second argument means no extra directory, and an absolute path resolves to itself,
    // as the next check shows.
    const CmoduleInfo info(TARKEL_LIBRARY_FILE, "");
    EXPECT_EQ(TARKEL_LIBRARY_FILE, info.resolvedPath());
    EXPECT_TRUE(info.isExecModule());
    const CversionInfo version = info.getVersion();
    ASSERT_TRUE(version.isValid());
    EXPECT_EQ("tarkel", version.getName());
    // The expected version takes its date from the version that was read, because the date is not
    // fixed here; only its non-emptiness is checked below.
    EXPECT_TRUE(version.isEqual(
        CversionInfo(0, 15, 0, 1, "tarkel", version.getDate(), "Basisbibliothek für das SDK.")));
    EXPECT_FALSE(version.getDate().empty());
    EXPECT_TRUE(info.hasCompatVersion(CversionInfo(0, 15, 9, 9)));
    EXPECT_FALSE(info.hasCompatVersion(CversionInfo(0, 16, 0, 1)));
    EXPECT_FALSE(info.hasCompatVersion(CversionInfo()));
    // The library and this program come from one build, so they carry one build type.
    EXPECT_EQ(CmoduleInfo(platform::executablePath(), "").buildFlags(), info.buildFlags());
}

TEST(CmoduleInfo, EveryModuleHoldsEachMarkerOnce)
{
    // Later tests patch the first occurrence of a marker, so exactly one copy of each marker in
    // every file makes the patched occurrence the only one.
    const std::string modules[] = {
        TARKEL_LIBRARY_FILE,
        platform::executablePath(),
        plugin("fixture_release.so"),
        plugin("fixture_debug.so"),
        plugin("libfixture_neighbour.so"),
    };
    for (const std::string& module : modules) {
        SCOPED_TRACE(module);
        const Tbytes bytes = testFiles::readBytes(module);
        ASSERT_FALSE(bytes.empty());
        EXPECT_EQ(1u, fixtures::count(bytes, fixtures::tagMarker()));
        EXPECT_EQ(1u, fixtures::count(bytes, fixtures::buildMarker()));
    }
}

TEST(CmoduleInfo, FindsFilesInTheDirectoryTheSearchPathOrTheSystem)
{
    // Three ways to resolve a name: relative to the given directory, as an absolute path that
    // ignores a nonexistent directory, and through the search path set by CsearchPath.
    EXPECT_EQ(plugin("fixture_release.so"),
        CmoduleInfo("fixture_release.so", TEST_PLUGIN_DIR).resolvedPath());
    EXPECT_EQ(plugin("fixture_release.so"),
        CmoduleInfo(plugin("fixture_release.so"), "/nowhere").resolvedPath());
    {
        // The scope restores the previous search path when it ends, so the later lookup of the
        // bare name without a directory fails with ERR_FILEOPEN.
        CdynamicLibrary::CsearchPath scope(TEST_PLUGIN_DIR, false);
        EXPECT_EQ(
            plugin("fixture_release.so"), CmoduleInfo("fixture_release.so", "").resolvedPath());
    }
    // A library of the system, found by its name as the loader would.
    const CmoduleInfo libc("libc.so.6", "");
    EXPECT_EQ('/', libc.resolvedPath().at(0));
    EXPECT_TRUE(libc.isExecModule());
    // A system library carries no tag, so its version is invalid rather than an error.
    EXPECT_FALSE(libc.getVersion().isValid());

    std::vector<std::string> parameters;
    EXPECT_EQ(CthrowBase::ERR_FILEOPEN,
        errorOf([] { CmoduleInfo("fixture_release.so", ""); }, &parameters));
    // The unresolved name, exactly as given, becomes the single error parameter.
    EXPECT_EQ(std::vector<std::string> { "fixture_release.so" }, parameters);
    EXPECT_EQ(CmoduleInfo::Cthrow::ERR_NO_FILE_SET, errorOf([] { CmoduleInfo("", ""); }));
    // A default-constructed object has no file, so each query throws ERR_NO_FILE_SET instead of
    // reading anything.
    EXPECT_EQ(CmoduleInfo::Cthrow::ERR_NO_FILE_SET, errorOf([] { CmoduleInfo().buildFlags(); }));
    EXPECT_EQ(CmoduleInfo::Cthrow::ERR_NO_FILE_SET, errorOf([] { CmoduleInfo().getVersion(); }));
}

TEST(CmoduleInfo, ListsImportsAndNamesTheMissingOnes)
{
    const CmoduleInfo gone(plugin("fixture_needs_gone.so"), "");
    std::vector<std::string> deps { "kept" };
    // getDeps appends to the vector rather than replacing it, so the entry that was already there
    // stays first.
    gone.getDeps(deps);
    // Appended in file order (a sanitizer build adds its run-time library).
    ASSERT_GE(deps.size(), 3u);
    EXPECT_EQ("kept", deps[0]);
    // libfixture_gone_B.so must directly follow libfixture_gone_A.so, while other imports may come
    // before them.
    const auto a = std::find(deps.begin(), deps.end(), "libfixture_gone_A.so");
    ASSERT_NE(deps.end(), a);
    // This is checked before dereferencing a + 1, so a match on the last element fails the test
    // instead of reading past the end.
    ASSERT_NE(deps.end(), a + 1);
    EXPECT_EQ("libfixture_gone_B.so", *(a + 1));

    std::vector<std::string> missing;
    // checkDeps lists the imports that cannot be loaded and returns false when there are any, and
    // verifyDeps(false) gives the same verdict.
    EXPECT_FALSE(gone.checkDeps(missing));
    EXPECT_EQ(
        (std::vector<std::string> { "libfixture_gone_A.so", "libfixture_gone_B.so" }), missing);
    EXPECT_FALSE(gone.verifyDeps(false));

    // Given the directory that holds them, they load.
    missing.clear();
    // With the hidden directory passed as the second argument, both libraries load, so the list
    // stays empty.
    EXPECT_TRUE(CmoduleInfo(plugin("fixture_needs_gone.so"), plugin("hidden")).checkDeps(missing));
    EXPECT_TRUE(missing.empty());

    // The neighbour is found in the plug-in's own directory, which is the default.
    const CmoduleInfo neighbour(plugin("fixture_needs_neighbour.so"), "");
    EXPECT_TRUE(neighbour.checkDeps(missing));
    // verifyDeps(true) additionally compares the versions of tagged imports, as the version test
    // further down shows.
    EXPECT_TRUE(neighbour.verifyDeps(true));
    EXPECT_TRUE(CmoduleInfo(plugin("fixture_release.so"), "").verifyDeps(true));
}

TEST(CmoduleInfo, DependencyChecksLeaveTheSearchPathAsTheyFoundIt)
{
    // It runs once with an empty search path and once with a set one, to show that each check
    // restores whatever was there and not just a default.
    for (const std::string& before : { std::string(), plugin("hidden") }) {
        SCOPED_TRACE(before);
        CdynamicLibrary::CsearchPath scope(before, false);
        std::vector<std::string> missing;
        CmoduleInfo(plugin("fixture_needs_gone.so"), "").checkDeps(missing);
        EXPECT_EQ(before, CdynamicLibrary::CsearchPath::path());
        CmoduleInfo(plugin("fixture_needs_neighbour.so"), "").verifyDeps(true);
        EXPECT_EQ(before, CdynamicLibrary::CsearchPath::path());
        // A relative directory is refused: it would load from the working directory.
        EXPECT_EQ(CthrowdynamicLibrary::ERR_SEARCHPATH, [] {
            std::vector<std::string> missing;
            try {
                // The refusal throws CthrowdynamicLibrary rather than CmoduleInfo::Cthrow, so
                // errorOf cannot see it and the lambda catches it directly.
                CmoduleInfo(plugin("fixture_release.so"), "relative").checkDeps(missing);
            } catch (const CthrowdynamicLibrary& ex) {
                return ex.getError();
            }
            return -1;
        }());
        // The throwing path must restore the previous search path as well.
        EXPECT_EQ(before, CdynamicLibrary::CsearchPath::path());
    }
}

TEST(CmoduleInfo, VersionCheckDescendsIntoTaggedImports)
{
    // A copy of the neighbour library with another minor version makes the plug-in that needs
    // it incompatible; its loads still succeed.
    CtempDir dir;
    // Both files go into one temporary directory, so the plug-in finds the patched neighbour next
    // to itself instead of the original.
    fixtures::copyPlugin(dir, "fixture_needs_neighbour.so", [](Tbytes&) {});
    fixtures::copyPlugin(dir, "libfixture_neighbour.so", [](Tbytes& bytes) {
        // The replacement keeps the length, so the layout of the file stays intact and only the
        // minor version changes.
        patch(bytes, "fixture_neighbour 0.15.0.1", "fixture_neighbour 0.16.0.1");
    });
    const CmoduleInfo info(dir.file("fixture_needs_neighbour.so"), "");
    // Without the version check the dependencies load; with it, the neighbour's minor mismatch
    // makes the plug-in fail.
    EXPECT_TRUE(info.verifyDeps(false));
    EXPECT_FALSE(info.verifyDeps(true));
    EXPECT_EQ(0, CmoduleInfo(dir.file("libfixture_neighbour.so"), "").getVersion().getMajor());
    EXPECT_EQ(16, CmoduleInfo(dir.file("libfixture_neighbour.so"), "").getVersion().getMinor());
}

TEST(CmoduleInfo, NonModulesHaveNoImports)
{
    CtempDir dir;
    // This is plain text with a module-like suffix; the extension alone does not make it a module.
    fixtures::writeText(dir.file("text.so"), "not a module");
    const CmoduleInfo text(dir.file("text.so"), "");
    EXPECT_FALSE(text.isExecModule());
    std::vector<std::string> parameters;
    std::vector<std::string> deps;
    EXPECT_EQ(CmoduleInfo::Cthrow::ERR_NO_EXEC, errorOf([&] { text.getDeps(deps); }, &parameters));
    EXPECT_EQ(std::vector<std::string> { dir.file("text.so") }, parameters);
    // Streaming a value into a Cthrow fills the message's placeholder, shown here with the same
    // path that getDeps reported as its parameter.
    EXPECT_EQ("Kein 'Executable Module' (EXE/DLL) -> '" + dir.file("text.so") + "'.",
        std::string(CmoduleInfo::Cthrow(CmoduleInfo::Cthrow::ERR_NO_EXEC, std::c_empty)
            << dir.file("text.so")));
}

TEST(CmoduleInfo, TellsDebugFromReleaseBuilds)
{
    const CmoduleInfo debug(plugin("fixture_debug.so"), "");
    const CmoduleInfo release(plugin("fixture_release.so"), "");
    // The debug fixture sets only FLAG_DEBUG and the release fixture sets no flag, and isDebug and
    // hasDebugInfo follow that flag here.
    EXPECT_EQ(CmoduleInfo::FLAG_DEBUG, debug.buildFlags());
    EXPECT_TRUE(debug.isDebug());
    EXPECT_TRUE(debug.hasDebugInfo());
    EXPECT_EQ(0u, release.buildFlags());
    EXPECT_FALSE(release.isDebug());
    EXPECT_FALSE(release.hasDebugInfo());
    // Flags combine by bitwise or, so one marker in this fixture carries four of them at once.
    EXPECT_EQ(CmoduleInfo::FLAG_PRERELEASE | CmoduleInfo::FLAG_PATCHED | CmoduleInfo::FLAG_PRIVATE
            | CmoduleInfo::FLAG_SPECIAL,
        CmoduleInfo(plugin("fixture_flags.so"), "").buildFlags());
}

TEST(CmoduleInfo, ModuleWithoutMarkerFallsBackToDebugInformation)
{
    CtempDir dir;
    // Overwriting the build marker with an equally long string that is no marker removes it
    // without shifting the file.
    auto noMarker = [](Tbytes& bytes) { patch(bytes, fixtures::buildMarker(), "#BUILD:"); };
    const CmoduleInfo release(fixtures::copyPlugin(dir, "fixture_release.so", noMarker), "");
    const CmoduleInfo debug(fixtures::copyPlugin(dir, "fixture_debug.so", noMarker), "");
    std::vector<std::string> parameters;
    // Without a marker, buildFlags throws, but isDebug still answers from the debug information:
    // true for the debug build and false for the release one.
    EXPECT_EQ(CmoduleInfo::Cthrow::ERR_RESOURCE_NOT_FOUND,
        errorOf([&] { release.buildFlags(); }, &parameters));
    EXPECT_EQ(std::vector<std::string> { dir.file("fixture_release.so") }, parameters);
    EXPECT_FALSE(release.isDebug());
    EXPECT_TRUE(debug.isDebug());

    // The answer is cached: a later call does not read the file again.
    testFiles::writeBytes(
        dir.file("fixture_release.so"), testFiles::readBytes(plugin("fixture_release.so")));
    // The copy keeps the cached failure across release(), so buildFlags still throws although the
    // file on disk holds a marker again.
    CmoduleInfo cached = release;
    cached.release();
    EXPECT_EQ(CmoduleInfo::Cthrow::ERR_RESOURCE_NOT_FOUND, errorOf([&] { cached.buildFlags(); }));
    // A new file clears the cache.
    cached.setFile(dir.file("fixture_release.so"), "");
    EXPECT_EQ(0u, cached.buildFlags());
}

TEST(CmoduleInfo, UnreadableMarkerIsAQueryFailure)
{
    CtempDir dir;
    const CmoduleInfo unknown(fixtures::copyPlugin(dir, "fixture_release.so",
                                  [](Tbytes& bytes) {
                                      // Changing the word after the marker leaves a marker whose
                                      // value is not understood; unlike a missing marker, this
                                      // throws ERR_RESOURCE_QUERY with empty extra text.
                                      patch(bytes, fixtures::buildMarker() + " release",
                                          fixtures::buildMarker() + " relaxed");
                                  }),
        "");
    // The preset value shows that errorOf overwrote it with an empty string, which only happens if
    // an exception was caught.
    std::string extra = "unset";
    EXPECT_EQ(CmoduleInfo::Cthrow::ERR_RESOURCE_QUERY,
        errorOf([&] { unknown.buildFlags(); }, nullptr, &extra));
    EXPECT_EQ("", extra);

    // A marker with no zero byte after it before the end of the file.
    fixtures::writeText(dir.file("open.bin"), "xx" + fixtures::buildMarker() + " release");
    EXPECT_EQ(CmoduleInfo::Cthrow::ERR_RESOURCE_QUERY,
        errorOf([&] { CmoduleInfo(dir.file("open.bin"), "").buildFlags(); }));
}

TEST(CmoduleInfo, TagMustEndWithAZeroByteInTheFile)
{
    CtempDir dir;
    // The tag holds a name, four version numbers, a date in parentheses and a comment, matching
    // the fields of the expected CversionInfo below.
    const std::string tag = fixtures::tagMarker() + " name 1.2.3.4 (d) c";
    fixtures::writeText(dir.file("open.bin"), "lead " + tag);
    // The text file ends right after the tag, so no terminating zero exists and the tag is ignored
    // rather than reported as an error.
    EXPECT_FALSE(CmoduleInfo(dir.file("open.bin"), "").getVersion().isValid());
    testFiles::writeBytes(dir.file("closed.bin"), [&] {
        // The tag has a zero byte before it and one after it; the trailing 'x' shows that the tag
        // ends at the zero byte, not at the end of the file.
        Tbytes bytes { 'l', 0 };
        bytes.insert(bytes.end(), tag.begin(), tag.end());
        bytes.push_back(0);
        bytes.push_back('x');
        return bytes;
    }());
    EXPECT_TRUE(CmoduleInfo(dir.file("closed.bin"), "")
                    .getVersion()
                    .isEqual(CversionInfo(1, 2, 3, 4, "name", "d", "c")));
}

TEST(CmoduleInfo, TellsBuildIdOnlyDifferencesFromCodeDifferences)
{
    const CmoduleInfo a(plugin("fixture_twin_a.so"), "");
    // The fixtures are meaningful: the twins differ in bytes.
    ASSERT_NE(testFiles::readBytes(plugin("fixture_twin_a.so")),
        testFiles::readBytes(plugin("fixture_twin_b.so")));
    EXPECT_TRUE(a.isEqual(CmoduleInfo(plugin("fixture_twin_b.so"), "")));
    EXPECT_TRUE(a.isEqual(plugin("fixture_twin_b.so")));
    EXPECT_TRUE(a.isEqual(a));
    EXPECT_FALSE(a.isEqual(plugin("fixture_twin_code.so")));
    EXPECT_FALSE(a.isEqual(plugin("fixture_release.so")));

    CtempDir dir;
    const Tbytes original = testFiles::readBytes(plugin("fixture_twin_a.so"));
    // The build id is located in the twin fixture by its run of twenty 0x11 bytes.
    const std::size_t buildId = fixtures::find(original, std::string(20, '\x11'));
    ASSERT_LT(buildId, original.size());
    struct Case
    {
        std::size_t at;
        bool equal;
    };
    // A flip at the first or last of those twenty bytes keeps the files equal, while a flip one
    // byte before or after them, at 0x100 or at the last byte of the file breaks equality.
    const Case cases[] = { { buildId, true }, { buildId + 19, true }, { buildId - 1, false },
        { buildId + 20, false }, { 0x100, false }, { original.size() - 1, false } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.at);
        Tbytes bytes = original;
        // XOR with a nonzero constant always changes the byte.
        bytes[c.at] ^= 0x5a;
        testFiles::writeBytes(dir.file("flipped.so"), bytes);
        // The same object is compared against a freshly written file in each round, and the
        // expected results differ, so isEqual must read the target file every time.
        EXPECT_EQ(c.equal, a.isEqual(dir.file("flipped.so")));
    }
}

TEST(CmoduleInfo, ComparesOtherFilesByteForByte)
{
    CtempDir dir;
    fixtures::writeText(dir.file("one"), "same text");
    fixtures::writeText(dir.file("two"), "same text");
    fixtures::writeText(dir.file("three"), "same texT");
    const CmoduleInfo one(dir.file("one"), "");
    // Files that are not modules are compared exactly, so one changed letter makes them unequal.
    EXPECT_TRUE(one.isEqual(dir.file("two")));
    EXPECT_FALSE(one.isEqual(dir.file("three")));
    // A module and a non-module of the same size differ.
    Tbytes bytes = testFiles::readBytes(plugin("fixture_twin_a.so"));
    // Overwriting the first byte keeps the size but leaves one side no longer a module, and the
    // pair then compares unequal.
    bytes[0] = 'X';
    testFiles::writeBytes(dir.file("broken.so"), bytes);
    EXPECT_FALSE(CmoduleInfo(dir.file("broken.so"), "").isEqual(plugin("fixture_twin_a.so")));
}

TEST(CmoduleInfo, TruncatedModuleGivesTheFormatError)
{
    const Tbytes whole = testFiles::readBytes(plugin("fixture_needs_gone.so"));
    std::vector<std::string> fullDeps;
    CmoduleInfo(plugin("fixture_needs_gone.so"), "").getDeps(fullDeps);
    CtempDir dir;
    int formatErrors = 0;
    // The loop cuts the file every 97 bytes, starting from an empty file and stopping short of the
    // whole one, so the truncation lands at many different offsets.
    for (std::size_t size = 0; size < whole.size(); size += 97) {
        SCOPED_TRACE(size);
        testFiles::writeBytes(dir.file("cut.so"), Tbytes(whole.begin(), whole.begin() + size));
        const CmoduleInfo cut(dir.file("cut.so"), "");
        std::vector<std::string> deps;
        std::vector<std::string> parameters;
        const int error = errorOf([&] { cut.getDeps(deps); }, &parameters);
        // Below 64 bytes the file is not recognised as a module at all; above that, a cut either
        // still yields the full import list or is reported as a format error that names the file.
        if (size < 64) {
            EXPECT_EQ(CmoduleInfo::Cthrow::ERR_NO_EXEC, error);
        } else if (error == -1) {
            EXPECT_EQ(fullDeps, deps);
        } else {
            EXPECT_EQ(CthrowBase::ERR_FILEFRMT, error);
            EXPECT_EQ(std::vector<std::string> { dir.file("cut.so") }, parameters);
            ++formatErrors;
        }
        // These calls only have to survive the cut file, so their results are not checked.
        cut.hasDebugInfo();
        cut.isEqual(plugin("fixture_needs_gone.so"));
    }
    // At least one cut must land inside the data that getDeps needs, or the loop would have proved
    // nothing.
    EXPECT_GT(formatErrors, 0);
}

TEST(CmoduleInfo, HostileRecordsGiveTheFormatErrorNeverACrash)
{
    const Tbytes whole = testFiles::readBytes(plugin("fixture_needs_gone.so"));
    CtempDir dir;
    // A fixed seed makes each round reproducible from the round number in the trace.
    std::mt19937 random(20110203);
    int formatErrors = 0;
    for (int round = 0; round < 400; ++round) {
        Tbytes bytes = whole;
        // Headers, program headers and the start of the file hold the offsets and sizes.
        const int changes = 1 + round % 8;
        for (int i = 0; i < changes; ++i) {
            std::uniform_int_distribution<std::size_t> where(
                16, round % 2 ? 0x3ff : bytes.size() - 1);
            bytes[where(random)] = static_cast<unsigned char>(random());
        }
        testFiles::writeBytes(dir.file("bad.so"), bytes);
        const CmoduleInfo bad(dir.file("bad.so"), "");
        std::vector<std::string> deps;
        const int error = errorOf([&] { bad.getDeps(deps); });
        SCOPED_TRACE(round);
        // A corrupted file may still yield a list, give a format error, or not be recognised as a
        // module, and any other error id fails the test.
        EXPECT_TRUE(error == -1 || error == CthrowBase::ERR_FILEFRMT
            || error == CmoduleInfo::Cthrow::ERR_NO_EXEC)
            << error;
        formatErrors += error == CthrowBase::ERR_FILEFRMT;
        bad.hasDebugInfo();
        bad.isEqual(plugin("fixture_needs_gone.so"));
        bad.getVersion();
    }
    EXPECT_GT(formatErrors, 0);
}

TEST(CmoduleInfo, ReadFailuresCarryTheSystemText)
{
    // The restore object puts the original system calls back when the test ends, even if an
    // assertion fails first.
    testSupport::CsysCallsRestore restore;
    platform::sysCalls().read = [](int, void*, size_t) -> ssize_t {
        errno = EIO;
        return -1;
    };
    const CmoduleInfo info(plugin("fixture_release.so"), "");
    std::vector<std::string> parameters;
    std::string extra;
    // getVersion reports the failed read as ERR_FILEOPEN, with the file as its parameter and the
    // system's EIO text as extra information.
    EXPECT_EQ(CthrowBase::ERR_FILEOPEN, errorOf([&] { info.getVersion(); }, &parameters, &extra));
    EXPECT_EQ(std::vector<std::string> { plugin("fixture_release.so") }, parameters);
    EXPECT_EQ(platform::errorText(EIO), extra);
    // buildFlags turns the same failure into ERR_RESOURCE_QUERY, and hasDebugInfo just answers
    // false.
    EXPECT_EQ(CmoduleInfo::Cthrow::ERR_RESOURCE_QUERY,
        errorOf([&] { info.buildFlags(); }, nullptr, &extra));
    EXPECT_EQ(platform::errorText(EIO), extra);
    EXPECT_FALSE(info.hasDebugInfo());

    platform::sysCalls() = platform::defaultSysCalls();
    // With reads working again, the same object reads its tag, so the failed getVersion left no
    // cached result.
    EXPECT_TRUE(info.getVersion().isValid());
}

TEST(CmoduleInfo, LoadModuleLoadsAndFreesAgain)
{
    // loadModule reports whether a module can be loaded: system libraries by name, plug-ins by
    // path, and dependencies only while the search path covers their directory.
    EXPECT_TRUE(CmoduleInfo::loadModule("libc.so.6"));
    EXPECT_TRUE(CmoduleInfo::loadModule(plugin("fixture_release.so")));
    EXPECT_FALSE(CmoduleInfo::loadModule("libfixture_gone_A.so"));
    {
        CdynamicLibrary::CsearchPath scope(plugin("hidden"), false);
        EXPECT_TRUE(CmoduleInfo::loadModule("libfixture_gone_A.so"));
    }
    // A module that exists can still fail to load, as this fixture does.
    EXPECT_FALSE(CmoduleInfo::loadModule(plugin("fixture_undefined.so")));
}

TEST(CmoduleInfo, ErrorTextsAreTheSystemTexts)
{
    struct Case
    {
        int id;
        std::string text;
    };
    const Case cases[] = {
        { CmoduleInfo::Cthrow::ERR_NO_FILE_SET, "Kein Dateiname gesetzt." },
        { CmoduleInfo::Cthrow::ERR_NO_EXEC, "Kein 'Executable Module' (EXE/DLL) -> 'm'." },
        { CmoduleInfo::Cthrow::ERR_RESOURCE_QUERY,
            "Abfrage der Versions-Resourcen fehlgeschlagen, Modul 'm'." },
        { CmoduleInfo::Cthrow::ERR_RESOURCE_NOT_FOUND, "Keine Versions-Resourcen in Modul 'm'." },
        { CthrowBase::ERR_FILEOPEN, "Datei 'm' konnte nicht geöffnet werden!" },
        { CthrowBase::ERR_FILEFRMT, "Dateiformat-Fehler in 'm'!" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // Each error id maps to a fixed German text, and the streamed value m fills its
        // placeholder.
        EXPECT_EQ(c.text, std::string(CmoduleInfo::Cthrow(c.id, std::c_empty) << "m"));
    }
    // The table entry that id2tab returns for this id carries the qualified name of the constant
    // as its key.
    EXPECT_STREQ("CmoduleInfo::Cthrow::ERR_RESOURCE_NOT_FOUND",
        CmoduleInfo::Cthrow(27, std::c_empty).id2tab(27).key);
}
