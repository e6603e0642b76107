// End to end: a host measures with a simulated camera-laser profiler on a linear slide (the scene
// of tests/data/laserScene.xml) through the execution frame on the frame's thread, writes the
// run's scan data as a ".scn" file, and the workbench reads it back. Every expected point comes
// from the fixture's geometry in closed form, not from the classes under test.

#include "CFileIO_scn.h"
#include "CalgGraph.h"
#include "CalgNode.h"
#include "CalgPluginManager.h"
#include "CalgThrow.h"
#include "CglScnObject.h"
#include "CglView.h"
#include "CobjManager.h"
#include "CthrowDeviceCamera.h"
#include "CuiGLMainWindow.h"
#include "CuiWgtObjectTree.h"
#include "scn/CdeviceManager.h"
#include "scn/Cexecute.h"
#include "scn/ChardwareCamera.h"
#include "scn/ChardwareManager.h"
#include "scn/ChardwareMotionAxis.h"
#include "scn/Chardware_io.h"
#include "scn/CscanData.h"
#include "scn/Cscandata_io.h"
#include "scn/Cscene.h"
#include "scn/Cscene_io.h"
#include "scn/CsensorCameraLaser.h"
#include "scn/CsensorManager.h"
#include "testFiles.h"
#include "testLogTexts.h"
#include "testScanFiles.h"
#include "testShell.h"
#include "testThreads.h"
#include "workbenchMain.h"

#include <QLabel>
#include <QMessageBox>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

using namespace scan;

