/*
 * Checks how Csensor_io writes a scene's sensors to XML, reads them back and updates one sensor in
 * place. TsensorScene fills a scene with a camera-laser sensor, a camera sensor and their
 * composite, and its text is read into a second scene built the same way. The round trip is judged
 * by writing the read scene again and comparing the two texts. TreadScene reads hand-written
 * fragments into a scene that already holds the same hardware ids and the movement "sm", so those
 * references resolve. Read failures are caught by scanError as an error id and message text.
 */
#include "scn/Csensor_io.h"

#include "../cal/testViews.h"
#include "CalgGraph.h"
#include "CalgPluginManager.h"
#include "Calg_io.h"
#include "CpropItem.h"
#include "CxmlNode.h"
#include "cal/CcalCameraCap.h"
#include "cal/CcalLaser.h"
#include "cal/Ccal_io.h"
#include "scn/ChardwareCamera.h"
#include "scn/CmovementManager.h"
#include "scn/CscanThrow.h"
#include "scn/CsensorCamera.h"
#include "scn/CsensorCameraLaser.h"
#include "scn/CsensorComposite.h"
#include "scn/CsensorManager.h"
#include "testLogRecorder.h"
#include "testSceneXml.h"

#include <cmath>
#include <functional>
#include <memory>
#include <sstream>

#include <gtest/gtest.h>

using namespace scan;
using testSceneXml::buildHardware;
using testSceneXml::parse;
using testSceneXml::scanError;
using testSceneXml::Thardware;
using Tmatrix = CsensorSingle::Tmatrix;

namespace {

// The 2x2 block turns x into y and y into -x, a quarter turn about z. The other entries keep
// Tmatrix's default. The x offset has twelve decimals and the y offset is tiny, so the round trip
// tests how many digits are written. At the ten mantissa decimals seen in "1.0000000000e+000",
// 10.123456789012 reads back as 10.123456789, which is 1.2e-11 off and well inside the 1.1e-9
// tolerance used.
Tmatrix mounting()
{
    Tmatrix m;
    m(0, 0) = 0;
    m(0, 1) = -1;
    m(1, 0) = 1;
    m(1, 1) = 0;
    m(0, 3) = 10.123456789012;
    m(1, 3) = -5e-6;
    m(2, 3) = 2;
    return m;
}

// Builds a capped camera model with the 32x24 image size of the simulated cameras. The x argument
// moves the eye point of lookAt, so the two cameras get different models (-40 and 40), and a swap
// of calibrations after reading would change the written text.
CcalCameraCap cameraModel(double x)
{
    CcalCameraCap cam;
    cam.setPixelSize(0.05);
    cam.setImageSize(Cvector2<double>(32, 24));
    cam.setC(-10);
    testViews::lookAt(cam, testViews::P3(x, 3, 100), testViews::P3(0, 0, 0), 0.1);
    return cam;
}

CcalLaser laserModel()
{
    CcalLaser laser;
    math::Cplane3<double> plane;
    // The normal (0.6, 0, 0.8) has length 1, because 0.36 + 0.64 = 1.
    plane.set(0.6, 0.0, 0.8, -3.0);
    laser.setPlane(plane);
    laser.setCalibrated();
    return laser;
}

// The plug-in manager is process-wide, so the line-finder file is registered only while no loaded
// plug-in reports the name "SensorTestAlgorithms". Later calls in the same run then reuse it
// instead of registering it again. Each of the `count` nodes is created by that plug-in name.
void addLineFinders(alg::CalgGraph& graph, int count)
{
    alg::CalgPluginManager& manager = alg::TheAlgPluginManager::Instance();
    bool registered = false;
    for (const auto& plugin : manager.loadedPlugins())
        registered = registered || plugin.pluginName() == "SensorTestAlgorithms";
    if (!registered)
        manager.registerPlugin(std::string(LINE_FINDER_PLUGIN_DIR) + "/alg_linefinder.xalg");
    for (int i = 0; i < count; ++i)
        graph.addNode(manager.createAlg("LineFinder", "SensorTestAlgorithms"));
}

// Graphs of two scenes are compared through their XML text, since the test has no direct way to
// compare two graphs.
std::string graphText(const alg::CalgGraph& graph)
{
    std::ostringstream out;
    alg::Calg_io::write_xml(out, graph);
    return out.str();
}

/// The scene of the round trip: a sensor movement "sm", a camera-laser sensor "cl" with two
/// cameras and a laser, a camera sensor "cam", and their composite "comp", selected.
struct TsensorScene
{
    // Hardware and the movement "sm" are made before the sensors, so that fill() can point the
    // sensors at them. The three sensors start empty.
    TsensorScene()
    {
        hw = buildHardware(scene);
        scene.getMovementManager().createObject("MovementSelfAutomatic", "sm");
        CsensorManager& sensors = scene.getSensorManager();
        laser = dynamic_cast<CsensorCameraLaser*>(sensors.createObject("SensorCameraLaser", "cl"));
        camera = dynamic_cast<CsensorCamera*>(sensors.createObject("SensorCamera", "cam"));
        composite
            = dynamic_cast<CsensorComposite*>(sensors.createObject("SensorComposite", "comp"));
        EXPECT_TRUE(laser && camera && composite && hw.camera0);
    }

