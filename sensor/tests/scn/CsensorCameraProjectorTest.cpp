/*
 * Drives a camera-projector sensor through its measurement sequence against fake camera and
 * projector devices, and checks its validity, calibration, image buffers, 2D graphs,
 * triangulations and pushed scan data. `Tsetup` builds each fixture: a fake driver with two
 * cameras, a journalling projector, and the sensor holding chosen cameras and the projector node.
 * Both fakes write into one shared journal, so a test can read the exact interleaving of snaps and
 * pattern advances. The steps must run in order: mePreparation, meAcquisition, meCalculate2D,
 * meCalculate3D, meTransform, mePush3dData. The status then reads 5, 1, 2, 3, 4 and 5 again, and a
 * step out of order throws its error number and keeps the status.
 */
#include "scn/CsensorCameraProjector.h"

#include "../cal/testViews.h"
#include "CalgDataImage.h"
#include "CalgDataPrimitive.h"
#include "CalgDataVecVectors.h"
#include "CalgGraph.h"
#include "CalgNode.h"
#include "CalgThrow.h"
#include "CpropItem.h"
#include "CxmlNode.h"
#include "cal/CcalLaser.h"
#include "cal/CcalPrjPlanes.h"
#include "cal/Ccal_io.h"
#include "scn/ChardwareCamera.h"
#include "scn/ChardwareLaser.h"
#include "scn/CmovementForeignHand.h"
#include "scn/CscanData.h"
#include "scn/CscanThrow.h"
#include "scn/CsensorThrow.h"
#include "testCameraDriver.h"
#include "testProjector.h"
#include "testSensorHelpers.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include <gtest/gtest.h>

using namespace scan;
using testSensor::errorOf;
using testViews::P3;
using testViews::Tlines2;
using testViews::V2;

namespace {

/// A camera-projector sensor whose status and 3D calculations the tests can reach.
class TprojectorSensor : public CsensorCameraProjector
{
public:
    // Every fixture sensor gets the same fixed id. The using-declarations below make the
    // triangulation routines and the status readable and callable from the tests, so a test can
    // call one triangulation directly.
    TprojectorSensor()
        : CsensorCameraProjector("sensor-3")
    {
    }
    using CsensorCameraProjector::calculate3d_camera;
    using CsensorCameraProjector::calculate3d_plane;
    using CsensorCameraProjector::calculate3d_projector;
    using CsensorSingle::status;
};

/// A fake projector that also writes its pattern advances into a shared journal, so that a
/// test sees them interleaved with the camera driver's snaps.
class TjournalProjector : public TfakeProjector
{
public:
    // The capacity goes straight to the fake projector; it is the number of patterns an
    // acquisition walks through.
    explicit TjournalProjector(short capacity)
        : TfakeProjector(capacity)
    {
    }
    // The call is journalled before the base advance runs, so an advance shows up in the journal
    // even when the base call fails or returns false.
    bool pmpExecNext() override
    {
        // Without a journal attached, the advance is still counted by the base class but leaves no
        // trace.
        if (trace)
            trace->push_back("pmpExecNext");
        return TfakeProjector::pmpExecNext();
    }
    // Not owned; `Tsetup` points it at its own journal, which is declared first and so outlives
    // the projector.
    std::vector<std::string>* trace = nullptr;
};

/// A node of a fringe graph: `images` image source slots and one result slot (lines of 2D
/// double points unless a test gives another item). Each calculation keeps the images it was
/// given and writes `prepared`, followed by the lines of any 2D-line source slots, into its
/// result.
class TpatternNode : public alg::CalgNode
{
public:
    // Image slots are added before line slots, so source slot indices 0 to images-1 take images
    // and the line inputs follow. The fixture code hands each node to a graph; a result item not
    // given by the caller is a list of 2D double lines.
    explicit TpatternNode(unsigned images, unsigned lineInputs = 0,
        alg::CalgData* result = new alg::CalgDataVecVectors<V2>)
    {
        for (unsigned j = 0; j < images; ++j)
            addSourceData(new alg::CalgDataImage);
        for (unsigned j = 0; j < lineInputs; ++j)
            addSourceData(new alg::CalgDataVecVectors<V2>);
        addResultData(result);
    }
    using CalgNode::addSourceData;

    // `seen` is cleared first, so it holds only the images of the latest run. Output starts from
    // `prepared`, and line inputs are appended in slot order. For example, the join of
    // `TtwoSources` with first.prepared {(1,1)} and second.prepared {(2,2)} emits two lines, (1,1)
    // and then (2,2).
    void calculate() override
    {
        seen.clear();
        Tlines2 lines = prepared;
        for (unsigned j = 0; j < sourceSlotCount(); ++j) {
            alg::CalgData& item = sourceSlot(j).data();
            // Image slots are told apart by their type tag and line slots by a cast; a slot of any
            // other kind, such as a double primitive, is skipped.
            if (item.type() == alg::CalgData::TYPE_IMAGE)
                seen.push_back(static_cast<alg::CalgDataImage&>(item).image());
            else if (auto* in = dynamic_cast<alg::CalgDataVecVectors<V2>*>(&item))
                lines.insert(lines.end(), in->vectors().begin(), in->vectors().end());
        }
        // A result of another kind is left untouched, but the run is still counted.
        if (auto* out = dynamic_cast<alg::CalgDataVecVectors<V2>*>(&resultSlot(0).data()))
            out->vectors() = lines;
        ++calculated;
    }
    std::string name() const override { return "Pattern"; }

