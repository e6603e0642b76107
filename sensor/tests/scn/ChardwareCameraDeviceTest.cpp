/*
 * Tests the camera device node and the per-port camera children it creates, over a fake driver
 * that logs each call by name and synthesises images showing a laser line. The node asks the
 * driver to connect a named camera to a port, wraps the connected port in a camera child announced
 * to observers, and forwards that child's format, snap, grab and serial-number requests to the
 * driver for its port. On destruction it disconnects the ports still connected and then destroys
 * the driver. Initialisation compares configured serial numbers with the hardware's and undoes
 * itself on a mismatch.
 */
#include "scn/ChardwareCameraDevice.h"

#include "CbaseVecN.h"
#include "Cimage.h"
#include "CpropItem.h"
#include "scn/ChardwareCamera.h"
#include "scn/CscanThrow.h"
#include "testCameraDriver.h"
#include "testLaserLine.h"
#include "testObserver.h"

#include <cmath>
#include <functional>

#include <gtest/gtest.h>

using namespace scan;

namespace {

// dx and dy are the cell size that getCellSize later reports; the other fields describe the port
// camera's image format.
TcamPortInfo camera(const std::string& name, int width, int height, CimgDefs::enType type)
{
    TcamPortInfo info;
    info.CameraName = name;
    info.Width = width;
    info.Height = height;
    info.dx = 0.0055;
    info.dy = 0.0065;
    info.imgType = type;
    return info;
}

/// A camera device node over a fake driver with three ports; cameras "M1" (gray 64 x 48),
/// "C2" (RGB 40 x 30) and "" (gray 16 x 12) are configured.
struct Tdevice
{
    // The camera list is set up front, and the setup calls are cleared so each test's call log
    // starts empty.
    Tdevice()
        : driver(new TfakeCameraDriver(3))
        , node(*driver)
    {
        driver->setCameraList({ camera("M1", 64, 48, CimgDefs::IMG_GRAY),
            camera("C2", 40, 30, CimgDefs::IMG_RGB), camera("", 16, 12, CimgDefs::IMG_GRAY) });
        driver->calls.clear();
    }
    // Returns the new child as a camera and records a test failure if the node refuses the
    // connection.
    ChardwareCamera& connect(std::uint16_t port, const std::string& name)
    {
        Chardware* child = node.connectPort(port, name);
        EXPECT_NE(nullptr, child);
        return *static_cast<ChardwareCamera*>(child);
    }
    // Swapping empties the driver's log, so each call returns only what happened since the
    // previous one.
    std::vector<std::string> takeCalls()
    {
        std::vector<std::string> calls;
        calls.swap(driver->calls);
        return calls;
    }

    // Declared before node so it is initialised first and can be handed to the node's constructor.
    TfakeCameraDriver* driver; // owned by the node
    TcameraDeviceNode node;
};

std::vector<std::string> itemNames(const Cproperty& set)
{
    std::vector<std::string> names;
    for (const CpropItem* item : set.prGetList())
        names.push_back(item->getName());
    return names;
}

} // namespace

