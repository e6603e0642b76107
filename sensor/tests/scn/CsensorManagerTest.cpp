/*
 * Exercises the sensor manager, which creates sensors by type name through its table of creators
 * and keeps them in creation order with one selected sensor. It deletes them on clearObjects or in
 * its destructor. Generated ids come from the high-resolution clock and a counter shared by every
 * manager in the process. registerModule checks a plug-in library's build and version before
 * loading it, then appends each loaded library to the process-wide TsensorPlugins list and adds
 * the plug-in's types only to the calling manager. Sensors deleted elsewhere leave the manager's
 * list, and a manager made after the plug-in list is destroyed at exit is refused.
 */
#include "scn/CsensorManager.h"

#include "CthrowdynamicLibrary.h"
#include "Ctools.h"
#include "moduleFixtures.h"
#include "scn/CsensorCamera.h"
#include "scn/CsensorSingle.h"
#include "testObserver.h"

#include <cstdlib>
#include <stdexcept>
#include <set>

#include <gtest/gtest.h>

using namespace scan;

namespace {

std::string sensorPlugin(const std::string& name)
{
    // Test plug-ins are built as shared objects in TEST_SENSOR_PLUGIN_DIR, each named after its
    // plug-in.
    return std::string(TEST_SENSOR_PLUGIN_DIR) + "/" + name + ".so";
}

/// A copy of the sensor plug-in `name` in `dir`, saved as `copy`, whose tag says `version`.
std::string tagged(const testFiles::CtempDir& dir, const std::string& name, const std::string& copy,
    const std::string& version)
{
    // The tag text the plug-in was built with is replaced by version in the copy's bytes, so the
    // version check can be exercised without building another library; the copy's path is
    // returned.
    return fixtures::copyPluginFile(dir, sensorPlugin(name), copy + ".so",
        [&](fixtures::Tbytes& bytes) { fixtures::retag(bytes, "0.15.0.1", version); });
}

std::set<std::string> typeNames(const CsensorManager& manager)
{
    std::set<std::string> names;
    // The creator table maps type names to creators; only its keys are compared.
    for (const auto& entry : manager.creators())
        names.insert(entry.first);
    return names;
}

std::vector<Csensor3d*> sensors(const CsensorManager& manager)
{
    // Sensors in the manager's order, as raw pointers that the manager still owns and deletes.
    return std::vector<Csensor3d*>(manager.begin(), manager.end());
}

// Runs at exit after the plug-in list is gone: a manager made then must be refused.
void makeManagerAfterExit()
{
    // Constructing a manager must throw std::logic_error here; exit code 7 reports that, and 3
    // reports that it was accepted. std::_Exit ends the process at once, without running the
    // remaining exit handlers or destructors.
    try {
        CsensorManager late;
        std::_Exit(3);
    } catch (const std::logic_error&) {
        std::_Exit(7);
    }
}

} // namespace

TEST(CsensorsList, FindsASensorByItsAddress)
{
    CsensorManager manager;
    // Both sensors have the id a, so searchSensor must tell them apart by address; the list holds
    // a twice and the search returns the first match.
    Csensor3d* a = manager.createObject("SensorCamera", "a");
    Csensor3d* b = manager.createObject("SensorCamera", "a");
    CsensorsList list { a, b, a };
    EXPECT_EQ(list.begin(), list.searchSensor(*a));
    EXPECT_EQ(list.begin() + 1, list.searchSensor(*b));
    const CsensorsList& constList = list;
    // The const overload gives the same position.
    EXPECT_EQ(constList.begin() + 1, constList.searchSensor(*b));
    list.erase(list.begin() + 1);
    // Once b's entry is erased it is not found, though a sensor with the same id is still listed.
    EXPECT_EQ(list.end(), list.searchSensor(*b));
}

