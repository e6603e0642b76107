/*
 * Exercises CdynamicLibrary with gtest. It loads shared-object plug-ins either by full path or by
 * name plus directory, and calls their fixtureAnswer function. Each failure is classified by the
 * id, parameters and extra text of the thrown CthrowdynamicLibrary. Several tests watch the
 * process-wide search path kept by the nested CsearchPath type: every load, whether it succeeds or
 * fails, must leave CsearchPath::path() as it was and its recursive mutex free. Copies of a
 * CdynamicLibrary share one record, so unLoad through any copy affects all of them, and isMapped
 * shows the library mapped until the last copy is gone.
 */
#include "CdynamicLibrary.h"

#include "CmoduleInfo.h"
#include "CthrowdynamicLibrary.h"
#include "moduleFixtures.h"
#include "testSupport.h"

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

using fixtures::isMapped;
using fixtures::plugin;
using testFiles::CtempDir;

namespace {

using Tanswer = int (*)();

// Outcome of one action; id stays -1 when no CthrowdynamicLibrary was thrown, so tests can compare
// ids without their own try block.
struct Tfailure
{
    int id = -1;
    std::vector<std::string> parameters;
    std::string extra;
};

// Runs `action` and returns the CthrowdynamicLibrary error it throws (id -1: none).
Tfailure failureOf(const std::function<void()>& action)
{
    Tfailure failure;
    // Only CthrowdynamicLibrary and types derived from it are caught here; any other exception
    // propagates out of failureOf to the test.
    try {
        action();
    } catch (const CthrowdynamicLibrary& ex) {
        failure.id = ex.getError();
        failure.parameters = ex.getParameter();
        failure.extra = ex.getEEI();
    }
    return failure;
}

// Calls the plug-in's fixtureAnswer as int(). The fixtures return 42, 43, 7 or 2, so the result
// shows which file was actually loaded. getProcAddress throws rather than returning null for an
// unknown name.
int answerOf(const CdynamicLibrary& library)
{
    return reinterpret_cast<Tanswer>(library.getProcAddress("fixtureAnswer"))();
}

// True when another thread could enter the search-path lock at this moment.
bool otherThreadGetsSearchPathLock()
{
    // The probe must run on a separate thread: the mutex is recursive, so the calling thread would
    // succeed even while it holds the lock. join orders the write of entered before it is read.
    bool entered = false;
    std::thread([&entered] {
        entered = CdynamicLibrary::CsearchPath::mMutex.tryLock();
        if (entered)
            CdynamicLibrary::CsearchPath::mMutex.unlock();
    }).join();
    return entered;
}

} // namespace

TEST(CdynamicLibrary, LoadsPluginsAndLooksUpFunctions)
{
    CdynamicLibrary library;
    EXPECT_FALSE(library.isValid());
    library.load(plugin("fixture_release.so"), "");
    EXPECT_TRUE(library.isValid());
    EXPECT_TRUE(library.isLoaded());
    EXPECT_EQ(plugin("fixture_release.so"), library.fileName());
    EXPECT_EQ(42, answerOf(library));

    // A bare name is found in the given directory; the name is stored normalised.
    CdynamicLibrary byName;
    // The leading ./ is expected to be dropped from the stored name while the directory is still
    // used to find the file.
    byName.load("./fixture_twin_code.so", TEST_PLUGIN_DIR);
    EXPECT_EQ("fixture_twin_code.so", byName.fileName());
    EXPECT_EQ(43, answerOf(byName));

    // Loading again frees the first library.
    library.load(std::string(TEST_PLUGIN_DIR) + "/hidden/../fixture_twin_code.so", "");
    EXPECT_EQ(plugin("fixture_twin_code.so"), library.fileName());
    EXPECT_EQ(43, answerOf(library));
    // The hidden/.. path resolves to the twin plug-in, and the release plug-in must be unmapped
    // because library held its only reference.
    EXPECT_FALSE(isMapped(plugin("fixture_release.so")));
}

