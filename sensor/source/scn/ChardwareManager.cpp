/*
 * Creates hardware nodes from plug-in devices, keeps the top-level ones in m_objects and finds
 * nodes by pointer, name, ID or type. createObject(name) asks the device manager singleton for a
 * device and hands it the camera or axis entries configured for its name. It then wraps the device
 * in the node class that matches its class type, connects the node to this manager as observer and
 * gives it a fresh ID. Searches run over walk(), which lists each top-level node followed by its
 * direct children. obsUpdate keeps m_objects in step when a node is destroyed and gives IDs to new
 * children, and the destructor deletes all remaining top-level nodes.
 */
#include "scn/ChardwareManager.h"

#include "CAbasePrj.h"
#include "CbaseLaser.h"
#include "CbaseMovement.h"
#include "CbaseTriggerBox.h"
#include "CdeviceCamera.h"
#include "CquentaDevice.h"
#include "scn/CdeviceManager.h"
#include "scn/ChardwareADCBox.h"
#include "scn/ChardwareCameraDevice.h"
#include "scn/ChardwareDigitalIO.h"
#include "scn/ChardwareLaser.h"
#include "scn/ChardwareMotionCtrl.h"
#include "scn/ChardwareProjector.h"
#include "scn/ChardwareQuentaDevice.h"
#include "scn/ChardwareTrBox.h"
#include "scn/objectId.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <limits>

