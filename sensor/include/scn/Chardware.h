#pragma once

#include "CobsObject.h"
#include "Cproperty.h"
#include "CpropertyEnum.h"
#include "detrel_0015_export.h"

#include <cstdint>
#include <list>
#include <string>

class Capi_Device;

namespace scan {

class ChardwareManager;

/// The declarations of hardware nodes.
class DETREL_EXPORT ChardwareDefs
{
public:
    /// The kind of a node (`Chardware::clType`); `tkName` gives the name in the comment.
    enum enNodeType {
        NT_AXIS_CONTROLLER = 0, ///< "AxisController"
        NT_NONE = 1, ///< no kind
        NT_LINEAR_AXIS = 2, ///< "LinearAxis" (a port child)
        NT_ROTATION_AXIS = 3, ///< "RotationAxis" (a port child)
        NT_CAMERA_DEVICE = 4, ///< "CameraDevice"
        NT_CAMERA = 5, ///< "Camera" (a port child)
        NT_LASER = 6, ///< "Laser"
        NT_PROJECTOR = 7, ///< "Projector"
        NT_DIGITAL_IO = 8, ///< "DigitalIO"
        NT_QUENTA_DEVICE = 9, ///< "QuentaDevice"
        NT_TRIGGER_BOX = 10, ///< "TriggerBox"
        NT_ADC_BOX = 11, ///< "ADCBox"
        NT_INVALID = 12 ///< an unrecognised device class
    };
    /// A node's trigger mode; the device's trigger flags 1, 2 and 4.
    enum enTrigger { TRIGGER_SINGLE = 0, TRIGGER_INTERN = 1, TRIGGER_EXTERN = 2 };
    /// The events a node sends to its observers (no data).
    enum enEvent {
        EV_DESTROYED = 0, ///< the node is being destroyed
        EV_CONNECTED = 1, ///< a kind with ports connected a child (after EV_CHILD)
        EV_CHILD = 3 ///< a child was appended at a port
    };

    /// "single" = 0, "intern" = 1, "extern" = 2.
    static const CpropertyEnum& enumTrigger();
};

/// One node of a scene's hardware tree: it wraps one device, gives it a name (the property
/// set's name, "Hardware" at first), an identifier unique in the scene (assigned by the
/// manager), a configuration set whose items are clones of the device's (so configuring the node
/// configures the device), and numbered ports for child nodes. The device operations are
/// forwarded unchanged (results and exceptions), the trigger modes mapped to the device's flags.
///
/// Events: the destructor sends EV_DESTROYED first; the subject part then sends 0 again while it
/// disconnects its observers, so an observer must compare pointers only and tolerate the second
/// event. The base deletes neither its device nor its children; the kinds that own them do.
/// A node is used by one thread at a time.
class DETREL_EXPORT Chardware : public ChardwareDefs, public Cproperty, public CobsObject
{
    friend class ChardwareManager;

public:
    ~Chardware() override;
    Chardware(const Chardware&) = delete;
    Chardware& operator=(const Chardware&) = delete;

    /// The device's `setCnfParams`.
    bool setCnfParams() override;
    /// The device's `getCnfParams`.
    bool getCnfParams() const override;

    /// The property set's name.
    virtual std::string name() const;
    /// The kind's fixed name.
    virtual const char* tkName() const = 0;
    /// The device's name.
    virtual std::string dvName() const;
    virtual enNodeType clType() const = 0;
    /// The number of ports: 0 for kinds without ports.
    virtual std::uint16_t numberPort() const;
    /// Kinds without ports: CthrowBase ERR_API_CALL (no parameter).
    virtual Chardware* connectPort(std::uint16_t port, const std::string& name);
    /// Kinds without ports: CthrowBase ERR_API_CALL (no parameter).
    virtual void disconnectPort(std::uint16_t port);
    /// The child at position `port` of the child list; null when there is none.
    virtual Chardware* getPortObject(std::uint16_t port);
    virtual const Chardware* getPortObject(std::uint16_t port) const;

    virtual bool dvInitialized() const;
    virtual void dvInitialize();
    virtual void dvDeinitialize();
    virtual void dvReset(int mode);
    virtual bool dvHasDigitalIO() const;
    virtual std::uint32_t dvGetDigitalInMask() const;
    virtual std::uint32_t dvGetDigitalIn() const;
    virtual std::uint32_t dvGetDigitalOutMask() const;
    virtual std::uint32_t dvGetDigitalOut() const;
    virtual void dvSetDigitalOut(std::uint32_t value, std::uint32_t mask);
    virtual void dvSetDigitalOut(std::uint32_t value);
    /// The device's mode mapped back: flag 2 is 1, flag 4 is 2, anything else 0.
    virtual enTrigger dvTriggerMode() const;
    /// The device's flag mask, unchanged.
    virtual std::uint8_t dvAvailableTrigger() const;
    /// 0, 1, 2 set the device's flags 1, 2, 4; any other value does nothing.
    virtual void dvSetTriggerMode(enTrigger mode);

    /// The identifier (empty until the manager assigns one).
    std::string getID() const { return m_id; }
    std::uint16_t hardwareChildSize() const;
    /// The child at `index`; the caller guarantees index < `hardwareChildSize()`.
    Chardware& getHardwareChild(std::uint16_t index);
    const Chardware& getHardwareChild(std::uint16_t index) const;

protected:
    /// A node around `device` named `name` ("Hardware" when empty), with clones of the device's
    /// configuration items.
    Chardware(Capi_Device& device, const std::string& name);
    /// Appends `child` to the child list and sends EV_CHILD.
    void insert(Chardware* child);
    Capi_Device& device() const { return *m_device; }

private:
    void setID(const std::string& id) { m_id = id; }
    std::list<Chardware*>& getChildList() { return m_children; }
    const std::list<Chardware*>& getChildList() const { return m_children; }

    Capi_Device* m_device;
    std::list<Chardware*> m_children;
    std::string m_id;
};

} // namespace scan
