#include "scn/Cexecute.h"

#include "scn/Cscene.h"
#include "scn/Cscene_io.h"
#include "scn/CsensorCamera.h"
#include "scn/CsensorComposite.h"
#include "scn/CsensorManager.h"
#include "testLogRecorder.h"

#include <atomic>
#include <ctime>
#include <memory>
#include <sstream>
#include <vector>

#include <gtest/gtest.h>

using namespace scan;

namespace {

/// A host's frame whose loop makes `planned` fake measurements of one line each, pushing them
/// into the scan data under the lock it registered there, and then waits to be stopped.
class Tframe : public Cexecute
{
public:
    explicit Tframe(Cscene& scene, bool stopInDestructor = true)
        : Cexecute(scene, 1)
        , m_stop(stopInDestructor)
    {
        getScanData().registerSemaphore(m_dataLock);
    }
    ~Tframe() override
    {
        if (m_stop)
            stopMeasure();
    }

    std::atomic<int> measured { 0 };
    int planned = 0;
    /// Set when the loop has started and when it has ended; outside the frame, so that they
    /// may outlive it.
    std::atomic<bool>* loopStarted = nullptr;
    std::atomic<bool>* loopEnded = nullptr;

protected:
    void threadProc(int slot) override
    {
        // After the stop only the base's members are used: when the frame is destroyed
        // without stopping the slot, this part of it is gone by then.
        std::atomic<bool>* ended = loopEnded;
        if (loopStarted != nullptr)
            *loopStarted = true;
        for (int i = 0; i < planned && !toKill(slot); ++i) {
            CbaseVecN<CbaseVecN<Cvector3<double>>> lines { { Cvector3<double>(i, 0, 0) } };
            CscanDataDefs::TscanLineInfo info;
            info.number = 1;
            getScanData().insertData(lines, info);
            ++measured;
            getExecuteData().setNextMeasure();
        }
        while (!toKill(slot))
            sleep(slot, 1000);
        if (ended != nullptr)
            *ended = true;
    }

private:
    CsemThread m_dataLock;
    bool m_stop;
};

/// Records every report.
class Tinfo : public Cexecute::CinfoObject
{
public:
    void information() override { reports.push_back({ action(), detail(), progress() }); }
    struct Treport
    {
        std::string action, detail;
        long progress;
        bool operator==(const Treport& o) const
        {
            return action == o.action && detail == o.detail && progress == o.progress;
        }
    };
    std::vector<Treport> reports;
};

/// A camera sensor with `cameras` cameras without hardware.
Csensor3d& cameraSensor(Cscene& scene, unsigned cameras)
{
    auto* sensor = dynamic_cast<CsensorCamera*>(scene.createSensor("SensorCamera"));
    EXPECT_NE(nullptr, sensor);
    for (unsigned i = 0; i < cameras; ++i)
        sensor->getCameraContainer().insert();
    return *sensor;
}

} // namespace

TEST(Cexecute, NewFrameReportsNoRun)
{
    Cscene scene;
    Tframe frame(scene);
    EXPECT_EQ(-1, frame.getExecuteData().getMeasureIndex());
    EXPECT_EQ(-1, frame.getExecuteData().getMeasureSize());
    EXPECT_EQ(-1, frame.getExecuteData().getMeasureProgression());
    EXPECT_EQ(0, frame.getScanData().scnCloudInfo().scanID);
    EXPECT_EQ(nullptr, frame.getInfoObject());
    EXPECT_FALSE(frame.getExecuteData().isSimulateMeasure());
}

TEST(Cexecute, ProgressRoundsHalvesToEven)
{
    const struct
    {
        long size;
        std::vector<long> progress;
    } cases[] = {
        { 4, { 25, 50, 75, 100 } }, { 3, { 33, 67, 100 } }, { 8, { 12, 25, 38, 50, 62 } },
        { 0, { 0, 0 } }, { 2, { 50, 100, 150 } }, // counting beyond the planned size
    };
    Cscene scene;
    Tframe frame(scene);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        CexecuteData& data = frame.getExecuteData();
        data.prepareMeasure(c.size); // a frame may prepare again: it starts afresh
        EXPECT_EQ(0, data.getMeasureIndex());
        EXPECT_EQ(0, data.getMeasureProgression());
        EXPECT_EQ(c.size, data.getMeasureSize());
        for (std::size_t i = 0; i < c.progress.size(); ++i) {
            data.setNextMeasure();
            EXPECT_EQ(static_cast<long>(i + 1), data.getMeasureIndex());
            EXPECT_EQ(c.progress[i], data.getMeasureProgression());
        }
    }
}

TEST(Cexecute, PrepareStartsTheScanData)
{
    Cscene scene;
    ASSERT_NE(nullptr, scene.createHardware("Laser"));
    Tframe frame(scene);
    CscanData& data = frame.getScanData();
    data.insertInfoStr("old run");
    data.createOperation("Old()", 3);

    const std::int64_t before = std::time(nullptr);
    frame.getExecuteData().prepareMeasure(2);
    const std::int64_t after = std::time(nullptr);

    // No selected sensor: no operation.
    EXPECT_TRUE(data.scnScriptInfo().empty());
    EXPECT_TRUE(data.scnStrInfo().empty());
    EXPECT_GE(data.scnCloudInfo().scanID, before);
    EXPECT_LE(data.scnCloudInfo().scanID, after);
    EXPECT_GE(data.scnVecData().capacity(), 50000u);
    std::ostringstream scene_text;
    Cscene_io::write_xml(scene_text, scene, true);
    EXPECT_EQ(scene_text.str(), data.getSceneConfig());
    EXPECT_NE(std::string::npos, data.getSceneConfig().find("dvType=\"Laser\""));
}

