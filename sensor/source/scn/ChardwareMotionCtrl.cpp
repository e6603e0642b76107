/*
 * Wraps a motion device as a controller node that owns it and creates one axis child per connected
 * port. connectPort connects the driver axis, builds a linear or rotary axis node from the
 * configured MotionType, inserts it and notifies observers with EV_CONNECTED. getPortObject finds
 * a child by its port, and dvInitialize checks each connected axis's configured serial number
 * against the hardware. The remaining methods forward to the device's motion control for all axes
 * at once.
 */
#include "scn/ChardwareMotionCtrl.h"

#include "CbaseMovement.h"
#include "scn/ChardwareMotionAxis.h"
#include "scn/CscanThrow.h"
#include "stdEmpty.h"

namespace scan {

ChardwareMotionCtrl::ChardwareMotionCtrl(CbaseMovement& device)
    : Chardware(device, std::string())
    , m_motion(&device)
{
}

ChardwareMotionCtrl::~ChardwareMotionCtrl()
{
    // The axes disconnect themselves at the driver, so they go first.
    for (std::uint16_t i = 0; i < hardwareChildSize(); ++i)
        delete &getHardwareChild(i);
    delete m_motion;
}

std::uint16_t ChardwareMotionCtrl::numberPort() const
{
    return m_motion->numberAxes();
}

// Returns nullptr for a port beyond numberAxes, a port already connected, a driver refusal, or a
// MotionType other than 0 (linear) or 1 (rotary).
Chardware* ChardwareMotionCtrl::connectPort(std::uint16_t port, const std::string& name)
{
    if (port >= m_motion->numberAxes() || m_motion->isAxisConnected(port))
        return nullptr;
    try {
        m_motion->connectAxis(port, name.c_str());
    } catch (const CthrowBase&) {
        return nullptr;
    }
    m_motion->checkAxis(port);
    const auto axisPort = static_cast<std::int16_t>(port);
    Chardware* child = nullptr;
    switch (m_motion->axisCfg(port).MotionType) {
    case 0:
        child = new ChardwareMotionLin(*this, axisPort);
        break;
    case 1:
        child = new ChardwareMotionRot(*this, axisPort);
        break;
    default:
        return nullptr;
    }
    // The child is inserted before the notification, so observers reacting to EV_CONNECTED can
    // already find it.
    insert(child);
    obsNotify(EV_CONNECTED, nullptr);
    return child;
}

void ChardwareMotionCtrl::disconnectPort(std::uint16_t)
{
}

Chardware* ChardwareMotionCtrl::getPortObject(std::uint16_t port)
{
    if (port >= m_motion->numberAxes() || !m_motion->isAxisConnected(port))
        return nullptr;
    for (std::uint16_t i = 0; i < hardwareChildSize(); ++i) {
        // Children are cast to ChardwareMotionAxis because connectPort inserts only axis nodes.
        auto& axis = static_cast<ChardwareMotionAxis&>(getHardwareChild(i));
        if (axis.getPort() == port)
            return &axis;
    }
    return nullptr;
}

const Chardware* ChardwareMotionCtrl::getPortObject(std::uint16_t port) const
{
    return const_cast<ChardwareMotionCtrl*>(this)->getPortObject(port);
}

// Axes on disconnected ports, or without a configured serial number, are skipped. On the first
// mismatch the device is deinitialized and ERR_HW_SERIALNUMBER is thrown with the configured
// number, the port and the reported number, for example configured 'A12', port 2, reported 'A13'.
void ChardwareMotionCtrl::dvInitialize()
{
    Chardware::dvInitialize();
    for (std::uint16_t i = 0; i < hardwareChildSize(); ++i) {
        const auto& axis = static_cast<const ChardwareMotionAxis&>(getHardwareChild(i));
        const auto port = static_cast<std::int32_t>(axis.getPort());
        if (!m_motion->isAxisConnected(port))
            continue;
        const std::string configured = axis.getSerialNumber();
        if (configured.empty())
            continue;
        const std::string reported = axis.getSerialNumberHardware();
        if (configured == reported)
            continue;
        try {
            Chardware::dvDeinitialize();
        } catch (const CthrowBase&) {
            // The mismatch is what the caller has to learn about.
        }
        CORE_THROW(CscanThrow(CscanThrow::ERR_HW_SERIALNUMBER, std::c_empty)
            << configured << port << reported);
    }
}

void ChardwareMotionCtrl::dvMotorON() const
{
    m_motion->getMotionControl().motorOnAll();
}

void ChardwareMotionCtrl::dvMotorOFF() const
{
    m_motion->getMotionControl().motorOffAll();
}

void ChardwareMotionCtrl::clearError()
{
    m_motion->getMotionControl().clearError();
}

void ChardwareMotionCtrl::startMotion()
{
    m_motion->getMotionControl().startMotion();
}

void ChardwareMotionCtrl::stopMotion()
{
    m_motion->getMotionControl().stopMotionAll();
}

void ChardwareMotionCtrl::dvGetPos(CbaseVecN<double>& positions)
{
    m_motion->getMotionPosition().getPositions(positions);
}

std::string ChardwareMotionCtrl::sendCommand(const std::string& command)
{
    return m_motion->getMotionControl().sendCommand(command);
}

} // namespace scan
