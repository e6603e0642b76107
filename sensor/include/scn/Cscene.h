#pragma once

#include "detrel_0015_export.h"
#include "scn/Chardware.h"

#include <string>

namespace scan {

class ChardwareManager;
class Cmovement;
class CmovementManager;
class Csensor3d;
class CsensorManager;

/// The root of one scanning set-up: it owns the movement, hardware and sensor managers (created
/// in this order, destroyed in this order, never replaced), registers device and sensor plug-in
/// libraries, creates and finds hardware, sensors and movements through the managers, and gives
/// indexed access to the sensors. Used by one thread at a time.
///
/// The sensors go last, after the hardware and movements they refer to: a sensor's destructor
/// must not touch them. Objects that keep a reference to the scene or to one of its managers
/// must not outlive it.
class DETREL_EXPORT Cscene
{
public:
    /// The three managers, empty.
    Cscene();
    /// Deletes the movement manager, then the hardware manager, then the sensor manager.
    ~Cscene();
    Cscene(const Cscene&) = delete;
    Cscene& operator=(const Cscene&) = delete;

    /// Registers the device plug-in library `name` with the device manager of the process, or,
    /// when `name` ends with "/", every "*.so" in that directory and its subdirectories (hidden
    /// files and directories and directories reached through a link are left out). A library
    /// that fails is logged with its extended error text (one Error, level 400) and the others
    /// are still registered. True only when at least one library was attempted and none failed.
    /// Errors that are no `CthrowBase` pass on.
    bool registerDeviceModule(const std::string& name);
    /// The same for sensor plug-in libraries, registered with this scene's sensor manager.
    bool registerSensorModule(const std::string& name);

    /// A new hardware node for the device `deviceName` (`ChardwareManager::createObject`), or
    /// null for a name that no creator knows.
    Chardware* createHardware(const std::string& deviceName);
    bool searchHardware(const Chardware& node) const;
    Chardware* searchHardwareName(const std::string& name);
    const Chardware* searchHardwareName(const std::string& name) const;
    Chardware* searchHardwareId(const std::string& id);
    const Chardware* searchHardwareId(const std::string& id) const;
    Chardware* searchHardwareFirst(ChardwareDefs::enNodeType kind);
    const Chardware* searchHardwareFirst(ChardwareDefs::enNodeType kind) const;
    Chardware* searchHardwareNext(Chardware* previous);
    const Chardware* searchHardwareNext(const Chardware* previous) const;

    /// A new sensor of the type with a generated id, or null for an unknown type.
    Csensor3d* createSensor(const std::string& type);
    unsigned sensorNumber() const;
    /// The sensor at `index` of the list. Throws `CscanThrow::ERR_CNT_INDEX` (27) with the index
    /// and "sensor" for `index` >= `sensorNumber()`.
    Csensor3d& getSensor(unsigned index);
    const Csensor3d& getSensor(unsigned index) const;
    /// False for null; otherwise whether the sensor is in the list.
    bool searchSensor(const Csensor3d* sensor) const;
    /// The first sensor in list order whose `getID()` is `id`, or null.
    Csensor3d* searchSensorID(const std::string& id);
    const Csensor3d* searchSensorID(const std::string& id) const;
    /// The selected sensor, or null.
    Csensor3d* getSelectedSensor();

    /// A new movement of the type "MovementSelfAutomatic" or "MovementForeignHand" with a
    /// generated identifier, or null for any other type.
    Cmovement* createMovement(const std::string& type);
    Cmovement* searchMovement(const std::string& id);
    const Cmovement* searchMovement(const std::string& id) const;
    /// The movement that carries the measured object, or null.
    Cmovement* getMovementObject();

    /// Empties the hardware manager, then the sensor manager, then the movement manager; the
    /// managers and the plug-in registrations stay.
    void clear();

    CsensorManager& getSensorManager() { return *m_sensors; }
    const CsensorManager& getSensorManager() const { return *m_sensors; }
    ChardwareManager& getHardwareManager() { return *m_hardware; }
    const ChardwareManager& getHardwareManager() const { return *m_hardware; }
    CmovementManager& getMovementManager() { return *m_movements; }
    const CmovementManager& getMovementManager() const { return *m_movements; }

private:
    template <class Register> static bool registerModules(const std::string& name, Register one);

    CsensorManager* m_sensors = nullptr;
    ChardwareManager* m_hardware = nullptr;
    CmovementManager* m_movements = nullptr;
};

} // namespace scan
