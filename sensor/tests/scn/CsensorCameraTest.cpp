/*
 * Unit tests for the camera sensor. They cover its error table texts, identity and counts, the
 * measurement status machine, the full measuring sequence, image sizing and acquisition, data
 * inserted from outside, the sensor-to-object transforms and the hand-over of 3D blocks to scan
 * data. Most tests build a Tsetup, which connects two fake cameras to a device node and puts both
 * into one sensor. They then drive the sensor through mePreparation, meAcquisition, meCalculate2D,
 * meCalculate3D, meTransform and mePush3dData. Snaps are counted from the fake driver's call log,
 * and expected matrices are built independently with rigidInverse, product and mounting and
 * compared entry by entry.
 */
#include "scn/CsensorCamera.h"

#include "CalgDataVecVectors.h"
#include "Cimage.h"
#include "CthrowMath.h"
#include "cal/CcalCameraCap.h"
#include "cal/CcalMotionLin.h"
#include "cal/CcalMotionRot.h"
#include "scn/ChardwareCamera.h"
#include "scn/ChardwareMotionAxis.h"
#include "scn/CmovementForeignHand.h"
#include "scn/CmovementManager.h"
#include "scn/CmovementSelfAutomatic.h"
#include "scn/CscanData.h"
#include "scn/CscanThrow.h"
#include "scn/CsensorThrow.h"
#include "testCameraDriver.h"
#include "testMotionDriver.h"
#include "testObserver.h"
#include "testSensorHelpers.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

#include <gtest/gtest.h>

using namespace scan;
using testSensor::errorOf;

namespace {

/// A camera sensor whose status the tests can read.
class TcameraSensor : public CsensorCamera
{
public:
    // Passes the fixed id "sensor-1"; the using-declaration below makes status() public so tests
    // can compare the raw status number.
    TcameraSensor()
        : CsensorCamera("sensor-1")
    {
    }
    using CsensorSingle::status;
};

/// A camera device over the fake driver with cameras "M1" (gray 8 x 6) and "C2" (RGB 4 x 3),
/// and a camera sensor holding both.
struct Tsetup
{
    // Fields are initialised in declaration order, so driver exists before node is built on it.
    Tsetup()
        : driver(new TfakeCameraDriver(2))
        , node(*driver)
    {
        // The list is set first, and connectPort is then called with the same names, so port 0
        // gets M1 and port 1 gets C2.
        driver->setCameraList({ testSensor::cameraInfo("M1", 8, 6, CimgDefs::IMG_GRAY),
            testSensor::cameraInfo("C2", 4, 3, CimgDefs::IMG_RGB) });
        m1 = static_cast<ChardwareCamera*>(node.connectPort(0, "M1"));
        c2 = static_cast<ChardwareCamera*>(node.connectPort(1, "C2"));
        // Insertion order fixes the camera indices: M1 is camera 0 and C2 is camera 1, which the
        // image-size and index tests rely on.
        sensor.getCameraContainer().insert(*m1);
        sensor.getCameraContainer().insert(*c2);
        // Clearing the log drops the calls made while connecting, so snaps() counts only calls
        // made by the test itself.
        driver->calls.clear();
    }
    std::size_t snaps() const
    {
        // A logged call counts only when its text starts with "snapImg"; rfind at position 0
        // checks just that prefix, so snapImg further inside a call's text is not counted.
        return std::count_if(driver->calls.begin(), driver->calls.end(),
            [](const std::string& c) { return c.rfind("snapImg", 0) == 0; });
    }

