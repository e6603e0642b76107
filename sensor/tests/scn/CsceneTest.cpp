/*
 * Google Test cases for Cscene, which owns a hardware manager, a movement manager and a sensor
 * manager and loads device and sensor plug-in libraries into them. The tests register plug-ins
 * from single files or folder trees, create sensors, movements and hardware by type name, and look
 * them up again by index, pointer, id, type or name. Registration failures are checked through a
 * TlogRecorder whose error entries the errors helper collects, not through exceptions. The last
 * tests check that clear empties the managers but keeps registrations, and the order in which
 * destruction tears down the managed objects.
 */
#include "scn/Cscene.h"

#include "CthrowBase.h"
#include "moduleFixtures.h"
#include "scn/CdeviceDynamicLib.h"
#include "scn/ChardwareManager.h"
#include "scn/Cmovement.h"
#include "scn/CmovementManager.h"
#include "scn/CscanThrow.h"
#include "scn/CsensorCamera.h"
#include "scn/CsensorManager.h"
#include "testLogRecorder.h"
#include "testObserver.h"

#include <algorithm>
#include <filesystem>
#include <set>

#include <gtest/gtest.h>

using namespace scan;

namespace {

std::string devicePlugin(const std::string& name)
{
    // The fixtures resolve the plug-in path; only the ".so" suffix is added here.
    return fixtures::plugin(name + ".so");
}

std::string sensorPlugin(const std::string& name)
{
    // Sensor plug-ins come from the folder in the build macro TEST_SENSOR_PLUGIN_DIR, so
    // "detrel_sensor_good" becomes that folder plus "/detrel_sensor_good.so".
    return std::string(TEST_SENSOR_PLUGIN_DIR) + "/" + name + ".so";
}

/// A copy of a device plug-in at `relative` inside `dir` (its folders made first).
void placeDevicePlugin(
    const testFiles::CtempDir& dir, const std::string& name, const std::string& relative)
{
    const std::filesystem::path target = dir.path() / relative;
    // copy_file does not create folders, so nested targets such as "sub/c_motion.so" need their
    // parents made first; with default options it also throws if the target already exists.
    std::filesystem::create_directories(target.parent_path());
    std::filesystem::copy_file(devicePlugin(name), target);
}

std::vector<const TlogRecorder::Tentry*> errors(const TlogRecorder& log)
{
    // Holds pointers into log.entries, so the result is valid only while the recorder lives and
    // its entries are not changed.
    std::vector<const TlogRecorder::Tentry*> found;
    for (const TlogRecorder::Tentry& entry : log.entries) {
        // Only message entries of error type count; other codes and types are skipped.
        if (entry.code == ClogDefs::LN_MESSAGE && entry.type == ClogDefs::LT_ERROR)
            found.push_back(&entry);
    }
    return found;
}

std::set<std::string> deviceNames(const Cscene& scene)
{
    // A set makes the comparison independent of the manager's list order and collapses duplicate
    // names.
    std::set<std::string> names;
    for (const ChardwareManager::TdeviceInfo& info :
        scene.getHardwareManager().getValidDeviceList())
        names.insert(info.deviceName);
    return names;
}

} // namespace

TEST(Cscene, StartsWithThreeEmptyManagers)
{
    Cscene scene;
    const Cscene& constScene = scene;
    EXPECT_EQ(0u, scene.sensorNumber());
    EXPECT_EQ(0u, constScene.getHardwareManager().size());
    EXPECT_EQ(0u, constScene.getMovementManager().size());
    EXPECT_EQ(0u, constScene.getSensorManager().size());
    // The const and non-const accessors must hand out the same sensor manager.
    EXPECT_EQ(&scene.getSensorManager(), &constScene.getSensorManager());
    EXPECT_EQ(nullptr, scene.getSelectedSensor());
    EXPECT_EQ(nullptr, scene.getMovementObject());
}

TEST(Cscene, AFolderWithoutLibrariesRegistersNothing)
{
    testFiles::CtempDir dir;
    std::filesystem::create_directories(dir.path() / "sub");
    fixtures::writeText(dir.file("sub/readme.txt"), "no library here");
    Cscene scene;
    TlogRecorder log;
    // A trailing "/" marks the path as a folder; a folder with no library, or one that does not
    // exist, returns false without logging an error.
    EXPECT_FALSE(scene.registerDeviceModule(dir.path().string() + "/"));
    EXPECT_FALSE(scene.registerSensorModule(dir.path().string() + "/"));
    EXPECT_FALSE(scene.registerDeviceModule(dir.file("missing") + "/"));
    EXPECT_TRUE(errors(log).empty());
    EXPECT_TRUE(scene.getHardwareManager().getValidDeviceList().empty());
}

