/*
 * Checks CdeviceManager, which creates devices by name and numbers them per device class from the
 * smallest free number. It forgets devices deleted elsewhere and deletes the rest when it is
 * destroyed. Plug-in .so files add device names through registerModule, which throws
 * CthrowdynamicLibrary and registers nothing for a debug build, another version, a missing creator
 * or a null name. Plug-ins with a changed version are made by patching a copy of a fixture in a
 * temporary directory. The last test drives the process-wide TheDeviceManager in a child process,
 * which must exit with code 0.
 */
#include "scn/CdeviceManager.h"

#include "CAbasePrj.h"
#include "CbaseLaser.h"
#include "CbaseMovement.h"
#include "CdeviceCamera.h"
#include "CthrowdynamicLibrary.h"
#include "moduleFixtures.h"
#include "scn/CdeviceDynamicLib.h"
#include "testDeathWatch.h"

#include <cstdlib>
#include <functional>

#include <gtest/gtest.h>

using namespace scan;

namespace {

std::string pluginFile(const std::string& name)
{
    // Plug-in fixtures are looked up by name with the .so suffix appended.
    return fixtures::plugin(name + ".so");
}

/// A copy of the plug-in `name` in `dir` whose version tag says 0.16.0.0.
std::string version016(const testFiles::CtempDir& dir, const std::string& name)
{
    return fixtures::copyPlugin(dir, name + ".so", [](fixtures::Tbytes& bytes) {
        const std::size_t tag = fixtures::find(bytes, fixtures::tagMarker());
        ASSERT_LT(tag, bytes.size());
        const std::string from = "0.15.0.1", to = "0.16.0.0";
        auto at = std::search(bytes.begin() + static_cast<std::ptrdiff_t>(tag), bytes.end(),
            from.begin(), from.end());
        ASSERT_NE(bytes.end(), at);
        std::copy(to.begin(), to.end(), at);
    });
}

std::vector<std::uint8_t> ids(const std::vector<Capi_Device*>& devices)
{
    std::vector<std::uint8_t> result;
    // IDs are collected in the order devices() returns them, which is the order the expected
    // vectors compare.
    for (const Capi_Device* device : devices)
        result.push_back(device->dvGetID());
    return result;
}

} // namespace

TEST(CdeviceManager, NumbersEachClassFromTheSmallestFreeNumber)
{
    CdeviceManager manager;
    Capi_Device* a = manager.createDevice("TriggerBox");
    Capi_Device* b = manager.createDevice("TriggerBox");
    Capi_Device* c = manager.createDevice("TriggerBox");
    Capi_Device* laser = manager.createDevice("Laser");
    ASSERT_TRUE(a && b && c && laser);
    // Each class is numbered on its own: the three boxes get 0, 1 and 2, while the laser, being of
    // another class, starts again at 0.
    EXPECT_EQ((std::vector<std::uint8_t> { 0, 1, 2, 0 }), ids(manager.devices()));
    EXPECT_NE(nullptr, dynamic_cast<CbaseLaser*>(laser));

    // The manager learns of a deletion elsewhere through its observer: 0 is free again.
    delete a;
    EXPECT_EQ(3u, manager.devices().size());
    // With box 0 deleted, the boxes hold 1 and 2, so d takes the smallest free number, 0.
    Capi_Device* d = manager.createDevice("TriggerBox");
    EXPECT_EQ(0, d->dvGetID());
    delete c;
    // Boxes numbered 1 and 0, in that order (and the laser): the next box gets 2.
    EXPECT_EQ((std::vector<std::uint8_t> { 1, 0, 0 }), ids(manager.devices()));
    // With boxes 1 and 0 left, both of those numbers are taken, so the new box is numbered 2.
    EXPECT_EQ(2, manager.createDevice("TriggerBox")->dvGetID());

    const std::size_t count = manager.devices().size();
    // An unknown name gives null and adds nothing to the device list.
    EXPECT_EQ(nullptr, manager.createDevice("Unknown"));
    EXPECT_EQ(count, manager.devices().size());

    Capi_Device* quenta = manager.createDevice("QuentaDevice");
    Capi_Device* adc = manager.createDevice("ADCBox");
    EXPECT_STREQ("QuentaDevice", quenta->dvName());
    EXPECT_STREQ("ADCBox", adc->dvName());
    // QuentaDevice, created just before, took 0 in the shared numbering, so ADCBox gets 1.
    EXPECT_EQ(1, adc->dvGetID()); // the same class as the telegram device
}

TEST(CdeviceManager, DestructionDeletesTheRemainingDevices)
{
    TdeathWatch watch;
    {
        // watch.gone counts the watched devices destroyed so far. It is 1 after the manual delete
        // and 3 once the manager leaves scope and deletes the two remaining devices.
        CdeviceManager manager;
        manager.registerModule(pluginFile("detrel_sim_camera"));
        for (const char* name : { "Laser", "SimCamera", "TriggerBox" })
            watch.ooConnect(static_cast<const CobsObject&>(*manager.createDevice(name)), true);
        // Index 2 is the TriggerBox, the third device created.
        delete manager.devices()[2];
        EXPECT_EQ(1, watch.gone);
    }
    EXPECT_EQ(3, watch.gone);
}

