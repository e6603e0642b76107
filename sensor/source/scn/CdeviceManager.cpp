#include "scn/CdeviceManager.h"

#include "CbaseLaser.h"
#include "CbaseTriggerBox.h"
#include "CobsObject.h"
#include "CquentaDevice.h"
#include "scn/CdevicePluginManager.h"

#include <algorithm>
#include <iterator>
#include <loki/Factory.h>
#include <loki/Functor.h>
#include <loki/Singleton.h>

namespace scan {

namespace {

using Tcreator = Loki::Functor<Capi_Device*>;

// A factory that answers null for a name without creator instead of throwing.
template <class Id, class Product> struct TnullFactoryError
{
    struct Exception
    {
    };
    static Product* OnUnknownType(Id) { return nullptr; }
};

using TfactoryBase = Loki::Factory<Capi_Device, std::string, Loki::NullType, TnullFactoryError>;

Capi_Device* createLaser()
{
    return new CbaseLaser;
}
Capi_Device* createTriggerBox()
{
    return new CbaseTriggerBox;
}
Capi_Device* createQuentaDevice()
{
    return new CquentaDevice(0, "QuentaDevice");
}
Capi_Device* createAdcBox()
{
    return new CquentaDevice(2, "ADCBox");
}

// The creators are Loki functors from the small-object allocator, so the manager must go before
// that allocator at exit. Template statics of this holder exist in this library only: nothing
// else names it.
using Tholder = Loki::SingletonHolder<CdeviceManager, Loki::CreateUsingNew,
    Loki::LongevityLifetime::DieAsSmallObjectChild>;

} // namespace

struct CdeviceManager::Tfactory : TfactoryBase
{
};

CdeviceManager& TheDeviceManager::Instance()
{
    return Tholder::Instance();
}

CdeviceManager::CdeviceManager()
    : m_factory(new Tfactory)
    , m_plugins(new CdevicePluginManager)
{
    m_factory->Register("Laser", Tcreator(&createLaser));
    m_factory->Register("TriggerBox", Tcreator(&createTriggerBox));
    m_factory->Register("QuentaDevice", Tcreator(&createQuentaDevice));
    m_factory->Register("ADCBox", Tcreator(&createAdcBox));
}

CdeviceManager::~CdeviceManager()
{
    // Each deletion takes the device out of the list (ooDisconnect). The libraries go after
    // the devices, so no device outlives the code of its library.
    while (!m_devices.empty())
        delete m_devices.front();
    m_factory.reset();
    m_plugins.reset();
}

void CdeviceManager::registerModule(const std::string& file)
{
    const auto library = m_plugins->registerModule(file);
    m_factory->Register(library->getDeviceName(), Tcreator(library->getCreateFunktion()));
}

Capi_Device* CdeviceManager::createDevice(const std::string& name)
{
    Capi_Device* device = m_factory->CreateObject(name);
    if (!device)
        return nullptr;
    std::vector<std::uint8_t> used;
    for (const Capi_Device* other : m_devices) {
        if (other->dvClassType() == device->dvClassType())
            used.push_back(other->dvGetID());
    }
    unsigned id = 0;
    while (std::find(used.begin(), used.end(), id) != used.end())
        ++id;
    try {
        device->dvSetID(static_cast<std::uint8_t>(id));
        m_devices.push_back(device);
    } catch (...) {
        delete device;
        throw;
    }
    ooConnect(static_cast<const CobsObject&>(*device), true);
    return device;
}

std::size_t CdeviceManager::pluginCount() const
{
    return m_plugins->size();
}

std::string CdeviceManager::getDeviceName(std::size_t index) const
{
    return std::next(m_plugins->begin(), static_cast<std::ptrdiff_t>(index))->getDeviceName();
}

std::string CdeviceManager::getPluginFileName(std::size_t index) const
{
    return std::next(m_plugins->begin(), static_cast<std::ptrdiff_t>(index))->getPluginFileName();
}

CdeviceDefs::enDevClass CdeviceManager::getClassType(std::size_t index) const
{
    return std::next(m_plugins->begin(), static_cast<std::ptrdiff_t>(index))->getClassType();
}

void CdeviceManager::ooDisconnect()
{
}

void CdeviceManager::ooDisconnect(const CobsObject& subject)
{
    const auto found
        = std::find_if(m_devices.begin(), m_devices.end(), [&](const Capi_Device* device) {
              return static_cast<const CobsObject*>(device) == &subject;
          });
    Cobserver::ooDisconnect(subject);
    if (found != m_devices.end())
        m_devices.erase(found);
}

void CdeviceManager::obsUpdate(const CobsObject&, int, const void*)
{
}

} // namespace scan