// Objects are numbered (single sensor, camera): a single sensor is its own sensor 0, a
// composite counts its members in list order.
TEST(Cexecute, MeasureOperationHasOneObjectPerSensorAndCamera)
{
    Cscene scene;
    Csensor3d& one = cameraSensor(scene, 1);
    Csensor3d& two = cameraSensor(scene, 2);
    auto* composite = dynamic_cast<CsensorComposite*>(scene.createSensor("SensorComposite"));
    ASSERT_NE(nullptr, composite);
    composite->insertSensor(one);
    composite->insertSensor(two);
    ASSERT_EQ(&scene.getSensor(0), scene.getSelectedSensor()); // the first sensor created

    const struct
    {
        unsigned selected;
        std::vector<std::pair<unsigned, unsigned>> objects;
    } cases[] = { { 0, { { 0, 0 } } }, { 1, { { 0, 0 }, { 0, 1 } } },
        { 2, { { 0, 0 }, { 1, 0 }, { 1, 1 } } } };
    Tframe frame(scene);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.selected);
        ASSERT_TRUE(scene.getSensorManager().setSelectedSensor(c.selected));
        frame.getExecuteData().prepareMeasure(1);
        const auto& operations = frame.getScanData().scnScriptInfo();
        ASSERT_EQ(1u, operations.size());
        EXPECT_EQ("Measure()", operations[0].name);
        // The selected sensor's position in the list is the operation's sensor index.
        EXPECT_EQ(c.selected, operations[0].sensor);
        std::vector<std::pair<unsigned, unsigned>> objects;
        for (const auto& o : operations[0].objects)
            objects.emplace_back(o.sensor, o.camera);
        EXPECT_EQ(c.objects, objects);
    }
}

TEST(Cexecute, InfoObjectHearsEveryCountUntilUnregistered)
{
    Cscene scene;
    Tframe frame(scene);
    Tinfo info;
    frame.registerInfoObject(&info);
    EXPECT_EQ(&info, frame.getInfoObject());
    frame.getExecuteData().prepareMeasure(3);
    frame.getExecuteData().setNextMeasure();
    frame.getExecuteData().setNextMeasure();
    EXPECT_EQ((std::vector<Tinfo::Treport> { { "Measure", "", 33 }, { "Measure", "", 67 } }),
        info.reports);

    frame.unregisterInfoObject();
    EXPECT_EQ(nullptr, frame.getInfoObject());
    frame.getExecuteData().setNextMeasure();
    EXPECT_EQ(2u, info.reports.size());
    EXPECT_EQ(100, frame.getExecuteData().getMeasureProgression());
}

TEST(Cexecute, LoopRunsOnSlotZeroUntilStopped)
{
    Cscene scene;
    Tframe frame(scene);
    Tinfo info;
    std::atomic<bool> ended { false };
    frame.loopEnded = &ended;
    frame.registerInfoObject(&info);
    frame.planned = 5;
    frame.getExecuteData().prepareMeasure(5);
    // The loop pushes into the object (0, 0) of an operation; without a selected sensor the
    // frame made none, so the host adds its own.
    frame.getScanData().createOperation("Measure()", 0);
    frame.getScanData().createObject(0, 0);

    frame.startMeasure();
    EXPECT_TRUE(frame.isRunning(0));
    while (frame.measured < 5)
        frame.sleep(0, 1); // the loop reports through the lock-held callback
    frame.stopMeasure();
    EXPECT_FALSE(frame.isRunning(0));
    EXPECT_TRUE(ended);
    EXPECT_TRUE(frame.errCheck(0));
    EXPECT_EQ(5, frame.getExecuteData().getMeasureIndex());
    EXPECT_EQ(100, frame.getExecuteData().getMeasureProgression());
    ASSERT_EQ(5u, info.reports.size());
    EXPECT_EQ(20, info.reports.front().progress);
    EXPECT_EQ(5u, frame.getScanData().scnVecData().size());

    frame.stopMeasure(); // stopping an idle frame does nothing
}

TEST(Cexecute, FrameDestroyedWhileItsLoopRuns)
{
    Cscene scene;
    const struct
    {
        const char* name;
        bool stopInDestructor;
        std::size_t errors;
    } cases[] = { { "the host stops it", true, 0 }, { "the frame stops it last", false, 1 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TlogRecorder log;
        std::atomic<bool> started { false };
        std::atomic<bool> ended { false };
        auto frame = std::make_unique<Tframe>(scene, c.stopInDestructor);
        frame->loopStarted = &started;
        frame->loopEnded = &ended;
        frame->startMeasure();
        while (!started)
            frame->sleep(0, 1);
        EXPECT_TRUE(frame->isRunning(0));
        frame.reset();
        EXPECT_TRUE(ended); // the loop had ended when the frame was gone
        std::size_t errors = 0;
        for (const TlogRecorder::Tentry& entry : log.entries) {
            if (entry.code == ClogDefs::LN_MESSAGE && entry.type == ClogDefs::LT_ERROR
                && entry.textErr.find("still running while its object is destroyed")
                    != std::string::npos)
                ++errors;
        }
        EXPECT_EQ(c.errors, errors);
    }
}