    TfakeCameraDriver* driver; // owned by the node
    TcameraDeviceNode node;
    ChardwareCamera* m1 = nullptr;
    ChardwareCamera* c2 = nullptr;
    // Declared last, so it is destroyed first, before the node whose camera hardware it holds.
    TcameraSensor sensor;
};

// Builds one 3D line per value, each holding the single point (x, 2x, 3); for example lines3d({1,
// -4}) gives (1, 2, 3) and (-4, -8, 3).
CsensorSingle::Tlines3d lines3d(std::initializer_list<double> xs)
{
    CsensorSingle::Tlines3d lines;
    for (double x : xs) {
        lines.push_back(CbaseVecN<Cvector3<double>> { Cvector3<double>(x, 2 * x, 3) });
    }
    return lines;
}

using Tmatrix = CsensorSingle::Tmatrix;

/// The inverse of a rigid transform [R t; 0 1]: [R' -R't; 0 1].
Tmatrix rigidInverse(const Tmatrix& m)
{
    // Only rows 0 to 2 are written; row 3 keeps the value a default Tmatrix has, which mounting()
    // also relies on for the entries it leaves unset.
    Tmatrix r;
    for (unsigned i = 0; i < 3; ++i) {
        for (unsigned j = 0; j < 3; ++j)
            r(i, j) = m(j, i);
        // Translation entry i is minus column i of R dotted with t; for mounting() this gives r(0,
        // 3) = -(1 * -5) = 5 and r(1, 3) = -(-1 * 10) = 10.
        r(i, 3) = -(m(0, i) * m(0, 3) + m(1, i) * m(1, 3) + m(2, i) * m(2, 3));
    }
    return r;
}

Tmatrix product(const Tmatrix& a, const Tmatrix& b)
{
    Tmatrix r;
    for (unsigned i = 0; i < 4; ++i)
        for (unsigned j = 0; j < 4; ++j) {
            double s = 0;
            for (unsigned k = 0; k < 4; ++k)
                s += a(i, k) * b(k, j);
            r(i, j) = s;
        }
    return r;
}

void expectNear(const Tmatrix& expected, const Tmatrix& actual)
{
    // Compares all 16 entries with a tolerance of 1e-9 and reports the row and column of each
    // mismatch.
    for (unsigned i = 0; i < 4; ++i)
        for (unsigned j = 0; j < 4; ++j)
            EXPECT_NEAR(expected(i, j), actual(i, j), 1e-9) << i << "," << j;
}

Tmatrix mounting()
{
    // A 90 degree rotation about z, (x, y, z) to (-y, x, z), followed by the shift (10, -5, 2);
    // for example (1, 2, 3) maps to (8, -4, 5).
    Tmatrix m;
    m(0, 0) = 0;
    m(0, 1) = -1;
    m(1, 0) = 1;
    m(1, 1) = 0;
    m(0, 3) = 10;
    m(1, 3) = -5;
    m(2, 3) = 2;
    return m;
}

} // namespace

