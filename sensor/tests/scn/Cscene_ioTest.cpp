/*
 * Tests reading and writing a scene as XML through Cscene_io: the schema text, validation before
 * anything is read, the errors for top-level hardware without type or id or of an unknown type,
 * and round trips through streams and files. Helpers in the anonymous namespace turn the hardware
 * tree into comparable strings, feed inline documents to the reader and capture a thrown exception
 * as a value, so each case compares codes, texts and trees. Tests that need real devices first
 * register a simulated camera or motion plug-in and set the manager's camera or axis list, because
 * connecting a port looks up the name given there. The whole-scene tests add movements and
 * sensors, and check that writing the copy gives back the identical document.
 */
#include "scn/Cscene_io.h"

#include "CxmlNode.h"
#include "CxmlNode_io.h"
#include "CxmlThrow.h"
#include "moduleFixtures.h"
#include "scn/ChardwareCamera.h"
#include "scn/ChardwareManager.h"
#include "scn/ChardwareMotionAxis.h"
#include "scn/ChardwareMotionCtrl.h"
#include "scn/CmovementManager.h"
#include "scn/CmovementSelfAutomatic.h"
#include "scn/Cscene.h"
#include "scn/CsensorCamera.h"
#include "scn/CsensorCameraLaser.h"
#include "scn/CsensorComposite.h"
#include "scn/CsensorManager.h"
#include "testErrorTable.h"
#include "testFiles.h"
#include "testMotionDriver.h"
#include "testSceneXml.h"

#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

using namespace scan;

namespace {

// Appends ".so" and lets the fixtures resolve the path, so "detrel_sim_camera" names the file
// "detrel_sim_camera.so" in the fixtures' plug-in directory.
std::string devicePlugin(const std::string& name)
{
    return fixtures::plugin(name + ".so");
}

/// (dvType, id) of every top-level node, then of its children, in the manager's order.
std::vector<std::string> tree(const Cscene& scene)
{
    // Only one level of children is walked, so grandchildren of a node do not appear in the
    // result.
    std::vector<std::string> result;
    for (const Chardware* node : scene.getHardwareManager()) {
        // Each entry has the form "Laser(first)", so two trees compare equal only when types, ids
        // and order all match.
        result.push_back(node->dvName() + "(" + node->getID() + ")");
        for (std::uint16_t i = 0; i < node->hardwareChildSize(); ++i) {
            const Chardware& child = node->getHardwareChild(i);
            // The two-space indent keeps a child apart from a top-level node that has the same
            // type and id.
            result.push_back("  " + child.dvName() + "(" + child.getID() + ")");
        }
    }
    return result;
}

// A camera-list entry for the "SimCamera" device with a 32 by 24 image; connectPort finds it by
// CameraName, so "C0" and "C1" must match the names passed there.
ChardwareDefs::TcamDevicePrm cameraEntry(const std::string& name)
{
    ChardwareDefs::TcamDevicePrm entry;
    entry.DeviceName = "SimCamera";
    entry.CameraName = name;
    entry.Width = 32;
    entry.Height = 24;
    entry.imgType = 1;
    return entry;
}

// Any exception thrown by read_xml passes straight through to the caller, which is how errorOf
// sees it.
void read(const std::string& document, Cscene& scene)
{
    std::istringstream in(document);
    Cscene_io::read_xml(in, scene);
}

/// The error of `call`; fails the test when nothing is thrown.
template <class Ex, class F> Ex errorOf(F call)
{
    // Only exceptions of type Ex are caught; any other type leaves the helper and fails the test
    // through gtest.
    try {
        call();
    } catch (const Ex& e) {
        // The caught exception is returned by value, so the caller can keep it after the handler
        // has ended.
        return e;
    }
    ADD_FAILURE() << "nothing thrown";
    // Ex must be constructible from a code and a text; an exception made from code 0 and an empty
    // text is returned so that the caller's comparisons still run and report mismatches.
    return Ex(0, std::string());
}

} // namespace

TEST(Cscene_io, CarriesItsSchema)
{
    // The schema comes back as text, so the checks search it for the complex type and for the root
    // element that uses it.
    const std::string schema = Cscene_io::schema();
    EXPECT_NE(std::string::npos, schema.find("name=\"typeScene\""));
    EXPECT_NE(std::string::npos, schema.find("<xsd:element name=\"scene\" type=\"typeScene\"/>"));
}

