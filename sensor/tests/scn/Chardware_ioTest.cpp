/*
 * Tests Chardware_io, which writes camera and axis parameter lists as XML to streams or files and
 * reads them back. Malformed input is refused with CxmlThrow by the schema, and numbers that do
 * not fit their field raise Chardware_io::Cthrow 24. camera() and axis() build fully filled
 * records, and cameraDocument assembles raw XML so that a single element can be replaced. The
 * fixture switches the process into a fresh temporary directory, because side files holding
 * external parameters are resolved against the working directory, and it restores the old
 * directory afterwards. Tests cover empty lists, round trips, rejected values, side files and
 * their path limits, manager configuration and the error table.
 */
#include "scn/Chardware_io.h"

#include "CxmlNode.h"
#include "CxmlThrow.h"
#include "scn/ChardwareManager.h"
#include "testErrorTable.h"
#include "testFiles.h"

#include <filesystem>
#include <sstream>

#include <gtest/gtest.h>

using namespace scan;
using testFiles::expectThrow;

namespace {

using Tcamera = ChardwareDefs::TcamDevicePrm;
using Taxis = ChardwareDefs::TaxisCtrlPrm;

// dx carries more digits than the writer keeps: it is written as 0.00534568. imgType 2 is written
// as "rgb".
Tcamera camera(const std::string& device, const std::string& name, const std::string& parameter)
{
    Tcamera c;
    c.DeviceName = device;
    c.CameraName = name;
    c.CameraWidth = 1280;
    c.CameraHeight = 1024;
    c.Width = 640;
    c.Height = 512;
    c.dx = 0.0053456789;
    c.dy = 5.3e-3;
    c.imgType = 2;
    c.Parameter = parameter;
    return c;
}

// MotionType 0 and 1 are valid, and 1 is written as "rotatory"; Precision is set here but never
// written, so it reads back as 0.
Taxis axis(const std::string& device, const std::string& name, int type)
{
    Taxis a;
    a.DeviceName = device;
    a.AxisName = name;
    a.MotionType = type;
    a.VelInit = 10.5;
    a.AccInit = 100;
    a.HomePosition = -2.25;
    a.VelMax = 50;
    a.AccMax = 500;
    a.DecMax = 600;
    a.LimitMin = -5;
    a.LimitMax = 250.125;
    a.Precision = 0.01;
    a.Resolution = 1e-4;
    a.Parameter = "speed=3";
    return a;
}

// dx and dy are left out because they lose digits when written; the tests check them separately
// where needed.
void expectSame(const Tcamera& a, const Tcamera& b)
{
    EXPECT_EQ(a.DeviceName, b.DeviceName);
    EXPECT_EQ(a.CameraName, b.CameraName);
    EXPECT_EQ(a.CameraWidth, b.CameraWidth);
    EXPECT_EQ(a.CameraHeight, b.CameraHeight);
    EXPECT_EQ(a.Width, b.Width);
    EXPECT_EQ(a.Height, b.Height);
    EXPECT_EQ(a.imgType, b.imgType);
    EXPECT_EQ(a.Parameter, b.Parameter);
}

// The test's own working directory, a fresh temporary one, for the side files.
class Chardware_ioFiles : public testing::Test
{
protected:
    // m_dir is declared before m_previous, so the temporary directory exists and the old path has
    // been saved before the body switches into it.
    Chardware_ioFiles()
        : m_previous(std::filesystem::current_path())
    {
        std::filesystem::current_path(m_dir.path());
    }
    // The destructor body runs before m_dir is destroyed, so the process leaves the temporary
    // directory before it is removed.
    ~Chardware_ioFiles() override { std::filesystem::current_path(m_previous); }

    std::string text(const std::string& name) const
    {
        const auto bytes = testFiles::readBytes(name);
        return std::string(bytes.begin(), bytes.end());
    }
    void write(const std::string& name, const std::string& content) const
    {
        testFiles::writeBytes(name, std::vector<unsigned char>(content.begin(), content.end()));
    }
    std::size_t files() const
    {
        // Counts only the top-level entries of the temporary directory, not the contents of
        // subfolders.
        return std::distance(std::filesystem::directory_iterator(m_dir.path()),
            std::filesystem::directory_iterator());
    }