TEST(ChardwareCameraDevice, ConnectPortMakesOneCameraPerPort)
{
    Tdevice device;
    TtestObserver observer;
    // The observer records each event code; connecting a port gives a child event followed by a
    // connected event.
    observer.ooConnect(device.node, true);
    EXPECT_EQ(3, device.node.numberPort());
    EXPECT_STREQ("CameraDevice", device.node.tkName());
    EXPECT_EQ(ChardwareDefs::NT_CAMERA_DEVICE, device.node.clType());

    Chardware* m1 = device.node.connectPort(0, "M1");
    ASSERT_NE(nullptr, m1);
    EXPECT_EQ(ChardwareDefs::NT_CAMERA, m1->clType());
    EXPECT_STREQ("Camera", m1->tkName());
    ASSERT_EQ(2u, observer.calls.size());
    EXPECT_EQ(ChardwareDefs::EV_CHILD, observer.calls[0].code);
    EXPECT_EQ(ChardwareDefs::EV_CONNECTED, observer.calls[1].code);
    EXPECT_EQ(m1, device.node.getPortObject(0));
    EXPECT_EQ(&device.node, &static_cast<ChardwareCamera*>(m1)->getCameraDevice());
    observer.calls.clear();

    struct Tcase
    {
        const char* what;
        std::uint16_t port;
        std::string name;
    };
    device.driver->calls.clear();
    // Port 3 is past the three ports, port 0 is already taken, and the driver knows no camera
    // named unknown. Each is refused with no event and no new child.
    for (const Tcase& c : { Tcase { "port count", 3, "C2" }, Tcase { "second connect", 0, "M1" },
             Tcase { "driver refuses", 1, "unknown" } }) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(nullptr, device.node.connectPort(c.port, c.name));
        EXPECT_TRUE(observer.calls.empty());
        EXPECT_EQ(1, device.node.hardwareChildSize());
    }
    // Only the refused name reached the driver.
    EXPECT_EQ((std::vector<std::string> { "connectPort 1 unknown" }), device.takeCalls());
    // With the driver set to fail, even a known camera on a free port is refused.
    device.driver->failConnect = true;
    EXPECT_EQ(nullptr, device.node.connectPort(1, "C2"));
    EXPECT_TRUE(observer.calls.empty());

    device.node.disconnectPort(0); // changes nothing
    EXPECT_TRUE(device.driver->isPortConnected(0));
    EXPECT_EQ(m1, device.node.getPortObject(0));
    EXPECT_EQ(nullptr, device.node.getPortObject(1));
    EXPECT_EQ(nullptr, device.node.getPortObject(7));
    device.driver->disconnectPort(0); // the driver lost the camera behind the node's back
    // Port objects follow the driver's connection state, so the child vanishes once the driver
    // reports the port disconnected.
    EXPECT_EQ(nullptr, device.node.getPortObject(0));
}

TEST(ChardwareCameraDevice, DestructorDisconnectsPortsThenDeletesTheDriver)
{
    // The journal outlives the device so the teardown order can be checked after the scope ends.
    std::vector<std::string> journal;
    {
        Tdevice device;
        device.connect(0, "M1");
        device.connect(2, "C2");
        device.connect(1, "");
        device.driver->disconnectPort(1); // no longer connected: not disconnected again
        // Attached only now, so the journal holds just the destructor's work: port 1 is skipped,
        // ports 0 then 2 are disconnected, and then the driver is destroyed.
        device.driver->journal = &journal;
    }
    EXPECT_EQ((std::vector<std::string> { "disconnectPort 0", "disconnectPort 2", "destroyed" }),
        journal);
}

TEST(ChardwareCamera, NameAndPropertyItems)
{
    Tdevice device;
    struct Tcase
    {
        std::uint16_t port;
        std::string camera;
        std::string name;
    };
    // The name is the camera name, the port and width x height x bit depth (8 for gray, 24 for
    // RGB), followed by a trailing space. An empty camera name makes the name start with a space.
    for (const Tcase& c : { Tcase { 0, "M1", "M1 port 0 (64x48x8) " },
             Tcase { 1, "C2", "C2 port 1 (40x30x24) " }, Tcase { 2, "", " port 2 (16x12x8) " } }) {
        SCOPED_TRACE(c.port);
        ChardwareCamera& cam = device.connect(c.port, c.camera);
        EXPECT_EQ(c.name, cam.name());
        EXPECT_EQ(c.camera, cam.dvName());
        EXPECT_EQ(c.camera, cam.getCameraName());
        EXPECT_FALSE(cam.prIsRegistered());
        EXPECT_EQ((std::vector<std::string> { "LineRow", "LineSlope", "LineShift", "LineWidth",
                      "FailFromSnap", "SerialNumber" }),
            itemNames(cam));
    }
    // The items are bound to the port's settings and to the node's serial number.
    ChardwareCamera& cam = static_cast<ChardwareCamera&>(*device.node.getPortObject(0));
    // LineRow writes straight into the port's fake laser line in the driver.
    cam.prSet("LineRow=7.25", false);
    EXPECT_EQ(7.25, device.driver->port(0).line.row0);
    // The bracketed value is stored without its brackets.
    cam.prSet("SerialNumber=[S-1]", false);
    EXPECT_EQ("S-1", cam.getSerialNumber());
    cam.setSerialNumber("S-2");
    EXPECT_EQ("S-2", cam.getSerialNumber());
    // setSerialNumber also changes what the SerialNumber item reports.
    EXPECT_NE(std::string::npos, cam.prSearch("SerialNumber")->getVal().find("S-2"));
}

