/*
 * Tests the projector and laser nodes. Every projector command on the node throws CscanThrow
 * ERR_PRJ_INITD carrying the node's name until the wrapped projector is initialised, and then
 * passes through as exactly one recorded call. Colour queries and device parameters work without
 * initialisation. A laser node can wrap either the built-in laser or any class-2 device.
 * Destroying either kind of node leaves the device alive, and for the projector leaves it
 * initialised.
 */
#include "scn/ChardwareProjector.h"

#include "CbaseLaser.h"
#include "Cimage.h"
#include "Cproperty_io.h"
#include "scn/ChardwareLaser.h"
#include "scn/CscanThrow.h"
#include "testProjector.h"

#include <functional>

#include <gtest/gtest.h>

using namespace scan;

namespace {

/// A laser node made public for tests.
class TlaserNode : public ChardwareLaser
{
public:
    // Wraps the built-in laser, so laser() returns that laser.
    explicit TlaserNode(CbaseLaser& laser)
        : ChardwareLaser(laser)
    {
    }
    // Wraps any device, so laser() stays null, as the laser test expects.
    explicit TlaserNode(Capi_Device& device)
        : ChardwareLaser(device)
    {
    }
};

/// A class-2 device that is not the built-in laser.
class TpluginLaser : public Capi_Device
{
public:
    TpluginLaser()
        : Capi_Device("pluginLaser")
    {
    }
    // The static counter lets the test show that destroying a node leaves this device alive.
    ~TpluginLaser() override { ++destroyed; }
    enDevClass dvClassType() const override { return DEV_LASER; }
    const char* dvClassName() const override { return "TpluginLaser"; }
    const char* dvName() const override { return "PluginLaser"; }
    // on follows dvInitialize and dvDeinitialize, so the test can see calls forwarded through the
    // node.
    bool dvInitialized() const override { return on; }
    void dvInitialize() override { on = true; }
    void dvDeinitialize() override { on = false; }
    bool on = false;
    static int destroyed;
};
// The count is shared by the whole program, and only the laser test reads it.
int TpluginLaser::destroyed = 0;

// One projector command: a label, the call made on a const node, and the single call the fake
// should record.
struct Tcommand
{
    const char* what;
    std::function<void(const ChardwareProjector&)> call;
    std::string recorded;
};

} // namespace