    // The parameter "a < b & c" holds XML special characters, so the round trip also covers
    // escaping. Camera 0 gets one line finder and camera 1 gets two, so the graphs differ per
    // position. Camera hardware c1 is used by both the camera-laser sensor and the camera sensor.
    // The composite lists the laser sensor before the camera sensor and is made the selected
    // sensor; the round trip checks both facts.
    void fill()
    {
        laser->prSetName("Linienscanner", false);
        CcontCamera& cameras = laser->getCameraContainer();
        cameras.insert(static_cast<ChardwareCamera&>(*hw.camera0));
        cameras.insert(static_cast<ChardwareCamera&>(*hw.camera1));
        cameras.insertParameter(0, "Belichtung", "12.5");
        cameras.insertParameter(0, "Abstand", "a < b & c");
        cameras.insertParameter(1, "Gain", "3");
        cameras.setCalibration(0, cameraModel(-40));
        cameras.setCalibration(1, cameraModel(40));
        addLineFinders(cameras.getAlgorithm(0), 1);
        addLineFinders(cameras.getAlgorithm(1), 2);
        CcontProjection& lights = laser->getLightSourceContainer();
        lights.insert(*hw.laser);
        lights.insertParameter(0, "Leistung", "0.7");
        lights.setCalibration(0, laserModel());
        laser->setSensorMatrix(mounting());
        laser->setSensorMovement(scene.searchMovement("sm"));

        camera->getCameraContainer().insert(static_cast<ChardwareCamera&>(*hw.camera1));
        composite->insertSensor(*laser);
        composite->insertSensor(*camera);
        scene.getSensorManager().setSelectedSensor(*composite);
    }

    Cscene scene;
    Thardware hw;
    CsensorCameraLaser* laser = nullptr;
    CsensorCamera* camera = nullptr;
    CsensorComposite* composite = nullptr;
};

// Writes every sensor of the manager under a "scene" root. standardNames chooses between the two
// type namings that the type-naming test compares.
std::string sensorsText(const Cscene& scene, bool standardNames = true)
{
    CxmlNode root("scene");
    Csensor_io::write_xml(root, scene.getSensorManager(), standardNames);
    return testSceneXml::documentText(root);
}

// A scene with the test hardware and a sensor movement "sm", with the sensors of `content`
// read into it.
struct TreadScene
{
    // The fragment is wrapped in a scene element before parsing. Hardware ids such as "c0" and
    // "ctrl", and the movement "sm", exist before the read, so references to them can resolve.
    explicit TreadScene(const std::string& content)
    {
        hw = buildHardware(scene);
        scene.getMovementManager().createObject("MovementSelfAutomatic", "sm");
        Csensor_io::read_xml(*parse("<scene>" + content + "</scene>"), scene);
    }
    CsensorSingle& single(const std::string& id)
    {
        // The cast gives null both for an unknown id and for a sensor that is not single; the
        // EXPECT reports which id it was.
        auto* s = dynamic_cast<CsensorSingle*>(scene.searchSensorID(id));
        EXPECT_NE(nullptr, s) << id;
        return *s;
    }
    Cscene scene;
    Thardware hw;
};

} // namespace