TEST(CsensorManager, GeneratesIdsFromTheClockAndOneCounterOfTheProcess)
{
    CsensorManager first, second;
    // idCount is shared by all managers of the process, so first and second draw consecutive
    // numbers from it.
    const std::uint32_t count = CsensorManager::idCount;
    const double before = Ctools::msecHires();
    Csensor3d* a = first.createObject("SensorCamera", "");
    Csensor3d* b = second.createObject("SensorCamera", "");
    const double after = Ctools::msecHires();
    ASSERT_TRUE(a && b);

    // Each generated id is the creation time in milliseconds, then a dash, then the counter value
    // at creation: a gets count and b gets count + 1.
    const std::vector<std::pair<Csensor3d*, std::uint32_t>> cases { { a, count },
        { b, count + 1 } };
    for (const auto& c : cases) {
        const std::string id = c.first->getID();
        SCOPED_TRACE(id);
        // The last dash separates the counter. strtod must stop exactly there, so the time part is
        // one number. That number is then checked to lie between the clock readings taken around
        // the calls.
        const std::size_t minus = id.rfind('-');
        ASSERT_NE(std::string::npos, minus);
        EXPECT_EQ(std::to_string(c.second), id.substr(minus + 1));
        char* end = nullptr;
        const double ms = std::strtod(id.c_str(), &end);
        EXPECT_EQ(id.c_str() + minus, end) << "the time is one number";
        EXPECT_LE(before, ms);
        EXPECT_GE(after, ms);
    }
    EXPECT_EQ(count + 2, CsensorManager::idCount);

    // A given id is kept and takes no number.
    Csensor3d* named = first.createObject("SensorCamera", "camera-left");
    ASSERT_NE(nullptr, named);
    EXPECT_EQ("camera-left", named->getID());
    EXPECT_EQ(count + 2, CsensorManager::idCount);
}

TEST(CsensorManager, AnUnknownTypeGivesNullAndChangesNothing)
{
    CsensorManager manager;
    Csensor3d* first = manager.createObject("SensorCamera", "1");
    // Type lookup matches the whole name exactly, so empty, different case, trailing space and
    // unknown names all fail; a failed call adds no sensor and keeps first selected.
    for (const char* type : { "", "sensorcamera", "SensorCamera ", "NoSuchSensor" }) {
        SCOPED_TRACE(type);
        EXPECT_EQ(nullptr, manager.createObject(type, "x"));
        EXPECT_EQ(1u, manager.size());
        EXPECT_EQ(first, manager.getSelectedSensor());
    }
}

TEST(CsensorManager, TheFirstSensorIsSelectedUntilTheSelectionChanges)
{
    CsensorManager manager;
    // An empty manager reports no sensor and index -1.
    EXPECT_EQ(nullptr, manager.getSelectedSensor());
    EXPECT_EQ(-1, manager.getSelectedSensorIdx());

    Csensor3d* a = manager.createObject("SensorCamera", "a");
    // The first sensor created into an empty manager is selected; later creations keep that
    // selection.
    EXPECT_EQ(a, manager.getSelectedSensor());
    EXPECT_EQ(0, manager.getSelectedSensorIdx());
    Csensor3d* b = manager.createObject("SensorCamera", "b");
    Csensor3d* c = manager.createObject("SensorCamera", "c");
    EXPECT_EQ((std::vector<Csensor3d*> { a, b, c }), sensors(manager));
    EXPECT_EQ(a, manager.getSelectedSensor());

    CsensorManager other;
    Csensor3d* foreign = other.createObject("SensorCamera", "f");
    struct Tcase
    {
        const char* what;
        std::function<bool()> select;
        bool result;
        Csensor3d* selected;
        short index;
    };
    // The cases run in order and each starts from the selection the previous one left. An index
    // equal to size() is refused and keeps the previous selection, and so is a sensor of another
    // manager.
    const std::vector<Tcase> cases {
        { "index 2", [&] { return manager.setSelectedSensor(2u); }, true, c, 2 },
        { "index size()", [&] { return manager.setSelectedSensor(manager.size()); }, false, c, 2 },
        { "by sensor", [&] { return manager.setSelectedSensor(*b); }, true, b, 1 },
        { "another manager's sensor", [&] { return manager.setSelectedSensor(*foreign); }, false, b,
            1 },
        { "index 0", [&] { return manager.setSelectedSensor(0u); }, true, a, 0 },
    };
    for (const Tcase& t : cases) {
        SCOPED_TRACE(t.what);
        EXPECT_EQ(t.result, t.select());
        EXPECT_EQ(t.selected, manager.getSelectedSensor());
        EXPECT_EQ(t.index, manager.getSelectedSensorIdx());
    }
    const CsensorManager& constManager = manager;
    // The const getter returns the same selection.
    EXPECT_EQ(a, constManager.getSelectedSensor());
}

