// The sensor containers CcontCamera and CcontProjection.
#include "CalgGraph.h"
#include "cal/CcalCameraCap.h"
#include "cal/CcalCameraOpenCV.h"
#include "cal/CcalLaser.h"
#include "cal/CcalMotionLin.h"
#include "cal/CcalPrjCap.h"
#include "cal/CcalPrjPlanes.h"
#include "scn/CcontCamera.h"
#include "scn/CcontProjection.h"
#include "scn/ChardwareCamera.h"
#include "scn/CscanThrow.h"
#include "testCameraDriver.h"
#include "testFiles.h"

#include <functional>

#include <gtest/gtest.h>

using namespace scan;
using testFiles::expectThrow;

namespace {

// A camera device node over the fake driver with one camera "M1" at port 0.
struct Tdevice
{
    Tdevice()
        : driver(new TfakeCameraDriver(1))
        , node(*driver)
    {
        TcamPortInfo info;
        info.CameraName = "M1";
        info.Width = 16;
        info.Height = 12;
        driver->setCameraList({ info });
        camera = static_cast<ChardwareCamera*>(node.connectPort(0, "M1"));
    }

    // The driver is declared before node because members are initialised in declaration order, and
    // node's constructor is given *driver.
    TfakeCameraDriver* driver; // owned by the node
    TcameraDeviceNode node;
    ChardwareCamera* camera = nullptr;
};

} // namespace

TEST(CcontCamera, EntriesStartAsPlaceholdersWithTheirOwnGraphs)
{
    CcontCamera cameras;
    EXPECT_EQ(cameras.size(), 0u);
    EXPECT_TRUE(cameras.isValid());
    EXPECT_TRUE(cameras.isInitialized());
    EXPECT_TRUE(cameras.isCalibrated());

    // Indices count 0, 1, 2, and neighbouring entries are checked to hold separate graphs.
    EXPECT_EQ(cameras.insert(), 0u);
    EXPECT_EQ(cameras.insert(), 1u);
    EXPECT_EQ(cameras.insert(), 2u);
    EXPECT_EQ(cameras.size(), 3u);
    EXPECT_FALSE(cameras.isValid());
    EXPECT_FALSE(cameras.isInitialized());
    EXPECT_FALSE(cameras.isCalibrated());
    // A camera entry's placeholder is a plain CcalCamera model, and its parameter map starts
    // empty.
    EXPECT_STREQ(cameras.getCalibration(0).clName(), "CcalCamera");
    EXPECT_EQ(cameras.getHardware(1), nullptr);
    EXPECT_NE(&cameras.getAlgorithm(0), &cameras.getAlgorithm(1));
    EXPECT_NE(&cameras.getAlgorithm(1), &cameras.getAlgorithm(2));
    EXPECT_TRUE(cameras.getParameterMap(2).empty());
}

TEST(CcontCamera, FollowsTheHardwareOfItsEntries)
{
    Tdevice device;
    ASSERT_NE(device.camera, nullptr);
    CcontCamera cameras;
    EXPECT_EQ(cameras.insert(*device.camera), 0u);
    EXPECT_EQ(cameras.getHardware(0), device.camera);
    // The cast to const reaches the const overload of getHardware, which must give the same
    // pointer.
    EXPECT_EQ(static_cast<const CcontCamera&>(cameras).getHardware(0), device.camera);
    EXPECT_TRUE(cameras.isValid());
    // isInitialized follows the device: false before dvInitialize on the node and true after, with
    // no call on the container in between.
    EXPECT_FALSE(cameras.isInitialized());
    device.node.dvInitialize();
    EXPECT_TRUE(cameras.isInitialized());
    // The placeholder leaves the container uncalibrated, while a default CcalCameraCap copied in
    // makes it calibrated.
    EXPECT_FALSE(cameras.isCalibrated());
    ASSERT_TRUE(cameras.setCalibration(0, CcalCameraCap()));
    EXPECT_TRUE(cameras.isCalibrated());
}