    // Lines emitted ahead of any line inputs; tests set them before the sensor calculates.
    Tlines2 prepared;
    // Copies of the images found in the image slots during the latest calculation, in slot order.
    std::vector<Cimage> seen;
    // Counts calculations, so a test can prove that a graph was never run.
    int calculated = 0;
};

/// A laser node; its device is any device that reports itself initialised.
class TlaserNode : public ChardwareLaser
{
public:
    // The device is passed through unchanged; a test uses an initialised fake projector as the
    // laser's device.
    explicit TlaserNode(Capi_Device& device)
        : ChardwareLaser(device)
    {
    }
};

/// A camera device over the fake driver with the cameras "M1" (gray 8 x 6) and "C2" (RGB
/// 4 x 3), an initialised fake projector of the given capacity, and a sensor holding the first
/// `cameras` cameras and (unless told otherwise) the projector. Snaps and pattern advances go
/// into `journal`.
struct Tsetup
{
    // Members are built in declaration order: the journal first, then the driver, which the node
    // wraps, then the projector, which projectorNode wraps, then the sensor. The sensor is
    // destroyed first, before the hardware it holds.
    explicit Tsetup(unsigned cameras = 1, short capacity = 8, bool projectorEntry = true)
        : driver(new TfakeCameraDriver(2))
        , node(*driver)
        , projector(capacity)
        , projectorNode(projector)
    {
        // Port 0 gets "M1", a gray 8 x 6 camera, and port 1 gets "C2", an RGB 4 x 3 camera; these
        // sizes are what preparation allocates.
        driver->setCameraList({ testSensor::cameraInfo("M1", 8, 6, CimgDefs::IMG_GRAY),
            testSensor::cameraInfo("C2", 4, 3, CimgDefs::IMG_RGB) });
        // The ports' nodes are treated as camera hardware; hw[1] exists even when only one camera
        // is inserted, so a test can add it later.
        hw[0] = static_cast<ChardwareCamera*>(node.connectPort(0, "M1"));
        hw[1] = static_cast<ChardwareCamera*>(node.connectPort(1, "C2"));
        // Only the first `cameras` hardware nodes enter the sensor, in index order, so camera i of
        // the sensor is port i.
        for (unsigned i = 0; i < cameras; ++i)
            sensor.getCameraContainer().insert(*hw[i]);
        // The projector is initialised before insertion, so a fresh fixture is already initialised
        // unless a test deinitialises it.
        projector.dvInitialize();
        if (projectorEntry)
            sensor.getLightSourceContainer().insert(projectorNode);
        // Journals are attached last, so nothing done while building the fixture is recorded.
        driver->journal = &journal;
        projector.trace = &journal;
    }

    /// The snaps and advances recorded so far.
    std::vector<std::string> acquisitions() const
    {
        // Keeps entries that start with "snapImg" (rfind at position 0 is a prefix test) or that
        // equal "pmpExecNext"; every other driver call is dropped.
        std::vector<std::string> out;
        for (const std::string& call : journal)
            if (call.rfind("snapImg", 0) == 0 || call == "pmpExecNext")
                out.push_back(call);
        return out;
    }

    /// A graph of one pattern node with `images` image slots for camera i; the node stays
    /// owned by the graph.
    TpatternNode& singleNodeGraph(unsigned i, unsigned images)
    {
        // The graph of camera i takes the node; the returned reference stays valid as long as the
        // sensor keeps that graph.
        auto* n = new TpatternNode(images);
        sensor.getCameraContainer().getAlgorithm(i).addNode(n);
        return *n;
    }

    // Shared by the driver and the projector through raw pointers.
    std::vector<std::string> journal;
    TfakeCameraDriver* driver; // owned by the node
    TcameraDeviceNode node;
    // Not owned; filled by the constructor from the node's ports.
    ChardwareCamera* hw[2] = { nullptr, nullptr };
    TjournalProjector projector;
    TprojectorNode projectorNode;
    // Declared last, so it is built after and destroyed before every device it refers to.
    TprojectorSensor sensor;
};

// Sets a property by key as text and fails the test if the key is missing.
void setItem(Cproperty& set, const std::string& key, const std::string& text)
{
    CpropItem* item = set.prSearch(key);
    // ASSERT in a void helper leaves only this helper; the calling test runs on with a recorded
    // failure.
    ASSERT_NE(nullptr, item) << key;
    item->setVal(text, true);
}

// Lines of one point each.
Tlines2 points(std::initializer_list<V2> list)
{
    // Each point becomes its own line, so points({a, b}) yields two lines of one point each.
    Tlines2 lines;
    for (const V2& p : list)
        lines.push_back(CbaseVecN<V2> { p });
    return lines;
}

// `node`, added to `graph` (which owns it from then on).
template <class N> N* added(alg::CalgGraph& graph, N* node)
{
    // Returning the node after adding it lets member initialisers create, register and keep a node
    // in one expression.
    graph.addNode(node);
    return node;
}

// Two source nodes of two image slots each (sequence ids 1 and 2), joined by a result node.
struct TtwoSources
{
    // Sequence ids 1 and 2 set which source node is filled first; the sensor hands `first` images
    // 0 and 1 and `second` images 2 and 3. Each source's result slot 0 feeds one line slot of the
    // join, which has no image slots.
    explicit TtwoSources(alg::CalgGraph& graph)
        : first(added(graph, new TpatternNode(2)))
        , second(added(graph, new TpatternNode(2)))
        , join(added(graph, new TpatternNode(0, 2)))
    {
        first->setSequenceId(1);
        second->setSequenceId(2);
        join->setSequenceId(3);
        graph.connect(first, 0, join, 0);
        graph.connect(second, 0, join, 1);
    }
    TpatternNode* first;
    TpatternNode* second;
    TpatternNode* join;
};

// The plane z = h in the form of the plane list.
CcalPrjPlanes::Tplane level(double h)
{
    // Coefficients a, b, c, d of a x + b y + c z + d = 0; for h = 2 this gives z - 2 = 0, the
    // plane z = 2.
    return { 0, 0, 1, -h };
}

} // namespace

// The creation function took an unused number besides the id, unlike the composite sensor's.
TEST(CsensorCameraProjector, IsCreatedFromItsIdAlone)
{
    using TfromId = Csensor3d* (*)(const std::string&);
    // The doubled parentheses keep the template's comma from splitting the macro argument; the
    // check happens at compile time through decltype.
    EXPECT_TRUE((std::is_same<TfromId, decltype(&CsensorCameraProjector::objectCreate)>::value));
}

