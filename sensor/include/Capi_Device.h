#pragma once

#include "CobsObject.h"
#include "Cproperty.h"
#include "CpropertyEnum.h"
#include "CthrowPattern.h"
#include "detrel_0015_export.h"

#include <cstdint>
#include <string>

/// The declarations of devices: device classes and trigger modes.
class DETREL_EXPORT CdeviceDefs
{
public:
    /// The class number of a device (`Capi_Device::dvClassType`); the hardware manager makes
    /// the node kind named in the comment for it.
    enum enDevClass {
        DEV_CAMERA = 0, ///< "CameraDevice"
        DEV_PROJECTOR = 1, ///< "Projector"
        DEV_LASER = 2, ///< "Laser"
        DEV_AXIS = 3, ///< "AxisController"
        DEV_DIGITAL_IO = 4, ///< "DigitalIO"
        DEV_TRIGGERBOX = 5, ///< "TriggerBox"
        DEV_QUENTA = 6 ///< "QuentaDevice" or "ADCBox"
    };
    /// The trigger flags of a device; `dvAvailableTrigger` is a mask of them.
    enum enTriggerFlag { TRIGGER_NONE = 1, TRIGGER_HARDWARE = 2, TRIGGER_SOFTWARE = 4 };
    /// The trigger modes of a hardware node, mapped to the flags 1, 2 and 4.
    enum enTriggerMode { TRIGGER_SINGLE = 0, TRIGGER_INTERN = 1, TRIGGER_EXTERN = 2 };

    /// "none" = 1, "hardware" = 2, "software" = 4.
    static const CpropertyEnum& enumTriggerFlag();
    /// "single" = 0, "intern" = 1, "extern" = 2.
    static const CpropertyEnum& enumTriggerMode();
};

/// The interface of every device the library drives: a class number and names, an
/// identification number, an initialisation state, optional digital inputs and outputs, and a
/// trigger mode. The defaults answer fixed values or refuse with `Cthrow`, so a device overrides
/// only what it supports. The device is a property set (named at construction; devices append
/// their configuration items) and an observable subject (it sends no events of its own; its
/// destruction disconnects its observers). A device is used by one thread at a time.
///
/// Expected order: create, configure, `dvSetID` (while not initialised), `dvInitialize`, use,
/// `dvDeinitialize`, destroy.
class DETREL_EXPORT Capi_Device : public Cproperty, public CobsObject, public CdeviceDefs
{
public:
    /// Errors of devices; each carries the device's property-set name as its leading name.
    class DETREL_EXPORT Cthrow : public CthrowBase
    {
        CORE_THROW_MEMBERS(Cthrow, CthrowBase)

    public:
        enum {
            ERR_INIT = 24, ///< %0 the reason
            ERR_NO_INIT = 25,
            ERR_ALREADY_INIT = 26,
            ERR_FUNC_NOT_IMPL = 27, ///< %0 the operation, "name()"
            ERR_INV_DEVICE_ID = 28, ///< %0 the identifier
            ERR_DEVICE_SUPPORT = 29, ///< %0 the identifier
            ERR_INV_TRIGGER = 30, ///< %0 the flag's name
            ERR_DIO_READ = 31, ///< %0 the reason
            ERR_DIO_WRITE = 32 ///< %0 the reason
        };
    };

    /// A device whose property set is named `name`, with identification number 0.
    explicit Capi_Device(const std::string& name);
    ~Capi_Device() override;
    Capi_Device(const Capi_Device&) = delete;
    Capi_Device& operator=(const Capi_Device&) = delete;

    virtual enDevClass dvClassType() const = 0;
    /// The implementing class's name; lives as long as the device.
    virtual const char* dvClassName() const = 0;
    /// The device name (the key it is created by); lives as long as the device.
    virtual const char* dvName() const = 0;
    virtual std::uint8_t dvGetID() const;
    /// ERR_ALREADY_INIT while initialised (the number stays).
    virtual void dvSetID(std::uint8_t id);
    virtual bool dvInitialized() const = 0;
    virtual void dvInitialize() = 0;
    virtual void dvDeinitialize() = 0;
    /// `dvDeinitialize`, then `dvInitialize`; the argument is not used.
    virtual void dvReset(int mode);
    /// False.
    virtual bool dvHasDigitalIO() const;
    /// The four digital-I/O reads and the single-value write refuse with ERR_FUNC_NOT_IMPL and
    /// their name ("dvGetDigitalInMask()", ...) unless a device implements them.
    virtual std::uint32_t dvGetDigitalInMask() const;
    virtual std::uint32_t dvGetDigitalIn() const;
    virtual std::uint32_t dvGetDigitalOutMask() const;
    virtual std::uint32_t dvGetDigitalOut() const;
    /// Sets the outputs selected by `mask` to `value` and keeps the others: a read of
    /// `dvGetDigitalOut`, then the single-value write.
    virtual void dvSetDigitalOut(std::uint32_t value, std::uint32_t mask);
    virtual void dvSetDigitalOut(std::uint32_t value);
    /// The mask of supported trigger flags: 1 ("none").
    virtual std::uint8_t dvAvailableTrigger() const;
    /// ERR_NO_INIT when not initialised; else 1.
    virtual int dvTriggerMode();
    /// ERR_NO_INIT when not initialised; ERR_INV_TRIGGER (the flag's name) unless the low 8
    /// bits of `flag` share a bit with `dvAvailableTrigger`. Stores nothing.
    virtual void dvSetTriggerMode(int flag);

protected:
    /// Throws `Cthrow` `id` with the device's name as leading name.
    [[noreturn]] void fail(int id) const;
    [[noreturn]] void fail(int id, const std::string& parameter) const;
    /// ERR_NO_INIT unless initialised.
    void requireInitialized() const;

private:
    std::uint8_t m_id = 0;
};