TEST(ChardwareProjector, EveryCommandChecksTheInitialisation)
{
    TfakeProjector projector(5, 6);
    TprojectorNode node(projector);
    // The refusal exception carries this name.
    node.prSetName("Beamer links", false);
    EXPECT_STREQ("Projector", node.tkName());
    EXPECT_EQ(ChardwareDefs::NT_PROJECTOR, node.clType());

    const Cimage image(CimgDefs::IMG_GRAY, 8, 6, true);
    // A non-const alias, needed because prjBackground and pmpSetSequence are called through the
    // node rather than the const reference.
    TprojectorNode& n = node;
    // Order matters: pmpSetSequence(4) runs before pmpGetSequence, and the two image calls run
    // before pmpSize expects 2. prjBackground records the same call as prjClear.
    const std::vector<Tcommand> commands = {
        { "prjClear", [](const ChardwareProjector& p) { p.prjClear(); }, "prjClear" },
        { "prjBackground", [&](const ChardwareProjector&) { n.prjBackground(); }, "prjClear" },
        { "prjClearInv", [](const ChardwareProjector& p) { p.prjClearInv(); }, "prjClearInv" },
        { "prj_pcpHasCodePage",
            [](const ChardwareProjector& p) { EXPECT_TRUE(p.prj_pcpHasCodePage()); },
            "prj_pcpHasCodePage" },
        { "prj_pcpMaxLevel",
            [](const ChardwareProjector& p) { EXPECT_EQ(10, p.prj_pcpMaxLevel()); },
            "prj_pcpMaxLevel" },
        { "prj_pcpSetLevel", [](const ChardwareProjector& p) { p.prj_pcpSetLevel(7, true); },
            "prj_pcpSetLevel 7 1" },
        { "prj_pcpSetShift", [](const ChardwareProjector& p) { p.prj_pcpSetShift(1.25, false); },
            "prj_pcpSetShift 1.25 0" },
        { "pmpSetSequence", [&](const ChardwareProjector&) { n.pmpSetSequence(4); },
            "pmpSetSequence 4" },
        { "pmpGetSequence", [](const ChardwareProjector& p) { EXPECT_EQ(4, p.pmpGetSequence()); },
            "pmpGetSequence" },
        { "pmpGetSequenceSize",
            [](const ChardwareProjector& p) { EXPECT_EQ(1, p.pmpGetSequenceSize()); },
            "pmpGetSequenceSize" },
        { "pmpEmpty", [](const ChardwareProjector& p) { EXPECT_TRUE(p.pmpEmpty()); }, "pmpEmpty" },
        { "pmpImageAdd", [&](const ChardwareProjector& p) { p.pmpImageAdd(image); },
            "pmpImageAdd 8 6" },
        { "pmpImageInsert", [&](const ChardwareProjector& p) { p.pmpImageInsert(0, image); },
            "pmpImageInsert 0 8 6" },
        { "pmpSize", [](const ChardwareProjector& p) { EXPECT_EQ(2, p.pmpSize()); }, "pmpSize" },
        { "pmpClear", [](const ChardwareProjector& p) { p.pmpClear(); }, "pmpClear" },
        { "pmpCapacity", [](const ChardwareProjector& p) { EXPECT_EQ(5, p.pmpCapacity()); },
            "pmpCapacity" },
        { "pmpExLstAdd", [](const ChardwareProjector& p) { p.pmpExLstAdd(); }, "pmpExLstAdd" },
        { "pmpExLstInsert", [](const ChardwareProjector& p) { p.pmpExLstInsert(3); },
            "pmpExLstInsert 3" },
        { "pmpExecReset", [](const ChardwareProjector& p) { p.pmpExecReset(); }, "pmpExecReset" },
        { "pmpExecNext", [](const ChardwareProjector& p) { EXPECT_TRUE(p.pmpExecNext()); },
            "pmpExecNext" },
        { "pmpExecGoto", [](const ChardwareProjector& p) { EXPECT_FALSE(p.pmpExecGoto(9)); },
            "pmpExecGoto 9" },
        { "pmpPrstSave", [](const ChardwareProjector& p) { p.pmpPrstSave("set A"); },
            "pmpPrstSave [set A]" },
        { "pmpPrstRestore", [](const ChardwareProjector& p) { EXPECT_TRUE(p.pmpPrstRestore("")); },
            "pmpPrstRestore []" },
        { "pmpPrstClear", [](const ChardwareProjector& p) { p.pmpPrstClear("x"); },
            "pmpPrstClear [x]" },
    };

    // Not initialised: each refuses with the node's name and reaches nothing further.
    for (const Tcommand& c : commands) {
        SCOPED_TRACE(c.what);
        try {
            c.call(node);
            ADD_FAILURE() << "nothing was thrown";
        } catch (const CscanThrow& ex) {
            EXPECT_EQ(CscanThrow::ERR_PRJ_INITD, ex.getError());
            EXPECT_EQ("Beamer links", ex.getName());
            EXPECT_TRUE(ex.getParameter().empty());
            // The exact German message text.
            EXPECT_EQ("Das Projektionssystem  ist nicht initialisiert.", ex.getErrStr(false));
        } catch (...) {
            ADD_FAILURE() << "another exception";
        }
        // A refused command must reach the projector not at all.
        EXPECT_TRUE(projector.calls.empty()) << projector.calls.front();
        projector.calls.clear();
    }

    // Initialising the fake directly is enough for the node's check to pass.
    projector.dvInitialize();
    projector.calls.clear();
    for (const Tcommand& c : commands) {
        SCOPED_TRACE(c.what);
        c.call(node);
        // Once initialised, each command produces exactly its one recorded call.
        EXPECT_EQ(std::vector<std::string> { c.recorded }, projector.calls);
        projector.calls.clear();
    }
    // With restoreAnswer false the node passes the false result through. execNextCount stays 1
    // because only the initialised loop reached pmpExecNext.
    projector.restoreAnswer = false;
    EXPECT_FALSE(node.pmpPrstRestore("B"));
    EXPECT_EQ(1, projector.execNextCount);
}

