#include "scn/Cscene_io.h"

#include "CxmlNode.h"
#include "CxmlNode_io.h"
#include "CxmlThrow.h"
#include "moduleFixtures.h"
#include "scn/ChardwareCamera.h"
#include "scn/ChardwareManager.h"
#include "scn/ChardwareMotionAxis.h"
#include "scn/ChardwareMotionCtrl.h"
#include "scn/Cscene.h"
#include "testFiles.h"
#include "testMotionDriver.h"

#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

using namespace scan;

namespace {

std::string devicePlugin(const std::string& name)
{
    return fixtures::plugin(name + ".so");
}

/// (dvType, id) of every top-level node, then of its children, in the manager's order.
std::vector<std::string> tree(const Cscene& scene)
{
    std::vector<std::string> result;
    for (const Chardware* node : scene.getHardwareManager()) {
        result.push_back(node->dvName() + "(" + node->getID() + ")");
        for (std::uint16_t i = 0; i < node->hardwareChildSize(); ++i) {
            const Chardware& child = node->getHardwareChild(i);
            result.push_back("  " + child.dvName() + "(" + child.getID() + ")");
        }
    }
    return result;
}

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

void read(const std::string& document, Cscene& scene)
{
    std::istringstream in(document);
    Cscene_io::read_xml(in, scene);
}

/// The error of `call`; fails the test when nothing is thrown.
template <class Ex, class F> Ex errorOf(F call)
{
    try {
        call();
    } catch (const Ex& e) {
        return e;
    }
    ADD_FAILURE() << "nothing thrown";
    return Ex(0, std::string());
}

} // namespace

TEST(Cscene_io, CarriesItsSchema)
{
    const std::string schema = Cscene_io::schema();
    EXPECT_NE(std::string::npos, schema.find("name=\"typeScene\""));
    EXPECT_NE(std::string::npos, schema.find("<xsd:element name=\"scene\" type=\"typeScene\"/>"));
}

TEST(Cscene_io, EmptySceneReadsWithoutChanges)
{
    Cscene scene;
    ASSERT_NE(nullptr, scene.createHardware("Laser"));
    const std::vector<std::string> before = tree(scene);
    read("<?xml version=\"1.0\"?><scene/>", scene);
    EXPECT_EQ(before, tree(scene));
}

TEST(Cscene_io, ValidationRefusesDocumentsBeforeAnythingIsRead)
{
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
        const Cscene_io::Cthrow e = errorOf<Cscene_io::Cthrow>([&] { read(c.document, scene); });
        EXPECT_EQ(c.error, e.getError());
        EXPECT_EQ(
            "Bei einem Hardwareknoten wurde keine Typenbezeichnung gefunden.", e.getErrStr(false));
        // The node before the faulty element stays, the one after it is not read.
        EXPECT_EQ((std::vector<std::string> { "Laser(first)" }), tree(scene));
    }
}

TEST(Cscene_io, UncreatableDevicesAreCollected)
{
    Cscene scene;
    const Cscene_io::Cthrow e = errorOf<Cscene_io::Cthrow>([&] {
        read("<scene><hardware dvType=\"NoSuchA\" id=\"1\"><property/></hardware>"
             "<hardware dvType=\"Laser\" id=\"las\"><property/></hardware>"
             "<hardware dvType=\"NoSuchB\" id=\"2\"><property/></hardware></scene>",
            scene);
    });
    EXPECT_EQ(Cscene_io::Cthrow::ERR_IO_HARDWARECREATE, e.getError());
    EXPECT_EQ("Folgende Hardwareknoten konnten nicht erstellt werden. NoSuchA(1),NoSuchB(2).",
        e.getErrStr(false));
    EXPECT_EQ((std::vector<std::string> { "Laser(las)" }), tree(scene));
}

TEST(Cscene_io, CameraDeviceWithTwoCamerasRoundTrips)
{
    const std::vector<ChardwareDefs::TcamDevicePrm> cameras { cameraEntry("C0"),
        cameraEntry("C1") };
    Cscene scene;
    ASSERT_TRUE(scene.registerDeviceModule(devicePlugin("detrel_sim_camera")));
    scene.getHardwareManager().setCameraParameter(cameras);
    Chardware* device = scene.createHardware("SimCamera");
    ASSERT_NE(nullptr, device);
    ASSERT_NE(nullptr, device->connectPort(0, "C0"));
    ASSERT_NE(nullptr, device->connectPort(1, "C1"));
    ASSERT_NE(nullptr, scene.createHardware("Laser"));

    std::ostringstream out;
    Cscene_io::write_xml(out, scene, true);

    // One top-level element for the device with two port children, ports 0 and 1.
    CxmlNode root;
    std::istringstream parsed(out.str());
    CxmlNode_io::read(parsed, root, CxmlNode_io::CxmlParams());
    const CxmlNode* element = root.searchNode("hardware", nullptr);
    ASSERT_NE(nullptr, element);
    std::vector<std::string> ports;
    for (const CxmlNode* child = element->searchNode("hardware", nullptr); child != nullptr;
         child = element->searchNode("hardware", child)) {
        std::string port;
        EXPECT_TRUE(child->searchAttribute("port", port));
        ports.push_back(port);
    }
    EXPECT_EQ((std::vector<std::string> { "0", "1" }), ports);

    Cscene copy;
    ASSERT_TRUE(copy.registerDeviceModule(devicePlugin("detrel_sim_camera")));
    copy.getHardwareManager().setCameraParameter(cameras);
    read(out.str(), copy);
    EXPECT_EQ(tree(scene), tree(copy));
    ASSERT_EQ(4u, tree(copy).size());

    // Written again, the copy gives the same document.
    std::ostringstream again;
    Cscene_io::write_xml(again, copy, true);
    EXPECT_EQ(out.str(), again.str());
}

TEST(Cscene_io, FilesRoundTripAndMissingFilesAreReported)
{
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
    auto* driver
        = dynamic_cast<TfakeMotionDriver*>(&static_cast<ChardwareMotionCtrl&>(node).motionDevice());
    EXPECT_NE(nullptr, driver);
    return *driver;
}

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
        ASSERT_TRUE(scene.registerDeviceModule(devicePlugin("detrel_sim_motion")));
        ChardwareManager& manager = scene.getHardwareManager();
        manager.setAxisParameter({ axisEntry("X"), axisEntry("M") });
        Chardware* meter = scene.createHardware("SimMotion");
        ASSERT_NE(nullptr, meter);
        manager.setId2Hardware(*meter, "meter");
        ASSERT_NE(nullptr, meter->connectPort(1, "M"));
        driverOf(*meter).positions[1] = 33.0;
        Chardware* controller = scene.createHardware("SimMotion");
        ASSERT_NE(nullptr, controller);
        Chardware& ctrl = *controller;
        driverOf(ctrl).positions[0] = 1.0;

        const std::string document
            = std::string("<hardware dvType=\"SimMotion\" id=\"c\">"
                          "<property/><hardware dvType=\"X\" id=\"axis\" "
                          "port=\"0\"><property/><measuring port=\"1\" id=\"")
            + c.measuringId + "\"/></hardware></hardware>";
        CxmlNode element;
        std::istringstream in(document);
        CxmlNode_io::read(in, element, CxmlNode_io::CxmlParams());
        TsceneIo::read_xml(element, manager, ctrl);

        ASSERT_EQ(1u, ctrl.hardwareChildSize());
        auto& axis = static_cast<ChardwareMotionAxis&>(ctrl.getHardwareChild(0));
        EXPECT_EQ("axis", axis.getID());
        EXPECT_EQ(c.position, axis.getPosition());
    }
}
