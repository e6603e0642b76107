/*
 * A hardware node that owns a camera driver; its connected ports become ChardwareCamera children.
 * connectPort connects a free port at the driver, then creates and inserts the child.
 * getPortObject finds the child for a connected port. dvInitialize compares each connected child's
 * configured serial number with the one the camera reports. The destructor deletes the children
 * before the driver.
 */
#include "scn/ChardwareCameraDevice.h"

#include "CdeviceCamera.h"
#include "scn/ChardwareCamera.h"
#include "scn/CscanThrow.h"
#include "stdEmpty.h"

namespace scan {

ChardwareCameraDevice::ChardwareCameraDevice(CdeviceCamera& device)
    : Chardware(device, std::string())
    , m_camera(&device)
{
}

ChardwareCameraDevice::~ChardwareCameraDevice()
{
    // The cameras disconnect their ports at the driver, so they go first.
    for (std::uint16_t i = 0; i < hardwareChildSize(); ++i)
        delete &getHardwareChild(i);
    // The node owns the driver, and it goes last.
    delete m_camera;
}

std::uint16_t ChardwareCameraDevice::numberPort() const
{
    return m_camera->numberPorts();
}

Chardware* ChardwareCameraDevice::connectPort(std::uint16_t port, const std::string& name)
{
    // An out-of-range or already connected port gives null, as does a driver that throws on
    // connect.
    if (port >= m_camera->numberPorts() || m_camera->isPortConnected(port))
        return nullptr;
    try {
        m_camera->connectPort(port, name);
    } catch (const CthrowBase&) {
        return nullptr;
    }
    // The child is made only after the driver has connected, since its constructor reads the
    // port's info and items.
    Chardware* child = new ChardwareCamera(*this, static_cast<std::int16_t>(port));
    insert(child);
    // Observers get EV_CONNECTED after the EV_CHILD sent by insert.
    obsNotify(EV_CONNECTED, nullptr);
    return child;
}

void ChardwareCameraDevice::disconnectPort(std::uint16_t)
{
}

Chardware* ChardwareCameraDevice::getPortObject(std::uint16_t port)
{
    // A port that is not connected gives null even when a child for it still exists.
    if (port >= m_camera->numberPorts() || !m_camera->isPortConnected(port))
        return nullptr;
    for (std::uint16_t i = 0; i < hardwareChildSize(); ++i) {
        auto& camera = static_cast<ChardwareCamera&>(getHardwareChild(i));
        if (camera.getPort() == port)
            return &camera;
    }
    return nullptr;
}

const Chardware* ChardwareCameraDevice::getPortObject(std::uint16_t port) const
{
    return const_cast<ChardwareCameraDevice*>(this)->getPortObject(port);
}

void ChardwareCameraDevice::dvInitialize()
{
    Chardware::dvInitialize();
    for (std::uint16_t i = 0; i < hardwareChildSize(); ++i) {
        const auto& camera = static_cast<const ChardwareCamera&>(getHardwareChild(i));
        const std::uint16_t port = camera.getPort();
        if (!m_camera->isPortConnected(port))
            continue;
        const std::string configured = camera.getSerialNumber();
        // An empty configured serial number skips the check for that camera.
        if (configured.empty())
            continue;
        const std::string reported = camera.getSerialNumberHardware();
        if (configured == reported)
            continue;
        // On a mismatch the device is deinitialized before the throw. The error carries the
        // configured serial, the port and the reported serial.
        Chardware::dvDeinitialize();
        CORE_THROW(CscanThrow(CscanThrow::ERR_HW_SERIALNUMBER, std::c_empty)
            << configured << port << reported);
    }
}

void ChardwareCameraDevice::startSoftTrigger()
{
    m_camera->startSoftTrigger();
}

bool ChardwareCameraDevice::isValidGrabImage() const
{
    return m_camera->isValidGrabImage();
}

bool ChardwareCameraDevice::isValidSnapImage() const
{
    return m_camera->isValidSnapImage();
}

bool ChardwareCameraDevice::isValidSnap2dData() const
{
    return m_camera->isValidSnap2dData();
}

} // namespace scan
