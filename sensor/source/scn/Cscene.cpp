/*
 * Holds a scene as three managers, for movements, hardware and sensors, which the constructor
 * creates and the destructor deletes, and passes creation and lookup calls on to them. Modules are
 * registered either from one named library file or, when the name has no file part, from every
 * file matching *.so that is listed under its path. Sensors are reached by index, by pointer or by
 * ID. Each const hardware search casts to a const manager so that the manager's const overload is
 * chosen. clear empties all three managers in the order hardware, sensors, movements.
 */
#include "scn/Cscene.h"

#include "CthrowBase.h"
#include "Ctools.h"
#include "scn/ChardwareManager.h"
#include "scn/CmovementManager.h"
#include "scn/CscanThrow.h"
#include "scn/Csensor3d.h"
#include "scn/CsensorManager.h"
#include "stdEmpty.h"

#include <algorithm>
#include <string>
#include <vector>

namespace scan {

Cscene::Cscene()
{
    // Built in the order movements, hardware, sensors; whatever was built is freed again when a
    // later one fails.
    m_movements = new CmovementManager;
    try {
        m_hardware = new ChardwareManager;
        m_sensors = new CsensorManager;
    } catch (...) {
        delete m_hardware;
        delete m_movements;
        throw;
    }
}

Cscene::~Cscene()
{
    // Deletes all three managers, each one owned only by this scene.
    delete m_movements;
    delete m_hardware;
    delete m_sensors;
}

// Collects the module files, then registers each one through one. A CthrowBase from one file is
// logged and makes the result false, but the remaining files are still tried. Example: a path with
// three .so files where the second throws registers the first and third and returns false.
template <class Register> bool Cscene::registerModules(const std::string& name, Register one)
{
    std::vector<std::string> files;
    // A name with no file part stands for a whole path of modules, and a full file name stands for
    // one module.
    if (Ctools::fsFileFromName(name).empty())
        files = Ctools::fsGetFileList(Ctools::fsPathFromName(name), "*.so", true);
    else
        files.push_back(name);
    // Finding no module file counts as failure, even though nothing threw.
    bool result = !files.empty();
    for (const std::string& file : files) {
        try {
            one(file);
        } catch (const CthrowBase& error) {
            // The exception's own log line: one Error of level 400 with its extended text.
            error.getExtErrStr(true);
            result = false;
        }
    }
    return result;
}

bool Cscene::registerDeviceModule(const std::string& name)
{
    return registerModules(
        name, [this](const std::string& file) { m_hardware->registerModule(file); });
}

bool Cscene::registerSensorModule(const std::string& name)
{
    return registerModules(
        name, [this](const std::string& file) { m_sensors->registerModule(file); });
}

Chardware* Cscene::createHardware(const std::string& deviceName)
{
    return m_hardware->createObject(deviceName);
}

bool Cscene::searchHardware(const Chardware& node) const
{
    return m_hardware->searchHardware(node);
}

Chardware* Cscene::searchHardwareName(const std::string& name)
{
    return m_hardware->searchHardwareName(name);
}

const Chardware* Cscene::searchHardwareName(const std::string& name) const
{
    // The cast to a const manager makes the call use the manager's const overload instead of the
    // non-const one.
    return static_cast<const ChardwareManager&>(*m_hardware).searchHardwareName(name);
}

Chardware* Cscene::searchHardwareId(const std::string& id)
{
    return m_hardware->searchHardwareId(id);
}

const Chardware* Cscene::searchHardwareId(const std::string& id) const
{
    return static_cast<const ChardwareManager&>(*m_hardware).searchHardwareId(id);
}

Chardware* Cscene::searchHardwareFirst(ChardwareDefs::enNodeType kind)
{
    return m_hardware->searchHardwareFirst(kind);
}

const Chardware* Cscene::searchHardwareFirst(ChardwareDefs::enNodeType kind) const
{
    return static_cast<const ChardwareManager&>(*m_hardware).searchHardwareFirst(kind);
}

Chardware* Cscene::searchHardwareNext(Chardware* previous)
{
    return m_hardware->searchHardwareNext(previous);
}

const Chardware* Cscene::searchHardwareNext(const Chardware* previous) const
{
    return static_cast<const ChardwareManager&>(*m_hardware).searchHardwareNext(previous);
}

Csensor3d* Cscene::createSensor(const std::string& type)
{
    return m_sensors->createObject(type, std::string());
}

unsigned Cscene::sensorNumber() const
{
    return m_sensors->size();
}

Csensor3d& Cscene::getSensor(unsigned index)
{
    // Valid indexes run from 0 to sensorNumber() - 1. Any higher index throws with the index and
    // the word "sensor" instead of reading past the list.
    if (index >= m_sensors->size())
        CORE_THROW(CscanThrow(CscanThrow::ERR_CNT_INDEX, std::c_empty)
            << std::to_string(index) << "sensor");
    // begin() + index is an iterator to a stored sensor pointer, so two dereferences give the
    // sensor itself.
    return **(m_sensors->begin() + index);
}

const Csensor3d& Cscene::getSensor(unsigned index) const
{
    // Reuses the non-const lookup, which changes nothing, so the range check exists only once.
    return const_cast<Cscene&>(*this).getSensor(index);
}

bool Cscene::searchSensor(const Csensor3d* sensor) const
{
    if (!sensor)
        return false;
    const CsensorManager& sensors = *m_sensors;
    // Compares pointers, not IDs, so an equal sensor held elsewhere is not found.
    return std::find(sensors.begin(), sensors.end(), sensor) != sensors.end();
}

Csensor3d* Cscene::searchSensorID(const std::string& id)
{
    // Linear search that returns the first sensor with a matching ID, or nullptr when there is
    // none.
    for (Csensor3d* sensor : *m_sensors) {
        if (sensor->getID() == id)
            return sensor;
    }
    return nullptr;
}

const Csensor3d* Cscene::searchSensorID(const std::string& id) const
{
    return const_cast<Cscene&>(*this).searchSensorID(id);
}

Csensor3d* Cscene::getSelectedSensor()
{
    return m_sensors->getSelectedSensor();
}

Cmovement* Cscene::createMovement(const std::string& type)
{
    return m_movements->createObject(type, std::string());
}

Cmovement* Cscene::searchMovement(const std::string& id)
{
    return m_movements->searchMovement(id);
}

const Cmovement* Cscene::searchMovement(const std::string& id) const
{
    return m_movements->searchMovement(id);
}

Cmovement* Cscene::getMovementObject()
{
    return m_movements->getMovementObject();
}

void Cscene::clear()
{
    // Only empties the managers; the managers themselves stay allocated until the destructor.
    m_hardware->clearObjects();
    m_sensors->clearObjects();
    m_movements->clearObjects();
}

} // namespace scan