// Pins the element and attribute names the writer uses, which the hand-written fragments in the
// later tests rely on.
TEST(Csensor_io, NamesTheElements)
{
    EXPECT_STREQ("sensor", Csensor_io::xmlSensor());
    EXPECT_STREQ("matrix", Csensor_io::xmlMatrix());
    EXPECT_STREQ("camera", Csensor_io::xmlCamera());
    EXPECT_STREQ("lightsource", Csensor_io::xmlLightSource());
    EXPECT_STREQ("type", Csensor_io::xmlType());
}

TEST(Csensor_io, ASceneWrittenAndReadBackKeepsItsSensors)
{
    TsensorScene original;
    original.fill();
    const std::string text = sensorsText(original.scene);
    // Confirms the number format of the matrices; the digit count that the tolerance below depends
    // on comes from this format.
    EXPECT_NE(std::string::npos, text.find("1.0000000000e+000 ")) << text;

    // The second scene's constructor already made cl, cam and comp. Clearing them first lets the
    // read sensors be the only ones, which the count of 3 requires.
    TsensorScene back;
    back.scene.getSensorManager().clearObjects();
    Csensor_io::read_xml(*parse(text), back.scene);

    const CsensorManager& sensors = back.scene.getSensorManager();
    ASSERT_EQ(3u, sensors.size());
    auto* laser = dynamic_cast<CsensorCameraLaser*>(back.scene.searchSensorID("cl"));
    auto* camera = dynamic_cast<CsensorCamera*>(back.scene.searchSensorID("cam"));
    auto* composite = dynamic_cast<CsensorComposite*>(back.scene.searchSensorID("comp"));
    ASSERT_TRUE(laser && camera && composite);
    EXPECT_EQ(composite, sensors.getSelectedSensor());
    EXPECT_EQ("Linienscanner", laser->prGetName());
    EXPECT_EQ(back.scene.searchMovement("sm"), laser->getSensorMovement());
    // The tolerance of 1.1e-9 covers rounding the translation to the written digits.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(mounting()(r, c), laser->getSensorMatrix()(r, c), 1e-10 * 11);

    const CcontCamera& cameras = laser->getCameraContainer();
    const CcontCamera& originalCameras = original.laser->getCameraContainer();
    ASSERT_EQ(2u, cameras.size());
    EXPECT_EQ(back.scene.searchHardwareId("c0"), cameras.getHardware(0));
    EXPECT_EQ(back.scene.searchHardwareId("c1"), cameras.getHardware(1));
    // Parameter maps and graph texts are compared per camera position, so cameras that come back
    // in swapped order are caught.
    for (uint32_t k = 0; k < 2; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(originalCameras.getParameterMap(k), cameras.getParameterMap(k));
        EXPECT_EQ(graphText(originalCameras.getAlgorithm(k)), graphText(cameras.getAlgorithm(k)));
        EXPECT_STREQ("CcalCameraCap", cameras.getCalibration(k).clName());
    }
    EXPECT_EQ(2u, cameras.getAlgorithm(1).nodes().size());
    const CcontProjection& lights = laser->getLightSourceContainer();
    ASSERT_EQ(1u, lights.size());
    EXPECT_EQ(back.scene.searchHardwareId("laser"), lights.getHardware(0));
    EXPECT_EQ("0.7", lights.getParameter(0, "Leistung"));
    EXPECT_STREQ("CcalLaser", lights.getCalibration(0).clName());
    EXPECT_EQ(back.scene.searchHardwareId("c1"), camera->getCameraContainer().getHardware(0));
    // The composite must list its members in the order they were inserted.
    EXPECT_EQ((CsensorsList { laser, camera }), composite->getSensorList());

    // Everything written - calibrations and matrices to the digits written - comes back.
    EXPECT_EQ(text, sensorsText(back.scene));
}