TEST(Cscene, AFolderTreeRegistersEveryGoodLibraryAndLogsTheBrokenOne)
{
    testFiles::CtempDir dir;
    placeDevicePlugin(dir, "detrel_sim_camera", "a_camera.so");
    // The ".so" suffix makes this text file a candidate for loading, so loading it must fail.
    fixtures::writeText(dir.file("b_broken.so"), "this is no library\n");
    placeDevicePlugin(dir, "detrel_sim_motion", "sub/c_motion.so");
    // A hidden folder is not entered.
    placeDevicePlugin(dir, "detrel_sim_projector", ".hidden/d_projector.so");

    // The text the broken library's error gives, for comparison.
    std::string expected;
    // Loading the broken file directly yields the exact text the scene is expected to log for it.
    try {
        CdeviceDynamicLib().load(dir.file("b_broken.so"));
        FAIL() << "the broken library loads";
    } catch (const CthrowBase& e) {
        expected = e.getExtErrStr(false);
    }

    Cscene scene;
    TlogRecorder log;
    // The result is false because one library in the tree failed, yet the camera and the motion
    // plug-ins in the subfolder are still registered.
    EXPECT_FALSE(scene.registerDeviceModule(dir.path().string() + "/"));
    EXPECT_EQ((std::set<std::string> { "SimCamera", "SimMotion" }), deviceNames(scene));
    const auto logged = errors(log);
    ASSERT_EQ(1u, logged.size());
    EXPECT_EQ(400, logged.front()->level);
    EXPECT_EQ(expected, logged.front()->text);
    EXPECT_NE(std::string::npos, logged.front()->text.find("b_broken.so"));
    EXPECT_NE(nullptr, scene.createHardware("SimMotion"));
    // The projector sits under a folder whose name starts with ".", so its type was never
    // registered and cannot be created.
    EXPECT_EQ(nullptr, scene.createHardware("SimProjector"));
}

TEST(Cscene, RegistersSingleLibrariesAndReportsFailuresOnlyThroughTheLog)
{
    testFiles::CtempDir dir;
    Cscene scene;
    TlogRecorder log;
    EXPECT_TRUE(scene.registerSensorModule(sensorPlugin("detrel_sensor_good")));
    EXPECT_NE(nullptr, scene.createSensor("PluginSensorSingle"));
    EXPECT_TRUE(scene.registerDeviceModule(devicePlugin("detrel_sim_camera")));
    EXPECT_TRUE(errors(log).empty());

    struct Tcase
    {
        const char* what;
        std::function<bool()> registration;
    };
    // Each case must return false and add exactly one error entry; the count is taken before each
    // call, so earlier cases do not affect later ones.
    const std::vector<Tcase> cases {
        { "missing sensor library",
            [&] { return scene.registerSensorModule(dir.file("missing.so")); } },
        { "debug sensor library",
            [&] { return scene.registerSensorModule(sensorPlugin("detrel_sensor_debug")); } },
        { "device library as sensor library",
            [&] { return scene.registerSensorModule(devicePlugin("detrel_sim_motion")); } },
        { "debug device library",
            [&] { return scene.registerDeviceModule(devicePlugin("detrel_debug_camera")); } },
        // Without the final "/" a folder is taken for a file.
        { "folder named as a file",
            [&] { return scene.registerDeviceModule(dir.path().string()); } },
    };
    for (const Tcase& t : cases) {
        SCOPED_TRACE(t.what);
        const std::size_t before = errors(log).size();
        EXPECT_FALSE(t.registration());
        EXPECT_EQ(before + 1, errors(log).size());
    }
    // A folder holding a good sensor library.
    std::filesystem::copy_file(sensorPlugin("detrel_sensor_good"), dir.file("good.so"));
    // With the trailing "/" the same folder is now searched as a folder, and a folder holding only
    // a good library registers with true.
    EXPECT_TRUE(scene.registerSensorModule(dir.path().string() + "/"));
}

