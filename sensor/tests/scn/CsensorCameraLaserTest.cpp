/*
 * Tests the camera-laser sensor's measuring steps from images to scan data, using a fake two-port
 * camera driver that draws a laser line into each port's image. Tsetup builds the fixture: the
 * driver and its device node, two cameras with known calibrations, a laser with a known plane, a
 * line-finder graph per camera, the sensor matrix, a fixed movement and scan data with two
 * objects. measure runs the steps in the order they require, mePreparation, meAcquisition,
 * meCalculate2D, meCalculate3D, meTransform and mePush3dData, checking the status and every result
 * on the way: 2D lines against the drawn rows, 3D points against the plane and the camera models,
 * the transform, and the pushed blocks. The other tests cover the line finder alone, the sensor's
 * identity, the valid, initialised and calibrated states, refused steps and graphs, late cameras,
 * dark cameras, inserted 2D data, non-laser models and the camera and light positions.
 */
#include "scn/CsensorCameraLaser.h"

#include "../cal/testViews.h"
#include "CalgDataImage.h"
#include "CalgDataVecVectors.h"
#include "CalgGraph.h"
#include "CalgPluginManager.h"
#include "CalgThrow.h"
#include "Cimage.h"
#include "cal/CcalCameraOpenCV.h"
#include "cal/CcalLaser.h"
#include "cal/CcalPrjCap.h"
#include "geometric.h"
#include "scn/ChardwareCamera.h"
#include "scn/Cmovement.h"
#include "scn/CscanData.h"
#include "scn/CscanThrow.h"
#include "scn/CsensorThrow.h"
#include "testCameraDriver.h"
#include "testLineFinder.h"
#include "testSensorHelpers.h"

#include <cmath>
#include <functional>
#include <memory>

#include <gtest/gtest.h>

using namespace scan;
using testSensor::errorOf;
using testViews::P3;
using testViews::V2;

