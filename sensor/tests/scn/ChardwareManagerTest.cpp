/*
 * Tests the hardware manager. The tests cover mapping device class numbers to node kinds, creating
 * nodes from plugin device names and from device objects, and handing configured camera and axis
 * entries to new devices. They also cover generating and assigning identifiers, searching nodes
 * and their children, and listing plugins. registerSimulated loads four simulated plugins into the
 * process-wide device manager, and only the first test to run actually registers them. Each test
 * builds its own TmanagerUnderTest, so its node list starts empty while the plugin registry is
 * shared. Nodes made from a name stay in the manager's list, while nodes made from a device object
 * are held by the test in a unique_ptr.
 */
#include "scn/ChardwareManager.h"

#include "CbaseMovement.h"
#include "moduleFixtures.h"
#include "scn/CdeviceManager.h"
#include "scn/ChardwareCameraDevice.h"
#include "scn/ChardwareLaser.h"
#include "scn/ChardwareMotionAxis.h"
#include "scn/ChardwareMotionCtrl.h"
#include "testCameraDriver.h"
#include "testDeathWatch.h"

#include <algorithm>
#include <regex>

#include <gtest/gtest.h>

using namespace scan;

namespace {

/// A hardware manager for tests: the real class with its protected members opened.
class TmanagerUnderTest : public ChardwareManager
{
public:
    using ChardwareManager::convertDeviceType;
    using ChardwareManager::createObject;
    using ChardwareManager::generateId;
};

/// A device of any class, made in the test.
class TanyDevice : public Capi_Device
{
public:
    // Stores the class number as given, so any int, even one outside enDevClass, can be fed to the
    // manager.
    explicit TanyDevice(int classType)
        : Capi_Device("anyDevice")
        , m_class(classType)
    {
    }
    // Casting the raw int lets a value like 12 reach createObject as a class the manager must
    // refuse.
    enDevClass dvClassType() const override { return static_cast<enDevClass>(m_class); }
    const char* dvClassName() const override { return "TanyDevice"; }
    const char* dvName() const override { return "Any"; }
    // The device never reports being initialised and its init calls do nothing, so only its class
    // number affects the manager.
    bool dvInitialized() const override { return false; }
    void dvInitialize() override { }
    void dvDeinitialize() override { }

private:
    // The unchecked class number from the constructor.
    int m_class;
};

// Resolves a plugin by base name through the fixtures, for example "detrel_sim_camera" becomes
// fixtures::plugin("detrel_sim_camera.so").
std::string pluginFile(const std::string& name)
{
    return fixtures::plugin(name + ".so");
}

/// The process-wide device manager with the simulated devices registered once.
void registerSimulated(ChardwareManager& manager)
{
    // The device manager is a process-wide singleton, so a nonzero plugin count means an earlier
    // test registered the modules. Skipping keeps one copy of each, which
    // ListsTheRegisteredPlugins counts as exactly four.
    if (TheDeviceManager::Instance().pluginCount() != 0)
        return;
    // Registration order is the order getValidDeviceList reports: SimCamera, SimMotion,
    // SimProjector, LyingCamera.
    for (const char* name :
        { "detrel_sim_camera", "detrel_sim_motion", "detrel_sim_projector", "detrel_lying_class" })
        manager.registerModule(pluginFile(name));
}

// DeviceName ties the entry to a plugin device, and only entries naming the created device reach
// it. The test below expects imgType 1 to reach the driver as CimgDefs::IMG_GRAY.
ChardwareDefs::TcamDevicePrm cameraEntry(const std::string& device, const std::string& name)
{
    ChardwareDefs::TcamDevicePrm entry;
    entry.DeviceName = device;
    entry.CameraName = name;
    entry.Width = 32;
    entry.Height = 24;
    entry.imgType = 1;
    return entry;
}

// Precision is fixed at 0.5. HandsConfiguredEntriesToNewDevices expects a home of 2.9 to arrive as
// 2 and -2.9 as -2.
ChardwareDefs::TaxisCtrlPrm axisEntry(
    const std::string& device, const std::string& name, double home)
{
    ChardwareDefs::TaxisCtrlPrm entry;
    entry.DeviceName = device;
    entry.AxisName = name;
    entry.HomePosition = home;
    entry.Precision = 0.5;
    return entry;
}

} // namespace

