#pragma once

#include "CimgDefs.h"
#include "scn/Chardware.h"

#include <cstdint>
#include <string>

class Cimage;
class CdeviceCamera;
template <class T> class CbaseVecN;
template <class T> struct Cvector2;

namespace scan {

class ChardwareCameraDevice;

/// A camera at a port of a `ChardwareCameraDevice` ("Camera"): what sensors use to take
/// pictures. Its name is "<CameraName> port <n> (<Width>x<Height>x<depth>) " from the port's
/// record; its property set holds the port's items but "Parameter", then "SerialNumber" (the
/// configured serial number, checked at every initialisation of the device). Every operation
/// goes to the device's driver for the node's port; driver exceptions pass through. Created
/// only by the device's `connectPort`; the destructor disconnects the port at the driver while
/// the driver reports it connected.
class DETREL_EXPORT ChardwareCamera : public Chardware, public CimgDefs
{
    friend class ChardwareCameraDevice;

public:
    ~ChardwareCamera() override;

    const char* tkName() const override { return objectName(); }
    enNodeType clType() const override { return classType(); }
    static const char* objectName() { return "Camera"; }
    static enNodeType classType() { return NT_CAMERA; }

    ChardwareCameraDevice& getCameraDevice() { return *m_deviceNode; }
    const ChardwareCameraDevice& getCameraDevice() const { return *m_deviceNode; }
    std::uint16_t getPort() const { return m_port; }

    /// The driver's camera name of the port (ERR_dvcmINVPORT outside the device).
    std::string dvName() const override;
    std::string getCameraName() const;
    std::string getSerialNumber() const { return m_serialNumber; }
    void setSerialNumber(const std::string& serialNumber) { m_serialNumber = serialNumber; }
    /// The serial number the hardware reports for the port.
    std::string getSerialNumberHardware() const;
    /// The port's image type, without asking whether the port is connected.
    enType getImageType() const;
    /// Width and Height of the port's record; ERR_dvcmASSIGNED (port) when not connected.
    Cvector2<int> getImageSize() const;
    /// dx and dy of the port's record; ERR_dvcmASSIGNED (port) when not connected.
    Cvector2<double> getCellSize() const;
    /// The driver fills `image`, which the caller created with the port's type and size (a
    /// driver may reallocate it); returns what the driver returns.
    Cimage& snapImg(Cimage& image);
    /// A new image of the port's type and size, filled by the driver.
    Cimage snapImg();
    /// Lines of 2D points (pixel column, row) from the driver.
    CbaseVecN<CbaseVecN<Cvector2<double>>>& snap2dData(
        CbaseVecN<CbaseVecN<Cvector2<double>>>& lines);
    void setCameraParameter(const std::string& text);
    /// Continuous grabbing of the whole device.
    void grabStart();
    void grabStop();
    /// Stores {setting1, 0, setting2, mode 3, empty list} as the grab record of `p.port` (the
    /// port in `p`, not the node's own). ERR_dvcmGRABPORT for a bad port.
    void setGrabParameter(const ChardwareDefs::TgrabPrm& p);

protected:
    ChardwareCamera(ChardwareCameraDevice& deviceNode, std::int16_t port);

private:
    ChardwareCameraDevice* m_deviceNode;
    CdeviceCamera* m_camera;
    std::uint16_t m_port;
    std::string m_serialNumber;
};

} // namespace scan