TEST(CdeviceManager, PluginsRegisterTheirDeviceNames)
{
    CdeviceManager manager;
    const std::string camera = pluginFile("detrel_sim_camera");
    // Registration order sets the plug-in index used by getDeviceName, getPluginFileName and
    // getClassType. Registering the camera file again still counts as a fourth plug-in.
    manager.registerModule(camera);
    manager.registerModule(pluginFile("detrel_sim_motion"));
    manager.registerModule(pluginFile("detrel_sim_projector"));
    manager.registerModule(camera); // the same file twice is allowed
    ASSERT_EQ(4u, manager.pluginCount());
    EXPECT_EQ("SimCamera", manager.getDeviceName(0));
    EXPECT_EQ(camera, manager.getPluginFileName(0));
    EXPECT_EQ(CdeviceDefs::DEV_CAMERA, manager.getClassType(0));
    EXPECT_EQ("SimMotion", manager.getDeviceName(1));
    EXPECT_EQ(CdeviceDefs::DEV_AXIS, manager.getClassType(1));
    EXPECT_EQ(CdeviceDefs::DEV_PROJECTOR, manager.getClassType(2));

    Capi_Device* first = manager.createDevice("SimCamera");
    Capi_Device* second = manager.createDevice("SimCamera");
    ASSERT_NE(nullptr, dynamic_cast<CdeviceCamera*>(first));
    // The second SimCamera is numbered 1, so plug-in devices follow the same per-class numbering
    // as built-in ones.
    EXPECT_EQ(1, second->dvGetID());
    EXPECT_STREQ("SimCamera", first->dvName());
    EXPECT_NE(nullptr, dynamic_cast<CbaseMovement*>(manager.createDevice("SimMotion")));
    EXPECT_NE(nullptr, dynamic_cast<CAbasePrj*>(manager.createDevice("SimProjector")));
}

TEST(CdeviceManager, ABuiltInNameKeepsItsCreator)
{
    CdeviceManager manager;
    // The plug-in's "Laser" name is registered and counted, yet createDevice("Laser") still builds
    // the built-in laser class.
    manager.registerModule(pluginFile("detrel_laser_name"));
    EXPECT_EQ(1u, manager.pluginCount());
    EXPECT_EQ("Laser", manager.getDeviceName(0));
    EXPECT_NE(nullptr, dynamic_cast<CbaseLaser*>(manager.createDevice("Laser")));
}

// A creator answering null gave the Part's manager a null device to number.
TEST(CdeviceManager, ACreatorAnsweringNullGivesNull)
{
    CdeviceManager manager;
    manager.registerModule(pluginFile("detrel_null_create"));
    // Null from the creator is passed on, and nothing enters the device list.
    EXPECT_EQ(nullptr, manager.createDevice("NullCreate"));
    EXPECT_TRUE(manager.devices().empty());
}

TEST(CdeviceManager, RefusedPluginsRegisterNothing)
{
    testFiles::CtempDir dir;
    struct Tcase
    {
        const char* what;
        std::string file;
        int id;
    };
    // version016 patches its copies while this array is built, before any registration is tried.
    // The patched debug build still reports ERR_modVERSIONREL, so that error comes ahead of the
    // version error when both apply.
    const Tcase cases[] = {
        { "debug build", pluginFile("detrel_debug_camera"),
            CthrowdynamicLibrary::ERR_modVERSIONREL },
        { "debug build 0.16", version016(dir, "detrel_debug_camera"),
            CthrowdynamicLibrary::ERR_modVERSIONREL },
        { "version 0.16", version016(dir, "detrel_sim_camera"),
            CthrowdynamicLibrary::ERR_modVERSION },
        { "no creator", pluginFile("detrel_no_create"), CthrowdynamicLibrary::ERR_funNOTFOUND },
        // A null name would have been made into a string and crashed.
        { "null device name", pluginFile("detrel_null_name"),
            CthrowdynamicLibrary::ERR_funINVALID },
    };
    for (const Tcase& c : cases) {
        SCOPED_TRACE(c.what);
        CdeviceManager manager;
        try {
            manager.registerModule(c.file);
            ADD_FAILURE() << "nothing was thrown";
        } catch (const CthrowdynamicLibrary& ex) {
            // Every refusal names the offending file as its first parameter. getExtErrStr adds the
            // details to a failure message.
            EXPECT_EQ(c.id, ex.getError()) << ex.getExtErrStr(false);
            ASSERT_FALSE(ex.getParameter().empty());
            EXPECT_EQ(c.file, ex.getParameter().front());
        }
        // After a refusal, no plug-in is counted and none of the fixture names creates a device.
        EXPECT_EQ(0u, manager.pluginCount());
        EXPECT_EQ(nullptr, manager.createDevice("DebugCamera"));
        EXPECT_EQ(nullptr, manager.createDevice("SimCamera"));
        EXPECT_EQ(nullptr, manager.createDevice("NoCreate"));
    }
}

TEST(CdeviceManager, LibraryKnowsItsOwnVersion)
{
    const CversionInfo& own = CdeviceDynamicLib::ownVersion();
    EXPECT_TRUE(own.isValid());
    EXPECT_EQ(0, own.getMajor());
    EXPECT_EQ(15, own.getMinor());
    EXPECT_EQ("detrel", own.getName());
}

TEST(TheDeviceManager, AProcessUsingPluginDevicesExitsCleanly)
{
    // EXPECT_EXIT runs the block in a child process and expects exit code 0, with any output on
    // stderr allowed. std::exit runs the destructors of static-duration objects, so teardown at
    // exit is part of what must finish with code 0. Exit code 3 marks a second Instance call
    // returning a different manager.
    EXPECT_EXIT(
        {
            CdeviceManager& manager = TheDeviceManager::Instance();
            manager.registerModule(pluginFile("detrel_sim_camera"));
            manager.registerModule(pluginFile("detrel_sim_motion"));
            manager.createDevice("SimCamera");
            manager.createDevice("SimMotion");
            manager.createDevice("Laser");
            if (&TheDeviceManager::Instance() != &manager)
                std::exit(3);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}
