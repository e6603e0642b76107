#include "scn/Cexecute.h"

#include "scn/Cscene.h"
#include "scn/Cscene_io.h"
#include "scn/Csensor3d.h"
#include "scn/CsensorManager.h"

#include <cmath>
#include <ctime>
#include <mutex>
#include <sstream>

namespace scan {

namespace {

/// Room reserved for the point lines of a run.
constexpr std::size_t reservedLines = 50000;

} // namespace

// --- CexecuteData ---

CexecuteData::CexecuteData(Cscene& scene, CscanData& scanData)
    : m_scene(scene)
    , m_scanData(scanData)
{
    m_scanData.scnCloudInfo().scanID = 0;
    m_scanData.clear();
    m_fileNames.clear();
}

void CexecuteData::prepareMeasure(long count)
{
    std::lock_guard<CsemThread> guard(m_lock);
    m_scanData.clear();
    m_scanData.scnCloudInfo().scanID = static_cast<std::int64_t>(std::time(nullptr));

    std::ostringstream scene;
    Cscene_io::write_xml(scene, m_scene, true);
    m_scanData.setSceneConfig(scene.str());

    m_scanData.scnVecData().reserve(reservedLines);
    m_progress = 0;
    m_measureIndex = 0;
    m_measureSize = static_cast<std::int32_t>(count);
    insertOperation();
}

void CexecuteData::insertOperation()
{
    const Csensor3d* sensor = m_scene.getSelectedSensor();
    if (sensor == nullptr)
        return;
    // -1 (not in the list) is passed on with all bits set.
    m_scanData.createOperation(
        "Measure()", static_cast<unsigned int>(static_cast<int>(getActualSensorIndex())));
    for (unsigned s = 0; s < sensor->ssNumber(); ++s)
        for (unsigned c = 0; c < sensor->cmNumber(s); ++c)
            m_scanData.createObject(s, c, 0);
}

void CexecuteData::setNextMeasure()
{
    std::lock_guard<CsemThread> guard(m_lock);
    ++m_measureIndex;
    if (m_measureSize == 0) {
        m_progress = 0;
    } else {
        // Computed in double, kept as float, rounded to the nearest whole number with halves
        // to the even neighbour (the default rounding mode of nearbyint).
        const float progress = static_cast<float>(
            static_cast<double>(m_measureIndex) * 100.0 / static_cast<double>(m_measureSize));
        m_progress = static_cast<std::int32_t>(std::nearbyint(progress));
    }
    if (m_receiver != nullptr)
        m_receiver->nextMeasure();
}

void CexecuteData::registerObject(CexecuteHelper* receiver)
{
    m_receiver = receiver;
}

void CexecuteData::unregisterObject()
{
    m_receiver = nullptr;
}

void CexecuteData::setFileName(const std::string& name)
{
    fileStruct().set(name);
}

short CexecuteData::getActualSensorIndex() const
{
    const Csensor3d* selected = m_scene.getSelectedSensor();
    if (selected == nullptr)
        return -1;
    short index = 0;
    for (const Csensor3d* sensor : static_cast<const Cscene&>(m_scene).getSensorManager()) {
        if (sensor == selected)
            return index;
        ++index;
    }
    return -1;
}

// --- Cexecute::CinfoObject ---

void Cexecute::CinfoObject::setInfo(
    const std::string& action, const std::string& detail, long progress)
{
    m_action = action;
    m_detail = detail;
    m_progress = static_cast<std::int32_t>(progress);
}

// --- Cexecute ---

Cexecute::Cexecute(Cscene& scene, int slots)
    : Cthread(slots, false)
    , Cproperty(nullptr)
    , m_scene(&scene)
    , m_executeData(scene, m_scanData)
{
}

Cexecute::~Cexecute()
{
    // A derived frame has stopped its slots already; one still running here is stopped with an
    // Error logged, before the members it may use are destroyed.
    stopRunningSlots();
}

void Cexecute::startMeasure()
{
    create(0, false);
}

void Cexecute::stopMeasure()
{
    if (isRunning(0))
        terminate(0);
}

void Cexecute::registerInfoObject(CinfoObject* info)
{
    m_info = info;
    m_executeData.registerObject(this);
}

void Cexecute::unregisterInfoObject()
{
    m_info = nullptr;
    m_executeData.unregisterObject();
}

void Cexecute::threadProc(int)
{
}

void Cexecute::nextMeasure()
{
    if (m_info == nullptr)
        return;
    m_info->setInfo("Measure", "", m_executeData.getMeasureProgression());
    m_info->information();
}

} // namespace scan
