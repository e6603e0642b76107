/*
 * Drives the camera device base through a fake driver with two ports. Ports out of range, or
 * without a camera, make the shared operations throw a camera exception carrying a fixed id, a
 * parameter list and the driver's name. A connected port answers from the camera list given to the
 * driver. The second test renders every numeric id of the camera and projector exception classes,
 * with its parameters streamed in, and compares the text. It also checks that base class ids still
 * resolve through a camera exception.
 */
#include "CdeviceCamera.h"

#include "CthrowProj.h"
#include "testCameraDriver.h"

#include <functional>

#include <gtest/gtest.h>

namespace {

// Builds a port description from the four fields the fake driver needs; any other fields keep
// their defaults.
TcamPortInfo camera(const std::string& name, int width, int height, CimgDefs::enType type)
{
    TcamPortInfo info;
    info.CameraName = name;
    info.Width = width;
    info.Height = height;
    info.imgType = type;
    return info;
}

} // namespace

TEST(CdeviceCamera, SharedOperationsCheckTheirPorts)
{
    // The driver has ports 0 and 1, and only port 1 gets a camera. So port 0 exists but is
    // unconnected, and index 2 equals the port count, one past the last valid port.
    TfakeCameraDriver driver(2);
    driver.setCameraList({ camera("M1", 64, 48, CimgDefs::IMG_RGB) });
    driver.connectPort(1, "M1");

    // Each case holds a label for the trace, the call to make, the error id it must throw and the
    // parameters that exception must carry.
    struct Tcase
    {
        const char* what;
        std::function<void()> call;
        int id;
        std::vector<std::string> params;
    };
    // The ids are the ones the second test pairs with texts. Only the unconnected-port case
    // carries a parameter: the port number as a string.
    const Tcase cases[] = {
        { "getImageType(-1)", [&] { driver.getImageType(-1); }, 31, {} },
        { "getImageType(count)", [&] { driver.getImageType(2); }, 31, {} },
        { "getCameraName(count)", [&] { driver.getCameraName(2); }, 31, {} },
        { "getPortInfo unconnected", [&] { driver.getPortInfo(0); }, 29, { "0" } },
        { "setGrabParameter(-1)", [&] { driver.setGrabParameter(-1, TcamGrabInfo()); }, 37, {} },
        { "setGrabParameter(count)", [&] { driver.setGrabParameter(2, TcamGrabInfo()); }, 37, {} },
    };
    for (const Tcase& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            c.call();
            // Reached only when the call returns normally. Any exception type other than the
            // camera one leaves the loop and is reported by the test framework.
            ADD_FAILURE() << "nothing was thrown";
        } catch (const CthrowDeviceCamera& ex) {
            EXPECT_EQ(c.id, ex.getError());
            EXPECT_EQ(c.params, ex.getParameter());
            // The exception carries the name the fake driver was built with.
            EXPECT_EQ("fakeCamera", ex.getName());
        }
    }
    // The port's type and name answer without asking whether the port is connected.
    EXPECT_EQ(CimgDefs::IMG_GRAY, driver.getImageType(0));
    EXPECT_EQ("", driver.getCameraName(0));
    EXPECT_EQ(CimgDefs::IMG_RGB, driver.getImageType(1));
    EXPECT_EQ("M1", driver.getCameraName(1));
    // A connected port returns the record from the camera list, so the width is the 64 given
    // above.
    EXPECT_EQ(64, driver.getPortInfo(1).Width);
    EXPECT_EQ(CdeviceDefs::DEV_CAMERA, driver.dvClassType());

    TcamGrabInfo grab;
    grab.setting1 = 5;
    grab.list = { 1, 2 };
    // The grab settings are stored per port; grabInfo() is indexed by port number, so entry 1 must
    // hold both the scalar and the list just set.
    driver.setGrabParameter(1, grab);
    EXPECT_EQ(5, driver.grabInfo()[1].setting1);
    EXPECT_EQ((std::vector<std::int64_t> { 1, 2 }), driver.grabInfo()[1].list);
}