    testFiles::CtempDir m_dir;

private:
    std::filesystem::path m_previous;
};

// A camera document with one entry whose elements are given by (name, text), in order.
std::string cameraDocument(const std::vector<std::pair<std::string, std::string>>& elements)
{
    // Element texts are inserted without escaping, so a test can place any raw text, valid or not,
    // into the document.
    std::string doc = "<?xml version=\"1.0\"?>\n<cameraList><camera>";
    for (const auto& e : elements)
        doc += "<" + e.first + ">" + e.second + "</" + e.first + ">";
    return doc + "</camera></cameraList>";
}

std::vector<std::pair<std::string, std::string>> cameraElements()
{
    // Each value is valid as it stands, so a case can change one element and blame that element
    // alone; elements follow the order that the schema requires.
    return { { "DeviceName", "dev" }, { "CameraName", "cam" }, { "CameraWidth", "1280" },
        { "CameraHeight", "1024" }, { "Width", "640" }, { "Height", "512" }, { "dx", "0.005" },
        { "dy", "0.005" }, { "imgType", "gray" }, { "Parameter", "" } };
}

} // namespace

TEST(Chardware_io, EmptyListsHaveARootOnly)
{
    std::stringstream cameras, axes;
    Chardware_io::writeCameraList(cameras, {});
    Chardware_io::writeAxisList(axes, {});
    // Only the root element is written for an empty list; reading it back empties lists that were
    // prefilled with one entry, so reading replaces the contents rather than appending.
    EXPECT_NE(cameras.str().find("<cameraList"), std::string::npos) << cameras.str();
    EXPECT_EQ(cameras.str().find("<camera>"), std::string::npos) << cameras.str();
    EXPECT_NE(axes.str().find("<axisList"), std::string::npos) << axes.str();
    EXPECT_EQ(axes.str().find("<axis>"), std::string::npos) << axes.str();
    Chardware_io::TcameraList cameraList { camera("d", "c", "") };
    Chardware_io::TaxisList axisList { axis("d", "a", 0) };
    Chardware_io::readCameraList(cameras, cameraList);
    Chardware_io::readAxisList(axes, axisList);
    EXPECT_TRUE(cameraList.empty());
    EXPECT_TRUE(axisList.empty());
}

TEST(Chardware_io, CameraListsRoundTrip)
{
    // The parameter contains markup, an entity and an opening CDATA marker. The check for CDATA in
    // the output and the exact round trip show that the writer stores such text so it reads back
    // unchanged.
    const Chardware_io::TcameraList list { camera("grabber", "left",
                                               "<a x=\"1\">&amp; <![CDATA[ text</a>"),
        camera("grabber", "right", "") };
    std::stringstream text;
    Chardware_io::writeCameraList(text, list);
    // dx keeps six significant digits (0.0053456789 becomes 0.00534568), and dy 5.3e-3 is written
    // in fixed form as 0.0053.
    EXPECT_NE(text.str().find("<dx>0.00534568</dx>"), std::string::npos) << text.str();
    EXPECT_NE(text.str().find("<dy>0.0053</dy>"), std::string::npos);
    EXPECT_NE(text.str().find("<imgType>rgb</imgType>"), std::string::npos);
    EXPECT_NE(text.str().find("CDATA"), std::string::npos);
    Chardware_io::TcameraList back;
    Chardware_io::readCameraList(text, back);
    ASSERT_EQ(back.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        expectSame(back[i], list[i]);
    }
    EXPECT_EQ(back[0].dx, 0.00534568);
    EXPECT_EQ(back[0].dy, 0.0053);
}