TEST(CsensorThrow, TableTexts)
{
    // Each of the error ids 24 to 30 must map to its table key; id 30 is also checked for its full
    // message text.
    const struct
    {
        int id;
        const char* name;
    } cases[] = {
        { 24, "CsensorThrow::ERR_PREPARE_DATA" },
        { 25, "CsensorThrow::ERR_STATUS_ACQUISITION" },
        { 26, "CsensorThrow::ERR_STATUS_CALCULATE2D" },
        { 27, "CsensorThrow::ERR_STATUS_CALCULATE3D" },
        { 28, "CsensorThrow::ERR_STATUS_TRANSFORM" },
        { 29, "CsensorThrow::ERR_STATUS_PUSH3DDATA" },
        { 30, "CsensorThrow::ERR_CALIBRATION" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        // The exception object is built only to reach id2tab; the lookup uses the id passed to
        // id2tab.
        CsensorThrow ex(c.id, std::c_empty);
        EXPECT_STREQ(c.name, ex.id2tab(c.id).key);
    }
    EXPECT_EQ(std::string("Die Kalibrierung für den Sensor ist ungülig."),
        CsensorThrow(30, std::c_empty).id2tab(30).text);
}

TEST(CsensorCamera, IdentityAndCounts)
{
    // A factory-made sensor with no cameras: positions come back as NaN, setImageData refuses the
    // image and meGetStatus is 0.
    std::unique_ptr<Csensor3d> created(CsensorCamera::objectCreate("abc", 7));
    EXPECT_EQ("abc", created->getID());
    EXPECT_STREQ("SensorCamera", created->tkName());
    EXPECT_EQ(CsensorDefs::ST_CAMERA, created->clType());
    EXPECT_EQ("Sensor", created->name());
    EXPECT_EQ(1u, created->ssNumber());
    EXPECT_TRUE(std::isnan(created->getCameraPos(0, 0).x));
    EXPECT_TRUE(std::isnan(created->getLightSourcePos(0, 0).x));
    Cimage image;
    EXPECT_FALSE(created->setImageData(image, 0, 0, 0));
    EXPECT_EQ(0, created->meGetStatus());
    // A sensor without cameras is not valid, so neither initialised nor calibrated.
    EXPECT_FALSE(created->isValid());
    EXPECT_FALSE(created->isInitialized());
    EXPECT_FALSE(created->isCalibrated());

    Tsetup s;
    // With a single sub-sensor, the count for index 0 equals the total and index 1 yields 0.
    EXPECT_EQ(2u, s.sensor.cmNumber());
    EXPECT_EQ(2u, s.sensor.cmNumber(0));
    EXPECT_EQ(0u, s.sensor.cmNumber(1));
    s.sensor.getLightSourceContainer().insert();
    EXPECT_EQ(1u, s.sensor.lsNumber(0));
    EXPECT_EQ(0u, s.sensor.lsNumber(1));
    EXPECT_TRUE(s.sensor.isValid());
    // The expectation follows the two cameras' own state, so it holds whether or not the fake
    // driver initialises them.
    EXPECT_EQ(s.m1->dvInitialized() && s.c2->dvInitialized(), s.sensor.isInitialized());
    EXPECT_FALSE(s.sensor.isCalibrated());
    // One extra entry without hardware is enough to make isInitialized false.
    s.sensor.getCameraContainer().insert();
    EXPECT_FALSE(s.sensor.isInitialized());
}

TEST(CsensorCamera, DestructorNotifiesObservers)
{
    TtestObserver observer;
    {
        TcameraSensor sensor;
        // The sensor goes out of scope at the closing brace; the last notification the observer
        // gets must carry code 0.
        observer.ooConnect(sensor, true);
    }
    ASSERT_FALSE(observer.calls.empty());
    EXPECT_EQ(0, observer.calls.back().code);
}

// Every step out of order throws its error and leaves the status as it was.
TEST(CsensorCamera, StatusMachine)
{
    Tsetup s;
    CscanData data;
    CsensorSingle::Tlines2d lines2d;
    alg::CalgDataContainer container;
    CbaseVecN<CbaseVecN<Cimage>> images(2);
    // Eight entry points whose use depends on the status; each one runs in every status where the
    // table says it must fail.
    const std::vector<std::pair<std::string, std::function<void()>>> steps = {
        { "meAcquisition", [&] { s.sensor.meAcquisition(); } },
        { "meCalculate2D", [&] { s.sensor.meCalculate2D(); } },
        { "meCalculate3D", [&] { s.sensor.meCalculate3D(); } },
        { "meTransform", [&] { s.sensor.meTransform(); } },
        { "mePush3dData", [&] { s.sensor.mePush3dData(data, 0); } },
        { "setImageData", [&] { s.sensor.setImageData(images); } },
        { "insert2dData", [&] { s.sensor.insert2dData(0, lines2d); } },
        { "insertAlgData", [&] { s.sensor.insertAlgData(0, container); } },
    };
    // Expected error of each step (same order) in each status; 0: allowed.
    const struct
    {
        // Rows are handled in order, so row 0 must stay first: status 0 holds only while nothing
        // has been prepared. According to the table, mePreparation gives 5, acquisition leads 5 to
        // 1, meCalculate2D leads 1 to 2 and insert2dData leads 5 to 2. Then 2 goes to 3, 3 goes to
        // 4, and the push returns 4 to 5.
        int status;
        // One entry per step, in the order of steps, so a change to steps needs a matching column
        // here.
        int errors[8];
    } table[] = {
        { 0, { 24, 24, 27, 28, 29, 25, 24, 24 } },
        { 5, { 0, 26, 27, 28, 29, 0, 0, 0 } },
        { 1, { 25, 0, 27, 28, 29, 25, 25, 25 } },
        { 2, { 25, 26, 0, 28, 29, 25, 25, 25 } },
        { 3, { 25, 26, 27, 0, 29, 25, 25, 25 } },
        { 4, { 25, 26, 27, 28, 0, 25, 25, 25 } },
    };
    // reach[row] drives the sensor into table[row].status and runs again before every failing
    // step, starting from whatever status the sensor was left in. So mePreparation must restart
    // the sequence from each of these statuses, and the ASSERT below checks that it does.
    const std::function<void()> reach[] = {
        [] {},
        [&] { s.sensor.mePreparation(); },
        [&] { s.sensor.mePreparation(), s.sensor.meAcquisition(); },
        [&] { s.sensor.mePreparation(), s.sensor.insert2dData(0, lines2d); },
        [&] {
            s.sensor.mePreparation(), s.sensor.insert2dData(0, lines2d), s.sensor.meCalculate3D();
        },
        [&] {
            s.sensor.mePreparation(), s.sensor.insert2dData(0, lines2d), s.sensor.meCalculate3D();
            s.sensor.meTransform();
        },
    };
    for (std::size_t row = 0; row < std::size(table); ++row) {
        for (std::size_t k = 0; k < steps.size(); ++k) {
            // Allowed steps are skipped, because running them would move the status and spoil the
            // check that a refusal changes nothing.
            if (table[row].errors[k] == 0)
                continue;
            SCOPED_TRACE(steps[k].first + " in status " + std::to_string(table[row].status));
            reach[row]();
            ASSERT_EQ(table[row].status, s.sensor.status());
            // A refused step must not snap a camera, change the status or set meGetStatus; the
            // lines below compare against the values from before the call.
            const std::size_t snapsBefore = s.snaps();
            EXPECT_EQ(table[row].errors[k], errorOf<CsensorThrow>(steps[k].second));
            EXPECT_EQ(table[row].status, s.sensor.status());
            EXPECT_EQ(snapsBefore, s.snaps());
            EXPECT_EQ(0, s.sensor.meGetStatus());
        }
    }
}

TEST(CsensorCamera, FullSequenceAndSecondMeasurement)
{
    Tsetup s;
    CscanData data;
    // Preparation runs once, and the second round starts from the status 5 left by mePush3dData,
    // so a finished measurement can be repeated without preparing again.
    s.sensor.mePreparation();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        s.sensor.meAcquisition();
        EXPECT_EQ(1, s.sensor.status());
        s.sensor.meCalculate2D();
        s.sensor.meCalculate3D();
        EXPECT_EQ(27, errorOf<CsensorThrow>([&] { s.sensor.meCalculate3D(); }));
        s.sensor.meTransform();
        s.sensor.mePush3dData(data, 0);
        EXPECT_EQ(5, s.sensor.status());
        EXPECT_EQ(0, s.sensor.meGetStatus());
    }
    // Two cameras, each snapped once per round for two rounds, gives 4.
    EXPECT_EQ(4u, s.snaps());
}