namespace scan {

namespace {

// Shared by all managers; fetch_add hands each generateId call a distinct number even when calls
// come from several threads.
std::atomic<unsigned> s_idCounter { 0 };

/// Truncation toward zero; values outside the 32-bit range are held at its ends (a plain
/// conversion of them would be undefined), NaN gives 0.
std::int32_t truncated(double value)
{
    if (std::isnan(value))
        return 0;
    if (value <= double(std::numeric_limits<std::int32_t>::min()))
        return std::numeric_limits<std::int32_t>::min();
    if (value >= double(std::numeric_limits<std::int32_t>::max()))
        return std::numeric_limits<std::int32_t>::max();
    // Example: 12.7 gives 12 and -3.9 gives -3, while 3e9 has already been held at 2147483647
    // above.
    return static_cast<std::int32_t>(value);
}

} // namespace

// Every manager uses the one process-wide device manager, so registered modules are shared between
// them.
ChardwareManager::ChardwareManager()
    : m_devices(&TheDeviceManager::Instance())
{
}

ChardwareManager::~ChardwareManager()
{
    // Only top-level nodes are deleted here; children go with their parent's destructor, as
    // ChardwareMotionCtrl's does.
    clearObjects();
}

std::string ChardwareManager::generateId()
{
    return makeObjectId(s_idCounter.fetch_add(1));
}

// Maps a plug-in class type to a node type. DEV_QUENTA devices become NT_ADC_BOX, and any unknown
// class gives NT_INVALID, which createObject refuses and getValidDeviceList still reports.
ChardwareDefs::enNodeType ChardwareManager::convertDeviceType(int classType) const
{
    switch (classType) {
    case CdeviceDefs::DEV_CAMERA:
        return NT_CAMERA_DEVICE;
    case CdeviceDefs::DEV_PROJECTOR:
        return NT_PROJECTOR;
    case CdeviceDefs::DEV_LASER:
        return NT_LASER;
    case CdeviceDefs::DEV_AXIS:
        return NT_AXIS_CONTROLLER;
    case CdeviceDefs::DEV_DIGITAL_IO:
        return NT_DIGITAL_IO;
    case CdeviceDefs::DEV_TRIGGERBOX:
        return NT_TRIGGER_BOX;
    case CdeviceDefs::DEV_QUENTA:
        return NT_ADC_BOX;
    default:
        return NT_INVALID;
    }
}

// Passes on, for axis and camera devices, those configured entries whose DeviceName equals the
// device's dvName. A device of another class, or one whose object lacks the matching interface,
// comes back unconfigured, and a matching device with no entries gets an empty list. The caller
// owns the returned device.
Capi_Device* ChardwareManager::createDevice(const std::string& name)
{
    Capi_Device* device = m_devices->createDevice(name);
    if (!device)
        return nullptr;
    const std::string deviceName = device->dvName();
    if (device->dvClassType() == CdeviceDefs::DEV_AXIS) {
        if (auto* motion = dynamic_cast<CbaseMovement*>(device)) {
            std::vector<TaxisCfg> axes;
            for (const TaxisCtrlPrm& entry : m_axes) {
                if (entry.DeviceName != deviceName)
                    continue;
                TaxisCfg cfg;
                cfg.AxisName = entry.AxisName;
                cfg.MotionType = entry.MotionType;
                cfg.VelMax = entry.VelMax;
                cfg.AccMax = entry.AccMax;
                cfg.DecMax = entry.DecMax;
                cfg.LimitMin = entry.LimitMin;
                cfg.LimitMax = entry.LimitMax;
                cfg.VelInit = entry.VelInit;
                cfg.AccInit = entry.AccInit;
                cfg.Precision = entry.Precision;
                cfg.Resolution = entry.Resolution;
                // The device takes an integer home position; truncated keeps NaN and out-of-range
                // values defined.
                cfg.HomePosition = truncated(entry.HomePosition);
                cfg.Parameter = entry.Parameter;
                axes.push_back(cfg);
            }
            motion->setConfiguredAxes(std::move(axes));
        }
    } else if (device->dvClassType() == CdeviceDefs::DEV_CAMERA) {
        if (auto* camera = dynamic_cast<CdeviceCamera*>(device)) {
            std::vector<TcamPortInfo> cameras;
            for (const TcamDevicePrm& entry : m_cameras) {
                if (entry.DeviceName != deviceName)
                    continue;
                TcamPortInfo info;
                info.CameraName = entry.CameraName;
                info.CameraWidth = entry.CameraWidth;
                info.CameraHeight = entry.CameraHeight;
                info.Width = entry.Width;
                info.Height = entry.Height;
                info.dx = entry.dx;
                info.dy = entry.dy;
                // The configured entry carries no depth, so the value is always set to 0.
                info.depth = 0;
                info.imgType = static_cast<CimgDefs::enType>(entry.imgType);
                info.Parameter = entry.Parameter;
                cameras.push_back(info);
            }
            camera->setCameraList(cameras);
        }
    }
    return device;
}

Chardware* ChardwareManager::createObject(Capi_Device& device)
{
    // Every cast is checked: a plug-in may report a class whose interface its object lacks.
    switch (convertDeviceType(device.dvClassType())) {
    // A device whose object lacks the expected interface gives nullptr here, and
    // createObject(name) then deletes the device.
    case NT_AXIS_CONTROLLER:
        if (auto* motion = dynamic_cast<CbaseMovement*>(&device))
            return new ChardwareMotionCtrl(*motion);
        return nullptr;
    case NT_CAMERA_DEVICE:
        if (auto* camera = dynamic_cast<CdeviceCamera*>(&device))
            return new ChardwareCameraDevice(*camera);
        return nullptr;
    case NT_LASER:
        if (auto* laser = dynamic_cast<CbaseLaser*>(&device))
            return new ChardwareLaser(*laser);
        // A laser without the CbaseLaser interface is still accepted, wrapped through the
        // plain-device constructor.
        return new ChardwareLaser(device);
    case NT_PROJECTOR:
        if (auto* projector = dynamic_cast<CAbasePrj*>(&device))
            return new ChardwareProjector(*projector);
        return nullptr;
    case NT_DIGITAL_IO:
        // Digital I/O needs no cast, because this node takes any device.
        return new ChardwareDigitalIO(device);
    case NT_TRIGGER_BOX:
        if (auto* box = dynamic_cast<CbaseTriggerBox*>(&device))
            return new ChardwareTrBox(*box);
        return nullptr;
    case NT_ADC_BOX:
        if (auto* quenta = dynamic_cast<CquentaDevice*>(&device)) {
            // Only kind 2 gets the ADC box wrapper; every other kind gets the generic Quenta one.
            if (quenta->kind() == 2)
                return new ChardwareADCBox(*quenta);
            return new ChardwareQuentaDevice(*quenta);
        }
        return nullptr;
    default:
        return nullptr;
    }
}

// Returns nullptr if no device can be created or no node class fits. On both failure paths, and
// when the node constructor throws, the device is deleted before leaving. On success the node is
// linked to this manager's observer, so its destruction event reaches obsUpdate and drops it from
// m_objects.
Chardware* ChardwareManager::createObject(const std::string& name)
{
    Capi_Device* device = createDevice(name);
    if (!device)
        return nullptr;
    Chardware* node = nullptr;
    try {
        node = createObject(*device);
    } catch (...) {
        delete device;
        throw;
    }
    if (!node) {
        delete device;
        return nullptr;
    }
    ooConnect(static_cast<const CobsObject&>(*node), true);
    m_objects.push_back(node);
    // Every created node gets a fresh counter-based ID.
    node->setID(generateId());
    return node;
}

void ChardwareManager::clearObjects()
{
    // Each deletion takes the node out of the list (event 0).
    while (!m_objects.empty()) {
        // If a node's destruction did not remove it from the list, pop_front does, so the loop
        // always ends.
        const std::size_t before = m_objects.size();
        delete m_objects.front();
        if (m_objects.size() == before)
            m_objects.pop_front();
    }
}

void ChardwareManager::registerModule(const std::string& file)
{
    // Loads a plug-in module into the shared device manager, after which its devices appear in
    // getValidDeviceList.
    m_devices->registerModule(file);
}

// Returns one entry per registered plug-in index, in plug-in order, including plug-ins whose type
// converts to NT_INVALID.
std::vector<ChardwareManager::TdeviceInfo> ChardwareManager::getValidDeviceList() const
{
    std::vector<TdeviceInfo> list;
    for (std::size_t i = 0; i < m_devices->pluginCount(); ++i) {
        TdeviceInfo info;
        info.type = convertDeviceType(m_devices->getClassType(i));
        info.deviceName = m_devices->getDeviceName(i);
        info.fileName = m_devices->getPluginFileName(i);
        list.push_back(info);
    }
    return list;
}

// Lists configured camera names for a camera device node and configured axis names for an axis
// controller node, matched by the node's dvName. Any other node type yields an empty list.
std::vector<std::string> ChardwareManager::getValidObjectList(const Chardware& node) const
{
    std::vector<std::string> names;
    if (node.clType() == NT_CAMERA_DEVICE) {
        const std::string deviceName = node.dvName();
        for (const TcamDevicePrm& entry : m_cameras) {
            if (entry.DeviceName == deviceName)
                names.push_back(entry.CameraName);
        }
    } else if (node.clType() == NT_AXIS_CONTROLLER) {
        const std::string deviceName = node.dvName();
        for (const TaxisCtrlPrm& entry : m_axes) {
            if (entry.DeviceName == deviceName)
                names.push_back(entry.AxisName);
        }
    }
    return names;
}

// Flattens one level: each top-level node is followed by its direct children, as in [controller A,
// axis A0, axis A1, camera B]. Grandchildren are not included, and every search builds this list
// anew.
std::vector<Chardware*> ChardwareManager::walk() const
{
    std::vector<Chardware*> nodes;
    for (Chardware* node : m_objects) {
        nodes.push_back(node);
        for (Chardware* child : node->getChildList())
            nodes.push_back(child);
    }
    return nodes;
}

// Does nothing if the node is not managed; an empty id asks for a fresh generated one instead.
void ChardwareManager::setId2Hardware(const Chardware& node, const std::string& id)
{
    for (Chardware* candidate : walk()) {
        if (candidate == &node) {
            candidate->setID(id.empty() ? generateId() : id);
            return;
        }
    }
}

bool ChardwareManager::searchHardware(const Chardware& node) const
{
    for (const Chardware* candidate : walk()) {
        if (candidate == &node)
            return true;
    }
    return false;
}

// Returns the first match in walk order, so a top-level node wins over a same-named child listed
// after it.
Chardware* ChardwareManager::searchHardwareName(const std::string& name)
{
    for (Chardware* node : walk()) {
        if (node->name() == name)
            return node;
    }
    return nullptr;
}

const Chardware* ChardwareManager::searchHardwareName(const std::string& name) const
{
    // The search only reads, so the const overload reuses the non-const one.
    return const_cast<ChardwareManager*>(this)->searchHardwareName(name);
}

// If IDs are duplicated, the first node in walk order is returned.
Chardware* ChardwareManager::searchHardwareId(const std::string& id)
{
    for (Chardware* node : walk()) {
        if (node->getID() == id)
            return node;
    }
    return nullptr;
}

const Chardware* ChardwareManager::searchHardwareId(const std::string& id) const
{
    return const_cast<ChardwareManager*>(this)->searchHardwareId(id);
}

// Begins an iteration that searchHardwareNext continues from the returned node.
Chardware* ChardwareManager::searchHardwareFirst(enNodeType kind)
{
    for (Chardware* node : walk()) {
        if (node->clType() == kind)
            return node;
    }
    return nullptr;
}

const Chardware* ChardwareManager::searchHardwareFirst(enNodeType kind) const
{
    return const_cast<ChardwareManager*>(this)->searchHardwareFirst(kind);
}

// Continues after previous with the next node of the same type in walk order. Example: with walk
// [A (axis controller), a0, B (axis controller)], passing A returns B. A null or unmanaged
// previous gives nullptr, and each call rebuilds walk, so a loop over n nodes builds it n times.
Chardware* ChardwareManager::searchHardwareNext(const Chardware* previous)
{
    if (!previous)
        return nullptr;
    const std::vector<Chardware*> nodes = walk();
    auto it = std::find(nodes.begin(), nodes.end(), previous);
    if (it == nodes.end())
        return nullptr;
    const enNodeType kind = previous->clType();
    for (++it; it != nodes.end(); ++it) {
        if ((*it)->clType() == kind)
            return *it;
    }
    return nullptr;
}

const Chardware* ChardwareManager::searchHardwareNext(const Chardware* previous) const
{
    return const_cast<ChardwareManager*>(this)->searchHardwareNext(previous);
}

// Only top-level nodes are matched, so obsUpdate ignores events from children. The comparison goes
// through the CobsObject base because the subject arrives as that type.
Chardware* ChardwareManager::findTopLevel(const CobsObject& subject) const
{
    for (Chardware* node : m_objects) {
        if (static_cast<const CobsObject*>(node) == &subject)
            return node;
    }
    return nullptr;
}

void ChardwareManager::obsUpdate(const CobsObject& subject, int code, const void*)
{
    // The node is already being destroyed, so it is only taken out of the list, not deleted again.
    if (code == EV_DESTROYED) {
        if (Chardware* node = findTopLevel(subject))
            m_objects.remove(node);
    } else if (code == EV_CHILD) {
        if (Chardware* node = findTopLevel(subject)) {
            for (Chardware* child : node->getChildList()) {
                if (child->getID().empty())
                    child->setID(generateId());
            }
        }
    }
}

} // namespace scan