TEST(CcontCamera, AcceptsOnlyRealCameraModelsAsCopies)
{
    // Each case names a model class, a factory for it and whether a camera entry should take it. A
    // fresh container per case keeps the cases apart.
    const struct
    {
        const char* name;
        std::function<Ccal_base*()> make;
        bool accepted;
    } cases[] = {
        { "CcalCameraCap", [] { return new CcalCameraCap; }, true },
        { "CcalCameraOpenCV", [] { return new CcalCameraOpenCV; }, true },
        { "CcalCameraPixQuad", [] { return new CcalCameraPixQuad; }, false },
        { "CcalCamera", [] { return new CcalCamera; }, false },
        { "CcalLaser", [] { return new CcalLaser; }, false },
        { "CcalMotionLin", [] { return new CcalMotionLin; }, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CcontCamera cameras;
        cameras.insert();
        std::unique_ptr<Ccal_base> model(c.make());
        // Models deriving from CcalCameraPixQuad get -12.5 through setC before they are offered,
        // so a kept copy can be told from a default-built one.
        if (auto* cam = dynamic_cast<CcalCameraPixQuad*>(model.get()))
            cam->setC(-12.5);
        EXPECT_EQ(cameras.setCalibration(0, *model), c.accepted);
        if (c.accepted) {
            EXPECT_NE(static_cast<const void*>(&cameras.getCalibration(0)), model.get());
            EXPECT_STREQ(cameras.getCalibration(0).clName(), c.name);
            // Reading -12.5 back shows the copy kept the offered model's values. The reference
            // dynamic_cast would throw std::bad_cast if an accepted model did not derive from
            // CcalCameraPixQuad.
            EXPECT_EQ(dynamic_cast<const CcalCameraPixQuad&>(cameras.getCalibration(0)).c(), -12.5);
        } else {
            // A refused model leaves the placeholder in place, still named CcalCamera.
            EXPECT_STREQ(cameras.getCalibration(0).clName(), "CcalCamera");
        }
    }
}

TEST(CcontProjection, AcceptsOnlyRealLightSourceModelsAsCopies)
{
    const struct
    {
        const char* name;
        std::function<Ccal_base*()> make;
        bool accepted;
    } cases[] = {
        { "CcalLaser", [] { return new CcalLaser; }, true },
        { "CcalPrjCap", [] { return new CcalPrjCap; }, true },
        { "CcalPrjPlanes", [] { return new CcalPrjPlanes; }, true },
        { "CcalProjection", [] { return new CcalProjection; }, false },
        { "CcalCameraCap", [] { return new CcalCameraCap; }, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CcontProjection lights;
        EXPECT_EQ(lights.insert(), 0u);
        EXPECT_STREQ(lights.getCalibration(0).clName(), "CcalProjection");
        EXPECT_FALSE(lights.isCalibrated());
        std::unique_ptr<Ccal_base> model(c.make());
        // Laser, projector and plane models are accepted, while the base CcalProjection and a
        // camera model are refused and the placeholder's name stays.
        EXPECT_EQ(lights.setCalibration(0, *model), c.accepted);
        EXPECT_STREQ(lights.getCalibration(0).clName(), c.accepted ? c.name : "CcalProjection");
        if (c.accepted) {
            // As with cameras, the accepted model is stored as a copy, at an address other than
            // the offered one.
            EXPECT_NE(static_cast<const void*>(&lights.getCalibration(0)), model.get());
        }
    }

    // Calibrated once its model says so.
    CcontProjection lights;
    // The camera from Tdevice serves as a light's hardware here, so a projection entry also takes
    // camera hardware.
    Tdevice device;
    EXPECT_EQ(lights.insert(*device.camera), 0u);
    EXPECT_EQ(lights.getHardware(0), device.camera);
    CcalLaser laser;
    // Marking the laser calibrated before it is copied makes the entry count as calibrated. The
    // device is still not initialised.
    laser.setCalibrated();
    lights.setCalibration(0, laser);
    EXPECT_TRUE(lights.isCalibrated());
    EXPECT_TRUE(lights.isValid());
    EXPECT_FALSE(lights.isInitialized());
}

TEST(CcontCamera, KeepsTheFirstValueOfAParameter)
{
    CcontCamera cameras;
    CcontProjection lights;
    cameras.insert();
    lights.insert();
    // "k" keeps "a" and "j" adds a second key, so the map holds 2 entries. The light likewise
    // keeps its first value, "x".
    cameras.insertParameter(0, "k", "a");
    cameras.insertParameter(0, "k", "b");
    cameras.insertParameter(0, "j", "c");
    lights.insertParameter(0, "k", "x");
    lights.insertParameter(0, "k", "y");
    EXPECT_EQ(cameras.getParameter(0, "k"), "a");
    EXPECT_EQ(cameras.getParameter(0, "x"), "");
    EXPECT_EQ(cameras.getParameterMap(0).size(), 2u);
    EXPECT_EQ(lights.getParameter(0, "k"), "x");
    EXPECT_EQ(lights.getParameter(0, "missing"), "");
}

TEST(CcontCamera, RefusesIndicesBeyondItsEntries)
{
    CcontCamera cameras;
    CcontProjection lights;
    cameras.insert();
    cameras.insert();
    lights.insert();
    lights.insert();
    const CcontCamera& cc = cameras;
    const CcontProjection& cl = lights;
    // Each case carries the container word that the error text must name.
    const struct
    {
        const char* name;
        std::function<void()> call;
        const char* word;
    } cases[] = {
        { "getCalibration", [&] { cameras.getCalibration(2); }, "camera" },
        { "const getCalibration", [&] { cc.getCalibration(2); }, "camera" },
        { "getHardware", [&] { cameras.getHardware(2); }, "camera" },
        { "getAlgorithm", [&] { cc.getAlgorithm(2); }, "camera" },
        { "setCalibration", [&] { cameras.setCalibration(2, CcalCameraCap()); }, "camera" },
        { "insertParameter", [&] { cameras.insertParameter(2, "k", "v"); }, "camera" },
        { "getParameter", [&] { cameras.getParameter(2, "k"); }, "camera" },
        { "getParameterMap", [&] { cameras.getParameterMap(2); }, "camera" },
        { "projection getCalibration", [&] { cl.getCalibration(2); }, "projection" },
        { "projection getHardware", [&] { lights.getHardware(2); }, "projection" },
        { "projection setCalibration", [&] { lights.setCalibration(2, CcalLaser()); },
            "projection" },
        { "projection getParameter", [&] { lights.getParameter(2, "k"); }, "projection" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            c.call();
            // FAIL returns from the test body, so later cases run only while every earlier call
            // throws.
            FAIL() << "no exception";
        } catch (const CscanThrow& e) {
            EXPECT_EQ(e.getError(), CscanThrow::ERR_CNT_INDEX);
            // getErrStr(false) gives the formatted message, which must contain index 2 and the
            // container word.
            EXPECT_EQ(e.getErrStr(false),
                std::string("Zugriff auf Index 2 im Container ") + c.word + " ist nicht möglich!");
        }
    }
    // The refused insertParameter at index 2 neither added a third entry nor put a key into entry
    // 1.
    EXPECT_EQ(cameras.size(), 2u);
    EXPECT_TRUE(cameras.getParameterMap(1).empty());
}