TEST(CsensorCamera, PreparationSizesOneImagePerCamera)
{
    Tsetup s;
    // A third entry without hardware; preparation still gives it an image list.
    s.sensor.getCameraContainer().insert();
    s.sensor.mePreparation();
    const CbaseVecN<CbaseVecN<Cimage>> images = s.sensor.getImageData();
    // One list per entry, each holding one image typed and sized like its camera (M1 gray 8 x 6,
    // C2 RGB 4 x 3), while the entry without hardware gets an image of width 0.
    ASSERT_EQ(3u, images.size());
    const struct
    {
        CimgDefs::enType type;
        int width, height;
    } expected[] = { { CimgDefs::IMG_GRAY, 8, 6 }, { CimgDefs::IMG_RGB, 4, 3 } };
    for (std::size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(1u, images[i].size());
        EXPECT_EQ(expected[i].type, images[i][0].type());
        EXPECT_EQ(expected[i].width, images[i][0].width());
        EXPECT_EQ(expected[i].height, images[i][0].height());
    }
    ASSERT_EQ(1u, images[2].size());
    EXPECT_EQ(0, images[2][0].width());
    EXPECT_EQ(5, s.sensor.status());
    // Requires the algorithm data of index 2 to be empty; index 2 is accepted here because three
    // entries exist, unlike DataFromOutside, where two cameras make it throw 27.
    EXPECT_EQ(3u, s.sensor.getAlgData(2).size() + 3u);
}

