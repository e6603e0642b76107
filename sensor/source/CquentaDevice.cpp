/*
 * Serial device whose port and baud tokens configure the line on each initialize; it counts as
 * initialized exactly while the line is open.
 */
#include "CquentaDevice.h"

CquentaDevice::CquentaDevice(int kind, const std::string& name)
    : CbuiltinDevice("QuentaDevice")
    , m_kind(kind)
    , m_name(name)
{
    appendToken("port", m_port, 0, 0);
    appendToken("baud", m_baud, 0, 0);
}

CquentaDevice::~CquentaDevice() = default;

bool CquentaDevice::dvInitialized() const
{
    return line().isOpen();
}

void CquentaDevice::dvInitialize()
{
    // Closing first lets a new port or baud rate take effect when the device is initialized again.
    if (line().isOpen())
        line().close();
    line().setPort(m_port);
    line().setBaudrate(m_baud);
    connect();
}

void CquentaDevice::dvDeinitialize()
{
    line().close();
}

void CquentaDevice::dvReset(int)
{
    line().purge();
}
