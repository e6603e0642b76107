#pragma once

#include "Capi_Device.h"
#include "Cobserver.h"
#include "detrel_0015_export.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace scan {

class CdevicePluginManager;

/// The process's device factory: creates devices by device name from the four built-in
/// creators ("Laser", "TriggerBox", "QuentaDevice", "ADCBox") and one creator per registered
/// device plug-in library. It owns the devices it created: each gets the smallest free
/// identification number of its class, is observed (a device deleted elsewhere leaves the list
/// through its disconnection), and is deleted when the manager ends, before the plug-in
/// libraries are freed. Used by one thread at a time (scenes are built by one thread).
///
/// The process-wide instance is `TheDeviceManager::Instance()`; other instances serve tests.
class DETREL_EXPORT CdeviceManager : public Cobserver, public CdeviceDefs
{
public:
    /// Empty lists; the built-in creators registered.
    CdeviceManager();
    ~CdeviceManager() override;
    CdeviceManager(const CdeviceManager&) = delete;
    CdeviceManager& operator=(const CdeviceManager&) = delete;

    /// Loads a device plug-in (`CdevicePluginManager::registerModule`, whose errors pass on)
    /// and registers its creator under its device name; a name that has a creator keeps its
    /// first one, the library stays listed all the same.
    void registerModule(const std::string& file);
    /// A new device of that name, numbered and owned by the manager; null for a name without
    /// creator or a creator that returns null. Errors of a creator pass on.
    Capi_Device* createDevice(const std::string& name);

    /// The number of registered plug-in libraries.
    std::size_t pluginCount() const;
    /// The device name, file name and class of the plug-in at `index` of the registration
    /// order; `index` < `pluginCount()`.
    std::string getDeviceName(std::size_t index) const;
    std::string getPluginFileName(std::size_t index) const;
    enDevClass getClassType(std::size_t index) const;
    /// The devices alive that the manager created, in creation order.
    const std::vector<Capi_Device*>& devices() const { return m_devices; }

    /// Does nothing: the manager leaves its devices only one by one.
    void ooDisconnect() override;
    /// Drops the device whose subject part is `subject` from the list, then disconnects.
    void ooDisconnect(const CobsObject& subject) override;

protected:
    /// Ignores every event.
    void obsUpdate(const CobsObject& subject, int code, const void* data) override;

private:
    struct Tfactory;

    std::unique_ptr<Tfactory> m_factory;
    std::unique_ptr<CdevicePluginManager> m_plugins;
    std::vector<Capi_Device*> m_devices;
};

/// The process-wide device manager: created on first use, destroyed at exit (after which
/// asking for it fails with Loki's "Dead Reference Detected").
struct DETREL_EXPORT TheDeviceManager
{
    static CdeviceManager& Instance();
};

} // namespace scan