TEST(Chardware_io, AxisListsRoundTrip)
{
    Chardware_io::TaxisList list { axis("ctrl", "X", 0), axis("ctrl", "C", 1) };
    list[1].Parameter = "";
    std::stringstream text;
    Chardware_io::writeAxisList(text, list);
    EXPECT_NE(text.str().find("<MotionType>rotatory</MotionType>"), std::string::npos)
        << text.str();
    // Precision is not written at all, so the read-back records hold 0 for it.
    EXPECT_EQ(text.str().find("Precision"), std::string::npos);
    Chardware_io::TaxisList back;
    Chardware_io::readAxisList(text, back);
    ASSERT_EQ(back.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const Taxis& a = back[i];
        const Taxis& b = list[i];
        EXPECT_EQ(a.DeviceName, b.DeviceName);
        EXPECT_EQ(a.AxisName, b.AxisName);
        EXPECT_EQ(a.MotionType, b.MotionType);
        EXPECT_EQ(a.VelInit, b.VelInit);
        EXPECT_EQ(a.AccInit, b.AccInit);
        EXPECT_EQ(a.HomePosition, b.HomePosition);
        EXPECT_EQ(a.VelMax, b.VelMax);
        EXPECT_EQ(a.AccMax, b.AccMax);
        EXPECT_EQ(a.DecMax, b.DecMax);
        EXPECT_EQ(a.LimitMin, b.LimitMin);
        EXPECT_EQ(a.LimitMax, b.LimitMax);
        EXPECT_EQ(a.Resolution, b.Resolution);
        EXPECT_EQ(a.Precision, 0); // not carried
        EXPECT_EQ(a.Parameter, b.Parameter);
    }
}

