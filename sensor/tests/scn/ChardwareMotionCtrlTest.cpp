/*
 * Tests the motion controller node over a fake driver. The tests cover connecting ports into
 * linear or rotary axis nodes, the refusals that yield null, and serial-number checks during
 * initialisation. They also check how axis and controller operations become driver calls, reading
 * positions from a second controller, and teardown order. Tcontroller pairs a TfakeMotionDriver
 * with the TmotionCtrlNode that takes it over. Every check runs against the driver's call log,
 * which takeCalls drains so each step sees only its own calls. Driver flags such as failConnect,
 * failDeinitialize, failSetAcc and failDisconnect turn on the failing paths.
 */
#include "scn/ChardwareMotionCtrl.h"

#include "CbaseVecN.h"
#include "CpropItem.h"
#include "Cvector.h"
#include "scn/ChardwareMotionAxis.h"
#include "scn/CscanThrow.h"
#include "testLogRecorder.h"
#include "testMotionDriver.h"
#include "testObserver.h"

#include <algorithm>
#include <functional>

#include <gtest/gtest.h>

using namespace scan;

namespace {

// MotionType 0 gives a linear axis node, 1 a rotary one, and 2 is refused, as the tests below
// show. The limits here are not what getLimits reports once the fake's axis state has been set.
TaxisCfg axisCfg(const std::string& name, int type)
{
    TaxisCfg cfg;
    cfg.AxisName = name;
    cfg.MotionType = type;
    cfg.Precision = 0.01;
    cfg.Resolution = 0.001;
    cfg.LimitMin = -5.0;
    cfg.LimitMax = 250.0;
    return cfg;
}

/// A controller node over a fake driver with four axes: "X" (linear), "C" (rotary), "Bad"
/// (motion type 2) and "Y" (linear) are configured.
struct Tcontroller
{
    // driver is declared before node, so it exists when the node is built over it. The count of
    // four becomes the node's port count.
    Tcontroller()
        : driver(new TfakeMotionDriver(4))
        , node(*driver)
    {
        // Port numbers and configured names are separate. connectPort pairs a port with one of
        // these names, and port 2 is paired with "Bad".
        driver->setConfiguredAxes(
            { axisCfg("X", 0), axisCfg("C", 1), axisCfg("Bad", 2), axisCfg("Y", 0) });
    }
    // Casts the child to an axis node, so it is meant only for connections that should succeed.
    ChardwareMotionAxis& connect(std::uint16_t port, const std::string& name)
    {
        Chardware* child = node.connectPort(port, name);
        EXPECT_NE(nullptr, child);
        return *static_cast<ChardwareMotionAxis*>(child);
    }
    // Swaps the log out, so the driver's log is empty afterwards and the next step's calls stand
    // alone.
    std::vector<std::string> takeCalls()
    {
        std::vector<std::string> calls;
        calls.swap(driver->calls);
        return calls;
    }

    // Tcontroller never deletes the driver. The destructor tests see it destroyed only after the
    // node has disconnected its axes.
    TfakeMotionDriver* driver; // owned by the node
    TmotionCtrlNode node;
};

// Gives the event codes the observer received, in order of arrival.
std::vector<int> codes(const TtestObserver& observer)
{
    std::vector<int> result;
    for (const auto& call : observer.calls)
        result.push_back(call.code);
    return result;
}

} // namespace

TEST(ChardwareMotionCtrl, ConnectPortMakesLinearAndRotaryNodes)
{
    Tcontroller ctrl;
    TtestObserver observer;
    observer.ooConnect(ctrl.node, true);
    // The port count equals the driver's axis count of four, so valid ports are 0 to 3.
    EXPECT_EQ(4, ctrl.node.numberPort());
    EXPECT_STREQ("AxisController", ctrl.node.tkName());

    Chardware* x = ctrl.node.connectPort(0, "X");
    ASSERT_NE(nullptr, x);
    EXPECT_EQ(ChardwareDefs::NT_LINEAR_AXIS, x->clType());
    EXPECT_STREQ("LinearAxis", x->tkName());
    // A single connect notifies the observer twice, EV_CHILD first and EV_CONNECTED second.
    EXPECT_EQ((std::vector<int> { ChardwareDefs::EV_CHILD, ChardwareDefs::EV_CONNECTED }),
        codes(observer));
    Chardware* c = ctrl.node.connectPort(1, "C");
    ASSERT_NE(nullptr, c);
    EXPECT_EQ(ChardwareDefs::NT_ROTATION_AXIS, c->clType());
    EXPECT_STREQ("RotationAxis", c->tkName());
    EXPECT_EQ("C", c->dvName());
    EXPECT_EQ(2, ctrl.node.hardwareChildSize());
    EXPECT_EQ(x, ctrl.node.getPortObject(0));
    EXPECT_EQ(c, ctrl.node.getPortObject(1));
    // Each axis node keeps its controller and its port number, here port 1.
    EXPECT_EQ(&ctrl.node, &static_cast<ChardwareMotionAxis*>(c)->getMotionController());
    EXPECT_EQ(1u, static_cast<ChardwareMotionAxis*>(c)->getPort());
}

