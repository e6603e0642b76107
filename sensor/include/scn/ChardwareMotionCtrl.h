#pragma once

#include "scn/Chardware.h"

#include <cstdint>
#include <string>

class CbaseMovement;
template <class T> class CbaseVecN;

namespace scan {

/// The node of a motion controller ("AxisController"). Its ports are the driver's axis numbers;
/// each connected axis is a `ChardwareMotionLin` or `ChardwareMotionRot` child. It owns its
/// children and its device: the destructor deletes the axes, then the driver. Driver
/// exceptions pass through unless an operation says otherwise.
class DETREL_EXPORT ChardwareMotionCtrl : public Chardware
{
    friend class ChardwareManager;

public:
    ~ChardwareMotionCtrl() override;

    const char* tkName() const override { return objectName(); }
    enNodeType clType() const override { return classType(); }
    static const char* objectName() { return "AxisController"; }
    static enNodeType classType() { return NT_AXIS_CONTROLLER; }

    /// The driver's number of axes.
    std::uint16_t numberPort() const override;
    /// Connects axis `port` at the driver under the AxisName `name` and appends its node (event
    /// 3, then 1). Null, without passing anything on, for a port outside the axes, an axis
    /// already connected, a driver that cannot connect it (a `CthrowBase`), or a MotionType
    /// other than 0 and 1 (the axis then stays connected at the driver, without a node).
    Chardware* connectPort(std::uint16_t port, const std::string& name) override;
    /// Does nothing: an axis leaves only with its controller.
    void disconnectPort(std::uint16_t port) override;
    /// The axis node of axis number `port`; null outside the axes, for an axis not connected
    /// at the driver, or when the connected axis has no node.
    Chardware* getPortObject(std::uint16_t port) override;
    const Chardware* getPortObject(std::uint16_t port) const override;
    /// Initialises the driver, then compares the configured serial number of every connected
    /// axis that has one with the number the hardware reports. On a mismatch the driver is
    /// deinitialised (its failure ignored) and `CscanThrow` ERR_HW_SERIALNUMBER is thrown with
    /// (configured number, port, reported number).
    void dvInitialize() override;

    /// `motorOnAll` and `motorOffAll` of the motion control.
    void dvMotorON() const;
    void dvMotorOFF() const;
    void clearError();
    void startMotion();
    /// `stopMotionAll`.
    void stopMotion();
    /// The positions of all axes.
    void dvGetPos(CbaseVecN<double>& positions);
    /// A free command text sent to the controller; its answer.
    std::string sendCommand(const std::string& command);

    CbaseMovement& motionDevice() const { return *m_motion; }

protected:
    /// Takes over `device`, which must have been created with `new`.
    explicit ChardwareMotionCtrl(CbaseMovement& device);

private:
    CbaseMovement* m_motion;
};

} // namespace scan