TEST(ChardwareProjector, ColourQueriesAndParametersNeedNoInitialisation)
{
    struct Tcase
    {
        int flags;
        bool colour, gray, bw;
    };
    // Each row gives the colour, gray and black-and-white answers expected for that flags value,
    // checked on an uninitialised projector.
    for (const Tcase& c : { Tcase { 6, true, true, false }, Tcase { 1, false, false, true },
             Tcase { 0, false, false, false }, Tcase { 7, true, true, true } }) {
        SCOPED_TRACE(c.flags);
        TfakeProjector projector(4, c.flags);
        TprojectorNode node(projector);
        EXPECT_EQ(c.colour, node.prjIsColor());
        EXPECT_EQ(c.gray, node.prjIsGray());
        EXPECT_EQ(c.bw, node.prjIsBW());
    }

    TfakeProjector projector;
    TprojectorNode node(projector);
    // The property string is applied to the fake and sets its brightness.
    EXPECT_TRUE(node.setDeviceParameter("fakeProjector Brightness=80"));
    EXPECT_EQ(80, projector.brightness);
    try {
        // An out-of-range value throws Cproperty::Cthrow, and the brightness keeps its earlier 80.
        node.setDeviceParameter("fakeProjector Brightness=800");
        ADD_FAILURE() << "nothing was thrown";
    } catch (const Cproperty::Cthrow&) {
    }
    EXPECT_EQ(80, projector.brightness);
}

TEST(ChardwareLaser, KindOverTheBuiltInLaserAndOverAPluginLaser)
{
    CbaseLaser laser;
    TpluginLaser plugin;
    {
        TlaserNode builtIn(laser);
        TlaserNode other(plugin);
        for (const ChardwareLaser* node :
            { &static_cast<ChardwareLaser&>(builtIn), &static_cast<ChardwareLaser&>(other) }) {
            EXPECT_STREQ("Laser", node->tkName());
            EXPECT_EQ(ChardwareDefs::NT_LASER, node->clType());
            // The laser node kind's numeric value is fixed at 6.
            EXPECT_EQ(6, node->clType());
        }
        EXPECT_EQ(&laser, builtIn.laser());
        EXPECT_EQ(nullptr, other.laser());
        // The inherited device operations and dvName reach the plugin device.
        other.dvInitialize(); // the inherited device operations reach the device
        EXPECT_TRUE(plugin.on);
        EXPECT_EQ("PluginLaser", other.dvName());
    }
    // Destroying the nodes left both devices alive.
    EXPECT_EQ(0, TpluginLaser::destroyed);
    // The built-in laser can still be used after its node is gone.
    EXPECT_STREQ("Laser", laser.dvName());

    std::vector<std::string> journal;
    {
        TfakeProjector projector;
        projector.journal = &journal;
        // Initialise before wrapping, so the check afterwards shows that destroying the node does
        // not deinitialise the projector.
        projector.dvInitialize();
        {
            TprojectorNode node(projector);
        }
        EXPECT_TRUE(journal.empty());
        EXPECT_TRUE(projector.dvInitialized());
    }
    // The only journal entry is the projector's own destruction at the end of its scope.
    EXPECT_EQ(std::vector<std::string> { "destroyed" }, journal);
}
