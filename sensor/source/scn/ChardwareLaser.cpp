/*
 * Wraps a laser device as a hardware node; m_laser stays null when the device lacks the laser
 * interface.
 */
#include "scn/ChardwareLaser.h"

#include "CbaseLaser.h"

namespace scan {

ChardwareLaser::ChardwareLaser(CbaseLaser& laser)
    : Chardware(laser, std::string())
    , m_laser(&laser)
{
}

ChardwareLaser::ChardwareLaser(Capi_Device& device)
    : Chardware(device, std::string())
    , m_laser(nullptr)
{
}

ChardwareLaser::~ChardwareLaser() = default;

} // namespace scan