TEST(ChardwareCamera, FormatQueriesAndTheirErrors)
{
    Tdevice device;
    ChardwareCamera& cam = device.connect(1, "C2");
    EXPECT_EQ(Cvector2<int>(40, 30), cam.getImageSize());
    EXPECT_EQ(Cvector2<double>(0.0055, 0.0065), cam.getCellSize());
    EXPECT_EQ(CimgDefs::IMG_RGB, cam.getImageType());
    EXPECT_EQ(1, cam.getPort());

    // Once the driver drops port 1, the image type still comes from the stored format. The queries
    // below reach the driver and throw a not-assigned error that names port 1.
    device.driver->disconnectPort(1);
    EXPECT_EQ(CimgDefs::IMG_RGB, cam.getImageType()); // no connection check
    const std::function<void()> calls[]
        = { [&] { cam.getImageSize(); }, [&] { cam.getCellSize(); }, [&] { cam.snapImg(); } };
    for (const auto& call : calls) {
        try {
            call();
            ADD_FAILURE() << "nothing was thrown";
        } catch (const CthrowDeviceCamera& ex) {
            EXPECT_EQ(CthrowDeviceCamera::ERR_dvcmASSIGNED, ex.getError());
            EXPECT_EQ((std::vector<std::string> { "1" }), ex.getParameter());
        }
    }

    ChardwareDefs::TgrabPrm grab;
    // A negative port in the grab record is refused.
    grab.port = -1;
    try {
        cam.setGrabParameter(grab);
        ADD_FAILURE() << "nothing was thrown";
    } catch (const CthrowDeviceCamera& ex) {
        EXPECT_EQ(CthrowDeviceCamera::ERR_dvcmGRABPORT, ex.getError());
    }
    // The port in the record counts, not the node's own.
    grab.port = 2;
    grab.setting1 = 11;
    grab.setting2 = 22;
    cam.setGrabParameter(grab);
    // Only port 2's entry takes the settings; port 1's entry keeps mode 0.
    const TcamGrabInfo& stored = device.driver->grabInfo()[2];
    EXPECT_EQ(11, stored.setting1);
    EXPECT_EQ(0, stored.reserved);
    EXPECT_EQ(22, stored.setting2);
    EXPECT_EQ(3, stored.mode);
    EXPECT_TRUE(stored.list.empty());
    EXPECT_EQ(0, device.driver->grabInfo()[1].mode);
}

TEST(ChardwareCamera, SnapsShowTheSyntheticLine)
{
    Tdevice device;
    ChardwareCamera& gray = device.connect(0, "M1");
    ChardwareCamera& rgb = device.connect(1, "C2");
    TlaserLine& line = device.driver->port(0).line;
    // rowAt takes a column and the port's snap count. The second gray snap is therefore compared
    // with snap 1, while the first RGB snap on port 1 is snap 0.
    line.row0 = 12.3;
    line.slope = 0.25;
    line.shiftPerSnap = 1.5;
    line.width = 1.2;
    device.driver->port(1).line = line;
    // Clears the log so only the snaps below are checked.
    device.takeCalls();

    const Cimage first = gray.snapImg();
    ASSERT_TRUE(first.valid());
    EXPECT_EQ(CimgDefs::IMG_GRAY, first.type());
    EXPECT_EQ(64, first.width());
    EXPECT_EQ(48, first.height());
    Cimage second(CimgDefs::IMG_GRAY, 64, 48, true);
    // The overload that fills a given image returns that same image.
    EXPECT_EQ(&second, &gray.snapImg(second));
    Cimage colour(CimgDefs::IMG_RGB, 40, 30, true);
    rgb.snapImg(colour);
    // At each column, the line's centroid above the background must lie within 0.02 rows of the
    // expected row, for gray and RGB alike.
    for (int column : { 0, 10, 33 }) {
        SCOPED_TRACE(column);
        EXPECT_NEAR(line.rowAt(column, 0), laserLineCentroid(first, column, line.background), 0.02);
        EXPECT_NEAR(
            line.rowAt(column, 1), laserLineCentroid(second, column, line.background), 0.02);
        EXPECT_NEAR(
            line.rowAt(column, 0), laserLineCentroid(colour, column, line.background), 0.02);
    }
    EXPECT_EQ(
        (std::vector<std::string> { "snapImg 0", "snapImg 0", "snapImg 1" }), device.takeCalls());

    // The snap-failure switch: snaps from the given one on fail.
    device.driver->port(0).failFromSnap = 2;
    // Port 0 has already taken snaps 0 and 1, so this next snap, number 2, is the first to fail.
    try {
        gray.snapImg();
        ADD_FAILURE() << "nothing was thrown";
    } catch (const CthrowDeviceCamera& ex) {
        EXPECT_EQ(CthrowDeviceCamera::ERR_dvcmSNAP, ex.getError());
    }

    CbaseVecN<CbaseVecN<Cvector2<double>>> lines;
    // A 2D snap returns one line with one point per image column, 40 for this camera.
    EXPECT_EQ(&lines, &rgb.snap2dData(lines));
    ASSERT_EQ(1u, lines.size());
    EXPECT_EQ(40u, lines[0].size());
}

