#pragma once

#include "scn/Chardware.h"

#include <cstdint>
#include <string>

class CbaseMovement;
class CmotionControl;
template <class T> struct Cvector2;

namespace scan {

class ChardwareMotionCtrl;

/// An axis of a motion controller, a port child of its `ChardwareMotionCtrl`. It wraps the
/// controller's device (the forwarded device operations act on the whole controller) and
/// carries one configuration item, "SerialNumber", checked at every initialisation of the
/// controller. Every operation goes to the controller's driver for the axis's number; driver
/// exceptions pass through, except in `setAcc`. Created only by the controller's
/// `connectPort`; the destructor disconnects the axis at the driver while it is connected.
class DETREL_EXPORT ChardwareMotionAxis : public Chardware
{
public:
    ~ChardwareMotionAxis() override;

    /// The axis number at the controller.
    std::uint32_t getPort() const { return static_cast<std::uint32_t>(m_port); }
    ChardwareMotionCtrl& getMotionController() { return *m_controller; }
    const ChardwareMotionCtrl& getMotionController() const { return *m_controller; }
    /// The configured serial number (empty: not checked).
    std::string getSerialNumber() const { return m_serialNumber; }

    /// The driver's AxisName of the axis.
    std::string dvName() const override;
    std::string getAxisName() const;
    /// "linear", "rotary" or "invalid".
    std::string getTypeName() const;
    /// "mm", "°" or "invalid".
    std::string getUnitName() const;
    /// The serial number the controller reports for the axis.
    std::string getSerialNumberHardware() const;
    bool isError() const;
    std::string getErrorStr() const;
    void setVel(double velocity);
    double getVel() const;
    /// Sets both acceleration kinds (0, then 1) to `value`. A driver failure is logged as a
    /// Warning (level 300) and not passed on; after a failed first call the second is not made.
    void setAcc(double value);
    double getAcc() const;
    /// Lower and upper limit of the axis state (`checkAxis` first).
    Cvector2<double> getLimits() const;
    /// Precision and Resolution of the axis record (`checkAxis` first).
    double getPrecision() const;
    double getResolution() const;
    /// An absolute move with the flag 1, or the flag given.
    void moveAbsolute(double target);
    void moveAbsolute(double target, bool flag);
    /// A relative move with the flag 1.
    void moveRelative(double distance);
    void stopMotion();
    bool isMotion() const;
    bool isInPosition() const;
    /// From the measuring device when one is set, else from the own controller.
    double getPosition() const;
    /// The reference run on the own controller; then, with a measuring device, its position
    /// channel is reset.
    void moveToReference();
    /// The reference flag of the axis state (`checkAxis` first).
    bool hasReferencePos() const;
    void setHomePosition(double position);
    void moveHomePosition(bool flag);
    void motorOn();
    void motorOff();
    bool isMotorOn() const;
    /// From now on the position is read from `controller`'s driver at `port`. The controller is
    /// not owned and not observed: it must outlive every use of this axis.
    void setMeasuringDevice(ChardwareMotionCtrl& controller, std::int16_t port);

protected:
    ChardwareMotionAxis(ChardwareMotionCtrl& controller, std::int16_t port);

private:
    CmotionControl& control() const;

    ChardwareMotionCtrl* m_controller;
    CbaseMovement* m_motion;
    std::int32_t m_port;
    CbaseMovement* m_measure = nullptr;
    std::int32_t m_measurePort = 0;
    std::string m_serialNumber;
};

/// A linear axis ("LinearAxis").
class DETREL_EXPORT ChardwareMotionLin : public ChardwareMotionAxis
{
    friend class ChardwareMotionCtrl;

public:
    const char* tkName() const override { return objectName(); }
    enNodeType clType() const override { return classType(); }
    static const char* objectName() { return "LinearAxis"; }
    static enNodeType classType() { return NT_LINEAR_AXIS; }

protected:
    ChardwareMotionLin(ChardwareMotionCtrl& controller, std::int16_t port)
        : ChardwareMotionAxis(controller, port)
    {
    }
};

/// A rotary axis ("RotationAxis"); positions in degrees.
class DETREL_EXPORT ChardwareMotionRot : public ChardwareMotionAxis
{
    friend class ChardwareMotionCtrl;

public:
    const char* tkName() const override { return objectName(); }
    enNodeType clType() const override { return classType(); }
    static const char* objectName() { return "RotationAxis"; }
    static enNodeType classType() { return NT_ROTATION_AXIS; }

protected:
    ChardwareMotionRot(ChardwareMotionCtrl& controller, std::int16_t port)
        : ChardwareMotionAxis(controller, port)
    {
    }
};

} // namespace scan