// A camera entry without hardware is refused before any camera is snapped.
TEST(CsensorCamera, AcquisitionRefusesEntryWithoutHardware)
{
    Tsetup s;
    s.sensor.getCameraContainer().insert();
    s.sensor.mePreparation();
    // The hardware check comes before any snap, so the log shows no snapImg and the status stays
    // 5.
    EXPECT_EQ(24, errorOf<CsensorThrow>([&] { s.sensor.meAcquisition(); }));
    EXPECT_EQ(0u, s.snaps());
    EXPECT_EQ(5, s.sensor.status());
}

TEST(CsensorCamera, AcquisitionSnapsAndReadsPositions)
{
    Tsetup s;
    s.sensor.mePreparation();
    CmovementForeignHand sensorMove("s");
    // With a sensor movement set, meAcquisition also reads its position into the sensor.
    s.sensor.setSensorMovement(&sensorMove);
    s.sensor.meAcquisition();
    EXPECT_EQ(2u, s.snaps());
    const CbaseVecN<CbaseVecN<Cimage>> after = s.sensor.getImageData();
    ASSERT_EQ(2u, after.size());
    // The synthetic line leaves pixels that the zero-filled prepared image does not have.
    for (std::size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const Cimage& image = after[i][0];
        EXPECT_TRUE(
            std::any_of(image.begin(), image.end(), [](unsigned char b) { return b != 0; }));
    }
    CbaseVecN<double> expected;
    // The expected value is read from the movement itself, so the test does not depend on what
    // CmovementForeignHand reports.
    sensorMove.getPosition(expected);
    EXPECT_EQ(expected, s.sensor.getSensorPosition());
}

TEST(CsensorCamera, DataFromOutside)
{
    Tsetup s;
    s.sensor.mePreparation();
    CbaseVecN<CbaseVecN<Cimage>> tooFew(1);
    // One image list for two cameras is refused with 34, and the status is kept.
    EXPECT_EQ(34, errorOf<CscanThrow>([&] { s.sensor.setImageData(tooFew); }));
    EXPECT_EQ(5, s.sensor.status());

    CsensorSingle::Tlines2d lines(1);
    try {
        // Index 2 is past the two cameras; the error carries the index and the container name as
        // its parameters.
        s.sensor.insert2dData(2, lines);
        ADD_FAILURE() << "no exception";
    } catch (const CscanThrow& ex) {
        EXPECT_EQ(CscanThrow::ERR_CNT_INDEX, ex.getError());
        EXPECT_EQ((std::vector<std::string> { "2", "'Camera'" }), ex.getParameter());
    }
    EXPECT_EQ(27, errorOf<CscanThrow>([&] { s.sensor.getAlgData(2); }));

    s.sensor.insert2dData(0, lines);
    // Inserting 2D data right after preparation moves the status from 5 to 2 without an
    // acquisition.
    EXPECT_EQ(2, s.sensor.status());
    s.sensor.mePreparation();
    s.sensor.insert2dData(0, lines);
    // After a new preparation and one insert, camera 0 holds one entry, not two.
    EXPECT_EQ(1u, s.sensor.getAlgData(0).size());

    alg::CalgDataContainer container;
    s.sensor.mePreparation();
    s.sensor.insertAlgData(1, container);
    s.sensor.mePreparation();
    s.sensor.insertAlgData(1, container);
    // Two insertAlgData calls on camera 1, each after its own preparation, leave two entries.
    EXPECT_EQ(2u, s.sensor.getAlgData(1).size());

    CsensorSingle::Tlines3d given = lines3d({ 1, 2, 3 });
    const CsensorSingle::Tlines3d copy = given;
    CbaseVecN<CsensorDefs::Tinfo> info { { 0, 0, 0, 0 } };
    s.sensor.set3dData(given, info);
    EXPECT_TRUE(given.empty());
    EXPECT_TRUE(info.empty());
    ASSERT_EQ(copy.size(), s.sensor.get3dData().size());
    EXPECT_EQ(copy[2][0][0], s.sensor.get3dData()[2][0][0]);
    EXPECT_EQ(1u, s.sensor.getDataInfo().size());
}