TEST(ChardwareMotionCtrl, ConnectPortRefusalsGiveNull)
{
    Tcontroller ctrl;
    ctrl.connect(0, "X");
    TtestObserver observer;
    observer.ooConnect(ctrl.node, true);

    struct Tcase
    {
        const char* what;
        std::uint16_t port;
        std::string name;
        std::function<void()> prepare;
    };
    // Cases run in order against one controller. failConnect set in the third case stays on until
    // the fourth case's prepare clears it. Port 4 is refused because it equals the axis count.
    const Tcase cases[] = {
        { "port equal to the axis count", 4, "Y", [] {} },
        { "second connect of a port", 0, "X", [] {} },
        { "throwing connectAxis", 3, "Y", [&] { ctrl.driver->failConnect = true; } },
        { "unknown axis name", 3, "Z", [&] { ctrl.driver->failConnect = false; } },
        { "motion type 2", 2, "Bad", [] {} },
    };
    for (const Tcase& c : cases) {
        SCOPED_TRACE(c.what);
        // Sets up any driver flags this case needs before the refused call.
        c.prepare();
        EXPECT_EQ(nullptr, ctrl.node.connectPort(c.port, c.name));
        // A refusal notifies no observer and adds no child.
        EXPECT_TRUE(observer.calls.empty());
        EXPECT_EQ(1, ctrl.node.hardwareChildSize());
    }
    // The type-2 axis stays connected at the driver, without a node.
    EXPECT_TRUE(ctrl.driver->isAxisConnected(2));
    EXPECT_EQ(nullptr, ctrl.node.getPortObject(2));
    EXPECT_EQ(nullptr, ctrl.node.getPortObject(3)); // not connected
    EXPECT_EQ(nullptr, ctrl.node.getPortObject(4)); // outside
    const Chardware& constNode = ctrl.node;
    EXPECT_NE(nullptr, constNode.getPortObject(0));
    // disconnectPort leaves both the driver connection and the port's node in place.
    ctrl.node.disconnectPort(0); // does nothing
    EXPECT_TRUE(ctrl.driver->isAxisConnected(0));
    EXPECT_NE(nullptr, ctrl.node.getPortObject(0));
}

TEST(ChardwareMotionCtrl, InitialisationChecksSerialNumbers)
{
    struct Tcase
    {
        const char* what;
        std::string configured;
        std::string reported;
        bool unplugged; // the driver no longer has the axis connected
        bool failDeinitialize;
        std::vector<std::string> calls;
    };
    // With an empty configured number or an unplugged axis, no serial query is made and
    // initialisation succeeds. On a mismatch the serial is queried, the driver deinitialised and
    // ERR_HW_SERIALNUMBER thrown, even when deinitialisation itself fails.
    const Tcase cases[] = {
        { "empty configured number", "", "HW-9", false, false, { "dvInitialize" } },
        { "matching numbers", "SN-1", "SN-1", false, false,
            { "dvInitialize", "getSerialNumber 0" } },
        { "axis not connected", "SN-1", "SN-2", true, false, { "dvInitialize" } },
        { "mismatch", "SN-1", "SN-2", false, false,
            { "dvInitialize", "getSerialNumber 0", "dvDeinitialize" } },
        { "mismatch, failing deinitialisation", "SN-1", "", false, true,
            { "dvInitialize", "getSerialNumber 0", "dvDeinitialize" } },
    };
    for (const Tcase& c : cases) {
        SCOPED_TRACE(c.what);
        Tcontroller ctrl;
        ChardwareMotionAxis& x = ctrl.connect(0, "X");
        // Sets the serial number through the property string, in the form SerialNumber=[value].
        x.prSet("SerialNumber=[" + c.configured + "]", false);
        EXPECT_EQ(c.configured, x.getSerialNumber());
        ctrl.driver->hardwareSerials[0] = c.reported;
        ctrl.driver->failDeinitialize = c.failDeinitialize;
        // Disconnecting at the driver takes the axis out of the serial check.
        if (c.unplugged)
            ctrl.driver->disconnectAxis(0);
        // Discards the connect calls, so only the calls made by dvInitialize are compared.
        ctrl.takeCalls();
        // Only the mismatch cases expect three calls, and only they must throw.
        const bool fails = c.calls.size() == 3;
        try {
            ctrl.node.dvInitialize();
            EXPECT_FALSE(fails);
        } catch (const CscanThrow& ex) {
            EXPECT_TRUE(fails);
            EXPECT_EQ(CscanThrow::ERR_HW_SERIALNUMBER, ex.getError());
            // The error parameters are the configured number, the port as text, and the reported
            // number, which may be empty.
            EXPECT_EQ(
                (std::vector<std::string> { c.configured, "0", c.reported }), ex.getParameter());
        }
        EXPECT_EQ(c.calls, ctrl.takeCalls());
        // A successful case leaves the driver initialised, and a mismatch leaves it uninitialised.
        EXPECT_EQ(!fails, ctrl.driver->dvInitialized());
    }
}

