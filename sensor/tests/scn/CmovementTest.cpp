// The two movement kinds: the automatic chain of the system's own axes and the foreign hand.
#include "scn/Cmovement.h"

#include "CmovementThrow.h"
#include "cal/CcalMotionLin.h"
#include "cal/CcalMotionRot.h"
#include "scn/ChardwareMotionAxis.h"
#include "scn/CmovementForeignHand.h"
#include "scn/CmovementSelfAutomatic.h"
#include "scn/CscanThrow.h"
#include "testMatrix4.h"
#include "testMotionDriver.h"

#include <cmath>
#include <functional>
#include <iterator>
#include <random>

#include <gtest/gtest.h>

using namespace scan;

namespace {

using testMatrix4::expectNear;
using testMatrix4::rows;
using testMatrix4::Tmatrix;

// A tool-base matrix that is not the identity: a turn about x and a shift.
Tmatrix toolBase()
{
    // rows takes sixteen values row by row, so the rotation block is a turn of 0.4 rad about x and
    // the last column holds the shift (3, -7, 11).
    const double c = std::cos(0.4), s = std::sin(0.4);
    return rows({ 1, 0, 0, 3, 0, c, -s, -7, 0, s, c, 11, 0, 0, 0, 1 });
}

TaxisCfg axisCfg(const std::string& name, int type)
{
    TaxisCfg cfg;
    cfg.AxisName = name;
    cfg.MotionType = type;
    return cfg;
}

// A controller node over the fake driver with a linear axis "X" at port 0 and a rotary axis
// "C" at port 1.
struct Tcontroller
{
    Tcontroller()
        : driver(new TfakeMotionDriver(2))
        , node(*driver)
    {
        driver->setConfiguredAxes({ axisCfg("X", 0), axisCfg("C", 1) });
        // The results are cast to the axis type; tests assert them non-null before use.
        x = static_cast<ChardwareMotionAxis*>(node.connectPort(0, "X"));
        c = static_cast<ChardwareMotionAxis*>(node.connectPort(1, "C"));
    }

    TfakeMotionDriver* driver; // owned by the node
    // Must stay declared after driver: members are built in declaration order and the node's
    // constructor receives *driver.
    TmotionCtrlNode node;
    ChardwareMotionAxis* x;
    ChardwareMotionAxis* c;
};

} // namespace

TEST(CmovementSelfAutomatic, WithoutAxesGivesTheToolBaseMatrix)
{
    CmovementSelfAutomatic m("chain");
    EXPECT_STREQ(m.clName(), "MovementSelfAutomatic");
    EXPECT_EQ(m.clType(), Cmovement::MV_SELF_AUTOMATIC);
    // The numeric value of the type code is pinned as well, so renumbering the enumeration would
    // show here.
    EXPECT_EQ(m.clType(), 3);
    EXPECT_EQ(m.getID(), "chain");
    EXPECT_STREQ(m.prGetName().c_str(), "Parameter");
    EXPECT_TRUE(m.isValid());
    // With no axes the chain already counts as valid and initialized, and the tool-base matrix
    // starts as the identity.
    EXPECT_TRUE(m.isInitialized());
    EXPECT_FALSE(m.hasKinematics());
    EXPECT_EQ(m.size(), 0u);
    EXPECT_EQ(m.getToolBaseMatrix(), Tmatrix());

    m.setToolBaseMatrix(toolBase());
    // With zero axes an empty position vector is the matching size, and the result is the
    // tool-base matrix alone.
    EXPECT_EQ(m.getMatrixBaseTool(CbaseVecN<double>()), toolBase());
    try {
        // One position for zero axes throws the size error, whose message names both counts, 1 and
        // 0.
        m.getMatrixBaseTool(CbaseVecN<double>(1, 5.0));
        FAIL() << "no exception";
    } catch (const CmovementThrow& e) {
        EXPECT_EQ(e.getError(), CmovementThrow::ERR_POSITION_SIZE);
        EXPECT_EQ(e.getErrStr(false),
            "Anzahl der übergebenen Positionen (1) stimmt nicht mit der Anzahl der Achsen (0) "
            "überein.");
    }
}