TEST(Csensor_io, BothTypeNamingsGiveTheSameTextForBuiltInSensors)
{
    TsensorScene s;
    s.fill();
    // For built-in sensors the two namings must not differ at all.
    EXPECT_EQ(sensorsText(s.scene, true), sensorsText(s.scene, false));

    // A plug-in sensor of a built-in type code is written under the standard key or its own;
    // one of another type code gets neither type nor content.
    ASSERT_TRUE(s.scene.registerSensorModule(
        std::string(TEST_SENSOR_PLUGIN_DIR) + "/detrel_sensor_good.so"));
    // After clearing, only the two plug-in sensors remain, so the first and second sensor nodes
    // are p1 and p2 in creation order.
    s.scene.getSensorManager().clearObjects();
    s.scene.getSensorManager().createObject("PluginSensorSingle", "p1");
    s.scene.getSensorManager().createObject("PluginSensor3d", "p2");
    const auto standard = parse(sensorsText(s.scene, true));
    const auto own = parse(sensorsText(s.scene, false));
    // Passing p1 as the start makes the second search return the sensor element after p1.
    const CxmlNode* p1 = standard->searchNode("sensor", nullptr);
    const CxmlNode* p2 = standard->searchNode("sensor", p1);
    ASSERT_TRUE(p1 && p2);
    std::string type;
    EXPECT_TRUE(p1->searchAttribute("type", type));
    EXPECT_EQ("SensorCamera", type);
    EXPECT_TRUE(own->searchNode("sensor", nullptr)->searchAttribute("type", type));
    EXPECT_EQ("PluginSensorSingle", type);
    EXPECT_NE(nullptr, p1->searchNode("matrix", nullptr));
    // p2 is written with only its id: no type attribute and no property node.
    EXPECT_FALSE(p2->searchAttribute("type", type));
    EXPECT_EQ(nullptr, p2->searchNode("property", nullptr));
    EXPECT_TRUE(p2->searchAttribute("id", type));
    EXPECT_EQ("p2", type);
}

TEST(Csensor_io, OnlyTrueInAnyCaseSelects)
{
    // The manager selects the first sensor it makes. Each row therefore shows whether b's active
    // value takes the selection away from a. For example, "1" leaves a selected, while "TRUE"
    // selects b. When both a and b are active, the later sensor, b, wins.
    const struct
    {
        const char* first;
        const char* second;
        const char* selected; // the manager selects the first sensor it makes
    } cases[] = {
        { "", "true", "b" },
        { "", "1", "a" },
        { "", "TRUE", "b" },
        { "true", "tRuE", "b" },
        { "", "yes", "a" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.first) + "/" + c.second);
        // An empty `active` leaves the attribute out altogether, rather than writing it with an
        // empty value.
        auto sensor = [](const char* id, const char* active) {
            return std::string("<sensor type=\"SensorCamera\" id=\"") + id + "\""
                + (*active ? std::string(" active=\"") + active + "\"" : std::string()) + "/>";
        };
        TreadScene s(sensor("a", c.first) + sensor("b", c.second));
        const Csensor3d* selected = s.scene.getSensorManager().getSelectedSensor();
        EXPECT_EQ(std::string(c.selected), selected == nullptr ? std::string() : selected->getID());
    }
}

TEST(Csensor_io, CamerasTakeCameraNodesAndLightSourcesAnyNode)
{
    // Four camera elements give four slots even when the hardware cannot be used. A slot without
    // an id, one with the laser's id and one with an unknown id all keep null hardware. Light
    // sources accept any hardware, here a camera and the controller. The sensor of unknown type is
    // skipped, so the manager holds one sensor.
    TreadScene s("<sensor type=\"SensorCameraLaser\" id=\"s\">"
                 "<camera id=\"c0\"/><camera/><camera id=\"laser\"/><camera id=\"none\"/>"
                 "<lightsource id=\"c1\"/><lightsource id=\"ctrl\"/><lightsource id=\"x\"/>"
                 "</sensor>"
                 "<sensor type=\"NoSuchSensor\" id=\"t\"/>");
    EXPECT_EQ(1u, s.scene.getSensorManager().size());
    const CcontCamera& cameras = s.single("s").getCameraContainer();
    ASSERT_EQ(4u, cameras.size());
    EXPECT_EQ(s.hw.camera0, cameras.getHardware(0));
    for (uint32_t k = 1; k < 4; ++k)
        EXPECT_EQ(nullptr, cameras.getHardware(k)) << k;
    const CcontProjection& lights = s.single("s").getLightSourceContainer();
    ASSERT_EQ(3u, lights.size());
    EXPECT_EQ(s.hw.camera1, lights.getHardware(0));
    EXPECT_EQ(s.hw.controller, lights.getHardware(1));
    EXPECT_EQ(nullptr, lights.getHardware(2));
    // Without a matrix the sensor matrix is the identity; the scene's movements are its own.
    EXPECT_EQ(Tmatrix(), s.single("s").getSensorMatrix());
    // The scene has a movement "sm", but without a movement reference in the element the sensor
    // gets none.
    EXPECT_EQ(nullptr, s.single("s").getSensorMovement());
}

