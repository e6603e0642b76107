#pragma once

#include "Cobserver.h"
#include "scn/Chardware.h"

#include <list>
#include <string>
#include <vector>

class Capi_Device;

namespace scan {

class CdeviceManager;
class Cscene;

/// The hardware nodes of one scene: it creates a device by its device name through the
/// process's device manager, wraps it in the node of its class, hands camera devices and motion
/// controllers their configured entries, gives every node and port child a scene-wide
/// identifier, and answers searches. It owns its top-level nodes (port children belong to their
/// parents); a node deleted elsewhere leaves its list through its event 0. Used by one thread at
/// a time; only identifiers are made process-wide (under an atomic counter).
class DETREL_EXPORT ChardwareManager : public Cobserver, public ChardwareDefs
{
    friend class Cscene;

public:
    /// One loadable device: its node kind, device name and plug-in file.
    struct TdeviceInfo
    {
        enNodeType type = NT_INVALID;
        std::string deviceName;
        std::string fileName;
    };
    using TobjectList = std::list<Chardware*>;

    /// Creates the device `name` and its node, observes the node and gives it an identifier.
    /// Null, with nothing left behind, for a name without creator or a device whose class has
    /// no node kind or whose object does not fit its class. Errors of the device manager and of
    /// the constructors pass on.
    Chardware* createObject(const std::string& name);
    /// Deletes every top-level node.
    void clearObjects();
    /// Registers a device plug-in library with the device manager (its errors pass on).
    void registerModule(const std::string& file);
    /// One entry per registered device plug-in library, in registration order.
    std::vector<TdeviceInfo> getValidDeviceList() const;
    /// For a camera device the CameraName of every camera entry for its device name, for a
    /// motion controller the AxisName of every axis entry; empty for other kinds.
    std::vector<std::string> getValidObjectList(const Chardware& node) const;

    void setCameraParameter(const std::vector<TcamDevicePrm>& list) { m_cameras = list; }
    void setAxisParameter(const std::vector<TaxisCtrlPrm>& list) { m_axes = list; }
    std::vector<TcamDevicePrm> getCameraParameter() const { return m_cameras; }
    std::vector<TaxisCtrlPrm> getAxisParameter() const { return m_axes; }

    /// Gives `node` (a top-level node or a direct child of one) the identifier `id`, or a new
    /// one when `id` is empty; a node not in the tree is left alone.
    void setId2Hardware(const Chardware& node, const std::string& id);

    std::size_t size() const { return m_objects.size(); }
    TobjectList::iterator begin() { return m_objects.begin(); }
    TobjectList::iterator end() { return m_objects.end(); }
    TobjectList::const_iterator begin() const { return m_objects.begin(); }
    TobjectList::const_iterator end() const { return m_objects.end(); }

    /// Whether `node` is a top-level node or a direct child of one.
    bool searchHardware(const Chardware& node) const;
    /// Searches walk each top-level node in list order, right after it its direct children in
    /// connection order; the first match wins, null when none.
    Chardware* searchHardwareName(const std::string& name);
    const Chardware* searchHardwareName(const std::string& name) const;
    Chardware* searchHardwareId(const std::string& id);
    const Chardware* searchHardwareId(const std::string& id) const;
    Chardware* searchHardwareFirst(enNodeType kind);
    const Chardware* searchHardwareFirst(enNodeType kind) const;
    /// The next node of `previous`'s kind after it in the walk; null for a null or unknown
    /// `previous` or when there is none.
    Chardware* searchHardwareNext(const Chardware* previous);
    const Chardware* searchHardwareNext(const Chardware* previous) const;

protected:
    /// Only the scene makes and ends hardware managers (and tests, through a subclass).
    ChardwareManager();
    ~ChardwareManager() override;
    ChardwareManager(const ChardwareManager&) = delete;
    ChardwareManager& operator=(const ChardwareManager&) = delete;

    /// Creates the device `name` and hands a motion controller its axis entries (HomePosition
    /// truncated toward zero) or a camera device its camera entries; null without creator.
    Capi_Device* createDevice(const std::string& name);
    /// The node for `device` by its class, or null when the class has no node kind or the
    /// object does not implement its class's interface (a class-2 device that is not the
    /// built-in laser gets a laser node all the same). Does not take over a refused device.
    Chardware* createObject(Capi_Device& device);
    /// Device class to node kind; NT_INVALID for an unknown class.
    enNodeType convertDeviceType(int classType) const;
    /// "<milliseconds, 20 significant digits>-<counter>"; unique in the process.
    static std::string generateId();

    void obsUpdate(const CobsObject& subject, int code, const void* data) override;

private:
    std::vector<Chardware*> walk() const;
    Chardware* findTopLevel(const CobsObject& subject) const;

    CdeviceManager* m_devices;
    TobjectList m_objects;
    std::vector<TcamDevicePrm> m_cameras;
    std::vector<TaxisCtrlPrm> m_axes;
};

} // namespace scan