TEST(Cscene, GivesIndexedAccessToItsSensors)
{
    Cscene scene;
    std::vector<Csensor3d*> made;
    for (int i = 0; i < 3; ++i)
        made.push_back(scene.createSensor("SensorCamera"));
    ASSERT_EQ(3u, scene.sensorNumber());
    // The first sensor created becomes the selected one.
    EXPECT_EQ(made[0], scene.getSelectedSensor());
    // An unknown type gives null and leaves the count at 3.
    EXPECT_EQ(nullptr, scene.createSensor("NoSuchSensor"));
    EXPECT_EQ(3u, scene.sensorNumber());

    const Cscene& constScene = scene;
    EXPECT_EQ(made[2], &scene.getSensor(2));
    EXPECT_EQ(made[1], &constScene.getSensor(1));
    // Indices from the count upward, however large, throw CscanThrow with ERR_CNT_INDEX; its
    // parameters are the index as text and the container name "sensor", and the message embeds
    // both.
    for (unsigned index : { 3u, 4u, 1000u }) {
        SCOPED_TRACE(index);
        try {
            constScene.getSensor(index);
            ADD_FAILURE() << "no exception";
        } catch (const CscanThrow& e) {
            EXPECT_EQ(CscanThrow::ERR_CNT_INDEX, e.getError());
            EXPECT_EQ(
                (std::vector<std::string> { std::to_string(index), "sensor" }), e.getParameter());
            EXPECT_EQ("Zugriff auf Index " + std::to_string(index)
                    + " im Container sensor ist nicht möglich!",
                e.getErrStr(false));
        }
    }
}

TEST(Cscene, FindsSensorsByPointerAndId)
{
    Cscene scene, other;
    Csensor3d* a = scene.createSensor("SensorCamera");
    Csensor3d* b = scene.createSensor("SensorCamera");
    Csensor3d* foreign = other.createSensor("SensorCamera");
    const Cscene& constScene = scene;
    // Lookup by pointer finds only sensors this scene owns: null and another scene's sensor are
    // not found.
    EXPECT_FALSE(scene.searchSensor(nullptr));
    EXPECT_TRUE(scene.searchSensor(a));
    EXPECT_TRUE(scene.searchSensor(b));
    EXPECT_FALSE(scene.searchSensor(foreign));
    EXPECT_EQ(b, scene.searchSensorID(b->getID()));
    EXPECT_EQ(a, constScene.searchSensorID(a->getID()));
    EXPECT_EQ(nullptr, scene.searchSensorID("no such id"));
    EXPECT_EQ(nullptr, scene.searchSensorID(foreign->getID()));
    // The first in list order wins.
    Csensor3d* twin = scene.getSensorManager().createObject("SensorCamera", a->getID());
    ASSERT_NE(nullptr, twin);
    EXPECT_EQ(a, scene.searchSensorID(a->getID()));
}

TEST(Cscene, CreatesMovementsOfTheTwoTypesOnly)
{
    Cscene scene;
    // Each valid type yields distinct ids on repeated creation, and both const and non-const
    // searches find them.
    for (const char* type : { "MovementSelfAutomatic", "MovementForeignHand" }) {
        SCOPED_TRACE(type);
        Cmovement* first = scene.createMovement(type);
        Cmovement* second = scene.createMovement(type);
        ASSERT_TRUE(first && second);
        EXPECT_NE(first->getID(), second->getID());
        EXPECT_EQ(second, scene.searchMovement(second->getID()));
        EXPECT_EQ(first, static_cast<const Cscene&>(scene).searchMovement(first->getID()));
    }
    // Names must match exactly: empty, a prefix and a lowercase spelling are all rejected.
    for (const char* type : { "", "Movement", "movementforeignhand" }) {
        SCOPED_TRACE(type);
        EXPECT_EQ(nullptr, scene.createMovement(type));
    }
    // Two movements per valid type; rejected names add nothing.
    EXPECT_EQ(4u, scene.getMovementManager().size());
    EXPECT_EQ(nullptr, scene.searchMovement("no such id"));
}