TEST(CmovementSelfAutomatic, OneAxisGivesTheInverseJointTimesToolBase)
{
    // Each case inserts one axis with the default calibration and expects its inverse joint
    // transform on the left of the tool base: the linear axis at 5 shifts by -5 along z, the
    // rotary axis at 90 turns by -90 degrees about z, and position 0 leaves the identity.
    const struct
    {
        const char* name;
        bool linear;
        double position;
        Tmatrix factor;
    } cases[] = {
        { "linear at 5", true, 5, rows({ 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, -5, 0, 0, 0, 1 }) },
        { "rotary at 90", false, 90, rows({ 0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1 }) },
        { "linear at 0", true, 0, Tmatrix() },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CmovementSelfAutomatic m("one");
        if (c.linear)
            m.insertLinearAxis();
        else
            m.insertRotationAxis();
        EXPECT_STREQ(m.getCalibration(0).clName(), c.linear ? "CcalMotionLin" : "CcalMotionRot");
        // Inserting an axis binds no hardware.
        EXPECT_EQ(m.getHardware(0), nullptr);
        m.setToolBaseMatrix(toolBase());
        expectNear(
            m.getMatrixBaseTool(CbaseVecN<double>(1, c.position)), c.factor * toolBase(), 1e-15);
    }
}

TEST(CmovementSelfAutomatic, ChainsTheInverseJointsInChainOrder)
{
    // A fixed seed keeps the twenty random calibrations the same on every run.
    std::mt19937 rng(9);
    std::uniform_real_distribution<double> u(-1, 1);
    for (int k = 0; k < 20; ++k) {
        SCOPED_TRACE(k);
        CmovementSelfAutomatic m("two");
        m.insertLinearAxis();
        m.insertRotationAxis();
        CcalMotionLin lin;
        CcalMotionRot rot;
        for (CcalMotion* joint :
            { static_cast<CcalMotion*>(&lin), static_cast<CcalMotion*>(&rot) }) {
            joint->setAlpha(2 * u(rng));
            joint->setA(50 * u(rng));
            joint->setD(50 * u(rng));
            joint->setTheta(2 * u(rng));
        }
        m.setCalibration(0, lin);
        m.setCalibration(1, rot);
        // setCalibration stores its own copy, so the stored model has a different address while
        // its values match.
        EXPECT_NE(&m.getCalibration(0), &lin);
        EXPECT_EQ(m.getCalibration(1).alpha(), rot.alpha());
        m.setToolBaseMatrix(toolBase());
        const CbaseVecN<double> p { 100 * u(rng), 180 * u(rng) };
        // The inverse joints multiply in chain order, axis 0 leftmost, and the tool base comes
        // last.
        const Tmatrix expected = lin.getMatrixInv(p[0]) * rot.getMatrixInv(p[1]) * toolBase();
        expectNear(m.getMatrixBaseTool(p), expected, 1e-12);
        // The other order is a different transform.
        const Tmatrix swapped = rot.getMatrixInv(p[1]) * lin.getMatrixInv(p[0]) * toolBase();
        // The summed absolute difference over all sixteen entries shows that swapping the factors
        // changes the result, so the check above really tests the order.
        double difference = 0;
        for (unsigned i = 0; i < 16; ++i)
            difference += std::fabs(swapped.data()[i] - expected.data()[i]);
        EXPECT_GT(difference, 1e-6);

        // Both too few and too many positions for the two axes throw.
        EXPECT_THROW(m.getMatrixBaseTool(CbaseVecN<double> { 1 }), CmovementThrow);
        EXPECT_THROW(m.getMatrixBaseTool(CbaseVecN<double> { 1, 2, 3 }), CmovementThrow);
    }
}