TEST(CdynamicLibrary, TakesDependenciesFromThePluginsDirectoryFirst)
{
    // The plug-in has no run path and its library lies beside it, where the system never looks.
    EXPECT_FALSE(CmoduleInfo::loadModule("libfixture_neighbour.so"));
    CdynamicLibrary library;
    // The load succeeds only if libfixture_neighbour.so is found in the plug-in's own directory;
    // answer 7 shows the dependency resolved.
    library.load(plugin("fixture_needs_neighbour.so"), "");
    EXPECT_EQ(7, answerOf(library));

    // An explicit directory takes the place of the plug-in's own.
    CdynamicLibrary gone;
    // The same plug-in loaded without a directory fails with ERR_modDEPEND, so answer 2 here shows
    // the dependencies were taken from plugin("hidden").
    gone.load(plugin("fixture_needs_gone.so"), plugin("hidden"));
    EXPECT_EQ(2, answerOf(gone));
}

TEST(CdynamicLibrary, EmptyNameLeavesTheRecordUnchanged)
{
    CdynamicLibrary library;
    library.load(plugin("fixture_release.so"), "");
    // A name that normalises to nothing names no module either.
    for (const std::string name : { "", ".", "a/.." }) {
        SCOPED_TRACE(name);
        // Each refused name throws ERR_modLIBNAME before the existing record is touched, so the
        // release plug-in stays loaded and keeps its name.
        const Tfailure failure = failureOf([&] { library.load(name, ""); });
        EXPECT_EQ(CthrowdynamicLibrary::ERR_modLIBNAME, failure.id);
        EXPECT_TRUE(library.isValid());
        EXPECT_EQ(plugin("fixture_release.so"), library.fileName());
    }
}

TEST(CdynamicLibrary, MissingDependenciesAreNamed)
{
    CdynamicLibrary library;
    library.load(plugin("fixture_release.so"), "");
    const Tfailure failure = failureOf([&] { library.load(plugin("fixture_needs_gone.so"), ""); });
    EXPECT_EQ(CthrowdynamicLibrary::ERR_modDEPEND, failure.id);
    // The parameters are the plug-in path, then the missing dependencies joined by comma and
    // space. The extra text carries the loader's message, which names at least the first missing
    // library.
    EXPECT_EQ((std::vector<std::string> {
                  plugin("fixture_needs_gone.so"), "libfixture_gone_A.so, libfixture_gone_B.so" }),
        failure.parameters);
    EXPECT_NE(std::string::npos, failure.extra.find("libfixture_gone_A.so"));
    // A failed load leaves nothing loaded, with the name of the attempt stored.
    EXPECT_FALSE(library.isValid());
    EXPECT_EQ(plugin("fixture_needs_gone.so"), library.fileName());
    // Builds the ERR_modDEPEND text directly: the two streamed parameters fill the module slot and
    // the dependency slot, in that order.
    EXPECT_EQ(
        "Modul 'p' konnte nicht geladen werden. Fehler beim Auflösen der Abhängigkeiten (a, b).",
        std::string(CthrowdynamicLibrary(CthrowdynamicLibrary::ERR_modDEPEND, std::c_empty)
            << "p"
            << "a, b"));
}

