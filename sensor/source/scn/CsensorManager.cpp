#include "scn/CsensorManager.h"

#include "CobsObject.h"
#include "scn/Csensor3d.h"
#include "scn/CsensorCamera.h"
#include "scn/CsensorCameraLaser.h"
#include "scn/CsensorCameraProjector.h"
#include "scn/CsensorComposite.h"
#include "scn/objectId.h"

#include <algorithm>

// The one plug-in list of the process: its holder is instantiated here only, exported by the
// declaration in the header, so that every module reaches the same list.
template class Loki::SingletonHolder<scan::TsensorPluginList>;

namespace scan {

namespace {

// The camera-projector and the composite sensor are made from their id alone; the table's one
// form of creation function passes the element index as well, which they do not need.
template <Csensor3d* (*create)(const std::string&)>
Csensor3d* fromId(const std::string& id, std::uint32_t)
{
    return create(id);
}

} // namespace

std::atomic<std::uint32_t> CsensorManager::idCount { 0 };

CsensorManager::CsensorManager()
    : m_plugins(TsensorPlugins::Instance())
{
    m_creators.emplace(CsensorCamera::objectName(), Tcreator { &CsensorCamera::objectCreate, 0 });
    m_creators.emplace(
        CsensorCameraLaser::objectName(), Tcreator { &CsensorCameraLaser::objectCreate, 0 });
    m_creators.emplace(CsensorCameraProjector::objectName(),
        Tcreator { &fromId<&CsensorCameraProjector::objectCreate>, 0 });
    m_creators.emplace(
        CsensorComposite::objectName(), Tcreator { &fromId<&CsensorComposite::objectCreate>, 0 });
}

CsensorManager::~CsensorManager()
{
    clearObjects();
}

bool CsensorManager::registerModule(std::string file)
{
    CsensorDynamicLib library;
    library.load(file);
    m_plugins.push_back(library);
    const std::int32_t count = library.getNumberElement();
    for (std::int32_t i = 0; i < count; ++i) {
        const auto index = static_cast<std::uint32_t>(i);
        // A null name would crash as a string; that element is left out.
        const char* name = library.getSensorName(index);
        if (name)
            m_creators.emplace(name, Tcreator { library.getCreateFunction(), index });
    }
    return false;
}

Csensor3d* CsensorManager::createObject(std::string type, std::string id)
{
    if (id.empty())
        id = generateId();
    const auto found = m_creators.find(type);
    if (found == m_creators.end())
        return nullptr;
    Csensor3d* sensor = found->second.create(id, found->second.index);
    if (!sensor)
        return nullptr;
    try {
        m_sensors.reserve(m_sensors.size() + 1);
    } catch (...) {
        delete sensor;
        throw;
    }
    if (m_sensors.empty())
        m_selected = sensor;
    ooConnect(static_cast<const CobsObject&>(*sensor), true);
    m_sensors.push_back(sensor);
    return sensor;
}

void CsensorManager::clearObjects()
{
    // Each deletion takes the sensor out of the list (event 0); a sensor that would not say so
    // is unlinked here all the same, so the loop always ends.
    while (!m_sensors.empty()) {
        Csensor3d* first = m_sensors.front();
        delete first;
        if (!m_sensors.empty() && m_sensors.front() == first)
            m_sensors.erase(m_sensors.begin());
    }
    m_sensors.clear();
    m_selected = nullptr;
}

bool CsensorManager::setSelectedSensor(const Csensor3d& sensor)
{
    const auto found = m_sensors.searchSensor(sensor);
    if (found == m_sensors.end())
        return false;
    m_selected = *found;
    return true;
}

bool CsensorManager::setSelectedSensor(unsigned int index)
{
    if (index >= m_sensors.size())
        return false;
    m_selected = m_sensors[index];
    return true;
}

short CsensorManager::getSelectedSensorIdx() const
{
    if (!m_selected)
        return -1;
    const auto found = m_sensors.searchSensor(*m_selected);
    if (found == m_sensors.end())
        return -1;
    return static_cast<short>(found - m_sensors.begin());
}

void CsensorManager::obsUpdate(const CobsObject& object, int event, const void*)
{
    if (event != 0)
        return;
    const auto found = std::find_if(m_sensors.begin(), m_sensors.end(),
        [&](const Csensor3d* sensor) { return static_cast<const CobsObject*>(sensor) == &object; });
    if (found == m_sensors.end())
        return;
    if (*found == m_selected)
        m_selected = nullptr;
    m_sensors.erase(found);
}

std::string CsensorManager::generateId()
{
    return makeObjectId(idCount++);
}

} // namespace scan