TEST(CsensorManager, ASensorDeletedElsewhereLeavesTheList)
{
    CsensorManager manager;
    Csensor3d* a = manager.createObject("SensorCamera", "a");
    Csensor3d* b = manager.createObject("SensorCamera", "b");
    Csensor3d* c = manager.createObject("SensorCamera", "c");
    ASSERT_TRUE(manager.setSelectedSensor(*c));

    // Deleting a sensor directly removes it from the manager's list; the selected c moves from
    // index 2 to 1.
    delete b;
    EXPECT_EQ((std::vector<Csensor3d*> { a, c }), sensors(manager));
    EXPECT_EQ(c, manager.getSelectedSensor());
    EXPECT_EQ(1, manager.getSelectedSensorIdx());

    // Deleting the selected sensor clears the selection to null with index -1.
    delete c;
    EXPECT_EQ((std::vector<Csensor3d*> { a }), sensors(manager));
    EXPECT_EQ(nullptr, manager.getSelectedSensor());
    EXPECT_EQ(-1, manager.getSelectedSensorIdx());
    // The next sensor is not the first, so nothing is selected by itself.
    manager.createObject("SensorCamera", "d");
    EXPECT_EQ(nullptr, manager.getSelectedSensor());
}

TEST(CsensorManager, ClearingDeletesEverySensorAndTheSelection)
{
    std::vector<std::string> journal;
    // The observer adds an entry to journal each time a watched sensor goes away, so the journal
    // counts deletions.
    TtestObserver watch("sensor", &journal);
    {
        CsensorManager manager;
        for (const char* id : { "a", "b", "c" })
            watch.ooConnect(*manager.createObject("SensorCamera", id), false);
        // clearObjects deletes all three sensors, empties the list and drops the selection; the
        // observer, now watching nothing, is disconnected.
        manager.clearObjects();
        EXPECT_EQ(0u, manager.size());
        EXPECT_EQ(manager.begin(), manager.end());
        EXPECT_EQ(nullptr, manager.getSelectedSensor());
        EXPECT_EQ(-1, manager.getSelectedSensorIdx());
        EXPECT_EQ(3u, journal.size());
        EXPECT_FALSE(watch.ooConnected());

        // A cleared manager starts again: the next sensor is selected.
        Csensor3d* next = manager.createObject("SensorCamera", "d");
        EXPECT_EQ(next, manager.getSelectedSensor());
        watch.ooConnect(*next, false);
    }
    // The destructor deletes the rest.
    EXPECT_EQ((std::vector<std::string>(4, "sensor:0")), journal);
}