namespace {

/// A camera-laser sensor whose status the tests can read.
class TlaserSensor : public CsensorCameraLaser
{
public:
    // The fixed id "laser-1" is all the tests need; the using-declaration exposes the protected
    // status so that each step's effect can be checked.
    TlaserSensor()
        : CsensorCameraLaser("laser-1")
    {
    }
    using CsensorSingle::status;
};

/// The fake camera driver with a dark gap of columns [gapFrom, gapTo) at port 0, so that the
/// line of that camera falls apart into two lines.
class TgapCameraDriver : public TfakeCameraDriver
{
public:
    TgapCameraDriver()
        : TfakeCameraDriver(2)
    {
    }
    // The base driver draws the line first; the gap then overwrites columns [gapFrom, gapTo) in
    // every row with the background value.
    Cimage& snapImg(std::uint16_t port, Cimage& image) override
    {
        TfakeCameraDriver::snapImg(port, image);
        // Only port 0 gets the gap, and an invalid image is left untouched so that no write goes
        // through an empty buffer.
        if (port == 0 && image.valid()) {
            // Columns are indexed as bytes, which matches the gray images that portInfo gives both
            // ports.
            unsigned char* data = &*image.begin();
            for (int row = 0; row < image.height(); ++row)
                for (int column = gapFrom; column < gapTo; ++column)
                    data[row * image.bytepsl() + column] = this->port(0).line.background;
        }
        return image;
    }
    // With both bounds 0 the gap loop does not run, so a fresh driver draws whole lines.
    int gapFrom = 0;
    int gapTo = 0;
};

/// A movement that reports fixed positions and a fixed translation.
class TfixedMovement : public Cmovement
{
public:
    TfixedMovement(const std::string& id, CbaseVecN<double> positions)
        : Cmovement(id)
        , m_positions(std::move(positions))
    {
    }
    const char* clName() const override { return "TfixedMovement"; }
    enMvContTyp clType() const override { return MV_FOREIGN_HAND; }
    bool isValid() const override { return true; }
    bool isInitialized() const override { return true; }
    bool hasKinematics() const override { return false; }
    CbaseVecN<double>& getPosition(CbaseVecN<double>& positions) const override
    {
        // Assigns the fixed values to the caller's vector and returns it; the pushed scan line
        // records these values as the sensor position.
        return positions = m_positions;
    }
    // Returns a default-constructed matrix, whatever positions are passed.
    Tmatrix getMatrixBaseTool(const CbaseVecN<double>&) const override { return Tmatrix(); }
    unsigned size() const override { return unsigned(m_positions.size()); }

private:
    CbaseVecN<double> m_positions;
};

// The fake ports and the camera models share this size, so a detected pixel means the same thing
// to both.
constexpr int kWidth = 200;
constexpr int kHeight = 150;

TcamPortInfo portInfo(const std::string& name)
{
    TcamPortInfo info;
    info.CameraName = name;
    info.Width = kWidth;
    info.Height = kHeight;
    // A pixel pitch of 0.05 matches cameraModel's setPixelSize, so the driver's images and the
    // calibrations agree.
    info.dx = 0.05;
    info.dy = 0.05;
    info.imgType = CimgDefs::IMG_GRAY;
    return info;
}

/// A camera of the fake camera's size, pixel pitch 0.05 and c = -10, looking at the origin.
CcalCameraCap cameraModel(const P3& from, double kappa)
{
    CcalCameraCap cam;
    cam.setPixelSize(0.05);
    cam.setImageSize(V2(kWidth, kHeight));
    cam.setC(-10);
    // kappa is passed on to lookAt; camera 1 uses 0.1, so its model differs from camera 0 in
    // rotation as well as position.
    testViews::lookAt(cam, from, P3(0, 0, 0), kappa);
    return cam;
}

math::Cplane3<double> laserPlane()
{
    // The normal (0.1, -0.2, 1.0) is scaled to unit length: the length is sqrt(1.05), about
    // 1.0247, giving roughly (0.0976, -0.1952, 0.9759), while the fourth value -3.0 is passed as
    // it is.
    const double a = 0.1, b = -0.2, c = 1.0;
    const double length = std::sqrt(a * a + b * b + c * c);
    math::Cplane3<double> plane;
    plane.set(a / length, b / length, c / length, -3.0);
    return plane;
}

CcalLaser laserModel()
{
    CcalLaser laser;
    // The sensor and the checks both call laserPlane, so the plane the sensor triangulates with
    // and the plane the tests measure against are the same.
    laser.setPlane(laserPlane());
    // Without this flag the laser would not count toward the sensor being calibrated, as the cases
    // of ValidInitialisedCalibrated show.
    laser.setCalibrated();
    return laser;
}

CsensorSingle::Tmatrix mounting()
{
    CsensorSingle::Tmatrix m;
    m(0, 0) = 0;
    m(0, 1) = -1;
    m(1, 0) = 1;
    m(1, 1) = 0;
    // The translation (10, -5, 2) makes the transform step change every coordinate, so an
    // untransformed point cannot pass the check.
    m(0, 3) = 10;
    m(1, 3) = -5;
    m(2, 3) = 2;
    return m;
}

/// Puts a line finder into the graph: the in-test node, or one made by the plug-in.
using TgraphBuilder = std::function<void(alg::CalgGraph&)>;

void inTestFinder(alg::CalgGraph& graph)
{
    // Each call adds a fresh node, so the two cameras never share one finder.
    graph.addNode(new TlineFinder);
}

std::string lineFinderPlugin()
{
    return std::string(LINE_FINDER_PLUGIN_DIR) + "/alg_linefinder.xalg";
}

void pluginFinder(alg::CalgGraph& graph)
{
    alg::CalgPluginManager& manager = alg::TheAlgPluginManager::Instance();
    bool registered = false;
    // The plug-in is registered only if no loaded plug-in has the name "SensorTestAlgorithms", so
    // later setups in the same process reuse it.
    for (const auto& plugin : manager.loadedPlugins())
        registered = registered || plugin.pluginName() == "SensorTestAlgorithms";
    if (!registered)
        manager.registerPlugin(lineFinderPlugin());
    // The node is created by its algorithm name and plug-in name.
    graph.addNode(manager.createAlg("LineFinder", "SensorTestAlgorithms"));
}

/// Two fake cameras "L0" and "L1" with known calibrations, a laser with a known plane, a line
/// finder graph per camera, a sensor matrix, and scan data with the objects (3, 0) and (3, 1).
/// Camera 0's line has a gap, so it gives two lines; camera 1's gives one.
struct Tsetup
{
    explicit Tsetup(const TgraphBuilder& builder = inTestFinder)
        : driver(new TgapCameraDriver)
        , node(*driver)
        , cam0(cameraModel(P3(-40, 0, 100), 0.0))
        , cam1(cameraModel(P3(40, 15, 100), 0.1))
        , sensorMove("s", CbaseVecN<double> { 1.5, -2.0 })
    {
        // Ports 0 and 1 get different rows and slopes, so the lines of the two cameras cannot be
        // swapped without being noticed.
        driver->setCameraList({ portInfo("L0"), portInfo("L1") });
        driver->port(0).line.row0 = 60.3;
        driver->port(0).line.slope = 0.05;
        driver->port(1).line.row0 = 80.7;
        driver->port(1).line.slope = -0.1;
        // The gap over columns 90 to 110 cuts camera 0's line into the runs [0, 90) and [110, 200)
        // that measure expects.
        driver->gapFrom = 90;
        driver->gapTo = 110;
        // connectPort finds the entries "L0" and "L1" in the list set above.
        l0 = static_cast<ChardwareCamera*>(node.connectPort(0, "L0"));
        l1 = static_cast<ChardwareCamera*>(node.connectPort(1, "L1"));
        CcontCamera& cameras = sensor.getCameraContainer();
        cameras.insert(*l0);
        cameras.insert(*l1);
        cameras.setCalibration(0, cam0);
        cameras.setCalibration(1, cam1);
        // Each camera's graph gets its own finder from the builder, either the in-test node or the
        // plug-in's.
        builder(cameras.getAlgorithm(0));
        builder(cameras.getAlgorithm(1));
        CcontProjection& lights = sensor.getLightSourceContainer();
        // The light source is inserted without hardware; only its calibration is needed to
        // triangulate.
        lights.insert();
        lights.setCalibration(0, laserModel());
        sensor.setSensorMatrix(mounting());
        sensor.setSensorMovement(&sensorMove);
        // The operation number 3 is used again by mePush3dData and getMeNumber, and one object is
        // created for each camera.
        data.createOperation("Measure()", 3);
        data.createObject(3, 0);
        data.createObject(3, 1);
    }