TEST(CmovementSelfAutomatic, ReadsTheAxisPositionsInChainOrder)
{
    Tcontroller ctrl;
    ASSERT_NE(ctrl.x, nullptr);
    ASSERT_NE(ctrl.c, nullptr);
    // Port 0 is "X" and port 1 is "C", but the chain is built rotary first, so axis 0 reads C
    // (-30) and axis 1 reads X (12.5).
    ctrl.driver->positions[0] = 12.5;
    ctrl.driver->positions[1] = -30;
    CmovementSelfAutomatic m("read");
    m.insertRotationAxis();
    m.insertLinearAxis();
    m.setHardware(0, *ctrl.c);
    m.setHardware(1, *ctrl.x);
    EXPECT_EQ(m.getHardware(0), ctrl.c);
    EXPECT_EQ(static_cast<const CmovementSelfAutomatic&>(m).getHardware(1), ctrl.x);

    CbaseVecN<double> positions { 7, 7, 7 };
    // getPosition resizes the three-element vector to the two axes, fills it in chain order and
    // returns the same vector.
    EXPECT_EQ(&m.getPosition(positions), &positions);
    EXPECT_EQ(positions, (CbaseVecN<double> { -30, 12.5 }));
    // With default calibrations and an identity tool base the result is exactly the product of the
    // inverse joints in chain order.
    EXPECT_EQ(m.getMatrixBaseTool(positions),
        m.getCalibration(0).getMatrixInv(-30) * m.getCalibration(1).getMatrixInv(12.5));

    // Initialization follows the controller node: false before dvInitialize, true after it.
    EXPECT_FALSE(m.isInitialized());
    ctrl.node.dvInitialize();
    EXPECT_TRUE(m.isInitialized());
}

TEST(CmovementSelfAutomatic, AnAxisWithoutHardwareIsRefused)
{
    Tcontroller ctrl;
    ctrl.node.dvInitialize();
    // Axis 1 gets no hardware, so reading stops there: only axis 0 (position 4) is filled before
    // the size error reports 1 position against 3 axes.
    ctrl.driver->positions[0] = 4;
    CmovementSelfAutomatic m("gap");
    m.insertLinearAxis();
    m.insertLinearAxis();
    m.insertRotationAxis();
    m.setHardware(0, *ctrl.x);
    m.setHardware(2, *ctrl.c);
    EXPECT_FALSE(m.isInitialized());
    CbaseVecN<double> positions;
    try {
        m.getPosition(positions);
        FAIL() << "no exception";
    } catch (const CmovementThrow& e) {
        EXPECT_EQ(e.getError(), CmovementThrow::ERR_POSITION_SIZE);
        EXPECT_EQ(e.getErrStr(false),
            "Anzahl der übergebenen Positionen (1) stimmt nicht mit der Anzahl der Achsen (3) "
            "überein.");
    }
    EXPECT_EQ(positions, (CbaseVecN<double> { 4 }));
}

TEST(CmovementSelfAutomatic, RefusesAxisIndicesBeyondTheChain)
{
    CmovementSelfAutomatic m("index");
    m.insertLinearAxis();
    m.insertLinearAxis();
    Tcontroller ctrl;
    const CcalMotionRot rot;
    const auto& cm = m;
    // Each call uses an index at or past the two axes, through both the const and non-const
    // overloads, and must throw the container index error whose message mentions the axis
    // container.
    const std::function<void()> calls[] = {
        [&] { m.setHardware(2, *ctrl.x); },
        [&] { m.getHardware(2); },
        [&] { cm.getHardware(5); },
        [&] { m.setCalibration(2, rot); },
        [&] { m.getCalibration(2); },
        [&] { cm.getCalibration(100); },
    };
    for (std::size_t i = 0; i < std::size(calls); ++i) {
        SCOPED_TRACE(i);
        try {
            calls[i]();
            FAIL() << "no exception";
        } catch (const CscanThrow& e) {
            EXPECT_EQ(e.getError(), CscanThrow::ERR_CNT_INDEX);
            EXPECT_NE(e.getErrStr(false).find("Container axis"), std::string::npos)
                << e.getErrStr(false);
        }
    }
    // clearAxes leaves both axes in place, so the following setCalibration on index 1 is still in
    // range.
    m.clearAxes();
    EXPECT_EQ(m.size(), 2u);
    // A rotary model may replace a linear one.
    m.setCalibration(1, rot);
    EXPECT_STREQ(m.getCalibration(1).clName(), "CcalMotionRot");
}