// Classes 0 to 6 map to fixed node kinds, and anything outside that range, above or below, gives
// NT_INVALID.
TEST(ChardwareManager, ConvertsDeviceClassesToNodeKinds)
{
    TmanagerUnderTest manager;
    const std::pair<int, ChardwareDefs::enNodeType> table[] = {
        { 0, ChardwareDefs::NT_CAMERA_DEVICE },
        { 1, ChardwareDefs::NT_PROJECTOR },
        { 2, ChardwareDefs::NT_LASER },
        { 3, ChardwareDefs::NT_AXIS_CONTROLLER },
        { 4, ChardwareDefs::NT_DIGITAL_IO },
        { 5, ChardwareDefs::NT_TRIGGER_BOX },
        { 6, ChardwareDefs::NT_ADC_BOX },
        { 7, ChardwareDefs::NT_INVALID },
        { -1, ChardwareDefs::NT_INVALID },
    };
    for (const auto& row : table) {
        // Labels any failure with the class number being checked.
        SCOPED_TRACE(row.first);
        EXPECT_EQ(row.second, manager.convertDeviceType(row.first));
    }
}

// Laser, TriggerBox, QuentaDevice and ADCBox are not among the four registered plugin devices, yet
// they still yield nodes of their kind.
TEST(ChardwareManager, CreatesTheNodeOfEachDeviceClass)
{
    TmanagerUnderTest manager;
    registerSimulated(manager);
    const std::pair<const char*, ChardwareDefs::enNodeType> table[] = {
        { "Laser", ChardwareDefs::NT_LASER },
        { "TriggerBox", ChardwareDefs::NT_TRIGGER_BOX },
        { "QuentaDevice", ChardwareDefs::NT_QUENTA_DEVICE },
        { "ADCBox", ChardwareDefs::NT_ADC_BOX },
        { "SimCamera", ChardwareDefs::NT_CAMERA_DEVICE },
        { "SimMotion", ChardwareDefs::NT_AXIS_CONTROLLER },
        { "SimProjector", ChardwareDefs::NT_PROJECTOR },
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.first);
        // The manager keeps each created node, so the test does not delete it. Every node gets a
        // non-empty id that the manager can find it by.
        Chardware* node = manager.createObject(row.first);
        ASSERT_NE(nullptr, node);
        EXPECT_EQ(row.second, node->clType());
        EXPECT_FALSE(node->getID().empty());
        EXPECT_EQ(node, manager.searchHardwareId(node->getID()));
    }
    // Seven names created give seven nodes in the list.
    EXPECT_EQ(7u, manager.size());
    // A laser node made from the name "Laser" wraps the built-in laser, so laser() is non-null,
    // unlike the plugin-device case below.
    EXPECT_NE(nullptr,
        static_cast<ChardwareLaser*>(manager.searchHardwareFirst(ChardwareDefs::NT_LASER))
            ->laser());
}

TEST(ChardwareManager, RefusedDevicesGiveNullAndLeaveNothing)
{
    TmanagerUnderTest manager;
    registerSimulated(manager);
    // The device count before the refusals shows that refused creations leave no device behind in
    // the shared device manager.
    const std::size_t devices = TheDeviceManager::Instance().devices().size();
    EXPECT_EQ(nullptr, manager.createObject("Unknown"));
    // Reports class 0 but makes a projector: the cast is checked, the device deleted.
    EXPECT_EQ(nullptr, manager.createObject("LyingCamera"));
    // A refused creation, whether the name is unknown or the cast fails, neither adds a device nor
    // adds a node.
    EXPECT_EQ(devices, TheDeviceManager::Instance().devices().size());
    EXPECT_EQ(0u, manager.size());

    // Class 12 lies outside the mapped range, so creating from this device gives null.
    TanyDevice invalid(12);
    EXPECT_EQ(nullptr, manager.createObject(static_cast<Capi_Device&>(invalid)));
    // A device reporting DEV_LASER still yields a laser node, but laser() is null because it is
    // not the built-in laser.
    TanyDevice pluginLaser(CdeviceDefs::DEV_LASER);
    std::unique_ptr<Chardware> node(manager.createObject(static_cast<Capi_Device&>(pluginLaser)));
    ASSERT_NE(nullptr, node);
    EXPECT_EQ(ChardwareDefs::NT_LASER, node->clType());
    EXPECT_EQ(nullptr, static_cast<ChardwareLaser&>(*node).laser());
}