TEST(Chardware_io, RejectsValuesThatDoNotFitTheirField)
{
    const struct
    {
        const char* name;
        const char* element;
        const char* text;
        // A case either reads fine, fails the range check with Cthrow 24 naming the element, or is
        // refused by the schema.
        int id; // 0: read; 24: Chardware_io::Cthrow; -1: refused by the schema
    } cases[] = {
        {
            "blanks around a whole number",
            "CameraWidth",
            "  640 ",
            0,
        },
        { "INF cell size", "dx", "INF", 24 },
        { "NaN cell size", "dy", "NaN", 24 },
        { "beyond 32 bits", "CameraWidth", "2147483648", 24 },
        { "negative beyond 32 bits", "Height", "-2147483649", 24 },
        { "letters after a number", "Width", "640px", -1 },
        { "empty number", "dx", "", -1 },
        { "upper-case type", "imgType", "RGB", -1 },
        { "invalid type", "imgType", "invalid", -1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto elements = cameraElements();
        for (auto& e : elements) {
            if (e.first == c.element)
                e.second = c.text;
        }
        std::stringstream doc(cameraDocument(elements));
        // The list is prefilled so that the checks after a failure can show that a failed read
        // leaves it untouched.
        Chardware_io::TcameraList list { camera("keep", "me", "") };
        if (c.id == 0) {
            Chardware_io::readCameraList(doc, list);
            ASSERT_EQ(list.size(), 1u);
            EXPECT_EQ(list[0].CameraWidth, 640);
        } else if (c.id == 24) {
            expectThrow<Chardware_io::Cthrow>(
                [&] { Chardware_io::readCameraList(doc, list); }, 24, c.element);
        } else {
            EXPECT_THROW(Chardware_io::readCameraList(doc, list), CxmlThrow);
        }
        if (c.id != 0) {
            // The list is unchanged.
            ASSERT_EQ(list.size(), 1u);
            EXPECT_EQ(list[0].DeviceName, "keep");
        }
    }

    // Elements out of order or missing are the schema's business.
    auto elements = cameraElements();
    // Swapping DeviceName and CameraName breaks the element order, which the schema refuses.
    std::swap(elements[0], elements[1]);
    std::stringstream swapped(cameraDocument(elements));
    Chardware_io::TcameraList list;
    EXPECT_THROW(Chardware_io::readCameraList(swapped, list), CxmlThrow);
}

TEST(Chardware_io, InvalidTypesAreWrittenButNotRead)
{
    Tcamera c = camera("d", "c", "");
    // imgType 3 and MotionType 7 have no name, so they are written as "invalid", a text that the
    // reader refuses.
    c.imgType = 3;
    std::stringstream text;
    Chardware_io::writeCameraList(text, { c });
    EXPECT_NE(text.str().find("<imgType>invalid</imgType>"), std::string::npos);
    Chardware_io::TcameraList back;
    EXPECT_THROW(Chardware_io::readCameraList(text, back), CxmlThrow);

    Taxis a = axis("d", "a", 7);
    std::stringstream axisText;
    Chardware_io::writeAxisList(axisText, { a });
    EXPECT_NE(axisText.str().find("<MotionType>invalid</MotionType>"), std::string::npos);
    Chardware_io::TaxisList axes;
    EXPECT_THROW(Chardware_io::readAxisList(axisText, axes), CxmlThrow);
}

TEST_F(Chardware_ioFiles, ListFilesRoundTripWithParametersInside)
{
    const Chardware_io::TcameraList list { camera("dev", "cam", "a < b") };
    // Without external parameters, only the list file is written; the parameter "a < b" stays
    // inside it.
    Chardware_io::writeCameraList(m_dir.file("cameras.xml"), list, false);
    EXPECT_EQ(files(), 1u);
    Chardware_io::TcameraList back;
    Chardware_io::readCameraList(m_dir.file("cameras.xml"), back, false);
    ASSERT_EQ(back.size(), 1u);
    expectSame(back[0], list[0]);

    // A missing file raises ERR_FILELOAD with the path as parameter, and a directory that does not
    // exist raises ERR_FILESAVE; the failed read leaves back as it was.
    expectThrow<CthrowBase>(
        [&] { Chardware_io::readCameraList(m_dir.file("missing.xml"), back, false); },
        CthrowBase::ERR_FILELOAD, m_dir.file("missing.xml"));
    expectThrow<CthrowBase>(
        [&] { Chardware_io::writeCameraList(m_dir.file("no/such/dir.xml"), list, false); },
        CthrowBase::ERR_FILESAVE);
    EXPECT_EQ(back.size(), 1u);
}

TEST_F(Chardware_ioFiles, ExternalParametersGoToSideFiles)
{
    // Side files are named device_name with the extension replaced by ".txt": "dev" and "left"
    // give dev_left.txt. "dev.v2" and "a.b" give "dev.v2_a.b", whose last point starts the
    // extension, so the result is dev.v2_a.txt.
    Chardware_io::TcameraList list { camera("dev", "left", "gain=3\nexposure=10\n"),
        camera("dev", "right", ""), camera("dev.v2", "a.b", "x") };
    Chardware_io::writeCameraList("cameras.xml", list, true);
    EXPECT_EQ(text("dev_left.txt"), "gain=3\nexposure=10\n");
    // The text after the last point of the combined name is its extension, replaced.
    EXPECT_EQ(text("dev.v2_a.txt"), "x");
    // The three files are cameras.xml and the two side files. The empty parameter keeps an empty
    // element, and no CDATA is needed because the list holds only file names.
    EXPECT_EQ(files(), 3u); // no side file for the empty parameter
    const std::string doc = text("cameras.xml");
    EXPECT_NE(doc.find("<Parameter>dev_left.txt</Parameter>"), std::string::npos) << doc;
    EXPECT_NE(doc.find("<Parameter></Parameter>"), std::string::npos) << doc;
    EXPECT_EQ(doc.find("CDATA"), std::string::npos);

    Chardware_io::TcameraList back;
    Chardware_io::readCameraList("cameras.xml", back, true);
    ASSERT_EQ(back.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        expectSame(back[i], list[i]);
    }

    // Without external parameters the names are taken as they are.
    Chardware_io::readCameraList("cameras.xml", back, false);
    EXPECT_EQ(back[0].Parameter, "dev_left.txt");

    // A side file that is gone.
    std::filesystem::remove("dev_left.txt");
    // A missing side file raises ERR_FILEOPEN with its name, and back keeps the values of the
    // previous read.
    expectThrow<CthrowBase>([&] { Chardware_io::readCameraList("cameras.xml", back, true); },
        CthrowBase::ERR_FILEOPEN, "dev_left.txt");
    EXPECT_EQ(back[0].Parameter, "dev_left.txt");

    Chardware_io::TaxisList axes { axis("ctrl", "X", 0) };
    // Axis side files follow the same naming, giving ctrl_X.txt.
    Chardware_io::writeAxisList("axes.xml", axes, true);
    EXPECT_EQ(text("ctrl_X.txt"), "speed=3");
    Chardware_io::TaxisList axesBack;
    Chardware_io::readAxisList("axes.xml", axesBack, true);
    ASSERT_EQ(axesBack.size(), 1u);
    EXPECT_EQ(axesBack[0].Parameter, "speed=3");
}

// Side-file names come from the list, so from a file: none may leave the working directory.
TEST_F(Chardware_ioFiles, SideFilesStayInTheWorkingDirectory)
{
    std::filesystem::create_directory("params");
    write("params/cam.txt", "from a folder");
    const struct
    {
        const char* device;
        const char* name;
    } refused[] = { { "../up", "cam" }, { "dev", "x/y" }, { "/tmp/abs", "cam" } };
    for (const auto& r : refused) {
        SCOPED_TRACE(std::string(r.device) + " " + r.name);
        const Chardware_io::TcameraList list { camera("fine", "first", "a"),
            camera(r.device, r.name, "b") };
        expectThrow<CthrowBase>([&] { Chardware_io::writeCameraList("cameras.xml", list, true); },
            CthrowBase::ERR_FILESAVE);
        // The first entry is valid, yet neither its side file nor cameras.xml appears, so names
        // are checked before anything is written.
        EXPECT_EQ(files(), 1u); // only "params": nothing was written
    }

    // Reading takes a relative name as given.
    std::string doc = cameraDocument(cameraElements());
    // 23 is the length of "<Parameter></Parameter>", so exactly the empty element is replaced.
    doc.replace(doc.find("<Parameter></Parameter>"), 23, "<Parameter>params/cam.txt</Parameter>");
    write("cameras.xml", doc);
    Chardware_io::TcameraList back;
    Chardware_io::readCameraList("cameras.xml", back, true);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].Parameter, "from a folder");
}

