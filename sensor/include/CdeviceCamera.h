#pragma once

#include "Capi_Device.h"
#include "CimgDefs.h"
#include "CthrowDeviceCamera.h"

#include <cstdint>
#include <string>
#include <vector>

class Cimage;
class Cproperty;
template <class T> class CbaseVecN;
template <class T> struct Cvector2;

/// The record of one camera port; the fields carry the names of the camera configuration
/// entries (`scan::ChardwareDefs::TcamDevicePrm`).
struct TcamPortInfo
{
    std::string CameraName;
    std::int32_t CameraWidth = 0; ///< the camera's own size, pixels
    std::int32_t CameraHeight = 0;
    std::int32_t Width = 0; ///< the size of the images taken, pixels
    std::int32_t Height = 0;
    double dx = 0.0; ///< cell size in x
    double dy = 0.0; ///< cell size in y
    std::int32_t depth = 0; ///< filled by the driver; the third figure of a camera node's name
    CimgDefs::enType imgType = CimgDefs::IMG_GRAY;
    std::string Parameter; ///< the camera's parameter text from the configuration
};

/// The grab settings of one port; their meaning is the driver's.
struct TcamGrabInfo
{
    std::int32_t setting1 = 0;
    std::int32_t reserved = 0;
    std::int32_t setting2 = 0;
    std::int32_t mode = 0;
    std::vector<std::int64_t> list;
};

/// The interface of a frame-grabber driver (device class 0), usually from a device plug-in: a
/// number of camera ports with one record each, cameras assigned to ports by their configured
/// name, single snaps, 2D point lines and continuous grabbing. A driver sizes the port records
/// to the number of ports and keeps them that long. Used by one thread at a time.
class DETREL_EXPORT CdeviceCamera : public Capi_Device
{
public:
    /// A driver whose property set is named `name`, with no ports.
    explicit CdeviceCamera(const std::string& name);
    ~CdeviceCamera() override;

    enDevClass dvClassType() const override { return DEV_CAMERA; }

    /// Assigns the configured camera `name` to `port`; throws when it cannot.
    virtual void connectPort(std::uint16_t port, const std::string& name) = 0;
    virtual void disconnectPort(std::uint16_t port) = 0;
    virtual bool isValidGrabImage() const = 0;
    virtual bool isValidSnapImage() const = 0;
    virtual bool isValidSnap2dData() const = 0;
    /// Whether a camera is connected at `port`.
    virtual bool isPortConnected(std::uint16_t port) const = 0;
    virtual void startSoftTrigger() = 0;
    /// Fills `image` with one picture of `port`. The caller created the image with the port's
    /// type and size; a driver may reallocate it. Returns the image filled.
    virtual Cimage& snapImg(std::uint16_t port, Cimage& image) = 0;
    /// Fills `lines` with lines of 2D points (pixel column, row) seen at `port`.
    virtual CbaseVecN<CbaseVecN<Cvector2<double>>>& snap2dData(
        std::uint16_t port, CbaseVecN<CbaseVecN<Cvector2<double>>>& lines)
        = 0;
    virtual void grabStart() = 0;
    virtual void grabStop() = 0;
    /// The configured cameras of this device, handed over when the device is created.
    virtual void setCameraList(const std::vector<TcamPortInfo>& cameras) = 0;
    virtual void setCameraParameter(std::uint16_t port, const std::string& text) = 0;
    /// The property set of `port`; owned by the driver.
    virtual Cproperty* getPortProperty(std::uint16_t port) = 0;
    /// The serial number the hardware reports for `port`.
    virtual std::string getSerialNumber(std::uint16_t port) = 0;

    std::uint16_t numberPorts() const { return m_numberPorts; }
    /// The record of `port`; ERR_dvcmASSIGNED (port) when no camera is connected there. There is
    /// no range test of its own: callers pass a port that `connectPort` bounded.
    const TcamPortInfo& getPortInfo(int port) const;
    /// The image type of `port`, connected or not; ERR_dvcmINVPORT outside the ports.
    CimgDefs::enType getImageType(int port) const;
    /// The camera name of `port`, connected or not; ERR_dvcmINVPORT outside the ports.
    std::string getCameraName(int port) const;
    /// Replaces the grab record of `port` (its list too); ERR_dvcmGRABPORT for a negative port
    /// or one not below the number of grab records.
    void setGrabParameter(int port, const TcamGrabInfo& info);
    const std::vector<TcamGrabInfo>& grabInfo() const { return m_grabInfo; }

protected:
    std::uint16_t m_numberPorts = 0;
    std::vector<TcamPortInfo> m_portInfo; ///< indexed by port
    std::vector<TcamGrabInfo> m_grabInfo; ///< indexed by port; its length is the driver's

private:
    void checkPort(int port) const;
};