TEST(ChardwareManager, HandsConfiguredEntriesToNewDevices)
{
    TmanagerUnderTest manager;
    registerSimulated(manager);

    // With no entries configured, the camera driver still receives a list, an empty one, which the
    // fake records as "setCameraList 0".
    Chardware* empty = manager.createObject("SimCamera");
    ASSERT_NE(nullptr, empty);
    auto& emptyDriver = static_cast<TfakeCameraDriver&>(
        static_cast<ChardwareCameraDevice&>(*empty).cameraDriver());
    EXPECT_TRUE(emptyDriver.cameraList().empty());
    EXPECT_EQ((std::vector<std::string> { "setCameraList 0" }), emptyDriver.calls);

    // The "Other" entries are filtered out, and the two SimCamera entries arrive in configured
    // order, A before B.
    manager.setCameraParameter({ cameraEntry("SimCamera", "A"), cameraEntry("Other", "X"),
        cameraEntry("SimCamera", "B") });
    manager.setAxisParameter({ axisEntry("SimMotion", "X", 2.9), axisEntry("Other", "Q", 1),
        axisEntry("SimMotion", "C", -2.9) });
    Chardware* cameras = manager.createObject("SimCamera");
    auto& driver = static_cast<TfakeCameraDriver&>(
        static_cast<ChardwareCameraDevice&>(*cameras).cameraDriver());
    ASSERT_EQ(2u, driver.cameraList().size());
    EXPECT_EQ("A", driver.cameraList()[0].CameraName);
    EXPECT_EQ("B", driver.cameraList()[1].CameraName);
    EXPECT_EQ(32, driver.cameraList()[0].Width);
    // depth is not set by cameraEntry and arrives as 0.
    EXPECT_EQ(0, driver.cameraList()[0].depth);
    EXPECT_EQ(CimgDefs::IMG_GRAY, driver.cameraList()[0].imgType);
    // connectPort accepts a configured camera name. "X" belongs to the device "Other", so port 1
    // refuses it.
    EXPECT_NE(nullptr, cameras->connectPort(0, "B"));
    EXPECT_EQ(nullptr, cameras->connectPort(1, "X"));

    Chardware* motion = manager.createObject("SimMotion");
    const CbaseMovement& axes = static_cast<ChardwareMotionCtrl&>(*motion).motionDevice();
    ASSERT_EQ(2u, axes.configuredAxes().size());
    EXPECT_EQ("X", axes.configuredAxes()[0].AxisName);
    // Homes of 2.9 and -2.9 arrive as 2 and -2, and the precision of 0.5 passes through unchanged.
    EXPECT_EQ(2, axes.configuredAxes()[0].HomePosition);
    EXPECT_EQ(-2, axes.configuredAxes()[1].HomePosition);
    EXPECT_EQ(0.5, axes.configuredAxes()[1].Precision);

    // getValidObjectList gives the names of entries for the node's own device in configured order,
    // and is empty for a laser.
    EXPECT_EQ((std::vector<std::string> { "A", "B" }), manager.getValidObjectList(*cameras));
    EXPECT_EQ((std::vector<std::string> { "X", "C" }), manager.getValidObjectList(*motion));
    EXPECT_TRUE(manager.getValidObjectList(*manager.createObject("Laser")).empty());
    // The getters return every configured entry, including those for "Other", so there are three
    // cameras and the second axis is Q.
    EXPECT_EQ(3u, manager.getCameraParameter().size());
    EXPECT_EQ("Q", manager.getAxisParameter()[1].AxisName);
}

TEST(ChardwareManager, IdentifiersAreUnique)
{
    TmanagerUnderTest manager;
    registerSimulated(manager);
    // Ids take the shape digits, an optional fractional part, a dash, then a counter. Consecutive
    // calls differ by one in the counter, for example "…-41" followed by "…-42".
    const std::regex shape("[0-9]+(\\.[0-9]+)?-[0-9]+");
    const std::string first = TmanagerUnderTest::generateId();
    const std::string second = TmanagerUnderTest::generateId();
    EXPECT_TRUE(std::regex_match(first, shape)) << first;
    EXPECT_NE(first, second);
    // Reads the counter as the digits after the first dash.
    const auto counter
        = [](const std::string& id) { return std::stoul(id.substr(id.find('-') + 1)); };
    EXPECT_EQ(counter(first) + 1, counter(second));

    Chardware* a = manager.createObject("Laser");
    Chardware* b = manager.createObject("Laser");
    EXPECT_NE(a->getID(), b->getID());

    // Child axis nodes made through connectPort also receive generated ids of the same shape.
    manager.setAxisParameter({ axisEntry("SimMotion", "X", 0), axisEntry("SimMotion", "Y", 0) });
    Chardware* motion = manager.createObject("SimMotion");
    Chardware* x = motion->connectPort(0, "X");
    ASSERT_NE(nullptr, x);
    EXPECT_TRUE(std::regex_match(x->getID(), shape)) << x->getID();

    // setId2Hardware stores a given id. An empty string makes the manager generate a fresh id
    // instead.
    manager.setId2Hardware(*x, "mine");
    EXPECT_EQ("mine", x->getID());
    manager.setId2Hardware(*x, "");
    EXPECT_TRUE(std::regex_match(x->getID(), shape)) << x->getID();
    // The stranger comes from another manager's createObject on a device, so it starts with an
    // empty id. This manager does not hold it and leaves it unchanged.
    TanyDevice device(2);
    TmanagerUnderTest other;
    std::unique_ptr<Chardware> stranger(other.createObject(static_cast<Capi_Device&>(device)));
    manager.setId2Hardware(*stranger, "ignored");
    EXPECT_EQ("", stranger->getID());
}