TEST(Csensor_io, CalibrationsOfUnknownTypesOrTheWrongFamilyAreSkipped)
{
    // Holds two camera slots and two light-source slots, one of each with an unusable calibration:
    // an unknown model, and a laser model under a camera. The light-source slot with a camera
    // model is the other case.
    TreadScene s("<sensor type=\"SensorCameraLaser\" id=\"s\">"
                 "<camera><calibration type=\"NoSuchModel\"/></camera>"
                 "<camera><calibration "
                 "type=\"CcalLaser\"><A>1</A><B>0</B><C>0</C><D>1</D></calibration></camera>"
                 "<lightsource/>"
                 "<lightsource><calibration type=\"CcalCameraCap\"/></lightsource>"
                 "</sensor>");
    CsensorSingle& sensor = s.single("s");
    // A sensor outside the scene shows which calibration class a newly inserted slot gets by
    // default. Every skipped calibration must leave the read slots with that class.
    const std::unique_ptr<Csensor3d> made(CsensorCameraLaser::objectCreate("fresh", 0));
    CsensorCameraLaser& fresh = dynamic_cast<CsensorCameraLaser&>(*made);
    fresh.getCameraContainer().insert();
    fresh.getLightSourceContainer().insert();
    for (uint32_t k = 0; k < 2; ++k) {
        EXPECT_STREQ(fresh.getCameraContainer().getCalibration(0).clName(),
            sensor.getCameraContainer().getCalibration(k).clName());
        EXPECT_STREQ(fresh.getLightSourceContainer().getCalibration(0).clName(),
            sensor.getLightSourceContainer().getCalibration(k).clName());
    }
}

TEST(Csensor_io, CompositesFindOnlyEarlierSensorsAndNeverThemselves)
{
    // The recorder must exist before the read so that it captures the warnings logged while
    // reading.
    TlogRecorder log;
    // A composite resolves ids only among sensors read before it. "early" names a, which comes
    // later, so it stays empty. "self" keeps only a: its own id, the empty id and the missing id
    // are dropped. "outer" finds "self", which came earlier.
    TreadScene s("<sensor type=\"SensorComposite\" id=\"early\"><id>a</id></sensor>"
                 "<sensor type=\"SensorCamera\" id=\"a\"/>"
                 "<sensor type=\"SensorComposite\" id=\"self\"><id>a</id><id>self</id><id/>"
                 "<id>missing</id></sensor>"
                 "<sensor type=\"SensorComposite\" id=\"outer\"><id>self</id></sensor>");
    auto composite = [&](const char* id) -> CsensorComposite& {
        return dynamic_cast<CsensorComposite&>(*s.scene.searchSensorID(id));
    };
    EXPECT_EQ(0u, composite("early").getSensorNumber());
    EXPECT_EQ((CsensorsList { s.scene.searchSensorID("a") }), composite("self").getSensorList());
    EXPECT_EQ((CsensorsList { &composite("self") }), composite("outer").getSensorList());
    int warnings = 0;
    for (const auto& e : log.entries) {
        if (e.code == ClogDefs::LN_MESSAGE && e.type == ClogDefs::LT_WARNING) {
            ++warnings;
            EXPECT_NE(std::string::npos,
                e.text.find("Der Sensor self wird nicht in den Sensorverbund self eingefügt"))
                << e.text;
        }
    }
    // Only the self-reference logs a warning; the empty id and the missing id are dropped without
    // one.
    EXPECT_EQ(1, warnings);
}