TEST(CdeviceCamera, ExceptionTablesMatchTheirTexts)
{
    struct Tcase
    {
        // The flag picks the exception class, so ids restart at 0 for projector errors while the
        // camera ids in this table run from 24.
        bool projector;
        int id;
        std::vector<std::string> params;
        const char* text;
    };
    // Parameters fill the placeholders of a text in the order they are streamed: id 34 with "1"
    // and "2" yields "(1,2)", and id 15 takes four values as two pairs.
    const Tcase cases[] = {
        { false, 24, {}, "Funktion ist nicht implementiert." },
        { false, 25, {}, "Bildeinzugskarte ist nicht initialisiert." },
        { false, 26, {},
            "Fehler bei der Initialisierung. Bildeinzugskarte ist schon initialisiert!" },
        { false, 27, {}, "Fehler bei der Initialisierung. Bildeinzugskarte meldet sich nicht" },
        { false, 28, {},
            "Die Hardware-ID konnte nicht geändert werden. Bildeinzugskarte ist initialisiert!" },
        { false, 29, { "3" }, "Am Port 3 ist keine Kamera angeschlossen." },
        { false, 30, { "M1", "2" },
            "Die Kamera mit dem Namen (M1) kann an Port 2 nicht angeschlossen werden." },
        { false, 31, {}, "Ungültiger Kameraport wurde übergeben." },
        { false, 32, {}, "Ungültiger Trigger-Modus wurde angewählt." },
        { false, 33, {}, "Zeitüberschreitung bei der Bildaufnahme." },
        { false, 34, { "1", "2" }, "Zeitüberschreitung bei der Bildaufnahme. (1,2)" },
        { false, 35, {}, "Fehler beim permanenten Einzug von Bilddaten." },
        { false, 36, {},
            "Ungültige Parameter für den permanenten Einzug von Bilddaten wurden gesetzt." },
        { false, 37, {},
            "Ungültiger Port für den permanenten Einzug von Bilddaten wurden übergeben." },
        { true, 0, { "f" }, "The function 'f' is not supported by this projector!" },
        { true, 1, { "Line" }, "Objects of type 'Line' are not supported by this projector!" },
        { true, 2, {}, "Color is not supported." },
        { true, 3, { "x" }, "Name x is not a valid object name." },
        { true, 4, {}, "Codepage not found in execution list!" },
        { true, 5, { "Line" }, "Can't replace a codepage with object of type 'Line'!" },
        { true, 6, { "12" }, "Codepage-Level 12 is out range." },
        { true, 7, { "7.5" }, "Codepage-Shift 7.5 is out range." },
        { true, 8, { "12", "10" }, "Codepage-Level 12 is out range 0 <= level <= 10." },
        { true, 9, { "7", "6" }, "Codepage-Shift 7 is out range 0 <= shift <= 6." },
        { true, 10, {}, "Can't insert Codepage. Execution list can contain only 1 codepage." },
        { true, 11, {}, "This projektor doesn't provide memory pages!" },
        { true, 12, {}, "No space for a new memory page available!" },
        { true, 13, { "9", "7" }, "Invalid memory page index 9 (range: 0-7)." },
        { true, 14, {}, "Memory page container is empty." },
        { true, 15, { "1", "2", "3", "4" },
            "Image dimension (1,2) have to be equal projection size (3,4) exactly!" },
    };
    for (const Tcase& c : cases) {
        SCOPED_TRACE(c.id);
        // Both exception classes are held through the base pointer, so parameters are streamed and
        // the text is rendered through the base interface, as handlers would do.
        std::unique_ptr<CthrowBase> ex;
        if (c.projector)
            ex.reset(new CthrowProj(c.id, std::string()));
        else
            ex.reset(new CthrowDeviceCamera(c.id, std::string()));
        for (const std::string& p : c.params)
            *ex << p;
        // The text must match the table character for character, punctuation included.
        EXPECT_EQ(c.text, ex->getErrStr(false));
    }
    // Ids of the base class still reach the base table through a camera exception.
    EXPECT_EQ(CthrowBase(CthrowBase::ERR_API_CALL, std::string()).getErrStr(false),
        CthrowDeviceCamera(CthrowBase::ERR_API_CALL, std::string()).getErrStr(false));
}