TEST(CsensorCamera, TransformWithoutMovementsUsesTheSensorMatrix)
{
    Tsetup s;
    s.sensor.setSensorMatrix(mounting());
    expectNear(mounting(), s.sensor.getMatrixSO());
    CsensorSingle::Tlines3d lines = lines3d({ 1, -4 });
    CbaseVecN<CsensorDefs::Tinfo> info;
    // The lines are set before preparation and an empty 2D insert, yet both come out of
    // meTransform, so neither step drops them here.
    s.sensor.set3dData(lines, info);
    CsensorSingle::Tlines2d none;
    s.sensor.mePreparation();
    s.sensor.insert2dData(0, none);
    s.sensor.meCalculate3D();
    s.sensor.meTransform();
    const CsensorSingle::Tlines3d& out = s.sensor.get3dData();
    ASSERT_EQ(2u, out.size());
    const double xs[] = { 1, -4 };
    for (std::size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        // (x, 2x, 3) rotated by 90 degrees about z, then shifted by (10, -5, 2).
        EXPECT_NEAR(-2 * xs[i] + 10, out[i][0][0], 1e-12);
        EXPECT_NEAR(xs[i] - 5, out[i][0][1], 1e-12);
        EXPECT_NEAR(5, out[i][0][2], 1e-12);
    }
}

TEST(CsensorCamera, MatrixSensorToObjectWithMovements)
{
    Tsetup s;
    CmovementForeignHand sensorMove("s");
    CmovementManager manager;
    Cmovement* object = manager.createObject("MovementForeignHand", "o");
    ASSERT_NE(nullptr, object);
    ASSERT_TRUE(manager.setMovementObject(object));
    Tmatrix objectTool;
    objectTool(0, 3) = 1.5;
    objectTool(2, 3) = -3;
    // The object-tool offset (1.5, 0, -3) makes the object side differ from the bare base-tool
    // matrix.
    manager.setObjectToolMatrix(objectTool);
    s.sensor.setSensorMatrix(mounting());
    s.sensor.setSensorMovement(&sensorMove);
    s.sensor.setMovementManager(manager);
    EXPECT_TRUE(s.sensor.hasSensorMovement());
    EXPECT_TRUE(s.sensor.hasObjectMovement());

    const CbaseVecN<double> sensorPos { 1, 2, 3, 10, 20, 30 };
    const CbaseVecN<double> objectPos { -4, 0, 7, 5, -15, 45 };
    // Sensor to world: the inverse of the sensor movement's base-tool matrix times the mounting
    // matrix.
    const Tmatrix sw = product(rigidInverse(sensorMove.getMatrixBaseTool(sensorPos)), mounting());
    // World to object: the object-tool matrix times the object movement's base-tool matrix; sensor
    // to object is then wo * sw.
    const Tmatrix wo = product(objectTool, object->getMatrixBaseTool(objectPos));
    expectNear(sw, s.sensor.getMatrixSW(sensorPos));
    expectNear(wo, s.sensor.getMatrixWO(objectPos));
    expectNear(product(wo, sw), s.sensor.getMatrixSO(objectPos, sensorPos));
    // Once the positions are stored, the argument-free getMatrixSO uses them and must give the
    // same product.
    s.sensor.setSensorPosition(sensorPos);
    s.sensor.setObjectPosition(objectPos);
    expectNear(product(wo, sw), s.sensor.getMatrixSO());
}