namespace {

// --- the fixture's geometry ---------------------------------------------------------------

constexpr int kWidth = 320; // image size and pixel pitch of the camera list and the calibration
constexpr int kHeight = 240;
constexpr double kPitch = 0.02;
constexpr double kC = -10.0; // principal distance; the camera looks down from (0, 0, kCameraZ)
constexpr double kCameraZ = 200.0;
constexpr double kPlaneB = 0.6, kPlaneC = 0.8, kPlaneD = -80.0; // laser plane B y + C z + D = 0
constexpr double kRow0 = 60.3, kSlope = 0.05, kShift = 2.5; // the drawn line per snap
constexpr double kJointOffset = 1.5; // d of the slide's joint model
constexpr double kStep = 2.5; // the host moves the slide by this before each measurement
constexpr double kRowTolerance = 0.05; // what the line finder meets on 8-bit images, in rows

using P3 = math::Cpoint3<double>;

/// The row at which the camera's image shows the laser line at `column` in snap `snap`.
double drawnRow(double column, int snap)
{
    return kRow0 + kSlope * column + kShift * snap;
}

/// Where the view ray through pixel (column, row) meets the laser plane, in the sensor frame:
/// the ray leaves (0, 0, kCameraZ) in the direction of the metric image point (x, y, c).
P3 sensorPoint(double column, double row)
{
    const double x = kPitch * (column - (kWidth - 1) / 2.0);
    const double y = -kPitch * (row - (kHeight - 1) / 2.0);
    const double t = -(kPlaneC * kCameraZ + kPlaneD) / (kPlaneB * y + kPlaneC * kC);
    return P3(t * x, t * y, kCameraZ + t * kC);
}

/// A sensor-frame point in object coordinates at slide position q: the mounting turns the
/// sensor frame by 90° about z and shifts it by (10, -5, 2); the slide carries it along -x by
/// its joint offset plus q.
P3 objectPoint(const P3& p, double q)
{
    return P3(10.0 - p.y - (kJointOffset + q), p.x - 5.0, p.z + 2.0);
}

double distance(const P3& a, const P3& b)
{
    return std::sqrt(
        (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

/// The footprint of the row tolerance at a pixel: how far the point moves when the detected
/// row is off by that much either way (the transforms into object coordinates are rigid).
double footprint(double column, double row)
{
    const P3 p = sensorPoint(column, row);
    return std::max(distance(p, sensorPoint(column, row + kRowTolerance)),
        distance(p, sensorPoint(column, row - kRowTolerance)));
}

// --- fixtures and plug-ins ------------------------------------------------------------------

std::string dataFile(const std::string& name)
{
    return std::string(TEST_DATA_DIR) + "/" + name;
}

const char* const kLineFinderPlugin = "SensorTestAlgorithms";

bool lineFinderRegistered()
{
    for (const auto& plugin : alg::TheAlgPluginManager::Instance().loadedPlugins())
        if (plugin.pluginName() == kLineFinderPlugin)
            return true;
    return false;
}

/// Registers the simulated device plug-ins (process-wide, once) and, when asked, the line
/// finder, as a host does before it reads a scene.
void registerPlugins(Cscene& scene, bool lineFinder = true)
{
    if (TheDeviceManager::Instance().pluginCount() == 0) {
        ASSERT_TRUE(
            scene.registerDeviceModule(std::string(DEVICE_PLUGIN_DIR) + "/detrel_sim_camera.so"));
        ASSERT_TRUE(
            scene.registerDeviceModule(std::string(DEVICE_PLUGIN_DIR) + "/detrel_sim_motion.so"));
    }
    alg::CalgPluginManager& algorithms = alg::TheAlgPluginManager::Instance();
    if (lineFinder && !lineFinderRegistered())
        algorithms.registerPlugin(std::string(LINE_FINDER_PLUGIN_DIR) + "/alg_linefinder.xalg");
    if (!lineFinder && lineFinderRegistered())
        algorithms.unregisterPlugin(kLineFinderPlugin);
}

/// Reads the camera and axis lists of the fixtures into the scene's hardware manager.
void readLists(Cscene& scene)
{
    ChardwareManager& hardware = scene.getHardwareManager();
    Chardware_io::readCameraConfig(dataFile("cameras.xml"), hardware, false);
    Chardware_io::readAxisConfig(dataFile("axes.xml"), hardware, false);
}

/// Reads the lists and the scene file into `scene`.
void readScene(Cscene& scene)
{
    readLists(scene);
    Cscene_io::read_xml(dataFile("laserScene.xml"), scene);
}

/// The scene of the fixtures, with its hardware initialised unless asked otherwise.
struct Tscene
{
    explicit Tscene(bool initialise = true)
    {
        registerPlugins(scene);
        readScene(scene);
        if (initialise)
            initialiseHardware();
    }
    void initialiseHardware()
    {
        for (Chardware* node : scene.getHardwareManager())
            if (!node->dvInitialized())
                node->dvInitialize();
    }
    ChardwareMotionAxis& axis()
    {
        return dynamic_cast<ChardwareMotionAxis&>(*scene.searchHardwareId("axisX"));
    }
    ChardwareCamera& camera()
    {
        return dynamic_cast<ChardwareCamera&>(*scene.searchHardwareId("cam0"));
    }
    std::string document() const
    {
        std::ostringstream out;
        Cscene_io::write_xml(out, scene, true);
        return out.str();
    }
    Cscene scene;
};

/// The hardware tree as text: per node its id, kind, device name and name, its port children
/// indented below it.
std::string hardwareTree(const Cscene& scene)
{
    std::ostringstream out;
    const auto line = [&out](const Chardware& node, const char* indent) {
        out << indent << node.getID() << " " << node.tkName() << " " << node.dvName() << " ["
            << node.name() << "]\n";
    };
    for (const Chardware* node : scene.getHardwareManager()) {
        line(*node, "");
        for (std::uint16_t i = 0; i < node->hardwareChildSize(); ++i)
            line(node->getHardwareChild(i), "  ");
    }
    return out.str();
}

// --- the host ---------------------------------------------------------------------------------

/// The progress the host's info object saw; wakes a waiter at every report.
class Tinfo : public Cexecute::CinfoObject
{
public:
    void information() override
    {
        std::lock_guard<std::mutex> hold(m_mutex);
        m_progress.push_back(progress());
        m_changed.notify_all();
    }
    /// Waits until `count` reports have come.
    void waitFor(std::size_t count)
    {
        std::unique_lock<std::mutex> hold(m_mutex);
        m_changed.wait(hold, [&] { return m_progress.size() >= count; });
    }
    /// The progress of every report so far.
    std::vector<long> seen()
    {
        std::lock_guard<std::mutex> hold(m_mutex);
        return m_progress;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<long> m_progress;
};

/// A measuring host: the selected sensor's steps on the frame's thread, the slide moved by a
/// fixed step before every measurement, the scan data guarded by a lock of its own.
class Tprofiler : public Cexecute
{
public:
    Tprofiler(Cscene& scene, ChardwareMotionAxis& axis)
        : Cexecute(scene, 1)
        , m_axis(axis)
    {
        getScanData().registerSemaphore(m_dataLock);
        registerInfoObject(&info);
    }
    ~Tprofiler() override
    {
        stopMeasure();
        // Another handle on the run's record may outlive the host, its lock may not.
        getScanData().unregisterSemaphore();
    }

    /// Prepares and starts a run of `count` measurements.
    void run(long count)
    {
        m_planned = count;
        m_ended = false;
        prepared = std::time(nullptr);
        getExecuteData().prepareMeasure(count);
        startMeasure();
    }
    /// Waits until the loop has ended (all measurements made, stopped or failed) and the slot is
    /// idle again.
    void waitForEnd()
    {
        {
            std::unique_lock<std::mutex> hold(m_mutex);
            m_endedChanged.wait(hold, [&] { return m_ended; });
        }
        stopMeasure();
    }
    /// Writes the run's scan data as `file`; a failed run throws its stored error instead.
    void save(const std::string& file)
    {
        errThrow(0);
        Cscandata_io::write_bin(file, getScanData(), Cscandata_io::defaultMapLimit);
    }

    Tinfo info;
    std::time_t prepared = 0;

protected:
    void threadProc(int slot) override
    {
        // Marks the end on every way out, the sensor's exceptions included.
        struct TendMark
        {
            Tprofiler& host;
            ~TendMark()
            {
                std::lock_guard<std::mutex> hold(host.m_mutex);
                host.m_ended = true;
                host.m_endedChanged.notify_all();
            }
        } mark { *this };
        Csensor3d& sensor = *getScene().getSelectedSensor();
        sensor.mePreparation();
        for (long i = 0; i < m_planned && !toKill(slot); ++i) {
            m_axis.moveRelative(kStep);
            sensor.meAcquisition();
            sensor.meCalculate2D();
            sensor.meCalculate3D();
            sensor.meTransform();
            sensor.mePush3dData(getScanData(), 0);
            getExecuteData().setNextMeasure();
        }
    }

private:
    ChardwareMotionAxis& m_axis;
    CsemThread m_dataLock;
    long m_planned = 0;
    std::mutex m_mutex;
    std::condition_variable m_endedChanged;
    bool m_ended = false;
};

/// Checks that the scan data holds `blocks` whole measurements of the run, each against the
/// closed form: one operation "Measure()" with the object (0,0), one record per measurement over
/// one line of a point per column, at the slide position of that measurement.
void expectMeasurements(const CscanData& data, std::size_t blocks)
{
    const auto& operations = data.scnScriptInfo();
    ASSERT_EQ(1u, operations.size());
    EXPECT_EQ("Measure()", operations[0].name);
    EXPECT_EQ(0u, operations[0].sensor);
    ASSERT_EQ(1u, operations[0].objects.size());
    const CscanDataDefs::TobjInfo& object = operations[0].objects[0];
    EXPECT_EQ(0u, object.sensor);
    EXPECT_EQ(0u, object.camera);
    ASSERT_EQ(blocks, object.scanLines.size());
    const CscanData::Tlines& lines = data.scnVecData();
    ASSERT_EQ(blocks, lines.size());
    for (std::size_t k = 0; k < blocks; ++k) {
        SCOPED_TRACE("measurement " + std::to_string(k));
        const CscanDataDefs::TscanLine& record = object.scanLines[k];
        const double q = kStep * static_cast<double>(k + 1);
        EXPECT_EQ(k, record.firstLine);
        EXPECT_EQ(k + 1, record.endLine);
        EXPECT_EQ(0xFFFFFFFFu, record.measureNumber);
        EXPECT_EQ(CbaseVecN<double> { q }, record.sensorPos);
        EXPECT_TRUE(record.objectPos.empty());
        const CscanDataDefs::Tline& line = lines[k];
        ASSERT_EQ(static_cast<std::size_t>(kWidth), line.size());
        int outside = 0;
        for (int column = 0; column < kWidth; ++column) {
            const double row = drawnRow(column, static_cast<int>(k));
            const P3 expected = objectPoint(sensorPoint(column, row), q);
            const double off = distance(expected, line[column]);
            if (!(off <= footprint(column, row)) && ++outside <= 3)
                ADD_FAILURE() << "column " << column << ": (" << line[column].x << ", "
                              << line[column].y << ", " << line[column].z << ") is " << off
                              << " from (" << expected.x << ", " << expected.y << ", " << expected.z
                              << ")";
        }
        EXPECT_EQ(0, outside);
    }
}

std::size_t pointsOf(const CscanData& data)
{
    std::size_t n = 0;
    for (const auto& line : data.scnVecData())
        n += line.size();
    return n;
}

/// The ".scn" file of a run of five measurements over the fixtures' scene, written by the host,
/// with the scene's document and hardware tree as they were before the run.
struct TmeasuredFile
{
    TmeasuredFile()
    {
        Tscene s;
        document = s.document();
        tree = hardwareTree(s.scene);
        Tprofiler host(s.scene, s.axis());
        host.run(5);
        host.waitForEnd();
        host.save(file);
    }
    testFiles::CtempDir dir;
    std::string file = dir.file("profile.scn");
    std::string document;
    std::string tree;
};

} // namespace

TEST(scanEndToEnd, TheSceneOfTheFixturesIsReadyToMeasure)
{
    Tscene s(false);
    Cscene& scene = s.scene;
    const std::pair<const char*, const char*> nodes[]
        = { { "cams", "CameraDevice" }, { "cam0", "Camera" }, { "laser", "Laser" },
              { "ctrl", "AxisController" }, { "axisX", "LinearAxis" } };
    for (const auto& node : nodes) {
        SCOPED_TRACE(node.first);
        const Chardware* found = scene.searchHardwareId(node.first);
        ASSERT_NE(nullptr, found);
        EXPECT_STREQ(node.second, found->tkName());
    }
    EXPECT_EQ("ProfileCam port 0 (320x240x8) ", s.camera().name());

    ASSERT_EQ(1u, scene.sensorNumber());
    auto* sensor = dynamic_cast<CsensorCameraLaser*>(scene.getSelectedSensor());
    ASSERT_NE(nullptr, sensor);
    EXPECT_EQ("profiler", sensor->getID());
    EXPECT_TRUE(sensor->isValid());
    EXPECT_TRUE(sensor->isCalibrated());
    EXPECT_FALSE(sensor->isInitialized());
    s.initialiseHardware();
    EXPECT_TRUE(sensor->isInitialized());
    EXPECT_EQ(scene.searchMovement("slide"), sensor->getSensorMovement());

    const alg::CalgGraph& graph = sensor->getCameraContainer().getAlgorithm(0);
    const auto graphNodes = graph.nodes();
    ASSERT_EQ(1u, graphNodes.size());
    EXPECT_EQ("LineFinder", graphNodes[0]->name());
    EXPECT_EQ(kLineFinderPlugin, graphNodes[0]->plugin());
    EXPECT_EQ("1000.5-0", graphNodes[0]->id());
}

TEST(scanEndToEnd, ARunOnTheFramesThreadGivesTheClosedFormPointsAndAScanFile)
{
    testFiles::CtempDir dir;
    const std::string file = dir.file("profile.scn");
    Tscene s;
    const std::string document = s.document();
    CscanData run;
    {
        Tprofiler host(s.scene, s.axis());
        host.run(5);
        host.waitForEnd();
        const std::time_t after = std::time(nullptr);
        EXPECT_EQ((std::vector<long> { 20, 40, 60, 80, 100 }), host.info.seen());
        EXPECT_EQ(5, host.getExecuteData().getMeasureIndex());
        const CscanData& data = host.getScanData();
        expectMeasurements(data, 5);
        EXPECT_GE(data.scnCloudInfo().scanID, static_cast<std::int64_t>(host.prepared));
        EXPECT_LE(data.scnCloudInfo().scanID, static_cast<std::int64_t>(after));
        EXPECT_EQ(document, data.getSceneConfig());
        host.save(file);
        run = data.copy();
    }
    // The scan-data reader gives back every field the format holds.
    CscanData back;
    Cscandata_io::read_bin(file, back, Cscandata_io::defaultMapLimit);
    testScanFiles::expectSameContent(run, back);
    expectMeasurements(back, 5);
}

TEST(scanEndToEnd, TheWorkbenchReaderCountsTheRunAndItsSceneTextBuildsTheSameScene)
{
    TmeasuredFile measured;
    TlogRecorder log;
    CscanData read;
    {
        kora3D::CFileIO_scn reader(measured.file, &read);
        testThreads::run(reader);
        EXPECT_TRUE(reader.errCheck(0));
    }
    const auto infos = testLog::texts(log, ClogDefs::LT_INFO);
    EXPECT_EQ(1, std::count(infos.begin(), infos.end(), "found format SCN2"));
    const std::string counts = "SCN scanlines: 5 points: " + std::to_string(5 * kWidth);
    EXPECT_EQ(1, std::count(infos.begin(), infos.end(), counts));
    expectMeasurements(read, 5);

    // The scene text of the file builds the same hardware tree in a fresh scene, and the same
    // slide and sensor with its graph and calibrations.
    Cscene fresh;
    registerPlugins(fresh);
    readLists(fresh);
    std::istringstream sceneText(read.getSceneConfig());
    Cscene_io::read_xml(sceneText, fresh);
    EXPECT_EQ(measured.tree, hardwareTree(fresh));
    std::ostringstream freshDocument;
    Cscene_io::write_xml(freshDocument, fresh, true);
    EXPECT_EQ(measured.document, freshDocument.str());
}

TEST(scanEndToEnd, TheWorkbenchStartedWithTheScanFileShowsOneScanObject)
{
    TmeasuredFile measured;
    testShell::ConfigBesideProgram config;
    std::vector<std::string> names, infos, treeItems, boxes;
    QString shownInfo;
    std::size_t loadedPoints = 0;
    // Once the window is up, wait as the user does until its file list is done and it is
    // enabled again; a box that comes up is recorded and closed.
    QTimer shown, loaded;
    testShell::whenShown(shown, [&](CuiGLMainWindow&) { loaded.start(5); });
    QObject::connect(&loaded, &QTimer::timeout, [&]() {
        CuiGLMainWindow* window = testShell::mainWindow();
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            boxes.push_back(box->text().toStdString());
            box->close();
            return;
        }
        if (!window->fileList.isEmpty() || window->progressTimer->isActive()
            || !window->isEnabled())
            return;
        loaded.stop();
        for (const CglObjectBase* object : window->glView->scene.objects) {
            names.push_back(object->getName());
            infos.push_back(object->getInfo());
            if (const auto* scan = dynamic_cast<const CglScnObject*>(object))
                loadedPoints = pointsOf(scan->scanData);
        }
        QTreeWidget* list = window->wgtObjectTree->treeWidget;
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            treeItems.push_back(list->topLevelItem(i)->text(0).toStdString());
            list->topLevelItem(i)->setSelected(true);
        }
        shownInfo = window->objManager->labelInfo->text();
        window->close();
    });
    char program[] = "Talvor3D_Wendra";
    char* argv[] = { program, measured.file.data(), nullptr };
    const int result = workbenchMain(
        *qApp, 2, argv, [] { return true; }, [] { return true; }, 0);
    EXPECT_EQ(0, result);
    EXPECT_TRUE(boxes.empty()) << boxes.front();
    const std::string points = "points: " + std::to_string(5 * kWidth);
    EXPECT_EQ(std::vector<std::string> { "profile.scn  0" }, names);
    EXPECT_EQ(std::vector<std::string> { points }, infos);
    EXPECT_EQ(std::vector<std::string> { "profile.scn  0" }, treeItems);
    EXPECT_EQ(QString::fromStdString(points), shownInfo);
    EXPECT_EQ(5u * kWidth, loadedPoints);
}

TEST(scanEndToEnd, AStoppedRunKeepsWholeMeasurements)
{
    Tscene s;
    CscanData kept;
    {
        Tprofiler host(s.scene, s.axis());
        host.run(1000);
        host.info.waitFor(3);
        host.stopMeasure();
        EXPECT_TRUE(host.errCheck(0));
        const long measured = host.getExecuteData().getMeasureIndex();
        EXPECT_GE(measured, 3);
        EXPECT_LT(measured, 1000);
        EXPECT_EQ(static_cast<std::size_t>(measured), host.info.seen().size());
        expectMeasurements(host.getScanData(), static_cast<std::size_t>(measured));
        kept = host.getScanData(); // a second handle on the run's record outlives the host
    }
    EXPECT_GE(kept.scnVecData().size(), 3u);
}

TEST(scanEndToEnd, AFailingSnapEndsTheRunWithTheDriversErrorAndNoFile)
{
    testFiles::CtempDir dir;
    const std::string file = dir.file("failed.scn");
    Tscene s;
    // The camera's third snap fails.
    s.camera().prSet("FailFromSnap=2", false);
    Tprofiler host(s.scene, s.axis());
    host.run(5);
    host.waitForEnd();
    EXPECT_EQ((std::vector<long> { 20, 40 }), host.info.seen());
    expectMeasurements(host.getScanData(), 2);
    int error = -1;
    try {
        host.save(file);
    } catch (const CthrowDeviceCamera& ex) {
        error = ex.getError();
    }
    EXPECT_EQ(CthrowDeviceCamera::ERR_dvcmSNAP, error);
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST(scanEndToEnd, WithoutTheLineFinderTheSceneIsRefusedBeforeAnyRun)
{
    Cscene scene;
    registerPlugins(scene, false);
    int error = -1;
    std::string text;
    try {
        readScene(scene);
    } catch (const alg::CalgThrow& ex) {
        error = ex.getError();
        text = ex.what();
    }
    EXPECT_EQ(50, error);
    EXPECT_NE(std::string::npos, text.find("LineFinder")) << text;
}