TEST(Csensor_io, APluginSensorThatIsNeitherSingleNorCompositeGetsItsProperties)
{
    Cscene scene;
    ASSERT_TRUE(
        scene.registerSensorModule(std::string(TEST_SENSOR_PLUGIN_DIR) + "/detrel_sensor_good.so"));
    // A probe sensor reveals the name of the property set this plug-in type uses, so the fragment
    // can address it. The probe is cleared before the read so that only "p" exists afterwards.
    Csensor3d* probe = scene.getSensorManager().createObject("PluginSensor3d", "probe");
    ASSERT_NE(nullptr, probe);
    const std::string setName = probe->prGetName();
    scene.getSensorManager().clearObjects();

    TlogRecorder log;
    // For a sensor that is neither single nor composite, the malformed matrix and the camera
    // element are passed over without an error. Only the properties are applied, and one warning
    // at level 300 is logged.
    Csensor_io::read_xml(
        *parse("<scene><sensor type=\"PluginSensor3d\" id=\"p\"><property name=\"" + setName
            + "\"><attrib name=\"Gain\">77</attrib></property>"
              "<matrix>not a matrix</matrix><camera/></sensor></scene>"),
        scene);
    Csensor3d* sensor = scene.searchSensorID("p");
    ASSERT_NE(nullptr, sensor);
    ASSERT_NE(nullptr, sensor->prSearch("Gain"));
    EXPECT_EQ("77", sensor->prSearch("Gain")->getVal());
    std::vector<std::string> warnings;
    for (const auto& e : log.entries) {
        if (e.code == ClogDefs::LN_MESSAGE && e.type == ClogDefs::LT_WARNING) {
            warnings.push_back(e.text);
            EXPECT_EQ(300, e.level);
        }
    }
    ASSERT_EQ(1u, warnings.size());
    EXPECT_NE(std::string::npos,
        warnings[0].find("Der Sensor p vom Typ PluginSensor3d ist weder ein Einzelsensor noch ein "
                         "Sensorverbund; nur seine Eigenschaften werden gelesen."))
        << warnings[0];
}