    /// The rows the generator drew for camera `camera` in its first snap.
    double drawnRow(unsigned camera, double column)
    {
        // The row the generator drew at this column in snap 0, which is the snap of the first
        // acquisition.
        return driver->port(camera).line.rowAt(column, 0);
    }

    // The device node deletes the driver, so Tsetup keeps only this raw pointer.
    TgapCameraDriver* driver; // owned by the node
    TcameraDeviceNode node;
    ChardwareCamera* l0 = nullptr;
    ChardwareCamera* l1 = nullptr;
    CcalCameraCap cam0;
    CcalCameraCap cam1;
    // sensorMove is declared before sensor, so the sensor is destroyed first and never holds a
    // pointer to a movement that is already gone.
    TfixedMovement sensorMove;
    TlaserSensor sensor;
    CscanData data;
};

using Tlines2 = CbaseVecN<CbaseVecN<V2>>;

/// A deep copy of the lines of a camera's first result.
Tlines2 linesOf(const CsensorSingle& sensor, unsigned camera)
{
    const auto& list = sensor.getAlgData(camera);
    // A camera with no result gives an empty set of lines instead of failing.
    if (list.empty())
        return Tlines2();
    // The result is assumed to be vectors of 2D doubles; RefusedGraphSetsNoImage covers graphs
    // that give anything else.
    return static_cast<const alg::CalgDataVecVectors<V2>&>(list.front().data()).vectors();
}

/// Runs a whole measurement and checks every intermediate result; `before` receives the 3D
/// data before the transform.
void measure(Tsetup& s, CsensorSingle::Tlines3d* before = nullptr)
{
    TlaserSensor& sensor = s.sensor;
    sensor.mePreparation();
    // The status after preparation; mePush3dData must return the sensor to this same value.
    EXPECT_EQ(5, sensor.status());
    sensor.meAcquisition();
    sensor.meCalculate2D();
    EXPECT_EQ(2, sensor.status());

    // The detected rows are those the generator drew, to sub-pixel precision; camera 0's line
    // is cut by the gap.
    const Tlines2 detected[] = { linesOf(sensor, 0), linesOf(sensor, 1) };
    // The expected runs per camera: two for camera 0 around the gap, one across the whole width
    // for camera 1.
    const std::vector<std::pair<int, int>> runs[]
        = { { { 0, 90 }, { 110, kWidth } }, { { 0, kWidth } } };
    for (unsigned camera = 0; camera < 2; ++camera) {
        SCOPED_TRACE(camera);
        EXPECT_EQ(1u, sensor.getAlgData(camera).size());
        // The sensor's stored result has the same address as the graph's result slot, so it refers
        // to the slot and is not a copy.
        EXPECT_EQ(&sensor.getAlgData(camera).front().data(),
            &sensor.getCameraContainer().getAlgorithm(camera).resultNode()->resultSlot(0).data());
        // Returning stops the run before lines are indexed by a count that does not match.
        if (detected[camera].size() != runs[camera].size()) {
            ADD_FAILURE() << "lines: " << detected[camera].size();
            return;
        }
        for (std::size_t l = 0; l < runs[camera].size(); ++l) {
            const auto& line = detected[camera][l];
            EXPECT_EQ(std::size_t(runs[camera][l].second - runs[camera][l].first), line.size());
            for (std::size_t k = 0; k < line.size(); ++k) {
                // Each run's x coordinates are the whole columns of the run in order, for example
                // 110, 111 and so on for camera 0's second run.
                EXPECT_EQ(runs[camera][l].first + int(k), line[k][0]);
                EXPECT_NEAR(s.drawnRow(camera, line[k][0]), line[k][1], 0.05);
            }
        }
    }

    sensor.meCalculate3D();
    EXPECT_EQ(3, sensor.status());
    const CsensorSingle::Tlines3d lines = sensor.get3dData();
    if (before)
        *before = lines;
    // Camera 0's two lines, then camera 1's; every point on the laser plane, seen by its camera
    // at the detected pixel.
    EXPECT_EQ(3u, lines.size());
    // owner gives the camera of each 3D line and source its 2D line, following the order camera
    // 0's two lines, then camera 1's.
    const std::size_t owner[] = { 0, 0, 1 };
    const CcalCameraCap* models[] = { &s.cam0, &s.cam1 };
    const Tlines2 flat2d[] = { detected[0], detected[1] };
    const CbaseVecN<V2>* source[] = { &flat2d[0][0], &flat2d[0][1], &flat2d[1][0] };
    // The bound 3 keeps the lookup arrays in range if the line count differs from the expected 3.
    for (std::size_t l = 0; l < lines.size() && l < 3; ++l) {
        SCOPED_TRACE(l);
        ASSERT_EQ(source[l]->size(), lines[l].size());
        for (std::size_t k = 0; k < lines[l].size(); ++k) {
            const P3 p(lines[l][k][0], lines[l][k][1], lines[l][k][2]);
            // Every point must lie on the plane within 1e-9 and project to the detected pixel
            // within 1e-6.
            EXPECT_NEAR(0.0, math::geometric<double>::distance(laserPlane(), p), 1e-9);
            const V2 seen = testViews::pixel(*models[owner[l]], p);
            EXPECT_NEAR((*source[l])[k][0], seen[0], 1e-6);
            EXPECT_NEAR((*source[l])[k][1], seen[1], 1e-6);
        }
    }
    const CbaseVecN<CsensorDefs::Tinfo>& info = sensor.getDataInfo();
    EXPECT_EQ(2u, info.size());
    if (info.size() == 2) {
        // One record per camera: camera 1's first line is index 2 because camera 0's two lines
        // come before it.
        const CsensorDefs::Tinfo expected[] = { { 0, 0, 0, 0 }, { 0, 1, 0, 2 } };
        for (std::size_t k = 0; k < 2; ++k) {
            EXPECT_EQ(expected[k].sensorOffset, info[k].sensorOffset);
            EXPECT_EQ(expected[k].camera, info[k].camera);
            EXPECT_EQ(expected[k].reserved, info[k].reserved);
            EXPECT_EQ(expected[k].firstLine, info[k].firstLine);
        }
    }

    sensor.meTransform();
    const CsensorSingle::Tmatrix m = sensor.getMatrixSO();
    for (std::size_t l = 0; l < lines.size(); ++l)
        for (std::size_t k = 0; k < lines[l].size(); ++k) {
            // The transformed point is computed with the sensor's own matrix and transformPoint,
            // so EXPECT_DOUBLE_EQ can demand the same arithmetic.
            const Cvector3<double> expected = CsensorSingle::transformPoint(m, lines[l][k]);
            for (unsigned c = 0; c < 3; ++c)
                EXPECT_DOUBLE_EQ(expected[c], sensor.get3dData()[l][k][c]);
        }
    const CsensorSingle::Tlines3d transformed = sensor.get3dData();

    // Pushing stores one measurement per camera for operation 3 and brings the status back to its
    // value after preparation.
    sensor.mePush3dData(s.data, 3);
    EXPECT_EQ(5, sensor.status());
    EXPECT_EQ(1u, s.data.getMeNumber(0, 3, 0));
    EXPECT_EQ(1u, s.data.getMeNumber(0, 3, 1));
    const auto& objects = s.data.scnScriptInfo().at(0).objects;
    EXPECT_EQ(2u, objects.size());
    for (std::size_t camera = 0; camera < objects.size(); ++camera) {
        SCOPED_TRACE(camera);
        ASSERT_EQ(1u, objects[camera].scanLines.size());
        const CscanDataDefs::TscanLine& rec = objects[camera].scanLines[0];
        // The scan line records the movement's fixed positions.
        EXPECT_EQ((CbaseVecN<double> { 1.5, -2.0 }), rec.sensorPos);
        CscanData::Tlines pushed;
        s.data.getData(0, 0, 3, unsigned(camera), pushed);
        const std::size_t first = camera == 0 ? 0 : 2;
        ASSERT_EQ(camera == 0 ? 2u : 1u, pushed.size());
        for (std::size_t l = 0; l < pushed.size(); ++l) {
            ASSERT_EQ(transformed[first + l].size(), pushed[l].size());
            EXPECT_EQ(transformed[first + l][0][0], pushed[l][0].x);
            EXPECT_EQ(transformed[first + l].back()[2], pushed[l].back().z);
        }
    }
}

} // namespace