TEST(CsensorManager, AGoodPluginAddsItsTypesButNotTheCameraSensor)
{
    CsensorManager manager;
    const std::set<std::string> builtIn = typeNames(manager);
    // The plug-in list is process-wide and grows with each load, so counts are taken relative to
    // its size now.
    const std::size_t plugins = TsensorPlugins::Instance().size();

    // The result is false even after a good load.
    EXPECT_FALSE(manager.registerModule(sensorPlugin("detrel_sensor_good")));
    EXPECT_EQ(plugins + 1, TsensorPlugins::Instance().size());
    std::set<std::string> expected = builtIn;
    // The good plug-in brings two types; the camera sensor type stays the built-in one.
    expected.insert({ "PluginSensorSingle", "PluginSensor3d" });
    EXPECT_EQ(expected, typeNames(manager));

    // PluginSensorSingle derives from CsensorSingle but not from CsensorCamera; PluginSensor3d is
    // not a single sensor, and with an empty id it gets a generated one.
    Csensor3d* single = manager.createObject("PluginSensorSingle", "s");
    Csensor3d* alone = manager.createObject("PluginSensor3d", "");
    Csensor3d* camera = manager.createObject("SensorCamera", "c");
    ASSERT_TRUE(single && alone && camera);
    EXPECT_STREQ("PluginSensorSingle", single->tkName());
    EXPECT_EQ("s", single->getID());
    EXPECT_NE(nullptr, dynamic_cast<CsensorSingle*>(single));
    EXPECT_EQ(nullptr, dynamic_cast<CsensorCamera*>(single));
    EXPECT_STREQ("PluginSensor3d", alone->tkName());
    EXPECT_EQ(nullptr, dynamic_cast<CsensorSingle*>(alone));
    EXPECT_FALSE(alone->getID().empty());
    // The built-in camera sensor keeps its name.
    EXPECT_NE(nullptr, dynamic_cast<CsensorCamera*>(camera));

    // Loading the library again appends a record and changes no type.
    EXPECT_FALSE(manager.registerModule(sensorPlugin("detrel_sensor_good")));
    EXPECT_EQ(plugins + 2, TsensorPlugins::Instance().size());
    EXPECT_EQ(expected, typeNames(manager));

    // The list is the process's, the types are the manager's.
    CsensorManager other;
    EXPECT_EQ(builtIn, typeNames(other));
    EXPECT_EQ(nullptr, other.createObject("PluginSensorSingle", "x"));
    // The plug-in's sensors go with the manager, through their own destructors.
    manager.clearObjects();
    EXPECT_EQ(0u, manager.size());
}

TEST(CsensorManager, RefusesDebugBuildsAndIncompatibleVersionsBeforeLoading)
{
    testFiles::CtempDir dir;
    struct Tcase
    {
        const char* what;
        std::string file;
        int error;
    };
    // Each refused file must throw CthrowdynamicLibrary with the expected code and the file path
    // as its first parameter, and must leave both the plug-in list and the manager's types
    // unchanged. The tagged copies differ from their source only in the version text.
    const std::vector<Tcase> cases {
        { "debug build", sensorPlugin("detrel_sensor_debug"),
            CthrowdynamicLibrary::ERR_modVERSIONREL },
        // The debug build is named even when its version is wrong too.
        { "debug build 0.16", tagged(dir, "detrel_sensor_debug", "debug016", "0.16.0.0"),
            CthrowdynamicLibrary::ERR_modVERSIONREL },
        { "version 0.16", tagged(dir, "detrel_sensor_good", "good016", "0.16.0.0"),
            CthrowdynamicLibrary::ERR_modVERSION },
        { "version 1.15", tagged(dir, "detrel_sensor_good", "good115", "1.15.0.0"),
            CthrowdynamicLibrary::ERR_modVERSION },
        { "a device plug-in", fixtures::plugin("detrel_sim_camera.so"),
            CthrowdynamicLibrary::ERR_funNOTFOUND },
    };
    CsensorManager manager;
    const std::set<std::string> builtIn = typeNames(manager);
    const std::size_t plugins = TsensorPlugins::Instance().size();
    for (const Tcase& t : cases) {
        SCOPED_TRACE(t.what);
        try {
            manager.registerModule(t.file);
            ADD_FAILURE() << "no exception";
        } catch (const CthrowdynamicLibrary& e) {
            EXPECT_EQ(t.error, e.getError()) << e.getExtErrStr(false);
            ASSERT_FALSE(e.getParameter().empty());
            EXPECT_EQ(t.file, e.getParameter().front());
        }
        EXPECT_EQ(plugins, TsensorPlugins::Instance().size());
        EXPECT_EQ(builtIn, typeNames(manager));
    }
    // A file that does not exist throws a CthrowBase and adds no record.
    EXPECT_THROW(manager.registerModule(dir.file("missing.so")), CthrowBase);
    EXPECT_EQ(plugins, TsensorPlugins::Instance().size());

    // A patch version of its own is compatible.
    manager.registerModule(tagged(dir, "detrel_sensor_good", "good1573", "0.15.7.3"));
    // The patched copy is listed, and its types create sensors.
    EXPECT_EQ(plugins + 1, TsensorPlugins::Instance().size());
    EXPECT_NE(nullptr, manager.createObject("PluginSensor3d", "p"));
}

