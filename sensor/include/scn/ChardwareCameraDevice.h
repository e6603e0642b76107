#pragma once

#include "scn/Chardware.h"

#include <cstdint>
#include <string>

class CdeviceCamera;

namespace scan {

/// The node of a frame-grabber driver ("CameraDevice"). Its ports are the driver's camera
/// ports; each connected port has one `ChardwareCamera` child. It owns its camera nodes and its
/// driver: the destructor deletes the cameras (which disconnect their ports), then the driver.
/// Driver exceptions pass through unless an operation says otherwise.
class DETREL_EXPORT ChardwareCameraDevice : public Chardware
{
    friend class ChardwareManager;

public:
    ~ChardwareCameraDevice() override;

    const char* tkName() const override { return objectName(); }
    enNodeType clType() const override { return classType(); }
    static const char* objectName() { return "CameraDevice"; }
    static enNodeType classType() { return NT_CAMERA_DEVICE; }

    /// The driver's number of ports.
    std::uint16_t numberPort() const override;
    /// Assigns the camera `name` to `port` at the driver and appends its node (event 3, then
    /// 1). Null, without passing anything on, for a port outside the device, a port already
    /// connected, or a driver that cannot connect it (a `CthrowBase`).
    Chardware* connectPort(std::uint16_t port, const std::string& name) override;
    /// Does nothing: a camera node lives until its device node goes.
    void disconnectPort(std::uint16_t port) override;
    /// The camera node of `port`; null outside the device, for a port not connected at the
    /// driver, or when it has no node.
    Chardware* getPortObject(std::uint16_t port) override;
    const Chardware* getPortObject(std::uint16_t port) const override;
    /// Initialises the driver, then compares the configured serial number of every connected
    /// camera that has one with the number the hardware reports. On a mismatch the driver is
    /// deinitialised and `CscanThrow` ERR_HW_SERIALNUMBER is thrown with (configured number,
    /// port, reported number).
    void dvInitialize() override;

    void startSoftTrigger();
    bool isValidGrabImage() const;
    bool isValidSnapImage() const;
    bool isValidSnap2dData() const;

    CdeviceCamera& cameraDriver() const { return *m_camera; }

protected:
    /// Takes over `device`, which must have been created with `new`.
    explicit ChardwareCameraDevice(CdeviceCamera& device);

private:
    CdeviceCamera* m_camera;
};

} // namespace scan
