/*
 * Base of the devices: a named property object with an id, plus default behaviour for subclasses
 * to override. Failures go through fail, which throws a Cthrow with the device name, an error
 * number and an optional streamed parameter. The digital I/O calls throw ERR_FUNC_NOT_IMPL here,
 * and the trigger calls first require dvInitialized.
 */
#include "Capi_Device.h"

#include "stdEmpty.h"

namespace {

// Trigger flags are bit values so they can be tested against the mask from dvAvailableTrigger; the
// null entry ends the list.
const CpropertyEnum::Tenum kTriggerFlags[]
    = { { "none", 1 }, { "hardware", 2 }, { "software", 4 }, { nullptr, 0 } };
const CpropertyEnum::Tenum kTriggerModes[]
    = { { "single", 0 }, { "intern", 1 }, { "extern", 2 }, { nullptr, 0 } };

} // namespace

// The messages below are looked up by error number, and %0 is filled with the first streamed
// parameter.
CORE_THROW_DEFINE(Capi_Device::Cthrow, Cthrow, CthrowBase)

const CbaseTransl::TtabTransl Capi_Device::Cthrow::errStr[] = {
    { 24, "Capi_Device::Cthrow::ERR_INIT", "Initialisierung der Hardware fehlgeschlagen (%0)." },
    { 25, "Capi_Device::Cthrow::ERR_NO_INIT", "Hardware ist nicht initialisiert." },
    { 26, "Capi_Device::Cthrow::ERR_ALREADY_INIT", "Hardware ist bereits initialisiert." },
    { 27, "Capi_Device::Cthrow::ERR_FUNC_NOT_IMPL", "Funktion '%0' ist nicht implementiert." },
    { 28, "Capi_Device::Cthrow::ERR_INV_DEVICE_ID",
        "Hardware mit der ID '%0' ist nicht vorhanden." },
    { 29, "Capi_Device::Cthrow::ERR_DEVICE_SUPPORT",
        "Hardware mit der ID '%0' wird nicht unterstützt." },
    { 30, "Capi_Device::Cthrow::ERR_INV_TRIGGER", "Ungültiger Trigger-Modus '%0' gewählt." },
    { 31, "Capi_Device::Cthrow::ERR_DIO_READ",
        "Auslesen der digitalen Eingänge fehlgeschlagen (%0)." },
    { 32, "Capi_Device::Cthrow::ERR_DIO_WRITE",
        "Setzen der digitalen Ausgänge fehlgeschlagen (%0)." },
    { 0, nullptr, nullptr }
};

const CpropertyEnum& CdeviceDefs::enumTriggerFlag()
{
    static const CpropertyEnum e(kTriggerFlags);
    return e;
}

const CpropertyEnum& CdeviceDefs::enumTriggerMode()
{
    static const CpropertyEnum e(kTriggerModes);
    return e;
}

Capi_Device::Capi_Device(const std::string& name)
    : Cproperty(nullptr)
{
    prSetName(name, false);
}

Capi_Device::~Capi_Device() = default;

void Capi_Device::fail(int id) const
{
    CORE_THROW(Cthrow(prGetName(), id, std::c_empty));
}

void Capi_Device::fail(int id, const std::string& parameter) const
{
    CORE_THROW(Cthrow(prGetName(), id, std::c_empty) << parameter);
}

void Capi_Device::requireInitialized() const
{
    if (!dvInitialized())
        fail(Cthrow::ERR_NO_INIT);
}

std::uint8_t Capi_Device::dvGetID() const
{
    return m_id;
}

void Capi_Device::dvSetID(std::uint8_t id)
{
    // The id can change only while the hardware is not initialized; otherwise this throws
    // ERR_ALREADY_INIT.
    if (dvInitialized())
        fail(Cthrow::ERR_ALREADY_INIT);
    m_id = id;
}

void Capi_Device::dvReset(int)
{
    // The level argument is ignored: a reset is a full deinitialize followed by an initialize.
    dvDeinitialize();
    dvInitialize();
}

bool Capi_Device::dvHasDigitalIO() const
{
    return false;
}

std::uint32_t Capi_Device::dvGetDigitalInMask() const
{
    fail(Cthrow::ERR_FUNC_NOT_IMPL, "dvGetDigitalInMask()");
}

std::uint32_t Capi_Device::dvGetDigitalIn() const
{
    fail(Cthrow::ERR_FUNC_NOT_IMPL, "dvGetDigitalIn()");
}

std::uint32_t Capi_Device::dvGetDigitalOutMask() const
{
    fail(Cthrow::ERR_FUNC_NOT_IMPL, "dvGetDigitalOutMask()");
}

std::uint32_t Capi_Device::dvGetDigitalOut() const
{
    fail(Cthrow::ERR_FUNC_NOT_IMPL, "dvGetDigitalOut()");
}

void Capi_Device::dvSetDigitalOut(std::uint32_t value, std::uint32_t mask)
{
    // Bits set in mask take their value and the others keep the current outputs: value 0x5, mask
    // 0x3 and current 0xC give 0xD. The base read throws ERR_FUNC_NOT_IMPL.
    const std::uint32_t current = dvGetDigitalOut();
    dvSetDigitalOut((value & mask) | (current & ~mask));
}

void Capi_Device::dvSetDigitalOut(std::uint32_t)
{
    fail(Cthrow::ERR_FUNC_NOT_IMPL, "dvSetDigitalOut()");
}

std::uint8_t Capi_Device::dvAvailableTrigger() const
{
    return 1;
}

int Capi_Device::dvTriggerMode()
{
    requireInitialized();
    return 1;
}

void Capi_Device::dvSetTriggerMode(int flag)
{
    requireInitialized();
    // The flag is accepted when any low-byte bit of it is available. With the base mask 1 only
    // "none" passes, while "hardware" (2) gives 2 & 1 = 0 and fails with its enum name.
    if ((flag & 0xFF) & dvAvailableTrigger())
        return;
    fail(Cthrow::ERR_INV_TRIGGER, enumTriggerFlag().getString(flag));
}