// A mismatch on port 1, while port 0 has no configured number, queries only port 1 and names that
// port in the message.
TEST(ChardwareMotionCtrl, MismatchDeinitialisesAndNamesNumbers)
{
    Tcontroller ctrl;
    ctrl.connect(0, "X");
    ChardwareMotionAxis& c = ctrl.connect(1, "C");
    c.prSet("SerialNumber=[SN-7]", false);
    ctrl.driver->hardwareSerials[1] = "SN-8";
    ctrl.takeCalls();
    try {
        ctrl.node.dvInitialize();
        ADD_FAILURE() << "nothing was thrown";
    } catch (const CscanThrow& ex) {
        EXPECT_EQ(CscanThrow::ERR_HW_SERIALNUMBER, ex.getError());
        EXPECT_EQ((std::vector<std::string> { "SN-7", "1", "SN-8" }), ex.getParameter());
        // The message text embeds both serial numbers and the port number.
        EXPECT_EQ("Fehler bei der Initialisierung. Das Objekt mit der Seriennummer 'SN-7' ist "
                  "nicht am Port 1 angeschlossen. Gültige ist die Seriennummer 'SN-8'.",
            ex.getErrStr(false));
    }
    EXPECT_EQ((std::vector<std::string> { "dvInitialize", "getSerialNumber 1", "dvDeinitialize" }),
        ctrl.takeCalls());
    EXPECT_FALSE(ctrl.driver->dvInitialized());
}

TEST(ChardwareMotionCtrl, AxisPropertySetHoldsOnlyTheSerialNumber)
{
    Tcontroller ctrl;
    ChardwareMotionAxis& x = ctrl.connect(0, "X");
    // An axis node exposes one property, SerialNumber, which starts empty.
    ASSERT_EQ(1u, x.prGetList().size());
    EXPECT_EQ("SerialNumber", x.prGetList().front()->getName());
    EXPECT_EQ("", x.getSerialNumber());
    EXPECT_EQ("Hardware", x.name());
}