TEST(CsensorManager, PluginsWithoutTypesOrWithNullAnswersRegisterWhatTheyCan)
{
    struct Tcase
    {
        const char* plugin;
        std::set<std::string> added;
    };
    // Each plug-in still loads and is listed; a count of zero or below registers no type, and a
    // null creator still registers both names.
    const std::vector<Tcase> cases {
        { "detrel_sensor_count0", {} },
        { "detrel_sensor_count_negative", {} },
        // A null name would have been made into a string and crashed; that element is skipped.
        { "detrel_sensor_null_name", { "PluginSensorSingle" } },
        { "detrel_sensor_null_create", { "PluginSensorSingle", "PluginSensor3d" } },
    };
    for (const Tcase& t : cases) {
        SCOPED_TRACE(t.plugin);
        // A fresh manager per case, so each expected set is the built-in types plus that plug-in's
        // types.
        CsensorManager manager;
        std::set<std::string> expected = typeNames(manager);
        expected.insert(t.added.begin(), t.added.end());
        const std::size_t plugins = TsensorPlugins::Instance().size();
        EXPECT_FALSE(manager.registerModule(sensorPlugin(t.plugin)));
        // The library is loaded and listed all the same.
        EXPECT_EQ(plugins + 1, TsensorPlugins::Instance().size());
        EXPECT_EQ(expected, typeNames(manager));
    }
}

TEST(CsensorManager, ACreatorThatGivesNullAddsNoSensor)
{
    CsensorManager manager;
    Csensor3d* first = manager.createObject("SensorCamera", "a");
    // This plug-in registers both type names, but its creators return null.
    manager.registerModule(sensorPlugin("detrel_sensor_null_create"));
    for (const char* type : { "PluginSensorSingle", "PluginSensor3d" }) {
        SCOPED_TRACE(type);
        // createObject then returns null, adds no sensor and leaves first selected.
        EXPECT_EQ(nullptr, manager.createObject(type, ""));
        EXPECT_EQ(1u, manager.size());
        EXPECT_EQ(first, manager.getSelectedSensor());
    }
}

TEST(CsensorManager, ThePluginListEndsAtExitAndRefusesLaterManagers)
{
    // EXPECT_EXIT runs the block in a child process. The test passes only when
    // makeManagerAfterExit reports, with code 7, that the late manager was refused. Loading a
    // plug-in and creating one of its sensors puts a library in the plug-in list before std::exit
    // starts the exit sequence.
    EXPECT_EXIT(
        {
            // Registered before the list exists, so it runs after the list's destruction.
            std::atexit(&makeManagerAfterExit);
            {
                CsensorManager manager;
                manager.registerModule(sensorPlugin("detrel_sensor_good"));
                manager.createObject("PluginSensorSingle", "");
            }
            std::exit(0);
        },
        ::testing::ExitedWithCode(7), "");
}
