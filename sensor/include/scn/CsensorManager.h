#pragma once

#include "Cobserver.h"
#include "detrel_0015_export.h"
#include "scn/CsensorDynamicLib.h"
#include "scn/CsensorsList.h"

#include <atomic>
#include <cstdint>
#include <list>
#include <loki/Singleton.h>
#include <map>
#include <string>

namespace scan {

class Csensor3d;

/// The loaded sensor plug-in libraries of the process, one record per successful
/// `CsensorManager::registerModule`, in loading order. Records are never removed: the libraries
/// stay loaded until the process ends.
using TsensorPluginList = std::list<CsensorDynamicLib>;
/// The process-wide plug-in list, shared by every sensor manager: Loki's holder in its default
/// form, created with the first manager and destroyed at exit; a manager made after that gets
/// Loki's "Dead Reference Detected" (`std::logic_error`).
using TsensorPlugins = Loki::SingletonHolder<TsensorPluginList>;

/// The sensors of one scene: it creates them by type name from the four built-in types
/// ("SensorCamera", "SensorCameraLaser", "SensorCameraProjector", "SensorComposite") and the
/// types of the sensor plug-ins registered with it, owns them in creation order, learns of a
/// sensor deleted elsewhere through its event 0 and keeps one selected sensor. Used by one
/// thread at a time; only the identifiers are counted process-wide (atomically).
///
/// Sensors are destroyed after the hardware and movements of their scene, so a sensor's
/// destructor must not touch the hardware nodes or movements it refers to.
class DETREL_EXPORT CsensorManager : public Cobserver
{
public:
    /// Creates a sensor with the id; the unsigned argument is the element index of its type.
    using TfnCreate = Csensor3d* (*)(const std::string& id, std::uint32_t index);
    /// A registered type: its creation function and the element index passed to it.
    struct Tcreator
    {
        TfnCreate create = nullptr;
        std::uint32_t index = 0;
    };
    using TcreatorMap = std::map<std::string, Tcreator>;

    /// Counts the identifiers made by `generateId` in the process, from 0.
    static std::atomic<std::uint32_t> idCount;

    /// No sensors, no selection, the built-in types registered; takes the process-wide plug-in
    /// list, creating it on first use.
    CsensorManager();
    /// Deletes every sensor; the plug-in list stays.
    ~CsensorManager() override;
    CsensorManager(const CsensorManager&) = delete;
    CsensorManager& operator=(const CsensorManager&) = delete;

    /// Loads the sensor plug-in `file` (`CsensorDynamicLib::load`, whose errors pass on and leave
    /// the plug-in list and the types unchanged), appends it to the plug-in list and registers
    /// each of its element names with this manager. A name that is registered keeps its first
    /// creator; a null name is skipped; a count of 0 or less registers nothing.
    /// Always returns false, also on success: callers must not read the result (failures are
    /// exceptions).
    bool registerModule(std::string file);
    /// A new sensor of the registered `type` with the id `id`, or a generated one when `id` is
    /// empty (`generateId`); appended, observed, and selected when it is the first. Null, with
    /// nothing changed, for an unregistered type or a creator that gives null. Errors of a
    /// creator pass on.
    Csensor3d* createObject(std::string type, std::string id);
    /// Deletes every sensor; afterwards no sensor is selected.
    void clearObjects();

    unsigned int size() const { return static_cast<unsigned int>(m_sensors.size()); }
    CsensorsList::iterator begin() { return m_sensors.begin(); }
    CsensorsList::iterator end() { return m_sensors.end(); }
    CsensorsList::const_iterator begin() const { return m_sensors.begin(); }
    CsensorsList::const_iterator end() const { return m_sensors.end(); }
    /// The registered type names with their creators (the built-in ones and those of plug-ins).
    const TcreatorMap& creators() const { return m_creators; }

    /// Selects `sensor` when it is in the list; false and no change otherwise.
    bool setSelectedSensor(const Csensor3d& sensor);
    /// Selects the sensor at `index` when `index` < `size()`; false and no change otherwise.
    bool setSelectedSensor(unsigned int index);
    Csensor3d* getSelectedSensor() { return m_selected; }
    const Csensor3d* getSelectedSensor() const { return m_selected; }
    /// The position of the selected sensor in the list; -1 when none is selected.
    short getSelectedSensorIdx() const;

protected:
    /// Event 0 (the sensor is being destroyed) removes the sensor of which `object` is a part
    /// and clears the selection when it was the selected one; other events are ignored.
    void obsUpdate(const CobsObject& object, int event, const void* data) override;

private:
    /// "<Ctools::msecHires() with 20 significant digits>-<idCount>", e.g. "1234.5-7".
    static std::string generateId();

    TcreatorMap m_creators;
    TsensorPluginList& m_plugins;
    Csensor3d* m_selected = nullptr;
    CsensorsList m_sensors;
};

} // namespace scan

extern template class DETREL_EXPORT Loki::SingletonHolder<scan::TsensorPluginList>;
