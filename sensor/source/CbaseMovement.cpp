/*
 * Axis queries of movement devices: each one checks the axis index against m_numberAxes, then the
 * axis's connection, before it reads the axis configuration.
 */
#include "CbaseMovement.h"

#include "stdEmpty.h"

CbaseMovement::CbaseMovement(const std::string& name)
    : Capi_Device(name)
{
}

CbaseMovement::~CbaseMovement() = default;

void CbaseMovement::checkRange(std::int32_t axis) const
{
    // An index out of range throws ERR_ctrlINV_PORT with the axis and the axis count, e.g. axis 3
    // when there are 3 axes.
    if (axis < 0 || axis >= static_cast<std::int32_t>(m_numberAxes))
        CORE_THROW(CthrowMovement(prGetName(), CthrowMovement::ERR_ctrlINV_PORT, std::c_empty)
            << axis << m_numberAxes);
}

bool CbaseMovement::isAxisConnected(std::int32_t axis) const
{
    checkRange(axis);
    return m_axisState[axis].connected;
}

void CbaseMovement::checkAxis(std::int32_t axis) const
{
    // A valid but unconnected axis throws ERR_ctrlPORT, so names and types are read only for
    // connected axes.
    if (!isAxisConnected(axis))
        CORE_THROW(CthrowMovement(prGetName(), CthrowMovement::ERR_ctrlPORT, std::c_empty) << axis);
}

std::string CbaseMovement::getAxisName(std::int32_t axis) const
{
    checkAxis(axis);
    return m_axisCfg[axis].AxisName;
}

std::string CbaseMovement::getTypeName(std::int32_t axis) const
{
    checkAxis(axis);
    switch (m_axisCfg[axis].MotionType) {
    case 0:
        return "linear";
    case 1:
        return "rotary";
    default:
        return "invalid";
    }
}

std::string CbaseMovement::getUnitName(std::int32_t axis) const
{
    checkAxis(axis);
    // Units follow the motion type: millimetres for linear, degrees for rotary.
    switch (m_axisCfg[axis].MotionType) {
    case 0:
        return "mm";
    case 1:
        return "\xC2\xB0"; // the degree sign
    default:
        return "invalid";
    }
}