TEST(ChardwareCamera, ForwardsToTheDriver)
{
    Tdevice device;
    ChardwareCamera& cam = device.connect(2, "");
    // Set after connecting, so getSerialNumberHardware returns it through the port 2 query.
    device.driver->hardwareSerials[2] = "HW";
    device.takeCalls();
    cam.setCameraParameter("gain=3");
    cam.grabStart();
    cam.grabStop();
    EXPECT_EQ("HW", cam.getSerialNumberHardware());
    device.node.startSoftTrigger();
    EXPECT_TRUE(device.node.isValidGrabImage());
    EXPECT_TRUE(device.node.isValidSnapImage());
    EXPECT_FALSE(device.node.isValidSnap2dData());
    // Each forward appears once and in order. Port-bound calls carry port 2; grab and the
    // node-level queries carry no port.
    EXPECT_EQ((std::vector<std::string> { "setCameraParameter 2 gain=3", "grabStart", "grabStop",
                  "getSerialNumber 2", "startSoftTrigger", "isValidGrabImage", "isValidSnapImage",
                  "isValidSnap2dData" }),
        device.takeCalls());
}

TEST(ChardwareCameraDevice, InitialisationChecksSerialNumbers)
{
    struct Tcase
    {
        const char* what;
        std::string configured;
        std::string reported;
        std::vector<std::string> calls;
    };
    // An empty configured number skips the hardware query. A differing one throws with the
    // configured number, the port and the reported number, and deinitialises the driver.
    const Tcase cases[] = {
        { "empty configured number", "", "HW", { "dvInitialize" } },
        { "matching", "S-1", "S-1", { "dvInitialize", "getSerialNumber 2" } },
        { "differing", "S-1", "S-9", { "dvInitialize", "getSerialNumber 2", "dvDeinitialize" } },
    };
    for (const Tcase& c : cases) {
        SCOPED_TRACE(c.what);
        Tdevice device;
        device.connect(0, "M1"); // no serial number: never asked
        ChardwareCamera& cam = device.connect(2, "C2");
        cam.setSerialNumber(c.configured);
        device.driver->hardwareSerials[2] = c.reported;
        device.takeCalls();
        // Only the failing case lists three calls, which is how it is told apart.
        const bool fails = c.calls.size() == 3;
        try {
            device.node.dvInitialize();
            EXPECT_FALSE(fails);
        } catch (const CscanThrow& ex) {
            EXPECT_TRUE(fails);
            EXPECT_EQ(CscanThrow::ERR_HW_SERIALNUMBER, ex.getError());
            EXPECT_EQ((std::vector<std::string> { "S-1", "2", "S-9" }), ex.getParameter());
        }
        EXPECT_EQ(c.calls, device.takeCalls());
        // The driver stays initialised exactly when the serial check passed.
        EXPECT_EQ(!fails, device.driver->dvInitialized());
    }
}