TEST(CsensorCameraProjector, IdentityItemsAndValidity)
{
    // The created sensor is owned here and deleted at the end of the test.
    std::unique_ptr<Csensor3d> created(CsensorCameraProjector::objectCreate("fp"));
    EXPECT_EQ("fp", created->getID());
    EXPECT_STREQ("SensorCameraProjector", created->tkName());
    EXPECT_EQ(CsensorDefs::ST_CAMERA_PROJECTOR, created->clType());
    const CpropItem* codeLevel = created->prSearch("code_level");
    const CpropItem* direction = created->prSearch("direction");
    ASSERT_NE(nullptr, codeLevel);
    ASSERT_NE(nullptr, direction);
    // Defaults on a fresh sensor: code level "9" and direction "True".
    EXPECT_EQ("9", codeLevel->getVal());
    EXPECT_EQ("True", direction->getVal());
    // The limits 0 and 0 bound nothing: a scene file's level reads back as written.
    setItem(*created, "code_level", "40");
    EXPECT_EQ("40", created->prSearch("code_level")->getVal());
    // A created sensor has no cameras or light sources and so is not valid.
    EXPECT_FALSE(created->isValid());

    // Validity needs at least one camera and exactly one light source; initialisation follows
    // validity once the camera driver is initialised.
    const struct
    {
        const char* name;
        unsigned cameras;
        unsigned extraLights;
        bool valid;
    } cases[] = { { "one camera, one projector", 1, 0, true },
        { "two cameras, one projector", 2, 0, true }, { "no camera", 0, 0, false },
        { "two light sources", 1, 1, false } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Tsetup s(c.cameras);
        // An entry inserted without arguments has no hardware node but still counts as a light
        // source.
        for (unsigned k = 0; k < c.extraLights; ++k)
            s.sensor.getLightSourceContainer().insert();
        // The camera driver is initialised only here; the projector was initialised by the
        // fixture.
        s.driver->dvInitialize();
        EXPECT_EQ(c.valid, s.sensor.isValid());
        EXPECT_EQ(c.valid, s.sensor.isInitialized());
        // The projector node's driver is part of the initialisation.
        s.projector.dvDeinitialize();
        EXPECT_FALSE(s.sensor.isInitialized());
    }
}

// Which camera and light calibrations make the sensor calibrated depends on the kind of the light
// source's model.
TEST(CsensorCameraProjector, CalibrationByTheProjectorModel)
{
    const CcalCameraCap cam = testViews::camera(P3(0, 0, 100), P3(0, 0, 0));
    CcalPrjCap plainCap = testViews::projector(64, 8, P3(-30, 0, 100), P3(0, 0, 0));
    // A projector model read by the calibration reader is marked calibrated.
    CcalPrjCap readCap;
    {
        // Writing the plain model to XML and reading it back gives a model that reports itself
        // calibrated, unlike the written one.
        CxmlNode root("sensor");
        Ccal_io::write_xml(root, plainCap);
        const CxmlNode* element = root.searchNode("calibration", nullptr);
        ASSERT_NE(nullptr, element);
        Ccal_io::read_xml(*element, readCap);
    }
    ASSERT_TRUE(readCap.isCalibrated());
    CcalPrjPlanes planes;
    // One plane, code 0, lying on z = 0.
    planes.append(0, level(0));
    CcalPrjPlanes calibratedPlanes(planes);
    calibratedPlanes.setCalibrated();
    const CcalProjection plain;
    const CcalLaser laser;

    // The cases show the rules: a plain projection needs two calibrated cameras, a projector model
    // must be read in, planes must be marked calibrated, a laser never counts, and any light needs
    // calibrated cameras.
    const struct
    {
        const char* name;
        const Ccal_base* light;
        unsigned cameras;
        bool calibratedCameras;
        bool expected;
    } cases[] = {
        { "plain, one camera", &plain, 1, true, false },
        { "plain, two cameras", &plain, 2, true, true },
        { "plain, two uncalibrated cameras", &plain, 2, false, false },
        { "read calibrated projector, one camera", &readCap, 1, true, true },
        { "projector not read", &plainCap, 1, true, false },
        { "read projector, uncalibrated camera", &readCap, 1, false, false },
        { "calibrated planes", &calibratedPlanes, 1, true, true },
        { "planes not calibrated", &planes, 1, true, false },
        { "laser", &laser, 2, true, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Tsetup s(c.cameras);
        // The loop condition includes calibratedCameras, so the uncalibrated cases set no camera
        // calibration at all.
        for (unsigned i = 0; i < c.cameras && c.calibratedCameras; ++i)
            ASSERT_TRUE(s.sensor.getCameraContainer().setCalibration(i, cam));
        // A new entry holds the plain model; the container refuses to store one.
        if (c.light != &plain) {
            // The plain case stores nothing, because a fresh entry already holds that model.
            ASSERT_TRUE(s.sensor.getLightSourceContainer().setCalibration(0, *c.light));
        }
        // Confirms the entry holds the intended model kind before the calibration state is judged.
        ASSERT_EQ(c.light->clType(), s.sensor.getLightSourceContainer().getCalibration(0).clType());
        EXPECT_EQ(c.expected, s.sensor.isCalibrated());
    }
    // Not exactly one light source: never calibrated.
    Tsetup two(1);
    two.sensor.getCameraContainer().setCalibration(0, cam);
    two.sensor.getLightSourceContainer().setCalibration(0, readCap);
    EXPECT_TRUE(two.sensor.isCalibrated());
    two.sensor.getLightSourceContainer().insert();
    two.sensor.getLightSourceContainer().setCalibration(1, readCap);
    EXPECT_FALSE(two.sensor.isCalibrated());
}

TEST(CsensorCameraProjector, Positions)
{
    Tsetup s(2);
    const CcalCameraCap cam = testViews::camera(P3(1, 2, 100), P3(0, 0, 0));
    s.sensor.getCameraContainer().setCalibration(0, cam);
    // With the camera placed at (1, 2, 100), the centre reads back exactly.
    const math::Cpoint3<double> centre = s.sensor.getCameraPos(7, 0);
    EXPECT_EQ(1, centre.x);
    EXPECT_EQ(2, centre.y);
    EXPECT_EQ(100, centre.z);
    // A camera without a calibration of its own has no centre.
    EXPECT_TRUE(std::isnan(s.sensor.getCameraPos(0, 1).x));
    // With two cameras, index 2 is out of range and throws, whereas camera 1, which is in range
    // but uncalibrated, gives NaN.
    EXPECT_EQ(CscanThrow::ERR_CNT_INDEX, errorOf<CscanThrow>([&] { s.sensor.getCameraPos(0, 2); }));

    CcalPrjPlanes planes;
    planes.setPosition(P3(4, 5, 6));
    // For light planes, the light source position is the position stored with the planes.
    s.sensor.getLightSourceContainer().setCalibration(0, planes);
    const math::Cpoint3<double> light = s.sensor.getLightSourcePos(0, 0);
    EXPECT_EQ(4, light.x);
    EXPECT_EQ(5, light.y);
    EXPECT_EQ(6, light.z);
    s.sensor.getLightSourceContainer().setCalibration(
        0, testViews::projector(64, 8, P3(-30, 0, 100), P3(0, 0, 0)));
    // A projector model from testViews yields all-NaN coordinates.
    const math::Cpoint3<double> none = s.sensor.getLightSourcePos(0, 0);
    EXPECT_TRUE(std::isnan(none.x) && std::isnan(none.y) && std::isnan(none.z));
    TprojectorSensor empty;
    // A sensor with no light source gives NaN rather than throwing, unlike an out-of-range camera
    // index.
    EXPECT_TRUE(std::isnan(empty.getLightSourcePos(0, 0).x));
}

TEST(CsensorCameraProjector, PreparationSizesOneImagePerPattern)
{
    // Three camera entries: "M1", "C2" and one without hardware. Capacity 8 makes 8 image buffers
    // per camera.
    Tsetup s(2, 8);
    s.sensor.getCameraContainer().insert();
    s.sensor.mePreparation();
    // Preparation alone leads to status 5.
    EXPECT_EQ(5, s.sensor.status());
    const CbaseVecN<CbaseVecN<Cimage>> images = s.sensor.getImageData();
    ASSERT_EQ(3u, images.size());
    const struct
    {
        CimgDefs::enType type;
        int width, height;
    } expected[] = { { CimgDefs::IMG_GRAY, 8, 6 }, { CimgDefs::IMG_RGB, 4, 3 }, {} };
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(8u, images[i].size());
        for (const Cimage& image : images[i]) {
            EXPECT_EQ(expected[i].width, image.width());
            EXPECT_EQ(expected[i].height, image.height());
            if (i < 2) {
                EXPECT_EQ(expected[i].type, image.type());
            }
        }
        // Each pattern has a buffer of its own.
        EXPECT_FALSE(images[i][0] == images[i][1]);
    }
    // Preparation leaves no 2D results, even for the hardware-less camera.
    EXPECT_TRUE(s.sensor.getAlgData(2).empty());
    // Nothing was snapped or advanced.
    EXPECT_TRUE(s.acquisitions().empty());
}

