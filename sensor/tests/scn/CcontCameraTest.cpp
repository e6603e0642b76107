/*
 * Exercises CcontCamera and CcontProjection side by side. It covers empty containers, placeholder
 * entries added by insert() without hardware, entries bound to a fake camera device, which
 * calibration models setCalibration takes, parameters where the first value wins, and indices past
 * the end. Each test builds its containers fresh, so no state is shared between tests. A fake
 * driver with a device node supplies real ChardwareCamera hardware. The index checks wrap each
 * accessor in a lambda so one helper can inspect the thrown CscanThrow.
 */
#include "scn/CcontCamera.h"

#include "CalgGraph.h"
#include "cal/CcalCamera.h"
#include "cal/CcalCameraCap.h"
#include "cal/CcalCameraPixQuad.h"
#include "cal/CcalLaser.h"
#include "cal/CcalPrjPlanes.h"
#include "cal/CcalProjection.h"
#include "scn/CcontProjection.h"
#include "scn/ChardwareCamera.h"
#include "scn/CscanThrow.h"
#include "testCameraDriver.h"

#include <functional>
#include <set>

#include <gtest/gtest.h>

using namespace scan;

namespace {

/// Runs `call` and checks that it throws ERR_CNT_INDEX with the index and the container word.
void expectIndexError(
    const std::function<void()>& call, const std::string& index, const std::string& word)
{
    // A CscanThrow is caught and inspected here; an exception of any other type is not caught and
    // reaches gtest as an unexpected exception.
    try {
        call();
        // ADD_FAILURE records the failure but does not return, so the caller's loop still tries
        // the remaining calls.
        ADD_FAILURE() << "no exception";
    } catch (const CscanThrow& ex) {
        EXPECT_EQ(CscanThrow::ERR_CNT_INDEX, ex.getError());
        // The parameters come back as strings, so index 2 is compared as "2", followed by the
        // container word.
        EXPECT_EQ((std::vector<std::string> { index, word }), ex.getParameter());
    }
}

} // namespace

TEST(CcontCamera, EmptyIsValidInitialisedAndCalibrated)
{
    CcontCamera cameras;
    CcontProjection lights;
    // An empty container counts as valid, initialised and calibrated, because it has no entry that
    // could fail these checks.
    EXPECT_EQ(0u, cameras.size());
    EXPECT_TRUE(cameras.isValid());
    EXPECT_TRUE(cameras.isInitialized());
    EXPECT_TRUE(cameras.isCalibrated());
    EXPECT_EQ(0u, lights.size());
    EXPECT_TRUE(lights.isValid());
    EXPECT_TRUE(lights.isInitialized());
    EXPECT_TRUE(lights.isCalibrated());
}

TEST(CcontCamera, EntriesWithoutHardwareHoldPlaceholders)
{
    CcontCamera cameras;
    // insert() returns the new entry's index, counting up from 0 in insertion order.
    EXPECT_EQ(0u, cameras.insert());
    EXPECT_EQ(1u, cameras.insert());
    EXPECT_EQ(2u, cameras.size());
    // A single entry without hardware and with only its placeholder calibration turns all three
    // checks false for the whole container.
    EXPECT_FALSE(cameras.isValid());
    EXPECT_FALSE(cameras.isInitialized());
    EXPECT_FALSE(cameras.isCalibrated());
    EXPECT_EQ(nullptr, cameras.getHardware(1));
    EXPECT_EQ(2, cameras.getCalibration(0).clType());
    // Every entry owns its own graph.
    EXPECT_NE(&cameras.getAlgorithm(0), &cameras.getAlgorithm(1));
    EXPECT_TRUE(cameras.getAlgorithm(0).isEmpty());

    CcontProjection lights;
    EXPECT_EQ(0u, lights.insert());
    EXPECT_EQ(1u, lights.insert());
    EXPECT_EQ(2u, lights.size());
    EXPECT_FALSE(lights.isValid());
    EXPECT_FALSE(lights.isInitialized());
    EXPECT_FALSE(lights.isCalibrated());
    EXPECT_EQ(6, lights.getCalibration(1).clType());
}

TEST(CcontCamera, HardwareEntriesFollowTheDevice)
{
    TfakeCameraDriver* driver = new TfakeCameraDriver(2);
    TcameraDeviceNode node(*driver);
    TcamPortInfo info;
    info.CameraName = "M1";
    info.Width = 8;
    info.Height = 6;
    info.imgType = CimgDefs::IMG_GRAY;
    // connectPort(0, "M1") finds the one listed camera by this name, and its result is cast so it
    // can be passed to insert.
    driver->setCameraList({ info });
    ChardwareCamera& camera = *static_cast<ChardwareCamera*>(node.connectPort(0, "M1"));

    CcontCamera cameras;
    EXPECT_EQ(0u, cameras.insert(camera));
    EXPECT_EQ(&camera, cameras.getHardware(0));
    EXPECT_TRUE(cameras.isValid());
    // The test reads whatever the fake device reports rather than fixing a value, because with one
    // hardware entry the container must report the same.
    const bool initialised = camera.dvInitialized();
    EXPECT_EQ(initialised, cameras.isInitialized());
    // One placeholder added next to the hardware entry makes the container invalid and
    // uninitialised again.
    cameras.insert();
    EXPECT_FALSE(cameras.isValid());
    EXPECT_FALSE(cameras.isInitialized());

    CcontProjection lights;
    // A projection entry takes the device node itself as hardware.
    lights.insert(node);
    EXPECT_EQ(&node, lights.getHardware(0));
    EXPECT_TRUE(lights.isValid());
    EXPECT_EQ(node.dvInitialized(), lights.isInitialized());
}