TEST(ChardwareMotionCtrl, AxisOperationsReachTheDriver)
{
    Tcontroller ctrl;
    ctrl.connect(0, "X");
    ChardwareMotionAxis& y = ctrl.connect(3, "Y");
    // Sets port 3's limits to (-1.5, 99.0) and its reference flag to true. The read cases below
    // expect these values, not the configured limits.
    ctrl.driver->setAxisState(3, -1.5, 99.0, true);
    ctrl.takeCalls();

    struct Tcase
    {
        const char* what;
        std::function<void()> call;
        std::vector<std::string> calls;
    };
    // Filled by dvGetPos with one position per driver axis, which is four.
    CbaseVecN<double> positions;
    // Each case gives the exact driver log expected. For example, moveAbsolute(12.5) logs port 3,
    // mode 0, the value and the default flag 1, and moveRelative logs mode 1. setAcc writes two
    // driver calls. The read-only cases, such as limits and names, log nothing.
    const Tcase cases[] = {
        { "moveAbsolute", [&] { y.moveAbsolute(12.5); }, { "move 3 0 12.5 0 flag 1" } },
        { "moveAbsolute flag", [&] { y.moveAbsolute(-2, false); }, { "move 3 0 -2 0 flag 0" } },
        { "moveRelative", [&] { y.moveRelative(0.25); }, { "move 3 1 0.25 0 flag 1" } },
        { "setVel", [&] { y.setVel(40); }, { "setVel 3 40" } },
        { "getVel", [&] { EXPECT_EQ(40, y.getVel()); }, { "getVel 3" } },
        { "setAcc", [&] { y.setAcc(3); }, { "setAcc 3 0 3", "setAcc 3 1 3" } },
        { "getAcc", [&] { EXPECT_EQ(3, y.getAcc()); }, { "getAcc 3" } },
        { "motorOn", [&] { y.motorOn(); }, { "motorOn 3" } },
        { "isMotorOn", [&] { EXPECT_TRUE(y.isMotorOn()); }, { "isMotorOn 3" } },
        { "motorOff", [&] { y.motorOff(); }, { "motorOff 3" } },
        { "setHomePosition", [&] { y.setHomePosition(7.5); }, { "setHomePosition 3 7.5" } },
        { "moveHomePosition", [&] { y.moveHomePosition(true); }, { "moveHomePosition 3 1" } },
        { "stopMotion", [&] { y.stopMotion(); }, { "stopMotion 3" } },
        { "isMotion", [&] { EXPECT_FALSE(y.isMotion()); }, { "isMotion 3" } },
        { "isInPosition", [&] { EXPECT_TRUE(y.isInPosition()); }, { "isInPosition 3" } },
        { "isError", [&] { EXPECT_FALSE(y.isError()); }, { "isError 3" } },
        { "getErrorStr", [&] { EXPECT_EQ("kein Fehler", y.getErrorStr()); }, { "getErrorStr 3" } },
        { "getSerialNumberHardware", [&] { y.getSerialNumberHardware(); },
            { "getSerialNumber 3" } },
        { "getPosition", [&] { EXPECT_EQ(-1.75, y.getPosition()); }, { "getPosition 3" } },
        { "moveToReference", [&] { y.moveToReference(); }, { "moveToReference 3" } },
        { "limits", [&] { EXPECT_EQ(Cvector2<double>(-1.5, 99.0), y.getLimits()); }, {} },
        { "precision", [&] { EXPECT_EQ(0.01, y.getPrecision()); }, {} },
        { "resolution", [&] { EXPECT_EQ(0.001, y.getResolution()); }, {} },
        { "reference flag", [&] { EXPECT_TRUE(y.hasReferencePos()); }, {} },
        { "names",
            [&] {
                EXPECT_EQ("Y", y.getAxisName());
                EXPECT_EQ("linear", y.getTypeName());
                EXPECT_EQ("mm", y.getUnitName());
            },
            {} },
        { "controller motors",
            [&] {
                ctrl.node.dvMotorON();
                ctrl.node.dvMotorOFF();
            },
            { "motorOnAll", "motorOffAll" } },
        { "controller motion",
            [&] {
                ctrl.node.startMotion();
                ctrl.node.stopMotion();
                ctrl.node.clearError();
            },
            { "startMotion", "stopMotionAll", "clearError" } },
        { "controller positions",
            [&] {
                ctrl.node.dvGetPos(positions);
                EXPECT_EQ(4u, positions.size());
            },
            { "getPositions" } },
        { "sendCommand", [&] { EXPECT_EQ("OK MO", ctrl.node.sendCommand("MO")); },
            { "sendCommand MO" } },
    };
    // Cases share the driver state and run in order, so getVel sees the 40 set before it and
    // getAcc sees the 3.
    for (const Tcase& c : cases) {
        SCOPED_TRACE(c.what);
        c.call();
        EXPECT_EQ(c.calls, ctrl.takeCalls());
    }
}

TEST(ChardwareMotionCtrl, RecordReadsCheckTheAxisFirst)
{
    Tcontroller ctrl;
    ChardwareMotionAxis& x = ctrl.connect(0, "X");
    // The node still holds the axis, but the driver no longer reports it connected.
    ctrl.driver->disconnectAxis(0); // the driver lost the axis behind the node's back
    const std::function<void()> reads[] = { [&] { x.getLimits(); }, [&] { x.getPrecision(); },
        [&] { x.getResolution(); }, [&] { x.hasReferencePos(); }, [&] { x.getAxisName(); } };
    // Each of these reads checks the driver's connection first and throws CthrowMovement
    // ERR_ctrlPORT when the axis is gone.
    for (const auto& read : reads) {
        try {
            read();
            ADD_FAILURE() << "nothing was thrown";
        } catch (const CthrowMovement& ex) {
            EXPECT_EQ(CthrowMovement::ERR_ctrlPORT, ex.getError());
        }
    }
}