namespace {

/// A hardware manager made in the test (its constructor is for the scene only).
class TlistManager : public ChardwareManager
{
};

} // namespace

// The manager's lists go through files and streams; a failed read keeps the manager's lists.
TEST_F(Chardware_ioFiles, ManagerListsGoThroughFilesAndStreams)
{
    // The camera configuration goes to a file with side files and the axis configuration without
    // them; both also go to streams, then two fresh managers read each route back.
    TlistManager manager;
    manager.setCameraParameter({ camera("dev", "left", "gain=3"), camera("dev", "right", "") });
    manager.setAxisParameter({ axis("ctrl", "x", 0), axis("ctrl", "c", 1) });
    Chardware_io::writeCameraConfig("cameras.xml", manager, true);
    Chardware_io::writeAxisConfig("axes.xml", manager, false);
    std::stringstream cameraText, axisText;
    Chardware_io::writeCameraConfig(cameraText, manager);
    Chardware_io::writeAxisConfig(axisText, manager);

    TlistManager fromFiles, fromStreams;
    Chardware_io::readCameraConfig("cameras.xml", fromFiles, true);
    Chardware_io::readAxisConfig("axes.xml", fromFiles, false);
    Chardware_io::readCameraConfig(cameraText, fromStreams);
    Chardware_io::readAxisConfig(axisText, fromStreams);
    for (const TlistManager* read : { &fromFiles, &fromStreams }) {
        const auto cameras = read->getCameraParameter();
        ASSERT_EQ(cameras.size(), 2u);
        expectSame(cameras[0], manager.getCameraParameter()[0]);
        expectSame(cameras[1], manager.getCameraParameter()[1]);
        const auto axes = read->getAxisParameter();
        ASSERT_EQ(axes.size(), 2u);
        EXPECT_EQ(axes[1].AxisName, "c");
        EXPECT_EQ(axes[1].MotionType, 1);
        EXPECT_EQ(axes[0].LimitMax, 250.125);
    }

    // Truncated documents fail with CxmlThrow, and the lists that the managers already hold keep
    // their two entries.
    write("broken.xml", "<cameraList><camera>");
    EXPECT_THROW(Chardware_io::readCameraConfig("broken.xml", fromFiles, false), CxmlThrow);
    std::stringstream broken("<axisList><axis>");
    EXPECT_THROW(Chardware_io::readAxisConfig(broken, fromStreams), CxmlThrow);
    EXPECT_EQ(fromFiles.getCameraParameter().size(), 2u);
    EXPECT_EQ(fromStreams.getAxisParameter().size(), 2u);
}

TEST(Chardware_io, ErrorTableKeysCarryTheNamespace)
{
    // The keys of this error table carry the full namespace prefix, unlike the CscanThrow keys.
    testErrorTable::expectRows<Chardware_io::Cthrow>({
        { 24, "scan::Chardware_io::Cthrow::XML_NODE_FOUND",
            "Eintrag '%0' konnten in der XML-Struktur nicht gefunden werden. " },
        { 25, "scan::Chardware_io::Cthrow::IO_RESSOURCE", "Fehler bem Laden der Ressorce (%0)." },
    });
}