TEST(Cscene_io, EmptySceneReadsWithoutChanges)
{
    Cscene scene;
    // The scene already holds one Laser, so the test can tell whether reading clears, adds to or
    // keeps the hardware.
    ASSERT_NE(nullptr, scene.createHardware("Laser"));
    const std::vector<std::string> before = tree(scene);
    // A root element with no children must neither remove the existing Laser nor add anything.
    read("<?xml version=\"1.0\"?><scene/>", scene);
    EXPECT_EQ(before, tree(scene));
}

TEST(Cscene_io, ValidationRefusesDocumentsBeforeAnythingIsRead)
{
    // Each document either breaks the schema, such as motion placed before hardware, or is not
    // well formed (an unclosed hardware element); all four must fail in the SAX validation pass.
    const struct
    {
        const char* name;
        const char* document;
    } cases[] = {
        { "motion before hardware",
            "<scene>\n<motion><matrix_to>1</matrix_to></motion>\n"
            "<hardware dvType=\"Laser\" id=\"a\"><property/></hardware></scene>" },
        { "hardware without property", "<scene><hardware dvType=\"Laser\" id=\"a\"/></scene>" },
        { "unknown element", "<scene><camera/></scene>" },
        { "not well formed", "<scene><hardware dvType=\"Laser\" id=\"a\"><property/></scene>" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Cscene scene;
        const CxmlThrow e = errorOf<CxmlThrow>([&] { read(c.document, scene); });
        EXPECT_EQ(CxmlThrow::XML_ERROR_SAX, e.getError());
        // An empty hardware manager after the throw shows that validation runs over the whole
        // document before the first node is created.
        EXPECT_EQ(0u, scene.getHardwareManager().size());
    }
}

TEST(Cscene_io, TopLevelHardwareNeedsTypeAndId)
{
    const struct
    {
        const char* name;
        const char* document;
        int error;
    } cases[] = {
        { "no dvType",
            "<scene><hardware dvType=\"Laser\" id=\"first\"><property/></hardware>"
            "<hardware id=\"x\"><property/></hardware>"
            "<hardware dvType=\"Laser\" id=\"never\"><property/></hardware></scene>",
            Cscene_io::Cthrow::ERR_IO_HARDWARETYPE },
        { "no id",
            "<scene><hardware dvType=\"Laser\" id=\"first\"><property/></hardware>"
            "<hardware dvType=\"Laser\"><property/></hardware>"
            "<hardware dvType=\"Laser\" id=\"never\"><property/></hardware></scene>",
            Cscene_io::Cthrow::ERR_IO_HARDWAREID },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Cscene scene;
        // The second hardware element lacks one attribute; the reader throws at it, so the third
        // element, id "never", is never reached.
        const Cscene_io::Cthrow e = errorOf<Cscene_io::Cthrow>([&] { read(c.document, scene); });
        EXPECT_EQ(c.error, e.getError());
        // Both codes carry the same message text, as the error table at the end of this file also
        // lists.
        EXPECT_EQ(
            "Bei einem Hardwareknoten wurde keine Typenbezeichnung gefunden.", e.getErrStr(false));
        // The node before the faulty element stays, the one after it is not read.
        EXPECT_EQ((std::vector<std::string> { "Laser(first)" }), tree(scene));
    }
}

TEST(Cscene_io, UncreatableDevicesAreCollected)
{
    Cscene scene;
    // The two unknown types surround a valid Laser, which checks that a failed creation does not
    // stop the nodes after it.
    const Cscene_io::Cthrow e = errorOf<Cscene_io::Cthrow>([&] {
        read("<scene><hardware dvType=\"NoSuchA\" id=\"1\"><property/></hardware>"
             "<hardware dvType=\"Laser\" id=\"las\"><property/></hardware>"
             "<hardware dvType=\"NoSuchB\" id=\"2\"><property/></hardware></scene>",
            scene);
    });
    EXPECT_EQ(Cscene_io::Cthrow::ERR_IO_HARDWARECREATE, e.getError());
    // Failures are collected as "type(id)" in document order, joined by commas and put into the
    // message's %0, and the exception comes only after every node has been tried.
    EXPECT_EQ("Folgende Hardwareknoten konnten nicht erstellt werden. NoSuchA(1),NoSuchB(2).",
        e.getErrStr(false));
    // Only the Laser exists afterwards; nothing is left behind for either unknown type.
    EXPECT_EQ((std::vector<std::string> { "Laser(las)" }), tree(scene));
}

TEST(Cscene_io, CameraDeviceWithTwoCamerasRoundTrips)
{
    const std::vector<ChardwareDefs::TcamDevicePrm> cameras { cameraEntry("C0"),
        cameraEntry("C1") };
    Cscene scene;
    // The simulated camera plug-in provides the "SimCamera" device type that createHardware needs.
    ASSERT_TRUE(scene.registerDeviceModule(devicePlugin("detrel_sim_camera")));
    // The camera list must be set before connectPort, which looks up the names "C0" and "C1" in
    // it.
    scene.getHardwareManager().setCameraParameter(cameras);
    Chardware* device = scene.createHardware("SimCamera");
    ASSERT_NE(nullptr, device);
    // connectPort returns the new port child, or null when the port cannot be connected.
    ASSERT_NE(nullptr, device->connectPort(0, "C0"));
    ASSERT_NE(nullptr, device->connectPort(1, "C1"));
    ASSERT_NE(nullptr, scene.createHardware("Laser"));

    std::ostringstream out;
    // The final argument is the flag that selects the sensors' standard type names; this scene has
    // no sensors, so it has no effect here.
    Cscene_io::write_xml(out, scene, true);

    // One top-level element for the device with two port children, ports 0 and 1.
    CxmlNode root;
    std::istringstream parsed(out.str());
    // The written text is parsed back as plain XML so that its structure can be checked apart from
    // Cscene_io's reader.
    CxmlNode_io::read(parsed, root, CxmlNode_io::CxmlParams());
    const CxmlNode* element = root.searchNode("hardware", nullptr);
    ASSERT_NE(nullptr, element);
    std::vector<std::string> ports;
    // searchNode with null finds the first matching child, and passing the previous match
    // continues after it, so the loop visits every nested hardware element once.
    for (const CxmlNode* child = element->searchNode("hardware", nullptr); child != nullptr;
         child = element->searchNode("hardware", child)) {
        std::string port;
        EXPECT_TRUE(child->searchAttribute("port", port));
        ports.push_back(port);
    }
    EXPECT_EQ((std::vector<std::string> { "0", "1" }), ports);

    Cscene copy;
    // The copy gets the same plug-in and camera list as the source, so the ports named in the
    // document can be connected when it is read.
    ASSERT_TRUE(copy.registerDeviceModule(devicePlugin("detrel_sim_camera")));
    copy.getHardwareManager().setCameraParameter(cameras);
    read(out.str(), copy);
    EXPECT_EQ(tree(scene), tree(copy));
    // Four entries: the camera device, its two ports and the Laser.
    ASSERT_EQ(4u, tree(copy).size());

    // Written again, the copy gives the same document.
    std::ostringstream again;
    Cscene_io::write_xml(again, copy, true);
    // Writing the copy again gives byte-identical text, so the reader restores everything the
    // writer emits, including port numbers and order.
    EXPECT_EQ(out.str(), again.str());
}

TEST(Cscene_io, FilesRoundTripAndMissingFilesAreReported)
{
    // The temporary directory gives each test its own paths; dir.file builds a path inside it.
    testFiles::CtempDir dir;
    Cscene scene;
    ASSERT_NE(nullptr, scene.createHardware("Laser"));
    const std::string file = dir.file("scene.xml");
    Cscene_io::write_xml(file, scene, false);
    Cscene copy;
    Cscene_io::read_xml(file, copy);
    EXPECT_EQ(tree(scene), tree(copy));

    const CthrowBase e
        = errorOf<CthrowBase>([&] { Cscene_io::read_xml(dir.file("none.xml"), copy); });
    EXPECT_EQ(CthrowBase::ERR_FILEOPEN, e.getError());
    EXPECT_NE(std::string::npos, e.getErrStr(false).find("none.xml"));

    // Saving into a directory that does not exist fails with ERR_FILESAVE instead of creating the
    // path.
    const CthrowBase w = errorOf<CthrowBase>(
        [&] { Cscene_io::write_xml(dir.file("no/such/dir/scene.xml"), scene, false); });
    EXPECT_EQ(CthrowBase::ERR_FILESAVE, w.getError());
}

namespace {

/// Opens the protected hardware readers of the scene XML.
class TsceneIo : public Cscene_io
{
public:
    using Cscene_io::read_xml;
};

/// The fake driver of a simulated controller's node (the plug-in's copy of the test driver).
TfakeMotionDriver& driverOf(Chardware& node)
{
    // The node is assumed to be a motion controller; the dynamic_cast then checks that its device
    // really is the test's fake driver, and a null result is recorded as a failure.
    auto* driver
        = dynamic_cast<TfakeMotionDriver*>(&static_cast<ChardwareMotionCtrl&>(node).motionDevice());
    EXPECT_NE(nullptr, driver);
    return *driver;
}

// An axis-list entry for the "SimMotion" device; connectPort and the reader find it by the axis
// name, such as "X" or "M".
ChardwareDefs::TaxisCtrlPrm axisEntry(const std::string& name)
{
    ChardwareDefs::TaxisCtrlPrm entry;
    entry.DeviceName = "SimMotion";
    entry.AxisName = name;
    return entry;
}

} // namespace

// An axis's "measuring" child, read only from trees that were not validated, makes another
// controller's port the axis's position source.
TEST(Cscene_io, MeasuringChildOfAnAxisNamesItsPositionSource)
{
    // Only an id naming a controller that already exists resolves; an unknown id, or the id of an
    // axis, leaves the axis reading its own controller.
    const struct
    {
        const char* name;
        const char* measuringId;
        double position;
    } cases[] = {
        { "a controller read before", "meter", 33.0 },
        { "no controller of that id", "nobody", 1.0 },
        { "a node of another kind", "axis", 1.0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Cscene scene;
        // Every case builds a fresh scene, so ids and fake positions from one case cannot leak
        // into the next.
        ASSERT_TRUE(scene.registerDeviceModule(devicePlugin("detrel_sim_motion")));
        ChardwareManager& manager = scene.getHardwareManager();
        manager.setAxisParameter({ axisEntry("X"), axisEntry("M") });
        Chardware* meter = scene.createHardware("SimMotion");
        ASSERT_NE(nullptr, meter);
        // The id "meter" is what the measuring element refers to in the first case.
        manager.setId2Hardware(*meter, "meter");
        ASSERT_NE(nullptr, meter->connectPort(1, "M"));
        // The meter's port 1 reports 33.0, which differs from ctrl's 1.0, so the axis position
        // shows which controller it reads.
        driverOf(*meter).positions[1] = 33.0;
        Chardware* controller = scene.createHardware("SimMotion");
        ASSERT_NE(nullptr, controller);
        Chardware& ctrl = *controller;
        // ctrl's port 0, the axis's own port, reports 1.0; this is the expected value whenever the
        // measuring id does not resolve.
        driverOf(ctrl).positions[0] = 1.0;

        // A controller element "c" holding an axis "X" on port 0, whose measuring child names port
        // 1 of the controller with the case's id.
        const std::string document
            = std::string("<hardware dvType=\"SimMotion\" id=\"c\">"
                          "<property/><hardware dvType=\"X\" id=\"axis\" "
                          "port=\"0\"><property/><measuring port=\"1\" id=\"")
            + c.measuringId + "\"/></hardware></hardware>";
        CxmlNode element;
        std::istringstream in(document);
        CxmlNode_io::read(in, element, CxmlNode_io::CxmlParams());
        // The protected overload reads the element into the existing ctrl node and resolves ids
        // through the manager; ctrl gains the axis as its only child.
        TsceneIo::read_xml(element, manager, ctrl);

        ASSERT_EQ(1u, ctrl.hardwareChildSize());
        auto& axis = static_cast<ChardwareMotionAxis&>(ctrl.getHardwareChild(0));
        EXPECT_EQ("axis", axis.getID());
        // 33.0 when "meter" resolves, 1.0 otherwise; the id "axis" names an axis node, not a
        // controller, so it falls back as well.
        EXPECT_EQ(c.position, axis.getPosition());
    }
}

namespace {

/// A whole scene: the test hardware, an automatic movement "sm" (the object movement) and a
/// foreign hand "hand", a camera-laser sensor "cl" with both cameras, the laser, a mounting
/// matrix and the movement "sm", a camera sensor "cam" with camera "c1", and their composite
/// "comp", selected.
void buildWholeScene(Cscene& scene)
{
    // buildHardware creates the test hardware and returns handles to it; the assertions below stop
    // the helper when a handle is missing.
    const testSceneXml::Thardware hw = testSceneXml::buildHardware(scene);
    ASSERT_TRUE(hw.camera0 && hw.camera1 && hw.laser);
    CmovementManager& movements = scene.getMovementManager();
    Cmovement* automatic = movements.createObject("MovementSelfAutomatic", "sm");
    ASSERT_NE(nullptr, automatic);
    ASSERT_NE(nullptr, movements.createObject("MovementForeignHand", "hand"));
    // "sm" becomes the object movement; after the round trip the copy's object movement must be
    // the movement with that id.
    movements.setMovementObject(automatic);
    CmovementManager::Tmatrix objectTool;
    // Only two translation entries are set, with distinct values, so the round trip can check that
    // both survive.
    objectTool(0, 3) = 12.5;
    objectTool(2, 3) = -0.25;
    movements.setObjectToolMatrix(objectTool);

    CsensorManager& sensors = scene.getSensorManager();
    auto* laser
        = dynamic_cast<CsensorCameraLaser*>(sensors.createObject("SensorCameraLaser", "cl"));
    auto* camera = dynamic_cast<CsensorCamera*>(sensors.createObject("SensorCamera", "cam"));
    auto* composite
        = dynamic_cast<CsensorComposite*>(sensors.createObject("SensorComposite", "comp"));
    ASSERT_TRUE(laser && camera && composite);
    laser->prSetName("Linienscanner", false);
    laser->getCameraContainer().insert(static_cast<ChardwareCamera&>(*hw.camera0));
    laser->getCameraContainer().insert(static_cast<ChardwareCamera&>(*hw.camera1));
    // The parameter is attached to the laser sensor's camera index 1 and must come back as the
    // same text.
    laser->getCameraContainer().insertParameter(1, "Belichtung", "12.5");
    laser->getLightSourceContainer().insert(*hw.laser);
    CsensorSingle::Tmatrix mounting;
    // The upper-left block [[0,-1],[1,0]] together with a y offset of 7.75 makes a matrix that is
    // easy to tell apart from a default one after reading.
    mounting(0, 0) = 0;
    mounting(0, 1) = -1;
    mounting(1, 0) = 1;
    mounting(1, 1) = 0;
    mounting(1, 3) = 7.75;
    laser->setSensorMatrix(mounting);
    laser->setSensorMovement(automatic);
    camera->getCameraContainer().insert(static_cast<ChardwareCamera&>(*hw.camera1));
    composite->insertSensor(*laser);
    composite->insertSensor(*camera);
    // Selecting the composite lets the round trip check that the selection is restored by id.
    ASSERT_TRUE(sensors.setSelectedSensor(*composite));
}

/// An empty scene configured like the test hardware's (the axis and camera lists that the
/// configuration files give a host), so that its reader can connect the ports.
void configureEmpty(Cscene& scene)
{
    testSceneXml::buildHardware(scene); // registers the device plug-ins once per process
    // Only the hardware objects are removed; the plug-ins and the axis and camera lists that
    // buildHardware set stay, so the reader can connect ports.
    scene.getHardwareManager().clearObjects();
    // An empty tree proves clearObjects left no hardware behind.
    ASSERT_EQ(0u, tree(scene).size());
}

std::string sceneText(const Cscene& scene, bool standardTypes)
{
    std::ostringstream out;
    Cscene_io::write_xml(out, scene, standardTypes);
    return out.str();
}

/// The sensors of a scene as comparable text: id, kind, camera and light source ids, movement
/// and members.
std::vector<std::string> sensorSummary(const Cscene& scene)
{
    std::vector<std::string> result;
    // Sensors are listed in the manager's order, so two summaries match only when the order
    // matches too.
    for (const Csensor3d* sensor : scene.getSensorManager()) {
        std::string line = sensor->getID() + " " + sensor->tkName();
        // Only single sensors have camera containers; a composite skips this block and lists its
        // members below.
        if (const auto* single = dynamic_cast<const CsensorSingle*>(sensor)) {
            const CcontCamera& cameras = single->getCameraContainer();
            for (std::uint32_t i = 0; i < cameras.size(); ++i)
                line += " c:" + cameras.getHardware(i)->getID();
            // Light sources are listed only for camera-laser sensors, giving lines such as "cl
            // SensorCameraLaser c:c0 c:c1 l:laser m:sm".
            if (const auto* cl = dynamic_cast<const CsensorCameraLaser*>(sensor)) {
                const CcontProjection& lights = cl->getLightSourceContainer();
                for (std::uint32_t i = 0; i < lights.size(); ++i)
                    line += " l:" + lights.getHardware(i)->getID();
            }
            if (single->getSensorMovement() != nullptr)
                line += " m:" + single->getSensorMovement()->getID();
        }
        // Members are listed by id, so a restored composite must refer to the same sensors, not to
        // copies with other ids.
        if (const auto* composite = dynamic_cast<const CsensorComposite*>(sensor)) {
            for (const Csensor3d* member : composite->getSensorList())
                line += " s:" + member->getID();
        }
        result.push_back(line);
    }
    return result;
}

} // namespace

// Hardware, movements and sensors in one file, read into an empty scene: the same content, and
// written again the identical document.
TEST(Cscene_io, WholeSceneRoundTripsThroughAFile)
{
    Cscene scene;
    buildWholeScene(scene);
    testFiles::CtempDir dir;
    const std::string file = dir.file("scene.xml");
    Cscene_io::write_xml(file, scene, true);

    Cscene copy;
    // The copy needs the device plug-ins and port lists but must start without hardware, movements
    // or sensors.
    configureEmpty(copy);
    ASSERT_EQ(0u, copy.getMovementManager().size());
    ASSERT_EQ(0u, copy.getSensorManager().size());
    // Reading from a file goes through the same reader as the stream tests.
    Cscene_io::read_xml(file, copy);

    EXPECT_EQ(tree(scene), tree(copy));
    std::vector<std::string> movements;
    for (const Cmovement* m : copy.getMovementManager())
        movements.push_back(m->getID() + " " + m->clName());
    std::vector<std::string> expectedMovements;
    for (const Cmovement* m : scene.getMovementManager())
        expectedMovements.push_back(m->getID() + " " + m->clName());
    EXPECT_EQ(expectedMovements, movements);
    ASSERT_EQ(2u, movements.size());
    // The object movement is restored as a reference to the movement with id "sm", not as a
    // separate object.
    EXPECT_EQ(copy.searchMovement("sm"), copy.getMovementManager().getMovementObject());
    EXPECT_EQ(12.5, copy.getMovementManager().getObjectToolMatrix()(0, 3));
    EXPECT_EQ(-0.25, copy.getMovementManager().getObjectToolMatrix()(2, 3));

    EXPECT_EQ(sensorSummary(scene), sensorSummary(copy));
    ASSERT_EQ(3u, sensorSummary(copy).size());
    EXPECT_EQ("cl SensorCameraLaser c:c0 c:c1 l:laser m:sm", sensorSummary(copy)[0]);
    ASSERT_NE(nullptr, copy.getSelectedSensor());
    EXPECT_EQ("comp", copy.getSelectedSensor()->getID());
    const auto& cl = dynamic_cast<const CsensorCameraLaser&>(*copy.searchSensorID("cl"));
    EXPECT_EQ("Linienscanner", cl.prGetName());
    EXPECT_EQ("12.5", cl.getCameraContainer().getParameter(1, "Belichtung"));
    // The mounting matrix is compared entry by entry within 1e-9, not exactly.
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(dynamic_cast<const CsensorSingle&>(*scene.searchSensorID("cl"))
                            .getSensorMatrix()(r, c),
                cl.getSensorMatrix()(r, c), 1e-9);
    }

    // The root's children (indented by two) come in the schema's order: hardware, motion,
    // sensors.
    const std::string text = sceneText(scene, true);
    // rfind gives the last top-level hardware element, so every hardware element must come before
    // the motion element.
    const auto lastHardware = text.rfind("\n  <hardware");
    const auto motion = text.find("\n  <motion");
    const auto firstSensor = text.find("\n  <sensor");
    ASSERT_NE(std::string::npos, motion);
    ASSERT_NE(std::string::npos, firstSensor);
    EXPECT_LT(lastHardware, motion) << text;
    EXPECT_LT(motion, firstSensor);
    // The copy writes exactly the same text, so reading restores every part that the writer emits.
    EXPECT_EQ(text, sceneText(copy, true));
}

// Uncreatable hardware stops the reader before the movements and sensors, which would name it.
TEST(Cscene_io, NoMovementsOrSensorsAfterUncreatableHardware)
{
    Cscene scene;
    buildWholeScene(scene);
    std::string text = sceneText(scene, true);
    // The first Laser in the written text is renamed to an unknown type, which makes that node
    // impossible to create.
    const std::string laser = "dvType=\"Laser\"";
    const auto at = text.find(laser);
    ASSERT_NE(std::string::npos, at);
    text.replace(at, laser.size(), "dvType=\"NoSuchDevice\"");

    Cscene copy;
    configureEmpty(copy);
    // The error arrives after all hardware elements have been tried, and the movement and sensor
    // elements that follow are not read.
    const Cscene_io::Cthrow e = errorOf<Cscene_io::Cthrow>([&] { read(text, copy); });
    EXPECT_EQ(Cscene_io::Cthrow::ERR_IO_HARDWARECREATE, e.getError());
    EXPECT_EQ(6u, tree(copy).size()); // the controller and the camera device with their ports
    EXPECT_EQ(0u, copy.getMovementManager().size());
    EXPECT_EQ(0u, copy.getSensorManager().size());
}

// The flag picks the sensors' standard type names or their own keys and changes nothing else.
TEST(Cscene_io, TheFlagChangesOnlyTheSensorsTypeNames)
{
    Cscene scene;
    buildWholeScene(scene);
    // Built-in sensors have one name either way.
    EXPECT_EQ(sceneText(scene, true), sceneText(scene, false));

    // The plug-in sensor has its own type key, unlike the built-in sensors, so the flag can only
    // show a difference once it exists.
    ASSERT_TRUE(
        scene.registerSensorModule(std::string(TEST_SENSOR_PLUGIN_DIR) + "/detrel_sensor_good.so"));
    ASSERT_NE(nullptr, scene.getSensorManager().createObject("PluginSensorSingle", "plug"));
    const std::string standard = sceneText(scene, true);
    std::string own = sceneText(scene, false);
    EXPECT_NE(standard, own);
    // With the flag false the plug-in sensor is written under its own key "PluginSensorSingle";
    // with it true, under the standard name "SensorCamera".
    const std::string ownType = "type=\"PluginSensorSingle\"";
    const auto at = own.find(ownType);
    ASSERT_NE(std::string::npos, at);
    // The key appears only once, so replacing that single occurrence must turn the one text into
    // the other.
    EXPECT_EQ(std::string::npos, own.find(ownType, at + 1));
    own.replace(at, ownType.size(), "type=\"SensorCamera\"");
    EXPECT_EQ(standard, own);
}

// The keys carried the namespace, so translation files keyed by the class's own name missed them.
TEST(Cscene_io, ErrorTable)
{
    // Each row holds the code, the key and the message; %0 is filled with the collected list,
    // giving for example "NoSuchA(1),NoSuchB(2)".
    testErrorTable::expectRows<Cscene_io::Cthrow>({
        { 24, "Cscene_io::Cthrow::ERR_IO_HARDWARECREATE",
            "Folgende Hardwareknoten konnten nicht erstellt werden. %0." },
        { 25, "Cscene_io::Cthrow::ERR_IO_HARDWARETYPE",
            "Bei einem Hardwareknoten wurde keine Typenbezeichnung gefunden." },
        { 26, "Cscene_io::Cthrow::ERR_IO_HARDWAREID",
            "Bei einem Hardwareknoten wurde keine Typenbezeichnung gefunden." },
        { 27, "Cscene_io::Cthrow::ERR_IO_RESSOURCE", "Fehler bem Laden der Ressorce (%0)." },
    });
}