TEST(TlineFinder, FindsRunsOfColumnsToSubPixelPrecision)
{
    const struct
    {
        const char* name;
        TlaserLine line;
        CimgDefs::enType type;
        int gapFrom, gapTo;
        std::vector<std::pair<int, int>> runs;
    } cases[] = {
        { "flat", TlaserLine { 20.0, 0.0, 0, 1.5, 10, 240 }, CimgDefs::IMG_GRAY, 0, 0,
            { { 0, 60 } } },
        { "sloped, between pixels", TlaserLine { 12.37, 0.21, 0, 1.5, 10, 240 }, CimgDefs::IMG_GRAY,
            0, 0, { { 0, 60 } } },
        { "wide, rising", TlaserLine { 30.81, -0.13, 0, 1.2, 10, 200 }, CimgDefs::IMG_GRAY, 0, 0,
            { { 0, 60 } } },
        { "RGB", TlaserLine { 22.6, 0.07, 0, 1.5, 10, 240 }, CimgDefs::IMG_RGB, 0, 0,
            { { 0, 60 } } },
        { "gap", TlaserLine { 20.4, 0.0, 0, 1.5, 10, 240 }, CimgDefs::IMG_GRAY, 10, 25,
            { { 0, 10 }, { 25, 60 } } },
        { "gap at both ends", TlaserLine { 20.4, 0.0, 0, 1.5, 10, 240 }, CimgDefs::IMG_GRAY, 0, 5,
            { { 5, 60 } } },
        { "too dark", TlaserLine { 20.0, 0.0, 0, 1.5, 10, 50 }, CimgDefs::IMG_GRAY, 0, 0, {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case draws into a fresh 60 by 48 image, so one case's line cannot remain in the
        // next.
        Cimage image(c.type, 60, 48, true);
        renderLaserLine(image, c.line, 0);
        unsigned char* data = &*image.begin();
        // Every byte of a gap pixel is cleared, using bytepp, so the RGB case loses whole pixels
        // too.
        for (int row = 0; row < image.height(); ++row)
            for (int column = c.gapFrom; column < c.gapTo; ++column)
                for (long b = 0; b < image.bytepp(); ++b)
                    data[row * image.bytepsl() + column * image.bytepp() + b] = 0;
        TlineFinder finder;
        // The finder reads slot 0's image and writes its lines to result slot 0.
        static_cast<alg::CalgDataImage&>(finder.sourceSlot(0).data()).image() = image;
        finder.calculate();
        const Tlines2& lines
            = static_cast<const alg::CalgDataVecVectors<V2>&>(finder.resultSlot(0).data())
                  .vectors();
        // The "too dark" case expects no run at all, and "gap at both ends" clears only the first
        // five columns, leaving the single run [5, 60).
        ASSERT_EQ(c.runs.size(), lines.size());
        for (std::size_t l = 0; l < lines.size(); ++l) {
            ASSERT_EQ(std::size_t(c.runs[l].second - c.runs[l].first), lines[l].size());
            for (std::size_t k = 0; k < lines[l].size(); ++k) {
                EXPECT_EQ(c.runs[l].first + int(k), lines[l][k][0]);
                EXPECT_NEAR(c.line.rowAt(lines[l][k][0], 0), lines[l][k][1], 0.05);
            }
        }
    }
}

TEST(TlineFinder, EmptyImageGivesNoLineAndReplacesOldLines)
{
    TlineFinder finder;
    Cimage image(CimgDefs::IMG_GRAY, 20, 30, true);
    renderLaserLine(image, TlaserLine(), 0);
    static_cast<alg::CalgDataImage&>(finder.sourceSlot(0).data()).image() = image;
    finder.calculate();
    // The reference stays bound to the result data, so the second calculate is seen to replace the
    // lines in place.
    const auto& lines
        = static_cast<const alg::CalgDataVecVectors<V2>&>(finder.resultSlot(0).data()).vectors();
    EXPECT_EQ(1u, lines.size());
    // An empty image leaves no lines instead of keeping the earlier one.
    static_cast<alg::CalgDataImage&>(finder.sourceSlot(0).data()).image() = Cimage();
    finder.calculate();
    EXPECT_EQ(0u, lines.size());
}

TEST(CsensorCameraLaser, Identity)
{
    std::unique_ptr<Csensor3d> sensor(CsensorCameraLaser::objectCreate("id-7", 99));
    EXPECT_STREQ("SensorCameraLaser", sensor->tkName());
    EXPECT_STREQ("SensorCameraLaser", CsensorCameraLaser::objectName());
    EXPECT_STREQ("CsensorCameraLaser", CsensorCameraLaser::className());
    EXPECT_EQ(CsensorDefs::ST_CAMERA_LASER, sensor->clType());
    // The type enumeration and the class's number are checked separately; the sensor reports one
    // subsensor.
    EXPECT_EQ(2, CsensorCameraLaser::classType());
    EXPECT_EQ("id-7", sensor->getID());
    EXPECT_EQ(1u, sensor->ssNumber());
}

TEST(CsensorCameraLaser, ValidInitialisedCalibrated)
{
    enum Ecam { CAP, OPENCV, PLACEHOLDER, CAP_NO_HARDWARE };
    enum Elight { LASER, PROJECTOR };
    const struct
    {
        const char* name;
        std::vector<Ecam> cameras;
        std::vector<Elight> lights;
        bool valid, initialised, calibrated;
    } cases[] = {
        { "nothing", {}, {}, false, false, false },
        { "no light", { CAP }, {}, false, false, false },
        { "no camera", {}, { LASER }, false, false, false },
        { "cap and laser", { CAP }, { LASER }, true, true, true },
        { "OpenCV and cap", { OPENCV, CAP }, { LASER }, true, true, true },
        { "two lasers", { CAP }, { LASER, LASER }, false, false, false },
        { "uncalibrated camera model", { CAP, PLACEHOLDER }, { LASER }, true, true, false },
        { "projector model", { CAP }, { PROJECTOR }, true, true, false },
        { "camera without hardware", { CAP_NO_HARDWARE }, { LASER }, true, false, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Tsetup s;
        TlaserSensor sensor;
        for (Ecam kind : c.cameras) {
            CcontCamera& cameras = sensor.getCameraContainer();
            // A camera of kind CAP_NO_HARDWARE is inserted without hardware; every other kind uses
            // port L0 of the fixture.
            const uint32_t i = kind == CAP_NO_HARDWARE ? cameras.insert() : cameras.insert(*s.l0);
            // Only CAP and CAP_NO_HARDWARE get cam0's calibration, and OPENCV gets a default
            // OpenCV model; PLACEHOLDER gets none.
            if (kind == CAP || kind == CAP_NO_HARDWARE)
                cameras.setCalibration(i, s.cam0);
            if (kind == OPENCV)
                cameras.setCalibration(i, CcalCameraOpenCV());
        }
        for (Elight kind : c.lights) {
            const uint32_t i = sensor.getLightSourceContainer().insert();
            if (kind == LASER)
                sensor.getLightSourceContainer().setCalibration(i, laserModel());
            else
                sensor.getLightSourceContainer().setCalibration(i, CcalPrjCap());
        }
        // The node's port L0 must be initialised first, or every case with hardware would report
        // not initialised.
        s.node.dvInitialize();
        ASSERT_TRUE(s.l0->dvInitialized());
        // Per the cases: a second laser makes the sensor invalid, a camera without hardware makes
        // it uninitialised, and a missing camera calibration or a projector model makes it
        // uncalibrated.
        EXPECT_EQ(c.valid, sensor.isValid());
        EXPECT_EQ(c.initialised, sensor.isInitialized());
        EXPECT_EQ(c.calibrated, sensor.isCalibrated());
    }
}

TEST(CsensorCameraLaser, WholeMeasurementWithTheInTestLineFinder)
{
    Tsetup s;
    measure(s);
}

TEST(CsensorCameraLaser, WholeMeasurementWithThePluginLineFinderGivesTheSameLines)
{
    Tsetup inTest;
    CsensorSingle::Tlines3d expected;
    // The in-test finder's 3D data is kept to compare with the plug-in's.
    measure(inTest, &expected);
    Tsetup plugin(pluginFinder);
    EXPECT_EQ(
        "LineFinder", plugin.sensor.getCameraContainer().getAlgorithm(0).sourceNode()->name());
    EXPECT_EQ("SensorTestAlgorithms",
        plugin.sensor.getCameraContainer().getAlgorithm(0).sourceNode()->plugin());
    CsensorSingle::Tlines3d lines;
    measure(plugin, &lines);
    ASSERT_EQ(expected.size(), lines.size());
    for (std::size_t l = 0; l < lines.size(); ++l) {
        ASSERT_EQ(expected[l].size(), lines[l].size());
        // Exact equality: the plug-in finder must give numerically identical lines, not just close
        // ones.
        for (std::size_t k = 0; k < lines[l].size(); ++k)
            for (unsigned c = 0; c < 3; ++c)
                EXPECT_EQ(expected[l][k][c], lines[l][k][c]);
    }
}

TEST(CsensorCameraLaser, SecondMeasurementReplacesTheThreeDimensionalData)
{
    Tsetup s;
    // Each snap moves both lines by 3.0, so the second acquisition gives rows that differ from the
    // first.
    s.driver->port(0).line.shiftPerSnap = 3.0;
    s.driver->port(1).line.shiftPerSnap = 3.0;
    measure(s);
    s.sensor.meAcquisition();
    s.sensor.meCalculate2D();
    const Tlines2 second = linesOf(s.sensor, 1);
    ASSERT_EQ(1u, second.size());
    // rowAt with snap 1 gives the row drawn for the second acquisition.
    EXPECT_NEAR(s.driver->port(1).line.rowAt(7, 1), second[0][7][1], 0.05);
    s.sensor.meCalculate3D();
    // The counts are unchanged, so the second 3D step replaces the data instead of appending to
    // it.
    EXPECT_EQ(3u, s.sensor.get3dData().size());
    EXPECT_EQ(2u, s.sensor.getDataInfo().size());
    s.sensor.meTransform();
    s.sensor.mePush3dData(s.data, 3);
    // Scan data does add up: two measurements per camera after the second push.
    EXPECT_EQ(2u, s.data.getMeNumber(0, 3, 0));
    EXPECT_EQ(2u, s.data.getMeNumber(0, 3, 1));
}

TEST(CsensorCameraLaser, AcquisitionBeforePreparation)
{
    TlaserSensor withoutCameras;
    // A sensor without cameras and a prepared-less sensor with cameras are refused with different
    // codes, and the status stays 0.
    EXPECT_EQ(25, errorOf<CsensorThrow>([&] { withoutCameras.meAcquisition(); }));
    Tsetup s;
    EXPECT_EQ(24, errorOf<CsensorThrow>([&] { s.sensor.meAcquisition(); }));
    EXPECT_EQ(0, s.sensor.status());
}

TEST(CsensorCameraLaser, StepsRefuseTheWrongStatus)
{
    Tsetup s;
    s.sensor.mePreparation();
    // After preparation only acquisition is allowed; each later step is refused with its own code.
    EXPECT_EQ(26, errorOf<CsensorThrow>([&] { s.sensor.meCalculate2D(); }));
    EXPECT_EQ(27, errorOf<CsensorThrow>([&] { s.sensor.meCalculate3D(); }));
    EXPECT_EQ(28, errorOf<CsensorThrow>([&] { s.sensor.meTransform(); }));
    EXPECT_EQ(29, errorOf<CsensorThrow>([&] { s.sensor.mePush3dData(s.data, 0); }));
    s.sensor.meAcquisition();
    s.sensor.meCalculate2D();
    // Repeating the 2D step is refused and the status stays at the value it reached after the 2D
    // step.
    EXPECT_EQ(26, errorOf<CsensorThrow>([&] { s.sensor.meCalculate2D(); }));
    EXPECT_EQ(2, s.sensor.status());
    EXPECT_EQ(0, s.sensor.meGetStatus());
}

// A graph whose slots do not fit is refused before any camera's image is set, even when only a
// later camera's graph is wrong; a graph that fails while calculating leaves the results and
// the status as they were.
TEST(CsensorCameraLaser, RefusedGraphSetsNoImage)
{
    /// An image in, something else than lines of 2D doubles out (or a failure).
    class TwrongFinder : public alg::CalgNode
    {
    public:
        TwrongFinder(alg::CalgData* source, alg::CalgData* result, bool fails = false)
            : m_fails(fails)
        {
            // The slot types come from the case, so each case can give a source or result that the
            // sensor does not expect.
            addSourceData(source);
            addResultData(result);
        }
        void calculate() override
        {
            // Calculation succeeds unless the node was built to fail.
            if (m_fails)
                throw alg::CalgThrow(alg::CalgThrow::ERR_IMAGE_INVALID, std::c_empty);
        }
        std::string name() const override { return "Wrong"; }

    private:
        bool m_fails;
    };
    const struct
    {
        const char* name;
        std::function<alg::CalgNode*()> make;
        int error;
        // Only the failing calculation passes the slot checks, so only then is camera 0's image
        // set before camera 1's graph throws.
        bool imageOfCamera0Set;
    } cases[] = {
        { "result of int points",
            [] {
                return new TwrongFinder(
                    new alg::CalgDataImage, new alg::CalgDataVecVectors<Cvector2<int>>);
            },
            alg::CalgThrow::ERR_DATA_DATATYPE, false },
        { "result is an image",
            [] { return new TwrongFinder(new alg::CalgDataImage, new alg::CalgDataImage); },
            alg::CalgThrow::ERR_DATA_TYPE, false },
        { "source of 2D lines",
            [] {
                return new TwrongFinder(
                    new alg::CalgDataVecVectors<V2>, new alg::CalgDataVecVectors<V2>);
            },
            alg::CalgThrow::ERR_DATA_TYPE, false },
        { "fails while calculating",
            [] {
                return new TwrongFinder(
                    new alg::CalgDataImage, new alg::CalgDataVecVectors<V2>, true);
            },
            alg::CalgThrow::ERR_ALG_ERROR, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Tsetup s;
        alg::CalgGraph& graph1 = s.sensor.getCameraContainer().getAlgorithm(1);
        // Only camera 1's graph is replaced; camera 0 keeps its working finder.
        graph1.clear();
        graph1.addNode(c.make());
        s.sensor.mePreparation();
        s.sensor.meAcquisition();
        EXPECT_EQ(c.error, errorOf<alg::CalgThrow>([&] { s.sensor.meCalculate2D(); }));
        // The status stays as acquisition left it, and no camera holds results.
        EXPECT_EQ(1, s.sensor.status());
        const auto& source0 = static_cast<const alg::CalgDataImage&>(
            s.sensor.getCameraContainer().getAlgorithm(0).sourceNode()->sourceSlot(0).data());
        EXPECT_EQ(c.imageOfCamera0Set, source0.image().valid());
        EXPECT_TRUE(s.sensor.getAlgData(0).empty());
        EXPECT_TRUE(s.sensor.getAlgData(1).empty());
    }
}

// A camera inserted after the preparation has no lists: the 2D and the 3D step refuse it.
TEST(CsensorCameraLaser, StepsCheckTheListsOfLateCameras)
{
    Tsetup s;
    s.sensor.mePreparation();
    s.sensor.meAcquisition();
    // Camera L1 is inserted a second time, as a third camera added after the preparation.
    s.sensor.getCameraContainer().insert(*s.l1);
    EXPECT_EQ(24, errorOf<CsensorThrow>([&] { s.sensor.meCalculate2D(); }));
    EXPECT_EQ(1, s.sensor.status());

    Tsetup t;
    t.sensor.mePreparation();
    // insert2dData for camera 0 after preparation moves the status to the value after the 2D step,
    // which is why the 3D step is reached at all.
    CbaseVecN<CbaseVecN<V2>> lines { { V2(10, 20) } };
    t.sensor.insert2dData(0, lines);
    t.sensor.getCameraContainer().insert(*t.l1);
    EXPECT_EQ(24, errorOf<CsensorThrow>([&] { t.sensor.meCalculate3D(); }));
    EXPECT_EQ(2, t.sensor.status());
    // The refused 3D step leaves no data records.
    EXPECT_TRUE(t.sensor.getDataInfo().empty());
}

// A camera whose image shows no line contributes a record with no lines; its block is empty.
TEST(CsensorCameraLaser, CameraWithoutLineGivesAnEmptyBlock)
{
    const struct
    {
        const char* name;
        unsigned darkCamera;
        std::vector<uint32_t> firstLines;
        std::vector<std::size_t> blockSizes;
    } cases[] = {
        { "camera 0 dark", 0, { 0, 0 }, { 0, 1 } },
        { "camera 1 dark", 1, { 0, 2 }, { 2, 0 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Tsetup s;
        // A lower peak on one port makes its line too faint for the finder, so that camera yields
        // no line.
        s.driver->port(c.darkCamera).line.peak = 30;
        s.sensor.mePreparation();
        s.sensor.meAcquisition();
        s.sensor.meCalculate2D();
        s.sensor.meCalculate3D();
        ASSERT_EQ(2u, s.sensor.getDataInfo().size());
        for (unsigned k = 0; k < 2; ++k) {
            EXPECT_EQ(k, s.sensor.getDataInfo()[k].camera);
            // A camera with no lines still gets a record; its firstLine is the count of lines
            // before it, 0 when camera 0 is dark and 2 when camera 1 is.
            EXPECT_EQ(c.firstLines[k], s.sensor.getDataInfo()[k].firstLine);
        }
        s.sensor.meTransform();
        s.sensor.mePush3dData(s.data, 3);
        for (unsigned camera = 0; camera < 2; ++camera) {
            // Each camera still gets one measurement; only the dark camera's block is empty.
            EXPECT_EQ(1u, s.data.getMeNumber(0, 3, camera));
            CscanData::Tlines pushed;
            s.data.getData(0, 0, 3, camera, pushed);
            EXPECT_EQ(c.blockSizes[camera], pushed.size());
        }
    }
}

// Results inserted from outside for one camera only: the other camera's block is empty.
TEST(CsensorCameraLaser, InsertedTwoDimensionalData)
{
    Tsetup s;
    s.sensor.mePreparation();
    // A point on the laser plane projected into camera 1 gives a pixel whose reconstruction must
    // return that same point.
    const P3 onPlane = laserPlane().pointAt(1.0, -2.0);
    Tlines2 lines { { testViews::pixel(s.cam1, onPlane) } };
    // Inserted data stands in for the acquisition and the 2D step; the 3D step runs right after
    // preparation.
    s.sensor.insert2dData(1, lines);
    s.sensor.meCalculate3D();
    ASSERT_EQ(1u, s.sensor.get3dData().size());
    const Cvector3<double>& p = s.sensor.get3dData()[0][0];
    EXPECT_NEAR(onPlane.x, p[0], 1e-9);
    EXPECT_NEAR(onPlane.y, p[1], 1e-9);
    EXPECT_NEAR(onPlane.z, p[2], 1e-9);
    ASSERT_EQ(2u, s.sensor.getDataInfo().size());
    // Camera 0 contributed no lines, so camera 1's lines start at index 0.
    EXPECT_EQ(0u, s.sensor.getDataInfo()[1].firstLine);
}

// A light source with another kind of model cannot triangulate: the 3D step refuses it under
// the sensor's name and changes nothing.
TEST(CsensorCameraLaser, ThreeDimensionalStepRefusesANonLaserModel)
{
    Tsetup s;
    s.sensor.prSetName("Linie links", false);
    // A projector model replaces the laser's calibration, so the light source has no plane to
    // intersect with.
    s.sensor.getLightSourceContainer().setCalibration(0, CcalPrjCap());
    s.sensor.mePreparation();
    s.sensor.meAcquisition();
    s.sensor.meCalculate2D();
    try {
        s.sensor.meCalculate3D();
        ADD_FAILURE() << "no exception";
    } catch (const CsensorThrow& ex) {
        EXPECT_EQ(30, ex.getError());
        // The error carries the name set with prSetName.
        EXPECT_EQ("Linie links", ex.getName());
    }
    // The status and the empty 3D data show that the refused step changed nothing.
    EXPECT_EQ(2, s.sensor.status());
    EXPECT_TRUE(s.sensor.get3dData().empty());
    // Without a light source the container's index error passes on.
    TlaserSensor dark;
    dark.getCameraContainer().insert(*s.l0);
    dark.getCameraContainer().getAlgorithm(0).addNode(new TlineFinder);
    dark.mePreparation();
    dark.meAcquisition();
    dark.meCalculate2D();
    // With no light source at all the error comes from the container as a CscanThrow, not as the
    // sensor's own refusal.
    EXPECT_EQ(27, errorOf<CscanThrow>([&] { dark.meCalculate3D(); }));
}

TEST(CsensorCameraLaser, CameraAndLightSourcePositions)
{
    Tsetup s;
    const P3 centre = s.cam0.centre();
    const math::Cpoint3<double> camera = s.sensor.getCameraPos(0, 0);
    // The camera position equals the calibration's centre exactly, with no mounting matrix
    // applied.
    EXPECT_EQ(centre.x, camera.x);
    EXPECT_EQ(centre.y, camera.y);
    EXPECT_EQ(centre.z, camera.z);
    EXPECT_EQ(s.cam1.centre().z, s.sensor.getCameraPos(0, 1).z);
    // The light source seen from camera 0: the centre's foot on the laser plane.
    const math::Cpoint3<double> light = s.sensor.getLightSourcePos(0, 0);
    EXPECT_NEAR(0.0, math::geometric<double>::distance(laserPlane(), light), 1e-9);
    // h is the centre's distance from the plane; the light position is the centre moved by h
    // against the unit normal, the foot of the perpendicular.
    const double h = math::geometric<double>::distance(laserPlane(), centre);
    const math::Cdirec3<double> n = laserPlane().normal;
    EXPECT_NEAR(centre.x - h * n.x, light.x, 1e-9);
    EXPECT_NEAR(centre.y - h * n.y, light.y, 1e-9);
    EXPECT_NEAR(centre.z - h * n.z, light.z, 1e-9);

    const struct
    {
        const char* name;
        unsigned sensor, camera;
    } invalid[] = { { "sensor 1", 1, 0 }, { "camera past the end", 0, 2 } };
    for (const auto& c : invalid) {
        SCOPED_TRACE(c.name);
        // A sensor index other than 0 or a camera index past the end gives NaN coordinates instead
        // of throwing.
        EXPECT_TRUE(std::isnan(s.sensor.getCameraPos(c.sensor, c.camera).x));
        EXPECT_TRUE(std::isnan(s.sensor.getLightSourcePos(c.sensor, c.camera).x));
    }
    // Not calibrated: no position at all.
    s.sensor.getLightSourceContainer().insert();
    EXPECT_TRUE(std::isnan(s.sensor.getCameraPos(0, 0).x));
    EXPECT_TRUE(std::isnan(s.sensor.getLightSourcePos(0, 0).x));
}
