/*
 * Wraps a Quenta device as a hardware node that owns and deletes it, forwarding telegrams and data
 * reads and writes to it.
 */
#include "scn/ChardwareQuentaDevice.h"

#include "CquentaDevice.h"

namespace scan {

ChardwareQuentaDevice::ChardwareQuentaDevice(CquentaDevice& device)
    : Chardware(device, std::string())
    , m_quenta(&device)
{
}

ChardwareQuentaDevice::~ChardwareQuentaDevice()
{
    delete m_quenta;
}

// The control byte argument is unused; every telegram goes out with protocol::quenta::BLANK.
void ChardwareQuentaDevice::sendShortTelegram(const std::string& command, std::uint8_t)
{
    m_quenta->sendShortTelegram(command, protocol::quenta::BLANK);
}

void ChardwareQuentaDevice::readData(const std::string& command, CbaseVecN<unsigned char>& data)
{
    m_quenta->readData(command, data);
}

void ChardwareQuentaDevice::writeData(const std::string& command, CbaseVecN<unsigned char>& data)
{
    m_quenta->writeData(command, data);
}

} // namespace scan