TEST(CdynamicLibrary, ClassifiesTheOtherLoadFailures)
{
    CtempDir dir;
    fixtures::writeText(dir.file("text.so"), "not a library");
    // A relative path with no directory is refused with ERR_SEARCHPATH. Its parameter is the
    // directory part including the trailing slash.
    const std::string relative = "testplugins/fixture_release.so";
    struct Case
    {
        std::string name, directory;
        int id;
        std::vector<std::string> parameters;
    };
    // An unresolved symbol inside the plug-in gives ERR_modPROC; a plain text file named .so gives
    // ERR_modNOTLOADED. Both carry only the file name.
    const Case cases[] = {
        { plugin("fixture_undefined.so"), "", CthrowdynamicLibrary::ERR_modPROC,
            { plugin("fixture_undefined.so") } },
        { dir.file("text.so"), "", CthrowdynamicLibrary::ERR_modNOTLOADED,
            { dir.file("text.so") } },
        // Never from the working directory.
        { relative, "", CthrowdynamicLibrary::ERR_SEARCHPATH, { "testplugins/" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CdynamicLibrary library;
        const Tfailure failure = failureOf([&] { library.load(c.name, c.directory); });
        EXPECT_EQ(c.id, failure.id);
        EXPECT_EQ(c.parameters, failure.parameters);
        EXPECT_FALSE(library.isValid());
    }
}

TEST(CdynamicLibrary, MissingPluginFileGivesTheFileError)
{
    CdynamicLibrary library;
    try {
        library.load(plugin("no_such_plugin.so"), "");
        ADD_FAILURE() << "no exception";
    } catch (const CmoduleInfo::Cthrow& ex) {
        EXPECT_EQ(CthrowBase::ERR_FILEOPEN, ex.getError());
        EXPECT_EQ(std::vector<std::string> { plugin("no_such_plugin.so") }, ex.getParameter());
    }
    EXPECT_FALSE(library.isValid());
}

TEST(CdynamicLibrary, SearchPathIsTheSameBeforeAndAfterEveryLoad)
{
    CtempDir dir;
    fixtures::writeText(dir.file("text.so"), "not a library");
    // Covers success, a dependency from the plug-in directory, missing and redirected
    // dependencies, an unresolved symbol, a non-library file, a missing file, name plus directory,
    // a relative path and an empty name.
    const std::pair<std::string, std::string> loads[] = {
        { plugin("fixture_release.so"), "" },
        { plugin("fixture_needs_neighbour.so"), "" },
        { plugin("fixture_needs_gone.so"), "" },
        { plugin("fixture_needs_gone.so"), plugin("hidden") },
        { plugin("fixture_undefined.so"), "" },
        { dir.file("text.so"), "" },
        { plugin("no_such_plugin.so"), "" },
        { "fixture_release.so", TEST_PLUGIN_DIR },
        { "relative/x.so", "" },
        { "", "" },
    };
    // Runs the list once with an empty setting and once with a real directory, so restoring cannot
    // pass just by always resetting to empty.
    for (const std::string& before : { std::string(), dir.path().string() }) {
        CdynamicLibrary::CsearchPath::setPath(before, false);
        for (const auto& [name, directory] : loads) {
            SCOPED_TRACE(before + " / " + name + " / " + directory);
            CdynamicLibrary library;
            // Load errors are swallowed; only the search path afterwards matters.
            try {
                library.load(name, directory);
            } catch (const CthrowBase&) {
            }
            EXPECT_EQ(before, CdynamicLibrary::CsearchPath::path());
        }
    }
    CdynamicLibrary::CsearchPath::setPath("", false);
}

TEST(CdynamicLibrary, FunctionLookupErrorsNameFileAndFunction)
{
    CdynamicLibrary library;
    library.load(plugin("fixture_release.so"), "");
    // getProcAddressNULL returns null for an unknown name instead of throwing, but an empty name
    // still throws ERR_funINVALID, as checked below.
    EXPECT_EQ(nullptr, library.getProcAddressNULL("fixtureNotThere"));
    EXPECT_NE(nullptr, library.getProcAddressNULL("fixtureAnswer"));

    Tfailure failure = failureOf([&] { library.getProcAddress("fixtureNotThere"); });
    EXPECT_EQ(CthrowdynamicLibrary::ERR_funNOTFOUND, failure.id);
    EXPECT_EQ((std::vector<std::string> { plugin("fixture_release.so"), "fixtureNotThere" }),
        failure.parameters);
    EXPECT_FALSE(failure.extra.empty());

    // An empty function name gives ERR_funINVALID with the file as its only parameter.
    failure = failureOf([&] { library.getProcAddress(""); });
    EXPECT_EQ(CthrowdynamicLibrary::ERR_funINVALID, failure.id);
    EXPECT_EQ(std::vector<std::string> { plugin("fixture_release.so") }, failure.parameters);
    EXPECT_EQ(CthrowdynamicLibrary::ERR_funINVALID,
        failureOf([&] { library.getProcAddressNULL(""); }).id);
}

TEST(CdynamicLibrary, UnloadActsForEveryCopy)
{
    CdynamicLibrary library;
    library.load(plugin("fixture_release.so"), "");
    const CdynamicLibrary copy(library);
    CdynamicLibrary assigned;
    assigned = copy;
    // unLoad on one object clears the record that the copy and the assigned object share with it.
    library.unLoad();
    const CdynamicLibrary* sharers[] = { &library, &copy, &assigned };
    for (const CdynamicLibrary* each : sharers) {
        EXPECT_FALSE(each->isValid());
        const Tfailure failure = failureOf([&] { each->getProcAddress("fixtureAnswer"); });
        EXPECT_EQ(CthrowdynamicLibrary::ERR_funNOTLOADED, failure.id);
        // For every sharer the single parameter is an empty string.
        EXPECT_EQ(std::vector<std::string> { "" }, failure.parameters);
        EXPECT_EQ(CthrowdynamicLibrary::ERR_funNOTLOADED,
            failureOf([&] { each->getProcAddressNULL("fixtureAnswer"); }).id);
    }
    EXPECT_FALSE(isMapped(plugin("fixture_release.so")));
}

TEST(CdynamicLibrary, LastCopyFreesTheLibrary)
{
    const std::string file = plugin("fixture_flags.so");
    ASSERT_FALSE(isMapped(file));
    auto first = std::make_unique<CdynamicLibrary>();
    first->load(file, "");
    // second shares first's record, so destroying first must not free the library.
    auto second = std::make_unique<CdynamicLibrary>(*first);
    first.reset();
    EXPECT_TRUE(second->isValid());
    EXPECT_EQ(42, answerOf(*second));
    EXPECT_TRUE(isMapped(file));
    second.reset();
    EXPECT_FALSE(isMapped(file));

    // Assignment drops the old record: the only reference to it frees its library.
    CdynamicLibrary target;
    target.load(file, "");
    target = CdynamicLibrary();
    EXPECT_FALSE(target.isValid());
    EXPECT_FALSE(isMapped(file));
    // Self-assignment of an empty object must leave it empty.
    target = target;
    EXPECT_FALSE(target.isValid());
}

TEST(CdynamicLibrary, CopiesMayLiveInManyThreads)
{
    const std::string file = plugin("fixture_debug.so");
    CdynamicLibrary library;
    library.load(file, "");
    std::vector<std::thread> threads;
    std::atomic<int> answers { 0 };
    for (int t = 0; t < 8; ++t) {
        // Eight threads each make 2000 copies and assignments of the shared record, checking the
        // answer at i = 0, 500, 1000 and 1500: 8 × 4 = 32 correct answers.
        threads.emplace_back([&library, &answers] {
            for (int i = 0; i < 2000; ++i) {
                CdynamicLibrary copy(library);
                CdynamicLibrary other;
                other = copy;
                if (i % 500 == 0)
                    answers += answerOf(other) == 42;
            }
        });
    }
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(32, answers.load());
    EXPECT_TRUE(library.isValid());
    // Once every thread copy is destroyed the original still holds the library, and its unLoad
    // alone unmaps it.
    EXPECT_TRUE(isMapped(file));
    library.unLoad();
    EXPECT_FALSE(isMapped(file));
}

TEST(CdynamicLibrary, ConcurrentLoadsEachSeeTheirOwnDirectory)
{
    CdynamicLibrary::CsearchPath::setPath("", false);
    std::vector<std::thread> threads;
    std::atomic<int> failures { 0 };
    for (int t = 0; t < 4; ++t) {
        // Odd threads load with the hidden directory (answer 2), even ones rely on the plug-in's
        // own directory (answer 7). If one thread's search path reached another's load, a
        // dependency would fail or resolve to the wrong library, counting as a failure.
        threads.emplace_back([t, &failures] {
            for (int i = 0; i < 25; ++i) {
                try {
                    CdynamicLibrary library;
                    if (t % 2)
                        library.load(plugin("fixture_needs_gone.so"), plugin("hidden"));
                    else
                        library.load(plugin("fixture_needs_neighbour.so"), "");
                    failures += answerOf(library) != (t % 2 ? 2 : 7);
                } catch (const CthrowBase&) {
                    ++failures;
                }
            }
        });
    }
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(0, failures.load());
    EXPECT_EQ("", CdynamicLibrary::CsearchPath::path());
}

TEST(CdynamicLibrary, SystemFailuresAreReportedWithTheirText)
{
    testSupport::CsysCallsRestore restore;
    // Every dlopen fails, so the load must report ERR_modNOTLOADED with dlerror's string as the
    // extra text.
    platform::sysCalls().dlopen = [](const char*, int) -> void* { return nullptr; };
    platform::sysCalls().dlerror = []() -> char* {
        static char text[] = "the loader refused";
        return text;
    };
    CdynamicLibrary library;
    const Tfailure failure = failureOf([&] { library.load(plugin("fixture_release.so"), ""); });
    EXPECT_EQ(CthrowdynamicLibrary::ERR_modNOTLOADED, failure.id);
    EXPECT_EQ(std::vector<std::string> { plugin("fixture_release.so") }, failure.parameters);
    EXPECT_EQ("the loader refused", failure.extra);
    EXPECT_FALSE(library.isValid());
}

TEST(CsearchPath, SetsTheDirectoryForItsScopeUnderOneLock)
{
    // setPath sets the value outside any scope; each CsearchPath object sets it for its lifetime
    // and puts the previous value back when destroyed.
    CdynamicLibrary::CsearchPath::setPath("/outer", false);
    {
        CdynamicLibrary::CsearchPath first("/first", false);
        EXPECT_EQ("/first", CdynamicLibrary::CsearchPath::path());
        {
            // The lock is recursive: the same thread may nest scopes.
            CdynamicLibrary::CsearchPath second("", true);
            EXPECT_EQ("", CdynamicLibrary::CsearchPath::path());
        }
        EXPECT_EQ("/first", CdynamicLibrary::CsearchPath::path());
        // While first is alive, another thread cannot take the lock.
        EXPECT_FALSE(otherThreadGetsSearchPathLock());
    }
    EXPECT_EQ("/outer", CdynamicLibrary::CsearchPath::path());

    // A refused directory leaves the setting and the lock as they were.
    const Tfailure failure = failureOf([] { CdynamicLibrary::CsearchPath scope("rel/dir", true); });
    EXPECT_EQ(CthrowdynamicLibrary::ERR_SEARCHPATH, failure.id);
    EXPECT_EQ(std::vector<std::string> { "rel/dir" }, failure.parameters);
    EXPECT_EQ("/outer", CdynamicLibrary::CsearchPath::path());
    EXPECT_TRUE(otherThreadGetsSearchPathLock());
    CdynamicLibrary::CsearchPath::setPath("", false);
}

TEST(CthrowdynamicLibrary, ErrorTextsAreTheSystemTexts)
{
    struct Case
    {
        int id;
        const char* key;
        std::string text;
    };
    // clang-format off
    const Case cases[] = {
        {24, "CthrowdynamicLibrary::ERR_modNOTFOUND", "Modul 'a' konnte nicht gefunden werden."},
        {26, "CthrowdynamicLibrary::ERR_modPROC", "Modul 'a' konnte nicht geladen werden. Abhängige Module sind nicht kompatibel."},
        {27, "CthrowdynamicLibrary::ERR_modNOTLOADED", "Modul 'a' konnte nicht geladen werden."},
        {28, "CthrowdynamicLibrary::ERR_modVERSION", "Modul 'a' konnte nicht geladen werden. Die Version ist nicht kompatibel."},
        {29, "CthrowdynamicLibrary::ERR_modVERSIONDBG", "Modul 'a' konnte nicht geladen werden. Das Modul liegt nicht in der Debug-Version vor."},
        {30, "CthrowdynamicLibrary::ERR_modVERSIONREL", "Modul 'a' konnte nicht geladen werden. Das Modul liegt nicht in der Release-Version vor."},
        {31, "CthrowdynamicLibrary::ERR_modLIBNAME", "Der Modulname ist ungültig."},
        {32, "CthrowdynamicLibrary::ERR_funINVALID", "Die Funktion im Modul 'a' konnte nicht registriert werden. Die Funktion ist ungültig."},
        {33, "CthrowdynamicLibrary::ERR_funNOTLOADED", "Die Funktion im Modul 'a' konnte nicht registriert werden. Das Modul ist nicht geladen."},
        {34, "CthrowdynamicLibrary::ERR_funNOTFOUND", "Die Funktion im Modul 'a' konnte nicht registriert werden. Die Funktion 'b' wurde nicht gefunden."},
        {35, "CthrowdynamicLibrary::ERR_SEARCHPATH", "Modul-Suchpfad konnte nicht erweitert werden um 'a'."},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // Two parameters are streamed into every case; texts with fewer slots ignore the rest.
        // id2tab maps the number to its table key.
        const CthrowdynamicLibrary ex = CthrowdynamicLibrary(c.id, std::c_empty) << "a"
                                                                                 << "b";
        EXPECT_EQ(c.text, std::string(ex));
        EXPECT_STREQ(c.key, ex.id2tab(c.id).key);
    }
}
