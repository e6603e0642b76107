#pragma once

// Helpers of the scene-XML tests: a scene with simulated hardware whose ids are fixed, so that a
// second scene built the same way resolves the ids a first one wrote, and a tree sent through
// its document text.

#include "CxmlNode.h"
#include "CxmlNode_io.h"
#include "moduleFixtures.h"
#include "scn/CdeviceManager.h"
#include "scn/Chardware.h"
#include "scn/ChardwareManager.h"
#include "scn/CscanThrow.h"
#include "scn/Cscene.h"

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <utility>

#include <gtest/gtest.h>

namespace testSceneXml {

/// The id and text of the `CscanThrow` that `call` throws; -1 when it throws none.
inline std::pair<int, std::string> scanError(const std::function<void()>& call)
{
    try {
        call();
    } catch (const scan::CscanThrow& ex) {
        return { ex.getError(), ex.what() };
    }
    return { -1, std::string() };
}

/// The hardware of a test scene: a simulated controller with the linear axes "X" and "Y", a
/// simulated camera device with the cameras "L0" and "L1", and a laser; ids "ctrl", "ax", "ay",
/// "cams", "c0", "c1", "laser".
struct Thardware
{
    scan::Chardware* controller = nullptr;
    scan::Chardware* axisX = nullptr;
    scan::Chardware* axisY = nullptr;
    scan::Chardware* cameraDevice = nullptr;
    scan::Chardware* camera0 = nullptr;
    scan::Chardware* camera1 = nullptr;
    scan::Chardware* laser = nullptr;
};

inline scan::ChardwareDefs::TaxisCtrlPrm axisEntry(const std::string& name)
{
    scan::ChardwareDefs::TaxisCtrlPrm entry;
    entry.DeviceName = "SimMotion";
    entry.AxisName = name;
    entry.Precision = 0.5;
    return entry;
}

inline scan::ChardwareDefs::TcamDevicePrm cameraEntry(const std::string& name)
{
    scan::ChardwareDefs::TcamDevicePrm entry;
    entry.DeviceName = "SimCamera";
    entry.CameraName = name;
    entry.Width = 32;
    entry.Height = 24;
    entry.imgType = 1;
    return entry;
}

inline Thardware buildHardware(scan::Cscene& scene)
{
    // The device plug-ins register with the process-wide device manager, once per process.
    if (scan::TheDeviceManager::Instance().pluginCount() == 0) {
        EXPECT_TRUE(scene.registerDeviceModule(fixtures::plugin("detrel_sim_motion.so")));
        EXPECT_TRUE(scene.registerDeviceModule(fixtures::plugin("detrel_sim_camera.so")));
    }
    scan::ChardwareManager& manager = scene.getHardwareManager();
    manager.setAxisParameter({ axisEntry("X"), axisEntry("Y") });
    manager.setCameraParameter({ cameraEntry("L0"), cameraEntry("L1") });
    Thardware hw;
    hw.controller = scene.createHardware("SimMotion");
    hw.cameraDevice = scene.createHardware("SimCamera");
    hw.laser = scene.createHardware("Laser");
    EXPECT_TRUE(hw.controller && hw.cameraDevice && hw.laser);
    if (!(hw.controller && hw.cameraDevice && hw.laser))
        return hw;
    hw.axisX = hw.controller->connectPort(0, "X");
    hw.axisY = hw.controller->connectPort(1, "Y");
    hw.camera0 = hw.cameraDevice->connectPort(0, "L0");
    hw.camera1 = hw.cameraDevice->connectPort(1, "L1");
    EXPECT_TRUE(hw.axisX && hw.axisY && hw.camera0 && hw.camera1);
    const std::pair<scan::Chardware*, const char*> ids[] = { { hw.controller, "ctrl" },
        { hw.axisX, "ax" }, { hw.axisY, "ay" }, { hw.cameraDevice, "cams" }, { hw.camera0, "c0" },
        { hw.camera1, "c1" }, { hw.laser, "laser" } };
    for (const auto& id : ids) {
        if (id.first != nullptr)
            manager.setId2Hardware(*id.first, id.second);
    }
    return hw;
}

/// `root` written as a document and parsed again.
inline std::unique_ptr<CxmlNode> throughDocument(const CxmlNode& root)
{
    std::stringstream text;
    CxmlNode_io::write(text, root, CxmlNode_io::CxmlParams());
    auto back = std::make_unique<CxmlNode>();
    CxmlNode_io::read(text, *back, CxmlNode_io::CxmlParams());
    return back;
}

/// The document text of `root`.
inline std::string documentText(const CxmlNode& root)
{
    std::stringstream text;
    CxmlNode_io::write(text, root, CxmlNode_io::CxmlParams());
    return text.str();
}

/// A tree parsed from a document text.
inline std::unique_ptr<CxmlNode> parse(const std::string& document)
{
    std::stringstream text(document);
    auto root = std::make_unique<CxmlNode>();
    CxmlNode_io::read(text, *root, CxmlNode_io::CxmlParams());
    return root;
}

} // namespace testSceneXml