TEST(Csensor_io, MatrixTextsNeedExactly16Numbers)
{
    // A matrix text is accepted only when it holds exactly 16 numbers and nothing else;
    // surrounding line breaks are allowed. Too few numbers, an extra word or an empty text each
    // fail with error id 26 and a message naming "(matrix)".
    const std::string ones = "1 0 0 0  0 1 0 0  0 0 1 0  0 0 0 1";
    const struct
    {
        const char* name;
        std::string text;
        int error;
    } cases[] = {
        { "16 numbers and a line break", "\n" + ones + "\n", -1 },
        { "15 numbers", "1 0 0 0 0 1 0 0 0 0 1 0 0 0 0", 26 },
        { "16 numbers and a word", ones + " mm", 26 },
        { "no number", "", 26 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Cscene scene;
        const auto root = parse("<scene><sensor type=\"SensorCamera\" id=\"s\"><matrix>" + c.text
            + "</matrix><camera/></sensor></scene>");
        const auto error = scanError([&] { Csensor_io::read_xml(*root, scene); });
        EXPECT_EQ(c.error, error.first);
        if (c.error != -1) {
            EXPECT_NE(std::string::npos, error.second.find("(matrix)")) << error.second;
            // The sensor created before the failure stays; its cameras were not read.
            ASSERT_NE(nullptr, scene.searchSensorID("s"));
            // The matrix is read before the cameras, so a failing matrix leaves the sensor without
            // camera slots.
            EXPECT_EQ(0u, scene.searchSensorID("s")->cmNumber());
        }
    }
}

TEST(Csensor_io, UpdateAppliesMatrixGraphsAndCalibrationsByPosition)
{
    TsensorScene s;
    s.fill();
    CsensorCameraLaser& laser = *s.laser;
    const std::string before = sensorsText(s.scene);

    // Another element name, or a composite: nothing changes.
    const auto wrongName = parse("<sensorx><property name=\"Neu\"/><matrix>1 2</matrix></sensorx>");
    // The update ignores an element under any other name, and it ignores a composite target, so
    // neither call may change the written text.
    Csensor_io::update_xml(*wrongName, laser);
    const auto forComposite
        = parse("<sensor><property name=\"Neu\"/><matrix>1 2</matrix></sensor>");
    Csensor_io::update_xml(*forComposite, *s.composite);
    EXPECT_EQ(before, sensorsText(s.scene));

    // The element of another sensor with three cameras: camera 0 with an empty graph and another
    // calibration, camera 1 without graph and calibration, a light source without calibration,
    // no matrix.
    const std::unique_ptr<Csensor3d> made(CsensorCameraLaser::objectCreate("other", 0));
    CsensorCameraLaser& other = dynamic_cast<CsensorCameraLaser&>(*made);
    other.prSetName("Neu", false);
    CcontCamera& otherCameras = other.getCameraContainer();
    for (int k = 0; k < 3; ++k)
        otherCameras.insert();
    otherCameras.setCalibration(0, cameraModel(7));
    otherCameras.insertParameter(0, "Belichtung", "99");
    other.getLightSourceContainer().insert();
    CxmlNode element("sensor");
    Csensor_io::write_xml(element, other);
    // Without a matrix element the mounting matrix must stay as it was.
    delete element.searchNode("matrix", nullptr);
    // Searching from the first camera node finds the second one, whose graph and calibration are
    // then removed so that camera 1 must stay unchanged.
    CxmlNode* camera1 = element.searchNode("camera", element.searchNode("camera", nullptr));
    delete camera1->searchNode("algorithm_v2", nullptr);
    delete camera1->searchNode("calibration", nullptr);
    CxmlNode* light = element.searchNode("lightsource", nullptr);
    delete light->searchNode("calibration", nullptr);

    auto calibrationText = [](const Ccal_base& model) {
        CxmlNode root("r");
        Ccal_io::write_xml(root, model);
        return testSceneXml::documentText(root);
    };
    const CcontCamera& cameras = laser.getCameraContainer();
    const std::string graph1 = graphText(cameras.getAlgorithm(1));
    const std::string calibration1 = calibrationText(cameras.getCalibration(1));
    const std::string lightCalibration
        = calibrationText(laser.getLightSourceContainer().getCalibration(0));

    // The element passes through document text first, so the update reads what a written and
    // parsed file would hold.
    Csensor_io::update_xml(*testSceneXml::throughDocument(element), laser);
    EXPECT_EQ("Neu", laser.prGetName());
    // An empty graph in the element clears camera 0's line finder instead of being ignored.
    EXPECT_EQ(0u, cameras.getAlgorithm(0).nodes().size());
    EXPECT_EQ(calibrationText(otherCameras.getCalibration(0)),
        calibrationText(cameras.getCalibration(0)));
    EXPECT_EQ(graph1, graphText(cameras.getAlgorithm(1)));
    EXPECT_EQ(calibration1, calibrationText(cameras.getCalibration(1)));
    EXPECT_EQ(lightCalibration, calibrationText(laser.getLightSourceContainer().getCalibration(0)));
    ASSERT_EQ(2u, cameras.size());
    EXPECT_EQ(s.hw.camera0, cameras.getHardware(0));
    // Parameters are not touched by the update: the 99 in the element does not replace 12.5.
    EXPECT_EQ("12.5", cameras.getParameter(0, "Belichtung"));
    EXPECT_EQ(s.hw.laser, laser.getLightSourceContainer().getHardware(0));
    EXPECT_EQ(mounting(), laser.getSensorMatrix());
    EXPECT_EQ(s.scene.searchMovement("sm"), laser.getSensorMovement());

    // A matrix present is applied; a malformed one fails with "matrix".
    Csensor_io::update_xml(*parse("<sensor><matrix>" + std::string(16, ' ')
                               + "2 0 0 0 0 2 0 0 0 0 2 0 0 0 0 1</matrix></sensor>"),
        laser);
    EXPECT_DOUBLE_EQ(2.0, laser.getSensorMatrix()(1, 1));
    // A short matrix fails during the update with the same error id 26 as during a read.
    EXPECT_EQ(26, scanError([&] {
        Csensor_io::update_xml(*parse("<sensor><matrix>2 0 0</matrix></sensor>"), laser);
    }).first);
}
