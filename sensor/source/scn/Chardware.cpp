/*
 * Wraps a device as a named property node in a hardware tree. It takes the device's property items
 * as its own tokens and passes configuration, initialization, reset and digital input/output calls
 * on to the device. Trigger modes are mapped between this node's enumeration and the device's.
 * Children sit in a list that insert extends, notifying observers with EV_CHILD, and the
 * destructor notifies EV_DESTROYED. At this level the node reports zero ports and throws on
 * connect and disconnect; ChardwareCameraDevice overrides these.
 */
#include "scn/Chardware.h"

#include "Capi_Device.h"
#include "CpropItem.h"
#include "stdEmpty.h"

#include <iterator>

namespace scan {

const CpropertyEnum& ChardwareDefs::enumTrigger()
{
    return CdeviceDefs::enumTriggerMode();
}

Chardware::Chardware(Capi_Device& device, const std::string& name)
    : Cproperty(nullptr)
    , m_device(&device)
{
    // An empty name becomes "Hardware".
    prSetName(name.empty() ? std::string("Hardware") : name, false);
    for (const CpropItem* item : device.prGetList())
        appendToken(*item);
}

Chardware::~Chardware()
{
    obsNotify(EV_DESTROYED, nullptr);
}

bool Chardware::setCnfParams()
{
    return m_device->setCnfParams();
}

bool Chardware::getCnfParams() const
{
    return m_device->getCnfParams();
}

std::string Chardware::name() const
{
    return prGetName();
}

std::string Chardware::dvName() const
{
    return m_device->dvName();
}

std::uint16_t Chardware::numberPort() const
{
    return 0;
}

Chardware* Chardware::connectPort(std::uint16_t, const std::string&)
{
    CORE_THROW(CthrowBase(CthrowBase::ERR_API_CALL, std::c_empty));
}

void Chardware::disconnectPort(std::uint16_t)
{
    CORE_THROW(CthrowBase(CthrowBase::ERR_API_CALL, std::c_empty));
}

Chardware* Chardware::getPortObject(std::uint16_t port)
{
    // A port number is a position in the child list; positions past its end give null.
    if (port >= m_children.size())
        return nullptr;
    return *std::next(m_children.begin(), port);
}

const Chardware* Chardware::getPortObject(std::uint16_t port) const
{
    // Reuses the non-const lookup, which changes nothing.
    return const_cast<Chardware*>(this)->getPortObject(port);
}

bool Chardware::dvInitialized() const
{
    return m_device->dvInitialized();
}
void Chardware::dvInitialize()
{
    m_device->dvInitialize();
}
void Chardware::dvDeinitialize()
{
    m_device->dvDeinitialize();
}
void Chardware::dvReset(int mode)
{
    m_device->dvReset(mode);
}
bool Chardware::dvHasDigitalIO() const
{
    return m_device->dvHasDigitalIO();
}
std::uint32_t Chardware::dvGetDigitalInMask() const
{
    return m_device->dvGetDigitalInMask();
}
std::uint32_t Chardware::dvGetDigitalIn() const
{
    return m_device->dvGetDigitalIn();
}
std::uint32_t Chardware::dvGetDigitalOutMask() const
{
    return m_device->dvGetDigitalOutMask();
}
std::uint32_t Chardware::dvGetDigitalOut() const
{
    return m_device->dvGetDigitalOut();
}

void Chardware::dvSetDigitalOut(std::uint32_t value, std::uint32_t mask)
{
    m_device->dvSetDigitalOut(value, mask);
}

void Chardware::dvSetDigitalOut(std::uint32_t value)
{
    m_device->dvSetDigitalOut(value);
}

Chardware::enTrigger Chardware::dvTriggerMode() const
{
    // A hardware device trigger reads as TRIGGER_INTERN and a software one as TRIGGER_EXTERN.
    // Every other device mode, none included, reads as TRIGGER_SINGLE.
    switch (m_device->dvTriggerMode()) {
    case CdeviceDefs::TRIGGER_HARDWARE:
        return TRIGGER_INTERN;
    case CdeviceDefs::TRIGGER_SOFTWARE:
        return TRIGGER_EXTERN;
    default:
        return TRIGGER_SINGLE;
    }
}

std::uint8_t Chardware::dvAvailableTrigger() const
{
    return m_device->dvAvailableTrigger();
}

void Chardware::dvSetTriggerMode(enTrigger mode)
{
    // This is the inverse of dvTriggerMode, so each of the three modes reads back as set. A value
    // outside them sends nothing.
    switch (mode) {
    case TRIGGER_SINGLE:
        m_device->dvSetTriggerMode(CdeviceDefs::TRIGGER_NONE);
        break;
    case TRIGGER_INTERN:
        m_device->dvSetTriggerMode(CdeviceDefs::TRIGGER_HARDWARE);
        break;
    case TRIGGER_EXTERN:
        m_device->dvSetTriggerMode(CdeviceDefs::TRIGGER_SOFTWARE);
        break;
    }
}

std::uint16_t Chardware::hardwareChildSize() const
{
    return static_cast<std::uint16_t>(m_children.size());
}

Chardware& Chardware::getHardwareChild(std::uint16_t index)
{
    // There is no range check: index must be below hardwareChildSize.
    return **std::next(m_children.begin(), index);
}

const Chardware& Chardware::getHardwareChild(std::uint16_t index) const
{
    return **std::next(m_children.begin(), index);
}

void Chardware::insert(Chardware* child)
{
    m_children.push_back(child);
    // Observers hear of the child only once it is in the list.
    obsNotify(EV_CHILD, nullptr);
}

} // namespace scan