TEST(CsensorCameraProjector, PreparationStopsOrReadiesWithoutImages)
{
    // A fake projector also serves as the laser's device; it only needs to report itself
    // initialised.
    TfakeProjector laserDevice;
    laserDevice.dvInitialize();
    TlaserNode laser(laserDevice);
    // Each case changes the light sources of a sensor with one camera and (with
    // `projectorEntry`) one projector of capacity 8.
    const struct
    {
        const char* name;
        bool projectorEntry;
        std::function<void(CcontProjection&, TfakeProjector&)> change;
        int status;
        std::size_t lists;
        int acquisitionError; // CsensorThrow, or CscanThrow when > 30; -1: none
    } cases[] = {
        { "two light sources", true, [](CcontProjection& l, TfakeProjector&) { l.insert(); }, 0, 0,
            24 },
        { "uninitialised projector", true,
            [](CcontProjection&, TfakeProjector& p) { p.dvDeinitialize(); }, 5, 1, 35 },
        // Without a node nothing can project: the acquisition returns without change.
        { "light source without node", false,
            [](CcontProjection& l, TfakeProjector&) { l.insert(); }, 5, 1, -1 },
        { "initialised laser", false, [&](CcontProjection& l, TfakeProjector&) { l.insert(laser); },
            0, 1, 25 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Tsetup s(1, 8, c.projectorEntry);
        c.change(s.sensor.getLightSourceContainer(), s.projector);
        s.sensor.mePreparation();
        EXPECT_EQ(c.status, s.sensor.status());
        ASSERT_EQ(c.lists, s.sensor.getImageData().size());
        if (c.lists > 0) {
            EXPECT_TRUE(s.sensor.getImageData()[0].empty());
        }
        // The field's own rule picks the exception type: above 30 means a scan error.
        if (c.acquisitionError > 30) {
            EXPECT_EQ(c.acquisitionError, errorOf<CscanThrow>([&] { s.sensor.meAcquisition(); }));
        } else {
            EXPECT_EQ(c.acquisitionError, errorOf<CsensorThrow>([&] { s.sensor.meAcquisition(); }));
        }
        EXPECT_EQ(c.status, s.sensor.status());
        // No case snaps or advances, whether acquisition throws or returns.
        EXPECT_TRUE(s.acquisitions().empty());
    }

    // Initialised between preparation and acquisition: the lists are too short.
    Tsetup s(1, 8);
    // Preparing with the projector down leaves camera 0's list empty; once it is back up,
    // acquisition expects 8 images, finds too few and throws 24 before any snap.
    s.projector.dvDeinitialize();
    s.sensor.mePreparation();
    s.projector.dvInitialize();
    EXPECT_EQ(24, errorOf<CsensorThrow>([&] { s.sensor.meAcquisition(); }));
    EXPECT_TRUE(s.acquisitions().empty());
    EXPECT_EQ(5, s.sensor.status());
    // A preparation that readies the sensor without new images keeps the images it has.
    s.sensor.mePreparation();
    s.projector.dvDeinitialize();
    s.sensor.mePreparation();
    EXPECT_EQ(5, s.sensor.status());
    EXPECT_EQ(8u, s.sensor.getImageData()[0].size());
}

TEST(CsensorCameraProjector, AcquisitionInterleavesSnapsAndAdvances)
{
    // Two cameras and capacity 3: each pattern snaps camera 0 and then camera 1, then advances
    // once, an advance following the last pattern too. That makes 3 x (2 + 1) = 9 journal entries.
    Tsetup s(2, 3);
    // The synthetic line moves down one row with every snap.
    s.driver->port(0).line.row0 = 1;
    s.driver->port(0).line.shiftPerSnap = 1;
    s.sensor.mePreparation();
    CmovementForeignHand sensorMove("s");
    // The movement is attached after preparation; acquisition still reads the sensor position from
    // it.
    s.sensor.setSensorMovement(&sensorMove);
    // The lists as prepared, kept to compare with the images after acquisition.
    const CbaseVecN<CbaseVecN<Cimage>> prepared = s.sensor.getImageData();
    s.sensor.meAcquisition();
    // A full acquisition leads to status 1.
    EXPECT_EQ(1, s.sensor.status());
    const std::vector<std::string> expected { "snapImg 0", "snapImg 1", "pmpExecNext", "snapImg 0",
        "snapImg 1", "pmpExecNext", "snapImg 0", "snapImg 1", "pmpExecNext" };
    EXPECT_EQ(expected, s.acquisitions());
    EXPECT_EQ(3, s.projector.execNextCount);
    // Snap k of each camera went into image k of its list.
    const CbaseVecN<CbaseVecN<Cimage>> images = s.sensor.getImageData();
    for (std::size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(3u, images[i].size());
        for (std::size_t k = 0; k < 3; ++k)
            EXPECT_TRUE(images[i][k] == prepared[i][k]);
        // The first image holds at least one nonzero byte, so a snap wrote into it.
        EXPECT_TRUE(std::any_of(
            images[i][0].begin(), images[i][0].end(), [](unsigned char b) { return b; }));
    }
    for (std::size_t k = 1; k < 3; ++k) {
        SCOPED_TRACE(k);
        // Each pattern's image has its line centroid more than half a row below the previous one,
        // showing that image k came from snap k.
        EXPECT_GT(laserLineCentroid(images[0][k], 3, 10),
            laserLineCentroid(images[0][k - 1], 3, 10) + 0.5);
    }
    CbaseVecN<double> position;
    sensorMove.getPosition(position);
    // The sensor position equals the movement's position.
    EXPECT_EQ(position, s.sensor.getSensorPosition());
    // The next measurement starts without a new preparation.
    EXPECT_EQ(25, errorOf<CsensorThrow>([&] { s.sensor.meAcquisition(); }));
}

TEST(CsensorCameraProjector, AcquisitionRefusesBeforeTheFirstSnap)
{
    // Each change leaves a list shorter than the projector's capacity or a camera without a
    // matching list. Acquisition detects this with error 24 before the first snap, and the status
    // stays 5.
    const struct
    {
        const char* name;
        std::function<void(Tsetup&)> change;
        int error;
    } cases[] = {
        { "capacity raised after the preparation", [](Tsetup& s) { s.projector.capacity = 9; },
            24 },
        { "camera entry without hardware",
            [](Tsetup& s) {
                s.sensor.getCameraContainer().insert();
                s.sensor.mePreparation();
            },
            24 },
        { "camera added after the preparation",
            [](Tsetup& s) { s.sensor.getCameraContainer().insert(*s.hw[1]); }, 24 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Tsetup s(1, 8);
        s.sensor.mePreparation();
        c.change(s);
        EXPECT_EQ(c.error, errorOf<CsensorThrow>([&] { s.sensor.meAcquisition(); }));
        EXPECT_TRUE(s.acquisitions().empty());
        EXPECT_EQ(5, s.sensor.status());
    }
    // A lower capacity uses the first images only.
    Tsetup s(1, 8);
    s.sensor.mePreparation();
    s.projector.capacity = 2;
    s.sensor.meAcquisition();
    EXPECT_EQ(4u, s.acquisitions().size());
}

TEST(CsensorCameraProjector, FailingSnapLeavesTheStatus)
{
    // One camera and capacity 4, with the fake camera set to fail from snap 2 on.
    Tsetup s(1, 4);
    s.sensor.mePreparation();
    s.driver->port(0).failFromSnap = 2;
    // The camera's own exception passes through the sensor unchanged.
    EXPECT_EQ(CthrowDeviceCamera::ERR_dvcmSNAP,
        errorOf<CthrowDeviceCamera>([&] { s.sensor.meAcquisition(); }));
    // The failed acquisition keeps status 5 and does not reach status 1.
    EXPECT_EQ(5, s.sensor.status());
    // Two advances happened before the failing snap, and none after it.
    EXPECT_EQ(2, s.projector.execNextCount);
}

TEST(CsensorCameraProjector, TwoDStepFillsTheSourceNodesInOrder)
{
    // Capacity 4 fills exactly the two source nodes of two image slots each.
    Tsetup s(1, 4);
    const TtwoSources graph(s.sensor.getCameraContainer().getAlgorithm(0));
    TpatternNode* first = graph.first;
    TpatternNode* second = graph.second;
    TpatternNode* join = graph.join;
    first->prepared = points({ V2(1, 1) });
    second->prepared = points({ V2(2, 2) });
    s.sensor.mePreparation();
    s.sensor.meAcquisition();
    s.sensor.meCalculate2D();
    // The 2D step leads to status 2.
    EXPECT_EQ(2, s.sensor.status());
    const CbaseVecN<CbaseVecN<Cimage>> images = s.sensor.getImageData();
    ASSERT_EQ(2u, first->seen.size());
    ASSERT_EQ(2u, second->seen.size());
    EXPECT_TRUE(first->seen[0] == images[0][0]);
    EXPECT_TRUE(first->seen[1] == images[0][1]);
    EXPECT_TRUE(second->seen[0] == images[0][2]);
    EXPECT_TRUE(second->seen[1] == images[0][3]);
    // The camera's result list shares the result node's item.
    const CsensorSingle::TalgList& results = s.sensor.getAlgData(0);
    ASSERT_EQ(1u, results.size());
    // Same address: the camera's result list holds the join node's result item itself.
    EXPECT_EQ(&join->resultSlot(0).data(), &results[0].data());
    const Tlines2& lines
        = static_cast<const alg::CalgDataVecVectors<V2>&>(results[0].data()).vectors();
    ASSERT_EQ(2u, lines.size());
    // Lines come out in join slot order: first's point (1, 1) and then second's (2, 2).
    EXPECT_EQ(1, lines[0][0][0]);
    EXPECT_EQ(2, lines[1][0][0]);
}

TEST(CsensorCameraProjector, TwoDStepChecksEveryGraphBeforeItSetsAnImage)
{
    // Each case builds camera 1's graph and returns a source node whose slot 0 takes an image.
    const struct
    {
        // The good graph of camera 0 comes first and is still never filled: every graph is checked
        // before any image is set. Wrong result or slot kinds throw graph errors 36 or 37, and too
        // few images throw sensor error 24.
        const char* name;
        std::function<alg::CalgNode*(alg::CalgGraph&)> build;
        int error;
        bool algError;
    } cases[] = {
        { "result of another kind",
            [](alg::CalgGraph& g) {
                return added(g, new TpatternNode(3, 0, new alg::CalgDataPrimitive<double>));
            },
            36, true },
        { "result of another element type",
            [](alg::CalgGraph& g) {
                return added(g, new TpatternNode(3, 0, new alg::CalgDataVecVectors<Cvector2<int>>));
            },
            37, true },
        { "source slot of another kind",
            [](alg::CalgGraph& g) {
                auto* n = added(g, new TpatternNode(2));
                n->addSourceData(new alg::CalgDataPrimitive<double>);
                return n;
            },
            36, true },
        // Two source nodes of two slots each need four images; the camera holds three.
        { "two source nodes, three images", [](alg::CalgGraph& g) { return TtwoSources(g).first; },
            24, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Two cameras and capacity 3; camera 0 gets a valid single node of 3 image slots.
        Tsetup s(2, 3);
        TpatternNode& good = s.singleNodeGraph(0, 3);
        alg::CalgNode* other = c.build(s.sensor.getCameraContainer().getAlgorithm(1));
        s.sensor.mePreparation();
        s.sensor.meAcquisition();
        if (c.algError) {
            EXPECT_EQ(c.error, errorOf<alg::CalgThrow>([&] { s.sensor.meCalculate2D(); }));
        } else {
            EXPECT_EQ(c.error, errorOf<CsensorThrow>([&] { s.sensor.meCalculate2D(); }));
        }
        // The status stays 1, from the acquisition.
        EXPECT_EQ(1, s.sensor.status());
        // No graph was filled or calculated.
        EXPECT_EQ(0, good.calculated);
        for (unsigned j = 0; j < 3; ++j)
            EXPECT_EQ(
                0, static_cast<alg::CalgDataImage&>(good.sourceSlot(j).data()).image().width());
        EXPECT_EQ(0, static_cast<alg::CalgDataImage&>(other->sourceSlot(0).data()).image().width());
        EXPECT_TRUE(s.sensor.getAlgData(0).empty());
    }
}

namespace {

/// Runs preparation, acquisition and 2D step of a sensor whose cameras have one pattern each
/// and whose graphs write `lines[i]` for camera i.
void measure2d(Tsetup& s, const std::vector<Tlines2>& lines)
{
    // Each camera gets one node of one image slot, so callers use capacity 1 to match.
    for (unsigned i = 0; i < lines.size(); ++i)
        s.singleNodeGraph(i, 1).prepared = lines[i];
    s.sensor.mePreparation();
    s.sensor.meAcquisition();
    s.sensor.meCalculate2D();
}

} // namespace

// The 3D step chooses its triangulation by the kind of the projector's calibration.
TEST(CsensorCameraProjector, ThreeDStepByTheProjectorCalibration)
{
    // Light planes: line l of the camera on the plane z = l.
    {
        // One camera and capacity 1; the three planes z = 0, 1, 2 have codes 0, 1 and 2.
        Tsetup s(1, 1);
        const CcalCameraCap cam = testViews::camera(P3(0, 0, 100), P3(0, 0, 0));
        CcalPrjPlanes planes;
        for (int code = 0; code < 3; ++code)
            planes.append(code, level(code));
        s.sensor.getCameraContainer().setCalibration(0, cam);
        s.sensor.getLightSourceContainer().setCalibration(0, planes);
        // Three lines with the same two pixels each; line l is cut with plane code l.
        Tlines2 pixels(3, CbaseVecN<V2> { V2(100, 200), V2(400, 300) });
        measure2d(s, { pixels });
        s.sensor.meCalculate3D();
        EXPECT_EQ(3, s.sensor.status());
        const CsensorSingle::Tlines3d& lines = s.sensor.get3dData();
        ASSERT_EQ(3u, lines.size());
        for (std::size_t l = 0; l < 3; ++l) {
            SCOPED_TRACE(l);
            ASSERT_EQ(2u, lines[l].size());
            for (std::size_t m = 0; m < 2; ++m) {
                // Each point lies on its plane, z = l, and projects back to the pixel it came
                // from.
                EXPECT_NEAR(double(l), lines[l][m][2], 1e-9);
                const V2 q
                    = testViews::pixel(cam, P3(lines[l][m][0], lines[l][m][1], lines[l][m][2]));
                EXPECT_NEAR(pixels[l][m][0], q[0], 1e-6);
                EXPECT_NEAR(pixels[l][m][1], q[1], 1e-6);
            }
        }
        // The plane triangulation leaves no data info.
        EXPECT_TRUE(s.sensor.getDataInfo().empty());
    }
    // Calibrated projector: one line, with the sensor's code level and direction.
    const struct
    {
        int level;
        bool columns;
    } capCases[] = { { 5, true }, { 4, true }, { 3, false } };
    for (const auto& c : capCases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << ", columns " << c.columns);
        const testViews::TfringeScene scene(
            c.columns ? 64 : 8, c.columns ? 8 : 64, c.columns ? P3(-30, 0, 100) : P3(0, -30, 100));
        const CcalCameraCap cam
            = testViews::camera(c.columns ? P3(30, 5, 100) : P3(5, 30, 100), P3(0, 0, 0));
        const int stripes = 1 << c.level;
        const double width = 64.0 / stripes;
        Tsetup s(1, 1);
        setItem(s.sensor, "code_level", std::to_string(c.level));
        setItem(s.sensor, "direction", c.columns ? "true" : "false");
        s.sensor.getCameraContainer().setCalibration(0, cam);
        s.sensor.getLightSourceContainer().setCalibration(0, scene.prj);
        measure2d(s, { scene.lines(cam, width, stripes, c.columns) });
        s.sensor.meCalculate3D();
        const CsensorSingle::Tlines3d& lines = s.sensor.get3dData();
        ASSERT_EQ(1u, lines.size());
        ASSERT_EQ(std::size_t(stripes - 1) * 8u, lines[0].size());
        for (const Cvector3<double>& p : lines[0]) {
            const V2 at = scene.projectorPixel(P3(p[0], p[1], p[2]));
            const double u = (c.columns ? at[0] : at[1]) - 0.5;
            // After removing the half-pixel offset, every point's projector coordinate lands on a
            // multiple of the stripe width, so points sit on stripe boundaries.
            ASSERT_NEAR(std::round(u / width) * width, u, 1e-6);
        }
    }
    // Without projector calibration: the cameras alone.
    {
        // The plain model falls back to triangulating from the cameras: camera 0 gives the point's
        // pixel and camera 1 a contour through it.
        const testViews::TthreeViews v;
        const P3 p(1, 2, 3);
        Tsetup s(2, 1);
        s.sensor.getCameraContainer().setCalibration(0, v.views[0]);
        s.sensor.getCameraContainer().setCalibration(1, v.views[1]);
        measure2d(
            s, { points({ testViews::pixel(v.views[0], p) }), Tlines2 { v.contour(1, p, false) } });
        s.sensor.meCalculate3D();
        const CsensorSingle::Tlines3d& lines = s.sensor.get3dData();
        ASSERT_EQ(1u, lines.size());
        ASSERT_EQ(1u, lines[0].size());
        // The single recovered point lies within 1e-8 of (1, 2, 3).
        EXPECT_LT(testViews::distance(P3(lines[0][0][0], lines[0][0][1], lines[0][0][2]), p), 1e-8);
    }
    // A laser model selects no triangulation.
    {
        Tsetup s(1, 1);
        s.sensor.getLightSourceContainer().setCalibration(0, CcalLaser());
        measure2d(s, { points({ V2(1, 2) }) });
        s.sensor.meCalculate3D();
        // A laser model still reaches status 3, but with no 3D lines.
        EXPECT_EQ(3, s.sensor.status());
        EXPECT_TRUE(s.sensor.get3dData().empty());
    }
}

TEST(CsensorCameraProjector, TriangulationOfTheWrongKindNamesTheSensor)
{
    CcalPrjPlanes planes;
    const CcalPrjCap cap = testViews::projector(64, 8, P3(-30, 0, 100), P3(0, 0, 0));
    const struct
    {
        const char* name;
        const Ccal_base* light;
        // Each case calls the triangulation that does not match the stored model kind, straight
        // past the step's own choice.
        void (TprojectorSensor::*calculate)();
    } cases[] = {
        { "planes for a calibrated projector", &cap, &TprojectorSensor::calculate3d_plane },
        { "calibrated projector for planes", &planes, &TprojectorSensor::calculate3d_projector },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Tsetup s(1, 1);
        // The sensor name is set first so the error can be checked for it.
        s.sensor.prSetName("Streifen", false);
        s.sensor.getLightSourceContainer().setCalibration(0, *c.light);
        try {
            (s.sensor.*c.calculate)();
            ADD_FAILURE() << "no error";
        } catch (const CsensorThrow& ex) {
            EXPECT_EQ(CsensorThrow::ERR_CALIBRATION, ex.getError());
            EXPECT_EQ("Streifen", ex.getName());
        }
        // The failed triangulation leaves no 3D data.
        EXPECT_TRUE(s.sensor.get3dData().empty());
    }
}

// A camera whose result list is empty (data inserted for another camera only) adds no
// points and breaks nothing.
TEST(CsensorCameraProjector, CameraWithoutResultAddsNothing)
{
    // A 64 x 8 projector scene, with level 5 giving 32 stripes of width 2.
    const testViews::TfringeScene scene(64, 8);
    const CcalCameraCap cam = testViews::camera(P3(30, 5, 100), P3(0, 0, 0));
    Tsetup s(2, 1);
    setItem(s.sensor, "code_level", "5");
    s.sensor.getCameraContainer().setCalibration(0, cam);
    s.sensor.getCameraContainer().setCalibration(1, cam);
    s.sensor.getLightSourceContainer().setCalibration(0, scene.prj);
    s.sensor.mePreparation();
    Tlines2 lines = scene.lines(cam, 2, 32);
    // 2D data is given to camera 0 only after preparation; camera 1's list stays empty.
    s.sensor.insert2dData(0, lines);
    s.sensor.meCalculate3D();
    ASSERT_EQ(1u, s.sensor.get3dData().size());
    // The calibrated triangulation stops at the first camera without usable lines.
    EXPECT_TRUE(s.sensor.get3dData()[0].empty());
    // The 3D step still ends in status 3.
    EXPECT_EQ(3, s.sensor.status());
}

TEST(CsensorCameraProjector, ThreeDStepWithoutOneLightSourceStaysInTwo)
{
    Tsetup s(1, 1);
    // A default plane model is stored, so the single-light case would pick the plane
    // triangulation.
    s.sensor.getLightSourceContainer().setCalibration(0, CcalPrjPlanes());
    measure2d(s, { points({ V2(1, 2) }) });
    CsensorSingle::Tlines3d old(1, CbaseVecN<Cvector3<double>> { Cvector3<double>(1, 2, 3) });
    CbaseVecN<CsensorDefs::Tinfo> info;
    // Old 3D data is set to show that the step clears it.
    s.sensor.set3dData(old, info);
    s.sensor.getLightSourceContainer().insert();
    s.sensor.meCalculate3D();
    // With two light sources the 3D step triangulates nothing, stays at status 2 and empties the
    // old data.
    EXPECT_EQ(2, s.sensor.status());
    EXPECT_TRUE(s.sensor.get3dData().empty());
    // Status 2 refuses the transform with 28.
    EXPECT_EQ(28, errorOf<CsensorThrow>([&] { s.sensor.meTransform(); }));
}

TEST(CsensorCameraProjector, PushHandsOverEveryLineAsOneBlock)
{
    const struct
    {
        const char* name;
        bool planes;
        // The projector model yields one line and three planes yield three lines.
        std::size_t lines;
    } cases[] = { { "calibrated projector", false, 1 }, { "light planes", true, 3 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const testViews::TfringeScene scene(64, 8);
        const CcalCameraCap cam = testViews::camera(P3(30, 5, 100), P3(0, 0, 0));
        Tsetup s(1, 1);
        CmovementForeignHand sensorMove("s");
        s.sensor.setSensorMovement(&sensorMove);
        setItem(s.sensor, "code_level", "5");
        s.sensor.getCameraContainer().setCalibration(0, cam);
        Tlines2 lines;
        if (c.planes) {
            CcalPrjPlanes planes;
            for (int code = 0; code < 3; ++code)
                planes.append(code, level(code));
            s.sensor.getLightSourceContainer().setCalibration(0, planes);
            lines.assign(3, CbaseVecN<V2> { V2(100, 200), V2(400, 300) });
        } else {
            s.sensor.getLightSourceContainer().setCalibration(0, scene.prj);
            lines = scene.lines(cam, 2, 32);
        }
        measure2d(s, { lines });
        s.sensor.meCalculate3D();
        s.sensor.meTransform();
        CscanData data;
        // The push index 2 must match an existing operation and object; this data has both at
        // index 2.
        data.createOperation("op", 2);
        data.createObject(2, 0);
        s.sensor.mePush3dData(data, 2);
        // The push returns the sensor to status 5.
        EXPECT_EQ(5, s.sensor.status());
        ASSERT_EQ(c.lines, s.sensor.get3dData().size());
        ASSERT_EQ(c.lines, data.getMeNumber(0, 2, 0));
        const CscanDataDefs::TobjInfo& object = data.scnScriptInfo()[0].objects[0];
        CbaseVecN<double> position;
        sensorMove.getPosition(position);
        for (std::size_t i = 0; i < c.lines; ++i) {
            SCOPED_TRACE(i);
            const CscanDataDefs::TscanLine& record = object.scanLines[i];
            // Each 3D line becomes its own record covering exactly one line, stamped with the
            // movement's position.
            EXPECT_EQ(1u, record.endLine - record.firstLine);
            EXPECT_EQ(position, record.sensorPos);
            CscanData::Tlines got;
            data.getData(0, unsigned(i), 2, 0, got);
            ASSERT_EQ(1u, got.size());
            EXPECT_EQ(s.sensor.get3dData()[i].size(), got[0].size());
        }
        if (!c.planes) {
            // Level 5: 31 boundaries x 8 points = 248 points in the projector's line.
            EXPECT_EQ(31u * 8u, s.sensor.get3dData()[0].size());
        }
        // A scan data without the object refuses the push and the status stays.
        s.sensor.meAcquisition();
        s.sensor.meCalculate2D();
        s.sensor.meCalculate3D();
        s.sensor.meTransform();
        CscanData other;
        other.createOperation("op", 0);
        EXPECT_THROW(s.sensor.mePush3dData(other, 2), CthrowBase);
        // The throwing push keeps status 4 instead of returning to 5.
        EXPECT_EQ(4, s.sensor.status());
    }
}

// Every step out of order throws its error and leaves the status as it was; the full
// sequence runs twice without a new preparation.
TEST(CsensorCameraProjector, StatusMachineAndSecondMeasurement)
{
    // One camera, capacity 2, and a graph of two image slots emitting one point; the light model
    // stays the plain one.
    Tsetup s(1, 2);
    s.singleNodeGraph(0, 2).prepared = points({ V2(1, 2) });
    CscanData data;
    data.createOperation("op", 0);
    data.createObject(0, 0);
    TprojectorSensor& sensor = s.sensor;
    // From status 5 the later steps throw 26, 27, 28 and 29 in turn, and none of them changes the
    // status.
    const std::vector<std::pair<int, std::function<void()>>> refused {
        { 26, [&] { sensor.meCalculate2D(); } },
        { 27, [&] { sensor.meCalculate3D(); } },
        { 28, [&] { sensor.meTransform(); } },
        { 29, [&] { sensor.mePush3dData(data, 0); } },
    };
    sensor.mePreparation();
    for (const auto& r : refused) {
        EXPECT_EQ(r.first, errorOf<CsensorThrow>(r.second));
        EXPECT_EQ(5, sensor.status());
    }
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        // Each round checks that a step repeated at once is refused, and that a push ends back at
        // status 5.
        sensor.meAcquisition();
        EXPECT_EQ(25, errorOf<CsensorThrow>([&] { sensor.meAcquisition(); }));
        sensor.meCalculate2D();
        EXPECT_EQ(26, errorOf<CsensorThrow>([&] { sensor.meCalculate2D(); }));
        sensor.meCalculate3D();
        EXPECT_EQ(27, errorOf<CsensorThrow>([&] { sensor.meCalculate3D(); }));
        sensor.meTransform();
        sensor.mePush3dData(data, 0);
        EXPECT_EQ(5, sensor.status());
        EXPECT_EQ(0, sensor.meGetStatus());
    }
    // Two rounds of two patterns each make 4 advances.
    EXPECT_EQ(4, s.projector.execNextCount);
    // A plain projector model with one camera: the uncalibrated triangulation finds nothing.
    EXPECT_EQ(2u, data.getMeNumber(0, 0, 0));
}