TEST(ChardwareMotionCtrl, FailingSetAccLogsOneWarning)
{
    Tcontroller ctrl;
    ChardwareMotionAxis& x = ctrl.connect(0, "X");
    ctrl.driver->failSetAcc = true;
    ctrl.takeCalls();
    TlogRecorder recorder;
    // A failing setAcc does not throw. It stops after the first of its two driver calls and logs a
    // warning instead.
    EXPECT_NO_THROW(x.setAcc(2.0));
    EXPECT_EQ((std::vector<std::string> { "setAcc 0 0 2" }), ctrl.takeCalls());
    ASSERT_EQ(1u, recorder.entries.size());
    EXPECT_EQ(ClogDefs::LT_WARNING, recorder.entries[0].type);
    // The warning is logged at level 300, and its text names the value and the port.
    EXPECT_EQ(300, recorder.entries[0].level);
    EXPECT_NE(
        std::string::npos, recorder.entries[0].text.find("Fehler, ungültiger Wert 2, Port: 0"))
        << recorder.entries[0].text;
}

TEST(ChardwareMotionCtrl, MeasuringDeviceReadsAndResetsTheOtherController)
{
    Tcontroller ctrl;
    Tcontroller measuring;
    ChardwareMotionAxis& x = ctrl.connect(0, "X");
    measuring.connect(1, "C");
    measuring.driver->positions[1] = 33.0;
    ctrl.driver->positions[0] = 1.0;
    // From here on the axis reads its position from port 1 of the other controller, not from its
    // own driver.
    x.setMeasuringDevice(measuring.node, 1);
    ctrl.takeCalls();
    measuring.takeCalls();

    // Returns 33 from the measuring driver, while the axis's own driver sees no call.
    EXPECT_EQ(33.0, x.getPosition());
    EXPECT_TRUE(ctrl.takeCalls().empty());
    EXPECT_EQ((std::vector<std::string> { "getPosition 1" }), measuring.takeCalls());

    // Referencing runs on the axis's own port and then resets the measuring position, which the
    // fake sets to 0.
    x.moveToReference();
    EXPECT_EQ((std::vector<std::string> { "moveToReference 0" }), ctrl.takeCalls());
    EXPECT_EQ((std::vector<std::string> { "resetPosition 1" }), measuring.takeCalls());
    EXPECT_EQ(0.0, measuring.driver->positions[1]);
}

TEST(ChardwareMotionCtrl, DestructorDisconnectsAxesThenDeletesTheDriver)
{
    std::vector<std::string> journal;
    {
        Tcontroller ctrl;
        ctrl.connect(0, "X");
        ctrl.connect(1, "C");
        ctrl.node.connectPort(2, "Bad"); // connected at the driver, no node
        // The journal is attached after connecting, so it records only teardown.
        ctrl.driver->journal = &journal;
    }
    // Node axes are disconnected in port order before the driver is destroyed. Port 2, connected
    // at the driver without a node, gets no disconnect.
    EXPECT_EQ((std::vector<std::string> { "disconnectAxis 0", "disconnectAxis 1", "destroyed" }),
        journal);
}

// A driver failing to disconnect an axis must not terminate the program from a destructor.
TEST(ChardwareMotionCtrl, FailingDisconnectIsLoggedByTheAxisDestructor)
{
    // Captures log entries made while the controller below is torn down.
    TlogRecorder recorder;
    std::vector<std::string> journal;
    {
        Tcontroller ctrl;
        ctrl.connect(0, "X");
        ctrl.driver->failDisconnect = true;
        ctrl.driver->journal = &journal;
    }
    // The failing disconnect is still attempted, the driver is still destroyed, and exactly one
    // warning is logged.
    EXPECT_EQ((std::vector<std::string> { "disconnectAxis 0", "destroyed" }), journal);
    ASSERT_EQ(1u, recorder.entries.size());
    EXPECT_EQ(ClogDefs::LT_WARNING, recorder.entries[0].type);
}