TEST(CmovementForeignHand, InvertsThePoseOfItsSixValues)
{
    const double c = std::cos(0.4), s = std::sin(0.4);
    // The six values are x, y, z and three angles in degrees; the result is the inverse pose times
    // the tool-base matrix, with a and c turning about z and b about x. Fewer than six values give
    // the identity regardless of the tool-base matrix, and values past the sixth are ignored.
    const struct
    {
        const char* name;
        CbaseVecN<double> p;
        Tmatrix toolBase;
        Tmatrix expected;
    } cases[] = {
        { "translation", { 10, 20, 30, 0, 0, 0 }, Tmatrix(),
            rows({ 1, 0, 0, -10, 0, 1, 0, -20, 0, 0, 1, -30, 0, 0, 0, 1 }) },
        { "a = 90", { 0, 0, 0, 90, 0, 0 }, Tmatrix(),
            rows({ 0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1 }) },
        { "c = 90", { 0, 0, 0, 0, 0, 90 }, Tmatrix(),
            rows({ 0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1 }) },
        { "b = 90", { 0, 0, 0, 0, 90, 0 }, Tmatrix(),
            rows({ 1, 0, 0, 0, 0, 0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1 }) },
        { "five values", { 10, 20, 30, 90, 0 }, toolBase(), Tmatrix() },
        { "none", {}, toolBase(), Tmatrix() },
        { "seventh value ignored", { 10, 20, 30, 0, 0, 0, 99 }, toolBase(),
            rows({ 1, 0, 0, -10, 0, 1, 0, -20, 0, 0, 1, -30, 0, 0, 0, 1 }) * toolBase() },
        { "with tool base", { 0, 0, 0, 90, 0, 0 },
            rows({ 1, 0, 0, 3, 0, c, -s, -7, 0, s, c, 11, 0, 0, 0, 1 }),
            rows({ 0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1 }) * toolBase() },
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.name);
        CmovementForeignHand m("hand");
        m.setToolBaseMatrix(t.toolBase);
        expectNear(m.getMatrixBaseTool(t.p), t.expected, 1e-12);
    }

    // A general pose: the result undoes Rot_z(a)·Rot_x(b)·Rot_z(c) plus the translation.
    const double a = 0.3, b = -1.1, cc = 2.0, deg = 180 / std::acos(-1.0);
    auto rz = [](double t) {
        return rows({ std::cos(t), -std::sin(t), 0, 0, std::sin(t), std::cos(t), 0, 0, 0, 0, 1, 0,
            0, 0, 0, 1 });
    };
    const Tmatrix rx = rows({ 1, 0, 0, 0, 0, std::cos(b), -std::sin(b), 0, 0, std::sin(b),
        std::cos(b), 0, 0, 0, 0, 1 });
    // With the default identity tool base, multiplying the pose by the result must give the
    // identity if the result is its exact inverse.
    Tmatrix pose = rz(a) * rx * rz(cc);
    pose(0, 3) = 5;
    pose(1, 3) = -6;
    pose(2, 3) = 7;
    CmovementForeignHand m("pose");
    expectNear(
        pose * m.getMatrixBaseTool(CbaseVecN<double> { 5, -6, 7, a * deg, b * deg, cc * deg }),
        Tmatrix(), 1e-12);
}

TEST(CmovementForeignHand, ReadsThePoseFromItsController)
{
    CmovementForeignHand m("hand");
    EXPECT_STREQ(m.clName(), "MovementForeignHand");
    EXPECT_EQ(m.clType(), Cmovement::MV_FOREIGN_HAND);
    // Without a controller the hand still reports six values but is neither valid nor initialized,
    // and getPosition empties the vector.
    EXPECT_EQ(m.size(), 6u);
    EXPECT_FALSE(m.hasKinematics());
    EXPECT_FALSE(m.isValid());
    EXPECT_FALSE(m.isInitialized());
    CbaseVecN<double> positions { 1, 2 };
    m.getPosition(positions);
    EXPECT_TRUE(positions.empty());

    Tcontroller ctrl;
    ctrl.driver->positions[0] = 3.5;
    ctrl.driver->positions[1] = -1;
    // Setting the controller makes the hand valid, but initialized only after dvInitialize; the
    // positions then come from one getPositions call on the driver, as many as its two ports.
    m.setHardware(&ctrl.node);
    EXPECT_EQ(m.getHardware(), &ctrl.node);
    EXPECT_TRUE(m.isValid());
    EXPECT_FALSE(m.isInitialized());
    ctrl.node.dvInitialize();
    EXPECT_TRUE(m.isInitialized());
    m.getPosition(positions);
    EXPECT_EQ(positions, (CbaseVecN<double> { 3.5, -1 }));
    EXPECT_EQ(ctrl.driver->calls.back(), "getPositions");
}