TEST(CsensorCamera, SingularBaseToolPassesTheSolverError)
{
    Tsetup s;
    CmovementForeignHand sensorMove("s");
    Tmatrix zero;
    // Every diagonal entry is set to 0, giving a singular tool-base matrix; getMatrixSW must let
    // the resulting error out as a CthrowBase.
    for (unsigned i = 0; i < 4; ++i)
        zero(i, i) = 0;
    sensorMove.setToolBaseMatrix(zero);
    s.sensor.setSensorMovement(&sensorMove);
    EXPECT_THROW(s.sensor.getMatrixSW(CbaseVecN<double> { 0, 0, 0, 0, 0, 0 }), CthrowBase);
}

TEST(CsensorCamera, PushWithoutRecordsHandsNothingOver)
{
    Tsetup s;
    CscanData data;
    data.createOperation("op", 1);
    data.createObject(0, 0);
    CsensorSingle::Tlines3d lines = lines3d({ 1, 2 });
    CbaseVecN<CsensorDefs::Tinfo> info;
    s.sensor.set3dData(lines, info);
    s.sensor.mePreparation();
    s.sensor.meAcquisition();
    s.sensor.meCalculate2D();
    s.sensor.meCalculate3D();
    s.sensor.meTransform();
    s.sensor.mePush3dData(data, 0);
    EXPECT_EQ(5, s.sensor.status());
    // With no info record the push still ends in status 5, yet no measurement is counted and no
    // scan data is stored.
    EXPECT_EQ(0u, data.getMeNumber(0, 0, 0));
    EXPECT_TRUE(data.scnVecData().empty());
}

