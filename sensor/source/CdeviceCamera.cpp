/*
 * Camera device base: the per-port queries check the port first and then read that port's
 * information.
 */
#include "CdeviceCamera.h"

#include "stdEmpty.h"

CdeviceCamera::CdeviceCamera(const std::string& name)
    : Capi_Device(name)
{
}

CdeviceCamera::~CdeviceCamera() = default;

const TcamPortInfo& CdeviceCamera::getPortInfo(int port) const
{
    // Unconnected ports throw ERR_dvcmASSIGNED with the port number; the other queries only check
    // the range.
    if (!isPortConnected(static_cast<std::uint16_t>(port)))
        CORE_THROW(
            CthrowDeviceCamera(prGetName(), CthrowDeviceCamera::ERR_dvcmASSIGNED, std::c_empty)
            << port);
    return m_portInfo[port];
}

void CdeviceCamera::checkPort(int port) const
{
    // The valid range is 0 to m_numberPorts - 1, e.g. ports 0 and 1 when it is 2.
    if (port < 0 || port >= static_cast<int>(m_numberPorts))
        CORE_THROW(
            CthrowDeviceCamera(prGetName(), CthrowDeviceCamera::ERR_dvcmINVPORT, std::c_empty));
}

CimgDefs::enType CdeviceCamera::getImageType(int port) const
{
    checkPort(port);
    return m_portInfo[port].imgType;
}

std::string CdeviceCamera::getCameraName(int port) const
{
    checkPort(port);
    return m_portInfo[port].CameraName;
}

void CdeviceCamera::setGrabParameter(int port, const TcamGrabInfo& info)
{
    // Grab parameters are bounded by the size of m_grabInfo, not by m_numberPorts.
    if (port < 0 || static_cast<std::size_t>(port) >= m_grabInfo.size())
        CORE_THROW(
            CthrowDeviceCamera(prGetName(), CthrowDeviceCamera::ERR_dvcmGRABPORT, std::c_empty));
    m_grabInfo[port] = info;
}
