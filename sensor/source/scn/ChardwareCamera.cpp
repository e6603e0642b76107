/*
 * A node for one port of a camera driver, named from the port's info and configured by the port's
 * own items plus a serial number. Image, 2D data and parameter calls go to the driver with the
 * stored port. Grab start and stop go to the driver as a whole. The destructor disconnects the
 * port if it is still connected, and logs a driver failure instead of passing it on.
 */
#include "scn/ChardwareCamera.h"

#include "CdeviceCamera.h"
#include "Cimage.h"
#include "Clog.h"
#include "CpropItem.h"
#include "scn/ChardwareCameraDevice.h"

#include <sstream>

namespace scan {

ChardwareCamera::ChardwareCamera(ChardwareCameraDevice& deviceNode, std::int16_t port)
    : Chardware(deviceNode.cameraDriver(), std::string())
    , m_deviceNode(&deviceNode)
    , m_camera(&deviceNode.cameraDriver())
    , m_port(static_cast<std::uint16_t>(port))
{
    const TcamPortInfo& info = m_camera->getPortInfo(m_port);
    std::ostringstream name;
    // Example name: "<camera> port 1 (640x480x8) ", with a trailing space.
    name << info.CameraName << " port " << m_port << " (" << info.Width << "x" << info.Height << "x"
         << info.depth << ") ";
    prSetName(name.str(), false);

    // The camera is configured by its port's items (the driver's parameter text excepted) and
    // its serial number, not by the driver's general items.
    for (CpropItem* item : prGetList())
        delete item;
    // Clearing after the deletes leaves no pointer to a freed item in the list.
    prGetList().clear();
    if (Cproperty* portSet = m_camera->getPortProperty(m_port)) {
        for (const CpropItem* item : portSet->prGetList()) {
            if (item->getName() != "Parameter")
                appendToken(*item);
        }
    }
    // SerialNumber is the only token added besides the port's items.
    appendToken("SerialNumber", m_serialNumber);
}

ChardwareCamera::~ChardwareCamera()
{
    try {
        if (m_camera->isPortConnected(m_port))
            m_camera->disconnectPort(m_port);
    } catch (const CthrowBase& ex) {
        // A destructor cannot pass the failure on; the camera goes all the same.
        Clog(ClogDefs::LT_WARNING, 300) << ex.getExtErrStr(false);
    }
}

std::string ChardwareCamera::dvName() const
{
    return m_camera->getCameraName(m_port);
}

std::string ChardwareCamera::getCameraName() const
{
    return m_camera->getCameraName(m_port);
}

std::string ChardwareCamera::getSerialNumberHardware() const
{
    return m_camera->getSerialNumber(m_port);
}

CimgDefs::enType ChardwareCamera::getImageType() const
{
    return m_camera->getImageType(m_port);
}

Cvector2<int> ChardwareCamera::getImageSize() const
{
    const TcamPortInfo& info = m_camera->getPortInfo(m_port);
    return Cvector2<int>(info.Width, info.Height);
}

Cvector2<double> ChardwareCamera::getCellSize() const
{
    const TcamPortInfo& info = m_camera->getPortInfo(m_port);
    return Cvector2<double>(info.dx, info.dy);
}

Cimage& ChardwareCamera::snapImg(Cimage& image)
{
    return m_camera->snapImg(m_port, image);
}

Cimage ChardwareCamera::snapImg()
{
    // The image is allocated with the port's type and size before the snap fills it.
    Cimage image(getImageType(), getImageSize(), true);
    return m_camera->snapImg(m_port, image);
}

CbaseVecN<CbaseVecN<Cvector2<double>>>& ChardwareCamera::snap2dData(
    CbaseVecN<CbaseVecN<Cvector2<double>>>& lines)
{
    return m_camera->snap2dData(m_port, lines);
}

void ChardwareCamera::setCameraParameter(const std::string& text)
{
    m_camera->setCameraParameter(m_port, text);
}

void ChardwareCamera::grabStart()
{
    m_camera->grabStart();
}

void ChardwareCamera::grabStop()
{
    m_camera->grabStop();
}

void ChardwareCamera::setGrabParameter(const ChardwareDefs::TgrabPrm& p)
{
    TcamGrabInfo record;
    record.setting1 = p.setting1;
    // The reserved field is zeroed and the mode is always 3, whatever p holds.
    record.reserved = 0;
    record.setting2 = p.setting2;
    record.mode = 3;
    // The port comes from p, not m_port, so the parameters can reach another port of the same
    // driver.
    m_camera->setGrabParameter(p.port, record);
}

} // namespace scan