TEST(ChardwareManager, SearchesWalkNodesAndTheirChildren)
{
    TmanagerUnderTest manager;
    registerSimulated(manager);
    manager.setAxisParameter({ axisEntry("SimMotion", "X", 0), axisEntry("SimMotion", "Y", 0) });
    Chardware* laser = manager.createObject("Laser");
    Chardware* motion = manager.createObject("SimMotion");
    // Y is connected before X even though its port is higher. searchHardwareFirst returns y, so
    // the search follows connection order, then continues into the second controller's children.
    Chardware* y = motion->connectPort(1, "Y");
    Chardware* x = motion->connectPort(0, "X");
    Chardware* secondMotion = manager.createObject("SimMotion");
    Chardware* x2 = secondMotion->connectPort(0, "X");
    laser->prSetName("Linienlaser", false);
    y->prSetName("Hub", false);

    EXPECT_EQ(y, manager.searchHardwareFirst(ChardwareDefs::NT_LINEAR_AXIS));
    EXPECT_EQ(x, manager.searchHardwareNext(y));
    EXPECT_EQ(x2, manager.searchHardwareNext(x));
    EXPECT_EQ(nullptr, manager.searchHardwareNext(x2));
    EXPECT_EQ(secondMotion, manager.searchHardwareNext(motion));
    // Searching on from null, or from a node this manager does not hold, yields null.
    EXPECT_EQ(nullptr, manager.searchHardwareNext(nullptr));
    EXPECT_EQ(y, manager.searchHardwareName("Hub"));
    EXPECT_EQ(laser, manager.searchHardwareName("Linienlaser"));
    // Name search matches whole names only, so "Hu" finds nothing.
    EXPECT_EQ(nullptr, manager.searchHardwareName("Hu"));
    EXPECT_EQ(x2, manager.searchHardwareId(x2->getID()));
    EXPECT_TRUE(manager.searchHardware(*x2));
    const ChardwareManager& constManager = manager;
    EXPECT_EQ(motion, constManager.searchHardwareFirst(ChardwareDefs::NT_AXIS_CONTROLLER));

    TmanagerUnderTest other;
    Chardware* foreign = other.createObject("Laser");
    EXPECT_EQ(nullptr, manager.searchHardwareNext(foreign));
    EXPECT_FALSE(manager.searchHardware(*foreign));
    // No plain camera node exists, so the search by kind gives null.
    EXPECT_EQ(nullptr, manager.searchHardwareFirst(ChardwareDefs::NT_CAMERA));

    // A node deleted elsewhere leaves the list.
    delete laser;
    // Deleting a node outside the manager removes it from the list, leaving the two controllers
    // with motion first.
    EXPECT_EQ(2u, manager.size());
    EXPECT_EQ(motion, *manager.begin());

    // The watch counts destroyed objects. clearObjects empties the list and destroys the child
    // axes of both controllers, so x and x2 are both reported gone.
    TdeathWatch watch;
    watch.ooConnect(*static_cast<const CobsObject*>(x), true);
    watch.ooConnect(*static_cast<const CobsObject*>(x2), true);
    manager.clearObjects();
    EXPECT_EQ(0u, manager.size());
    EXPECT_EQ(2, watch.gone);
}

TEST(ChardwareManager, ListsTheRegisteredPlugins)
{
    TmanagerUnderTest manager;
    registerSimulated(manager);
    const std::vector<ChardwareManager::TdeviceInfo> list = manager.getValidDeviceList();
    // LyingCamera is listed as a camera because the kind comes from the class it reports. Creating
    // it fails all the same.
    ASSERT_EQ(4u, list.size());
    const std::pair<const char*, ChardwareDefs::enNodeType> expected[] = {
        { "SimCamera", ChardwareDefs::NT_CAMERA_DEVICE },
        { "SimMotion", ChardwareDefs::NT_AXIS_CONTROLLER },
        { "SimProjector", ChardwareDefs::NT_PROJECTOR },
        { "LyingCamera", ChardwareDefs::NT_CAMERA_DEVICE },
    };
    for (std::size_t i = 0; i < list.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(expected[i].first, list[i].deviceName);
        EXPECT_EQ(expected[i].second, list[i].type);
    }
    // fileName holds the same path given to registerModule.
    EXPECT_EQ(pluginFile("detrel_sim_camera"), list[0].fileName);
}