TEST(Cscene, CreatesAndFindsHardware)
{
    Cscene scene;
    ASSERT_TRUE(scene.registerDeviceModule(devicePlugin("detrel_sim_camera")));
    Chardware* camera = scene.createHardware("SimCamera");
    // "Laser" is created without any plug-in, while "SimCamera" needs the camera plug-in
    // registered above.
    Chardware* laser = scene.createHardware("Laser");
    ASSERT_TRUE(camera && laser);
    EXPECT_EQ(nullptr, scene.createHardware("NoSuchDevice"));
    EXPECT_EQ(ChardwareDefs::NT_CAMERA_DEVICE, camera->clType());

    const Cscene& constScene = scene;
    EXPECT_TRUE(scene.searchHardware(*camera));
    EXPECT_EQ(camera, scene.searchHardwareId(camera->getID()));
    EXPECT_EQ(laser, constScene.searchHardwareId(laser->getID()));
    EXPECT_EQ(camera, scene.searchHardwareFirst(ChardwareDefs::NT_CAMERA_DEVICE));
    EXPECT_EQ(laser, constScene.searchHardwareFirst(ChardwareDefs::NT_LASER));
    // Each type has a single instance here, so searching for the next one after it gives null.
    EXPECT_EQ(nullptr, scene.searchHardwareNext(camera));
    EXPECT_EQ(nullptr, constScene.searchHardwareNext(laser));
    EXPECT_EQ(camera, scene.searchHardwareName(camera->prGetName()));
    EXPECT_EQ(camera, constScene.searchHardwareName(camera->prGetName()));
    EXPECT_EQ(nullptr, scene.searchHardwareName("no such name"));
}

TEST(Cscene, ClearEmptiesTheManagersAndKeepsTheRegistrations)
{
    Cscene scene;
    // Clearing a scene that is already empty must be harmless.
    scene.clear();
    EXPECT_EQ(0u, scene.sensorNumber());
    EXPECT_EQ(nullptr, scene.getMovementObject());
    EXPECT_EQ(0u, scene.getHardwareManager().size());
    EXPECT_EQ(0u, scene.getMovementManager().size());

    ASSERT_TRUE(scene.registerSensorModule(sensorPlugin("detrel_sensor_good")));
    scene.createSensor("PluginSensorSingle");
    scene.createSensor("SensorCamera");
    ASSERT_NE(nullptr, scene.createHardware("Laser"));
    Cmovement* movement = scene.createMovement("MovementForeignHand");
    // A movement object is set so the test can confirm that clear resets it.
    ASSERT_TRUE(scene.getMovementManager().setMovementObject(movement));

    scene.clear();
    EXPECT_EQ(0u, scene.sensorNumber());
    EXPECT_EQ(nullptr, scene.getSelectedSensor());
    EXPECT_EQ(nullptr, scene.getMovementObject());
    EXPECT_EQ(0u, scene.getHardwareManager().size());
    EXPECT_EQ(0u, scene.getMovementManager().size());
    // The sensor plug-in registered before clear still creates its type afterwards, showing
    // registrations survive.
    EXPECT_NE(nullptr, scene.createSensor("PluginSensor3d"));
}

TEST(Cscene, DestroysMovementsThenHardwareThenSensors)
{
    std::vector<std::string> journal;
    // Each observer appends its label and what it observed to the shared journal, so the journal
    // records the order in which objects reported as the scene was destroyed.
    TtestObserver movementWatch("movement", &journal), hardwareWatch("hardware", &journal),
        sensorWatch("sensor", &journal), pluginWatch("plugin", &journal);
    {
        Cscene scene;
        ASSERT_TRUE(scene.registerSensorModule(sensorPlugin("detrel_sensor_good")));
        Cmovement* movement = scene.createMovement("MovementSelfAutomatic");
        Chardware* laser = scene.createHardware("Laser");
        auto* sensor = dynamic_cast<CsensorCamera*>(scene.createSensor("SensorCamera"));
        Csensor3d* plugin = scene.createSensor("PluginSensorSingle");
        ASSERT_TRUE(movement && laser && sensor && plugin);
        // The sensor refers to a movement, the scene's movement manager and a hardware node.
        sensor->setSensorMovement(movement);
        sensor->setMovementManager(scene.getMovementManager());
        sensor->getLightSourceContainer().insert(*laser);
        movementWatch.ooConnect(*movement, true);
        hardwareWatch.ooConnect(static_cast<const CobsObject&>(*laser), true);
        sensorWatch.ooConnect(static_cast<const CobsObject&>(*sensor), true);
        pluginWatch.ooConnect(static_cast<const CobsObject&>(*plugin), true);
    }
    // std::unique collapses consecutive repeats from one object into a single entry, keeping only
    // the order: movements first, then hardware, then sensors, with the plug-in sensor after the
    // camera sensor.
    journal.erase(std::unique(journal.begin(), journal.end()), journal.end());
    EXPECT_EQ(
        (std::vector<std::string> { "movement:0", "hardware:0", "sensor:0", "plugin:0" }), journal);
}
