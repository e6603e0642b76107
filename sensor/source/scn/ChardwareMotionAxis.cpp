/*
 * Exposes one axis, a port of a controller's motion device, as a hardware node. Nearly every call
 * forwards to the device's motion control with m_port, and configuration and state reads call
 * checkAxis first. If setMeasuringDevice has named another controller's port, position reads and
 * the reset after referencing use that port instead. The controller's device must outlive its
 * axes, because the constructor keeps pointers into it.
 */
#include "scn/ChardwareMotionAxis.h"

#include "CbaseMovement.h"
#include "Clog.h"
#include "CpropItem.h"
#include "Cvector.h"
#include "scn/ChardwareMotionCtrl.h"

namespace scan {

// SerialNumber is left as the only configurable token; the controller's dvInitialize compares it
// with the serial number the hardware reports.
ChardwareMotionAxis::ChardwareMotionAxis(ChardwareMotionCtrl& controller, std::int16_t port)
    : Chardware(controller.motionDevice(), std::string())
    , m_controller(&controller)
    , m_motion(&controller.motionDevice())
    , m_port(port)
{
    // The axis is configured by its serial number only, not by the controller's items.
    for (CpropItem* item : prGetList())
        delete item;
    prGetList().clear();
    appendToken("SerialNumber", m_serialNumber);
}

// Disconnects the port at the driver only while it is still connected, so a later connectPort on
// it can succeed.
ChardwareMotionAxis::~ChardwareMotionAxis()
{
    try {
        if (m_motion->isAxisConnected(m_port))
            m_motion->disconnectAxis(m_port);
    } catch (const CthrowBase& ex) {
        // A destructor cannot pass the failure on; the axis goes all the same.
        Clog(ClogDefs::LT_WARNING, 300) << ex.getExtErrStr(false);
    }
}

CmotionControl& ChardwareMotionAxis::control() const
{
    return m_motion->getMotionControl();
}

std::string ChardwareMotionAxis::dvName() const
{
    return m_motion->getAxisName(m_port);
}

std::string ChardwareMotionAxis::getAxisName() const
{
    return m_motion->getAxisName(m_port);
}

std::string ChardwareMotionAxis::getTypeName() const
{
    return m_motion->getTypeName(m_port);
}

std::string ChardwareMotionAxis::getUnitName() const
{
    return m_motion->getUnitName(m_port);
}

std::string ChardwareMotionAxis::getSerialNumberHardware() const
{
    return control().getSerialNumber(m_port);
}

bool ChardwareMotionAxis::isError() const
{
    return control().isError(m_port);
}

std::string ChardwareMotionAxis::getErrorStr() const
{
    return control().getErrorStr(m_port);
}

void ChardwareMotionAxis::setVel(double velocity)
{
    control().setVel(m_port, velocity);
}

double ChardwareMotionAxis::getVel() const
{
    return control().getVel(m_port);
}

// Writes the same value to both acceleration slots, 0 and 1. A driver failure is logged, not
// thrown, so callers never see it.
void ChardwareMotionAxis::setAcc(double value)
{
    try {
        control().setAcc(m_port, 0, value);
        control().setAcc(m_port, 1, value);
    } catch (const CthrowBase& ex) {
        Clog(ClogDefs::LT_WARNING, 300) << ex.getExtErrStr(false);
    }
}

double ChardwareMotionAxis::getAcc() const
{
    return control().getAcc(m_port);
}

// Returns (lower, upper) from the axis state held by the device.
Cvector2<double> ChardwareMotionAxis::getLimits() const
{
    m_motion->checkAxis(m_port);
    const TaxisState& state = m_motion->axisState(m_port);
    return Cvector2<double>(state.lowerLimit, state.upperLimit);
}

double ChardwareMotionAxis::getPrecision() const
{
    m_motion->checkAxis(m_port);
    return m_motion->axisCfg(m_port).Precision;
}

double ChardwareMotionAxis::getResolution() const
{
    m_motion->checkAxis(m_port);
    return m_motion->axisCfg(m_port).Resolution;
}

void ChardwareMotionAxis::moveAbsolute(double target)
{
    // Uses the flag set, which sends mode 1, the same mode moveRelative uses.
    moveAbsolute(target, true);
}

// Kind 0 is used here for an absolute target and kind 1 in moveRelative for a distance; flag
// chooses 1 or 0 as the second move argument.
void ChardwareMotionAxis::moveAbsolute(double target, bool flag)
{
    TmoveOrder order;
    order.axis = m_port;
    order.kind = 0;
    order.target = target;
    control().move(order, flag ? 1 : 0);
}

void ChardwareMotionAxis::moveRelative(double distance)
{
    TmoveOrder order;
    order.axis = m_port;
    order.kind = 1;
    order.target = distance;
    control().move(order, 1);
}

void ChardwareMotionAxis::stopMotion()
{
    control().stopMotion(m_port);
}

bool ChardwareMotionAxis::isMotion() const
{
    return control().isMotion(m_port);
}

bool ChardwareMotionAxis::isInPosition() const
{
    return control().isInPosition(m_port);
}

double ChardwareMotionAxis::getPosition() const
{
    // With a measuring device set, the position comes from its port rather than from this axis's
    // own device.
    if (m_measure)
        return m_measure->getMotionPosition().getPosition(m_measurePort);
    return m_motion->getMotionPosition().getPosition(m_port);
}

void ChardwareMotionAxis::moveToReference()
{
    control().moveToReference(m_port);
    // If moveToReference throws, the reset is skipped and the measuring position stays as it was.
    if (m_measure)
        m_measure->getMotionPosition().resetPosition(m_measurePort);
}

bool ChardwareMotionAxis::hasReferencePos() const
{
    m_motion->checkAxis(m_port);
    return m_motion->axisState(m_port).referenced;
}

void ChardwareMotionAxis::setHomePosition(double position)
{
    control().setHomePosition(m_port, position);
}

void ChardwareMotionAxis::moveHomePosition(bool flag)
{
    control().moveHomePosition(m_port, flag);
}

void ChardwareMotionAxis::motorOn()
{
    control().motorOn(m_port);
}

void ChardwareMotionAxis::motorOff()
{
    control().motorOff(m_port);
}

bool ChardwareMotionAxis::isMotorOn() const
{
    return control().isMotorOn(m_port);
}

// Only a pointer to the other controller's device and the port are stored, so that device must
// stay alive while this axis reads positions.
void ChardwareMotionAxis::setMeasuringDevice(ChardwareMotionCtrl& controller, std::int16_t port)
{
    m_measure = &controller.motionDevice();
    m_measurePort = port;
}

} // namespace scan