TEST(CsensorCamera, PushHandsOverBlocksAndStopsAtABadRecord)
{
    const struct
    {
        // blocksBefore turns into the expected getMeNumber counts below: 1 for index 0 when at
        // least one block went over, and 1 for index 1 when two did.
        const char* name;
        std::vector<CsensorDefs::Tinfo> info;
        std::size_t blocksBefore; // blocks handed over before the failing record
        bool fails;
    } cases[] = {
        { "two blocks", { { 0, 0, 0, 0 }, { 0, 1, 0, 2 } }, 2, false },
        { "range past the lines", { { 0, 0, 0, 0 }, { 0, 1, 0, 2 }, { 0, 0, 0, 5 } }, 1, true },
        { "decreasing first lines", { { 0, 0, 0, 2 }, { 0, 1, 0, 1 } }, 0, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Tsetup s;
        CscanData data;
        data.createOperation("op", 2);
        data.createObject(3, 0);
        data.createObject(3, 1);
        CsensorSingle::Tlines3d lines = lines3d({ 1, 2, 3 });
        CbaseVecN<CsensorDefs::Tinfo> info(c.info.begin(), c.info.end());
        s.sensor.set3dData(lines, info);
        s.sensor.mePreparation();
        s.sensor.meAcquisition();
        s.sensor.meCalculate2D();
        s.sensor.meCalculate3D();
        s.sensor.meTransform();
        // A bad record throws ERR_DATAFORMAT and leaves the status at 4, while blocks handed over
        // before it stay in data; in "range past the lines" the first block still arrives.
        if (c.fails) {
            EXPECT_EQ(CthrowBase::ERR_DATAFORMAT,
                errorOf<CthrowBase>([&] { s.sensor.mePush3dData(data, 3); }));
            EXPECT_EQ(4, s.sensor.status());
        } else {
            s.sensor.mePush3dData(data, 3);
            EXPECT_EQ(5, s.sensor.status());
        }
        EXPECT_EQ(c.blocksBefore > 0 ? 1u : 0u, data.getMeNumber(0, 3, 0));
        EXPECT_EQ(c.blocksBefore > 1 ? 1u : 0u, data.getMeNumber(0, 3, 1));
        if (!c.fails) {
            CscanData::Tlines got;
            // In "two blocks" the second record's last field is 2, and the block read back for
            // index 1 holds one line whose first point has x = 3, the third line of lines3d({1, 2,
            // 3}).
            data.getData(0, 0, 3, 1, got);
            ASSERT_EQ(1u, got.size());
            EXPECT_EQ(3, got[0][0][0]);
        }
    }
}

// The automatic sensor movement runs on the fake motion driver: the acquisition reads its axis
// positions, and the stored positions give the sensor-to-object matrix.
TEST(CsensorCamera, AutomaticSensorMovementOnTheFakeDriver)
{
    Tsetup s;
    TaxisCfg x;
    // X is axis 0 and C is axis 1, matching the order of insertLinearAxis, insertRotationAxis and
    // the setHardware calls below.
    x.AxisName = "X";
    x.MotionType = 0;
    TaxisCfg c;
    c.AxisName = "C";
    c.MotionType = 1;
    TfakeMotionDriver* motion = new TfakeMotionDriver(2);
    TmotionCtrlNode ctrl(*motion);
    motion->setConfiguredAxes({ x, c });
    ChardwareMotionAxis* ax = static_cast<ChardwareMotionAxis*>(ctrl.connectPort(0, "X"));
    ChardwareMotionAxis* ac = static_cast<ChardwareMotionAxis*>(ctrl.connectPort(1, "C"));
    ASSERT_NE(nullptr, ax);
    ASSERT_NE(nullptr, ac);
    // Positions are set on the fake driver before the acquisition, which reads them back as the
    // sensor position.
    motion->positions[0] = 12.5;
    motion->positions[1] = -30;

    CmovementSelfAutomatic sensorMove("auto");
    sensorMove.insertLinearAxis();
    sensorMove.insertRotationAxis();
    CcalMotionLin lin;
    lin.setAlpha(0.3);
    lin.setA(4);
    lin.setD(-2);
    lin.setTheta(0.1);
    CcalMotionRot rot;
    rot.setAlpha(-0.7);
    rot.setA(1);
    rot.setD(6);
    rot.setTheta(0.5);
    // Each calibration goes to the axis at the same index.
    sensorMove.setCalibration(0, lin);
    sensorMove.setCalibration(1, rot);
    sensorMove.setHardware(0, *ax);
    sensorMove.setHardware(1, *ac);

    CmovementManager manager;
    Cmovement* object = manager.createObject("MovementForeignHand", "o");
    ASSERT_TRUE(manager.setMovementObject(object));
    s.sensor.setSensorMatrix(mounting());
    s.sensor.setSensorMovement(&sensorMove);
    s.sensor.setMovementManager(manager);

    s.sensor.mePreparation();
    s.sensor.meAcquisition();
    // The sensor position is the raw axis values in axis order.
    EXPECT_EQ((CbaseVecN<double> { 12.5, -30 }), s.sensor.getSensorPosition());
    CbaseVecN<double> objectPos;
    object->getPosition(objectPos);
    EXPECT_EQ(objectPos, s.sensor.getObjectPosition());

    // Expected base-tool matrix: the linear axis at 12.5, then the rotation at -30, each through
    // getMatrixInv and chained in axis order.
    const Tmatrix baseTool = product(lin.getMatrixInv(12.5), rot.getMatrixInv(-30));
    const Tmatrix sw = product(rigidInverse(baseTool), mounting());
    // No object-tool matrix is set here, so world to object is just the object movement's
    // base-tool matrix.
    const Tmatrix wo = object->getMatrixBaseTool(objectPos);
    expectNear(product(wo, sw), s.sensor.getMatrixSO());
}