TEST(CcontCamera, SetCalibrationAcceptsOnlyItsFamily)
{
    CcontCamera cameras;
    cameras.insert();
    // The address is kept so the refused calls below can be shown to leave the very same object in
    // place.
    const CcalCamera* placeholder = &cameras.getCalibration(0);

    EXPECT_FALSE(cameras.setCalibration(0, CcalLaser()));
    EXPECT_FALSE(cameras.setCalibration(0, CcalCameraPixQuad()));
    EXPECT_EQ(placeholder, &cameras.getCalibration(0));

    CcalCameraCap cap;
    EXPECT_TRUE(cameras.setCalibration(0, cap));
    // The stored model is a copy: its address differs from cap's, while its clType and dynamic
    // type match.
    EXPECT_NE(&cap, &cameras.getCalibration(0));
    EXPECT_EQ(cap.clType(), cameras.getCalibration(0).clType());
    EXPECT_NE(nullptr, dynamic_cast<const CcalCameraCap*>(&cameras.getCalibration(0)));

    CcontProjection lights;
    lights.insert();
    // A camera model is refused by a projection entry, which keeps its placeholder.
    EXPECT_FALSE(lights.setCalibration(0, cap));
    EXPECT_EQ(6, lights.getCalibration(0).clType());
    CcalLaser laser;
    EXPECT_TRUE(lights.setCalibration(0, laser));
    EXPECT_NE(&laser, &lights.getCalibration(0));
    EXPECT_NE(nullptr, dynamic_cast<const CcalLaser*>(&lights.getCalibration(0)));
    // A second accepted call replaces the laser model with a planes model on the same entry.
    EXPECT_TRUE(lights.setCalibration(0, CcalPrjPlanes()));
    EXPECT_NE(nullptr, dynamic_cast<const CcalPrjPlanes*>(&lights.getCalibration(0)));
}

TEST(CcontCamera, FirstParameterValueWins)
{
    CcontCamera cameras;
    cameras.insert();
    // The second value for "k" is ignored, so "a" stays and the map holds one key; an unknown key
    // reads as the empty string.
    cameras.insertParameter(0, "k", "a");
    cameras.insertParameter(0, "k", "b");
    EXPECT_EQ("a", cameras.getParameter(0, "k"));
    EXPECT_EQ("", cameras.getParameter(0, "x"));
    EXPECT_EQ(1u, cameras.getParameterMap(0).size());

    CcontProjection lights;
    lights.insert();
    lights.insertParameter(0, "k", "a");
    lights.insertParameter(0, "k", "b");
    EXPECT_EQ("a", lights.getParameter(0, "k"));
    EXPECT_EQ("", lights.getParameter(0, "x"));
}

TEST(CcontCamera, IndexBeyondTheEntriesIsRefused)
{
    CcontCamera cameras;
    cameras.insert();
    cameras.insert();
    // The const references reach the const overloads, so both overloads of each accessor are
    // checked.
    const CcontCamera& cc = cameras;
    CcontProjection lights;
    lights.insert();
    lights.insert();
    const CcontProjection& cl = lights;
    const std::vector<std::pair<std::string, std::function<void()>>> cameraCalls = {
        { "getCalibration", [&] { cameras.getCalibration(2); } },
        { "getCalibration const", [&] { cc.getCalibration(2); } },
        { "getHardware", [&] { cameras.getHardware(2); } },
        { "getHardware const", [&] { cc.getHardware(2); } },
        { "getAlgorithm", [&] { cameras.getAlgorithm(2); } },
        { "getAlgorithm const", [&] { cc.getAlgorithm(2); } },
        { "insertParameter", [&] { cameras.insertParameter(2, "k", "v"); } },
        { "getParameter", [&] { cameras.getParameter(2, "k"); } },
        { "getParameterMap", [&] { cameras.getParameterMap(2); } },
        { "setCalibration", [&] { cameras.setCalibration(2, CcalCameraCap()); } },
    };
    for (const auto& c : cameraCalls) {
        SCOPED_TRACE(c.first);
        expectIndexError(c.second, "2", "camera");
    }
    // This list has no getAlgorithm calls, and its errors name the container "projection".
    const std::vector<std::pair<std::string, std::function<void()>>> lightCalls = {
        { "getCalibration", [&] { lights.getCalibration(2); } },
        { "getCalibration const", [&] { cl.getCalibration(2); } },
        { "getHardware", [&] { lights.getHardware(2); } },
        { "getHardware const", [&] { cl.getHardware(2); } },
        { "insertParameter", [&] { lights.insertParameter(2, "k", "v"); } },
        { "getParameter", [&] { lights.getParameter(2, "k"); } },
        { "getParameterMap", [&] { lights.getParameterMap(2); } },
        { "setCalibration", [&] { lights.setCalibration(2, CcalLaser()); } },
    };
    for (const auto& c : lightCalls) {
        SCOPED_TRACE(c.first);
        expectIndexError(c.second, "2", "projection");
    }
    // The refused calls, insertParameter and setCalibration included, added no entries.
    EXPECT_EQ(2u, cameras.size());
    EXPECT_EQ(2u, lights.size());
}
