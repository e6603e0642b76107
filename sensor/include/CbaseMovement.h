#pragma once

#include "Capi_Device.h"
#include "CthrowMovement.h"

#include <cstdint>
#include <string>
#include <vector>

template <class T> class CbaseVecN;

/// The configuration record of one axis; the fields carry the names of the axis configuration
/// entries (`scan::ChardwareDefs::TaxisCtrlPrm`).
struct TaxisCfg
{
    std::string AxisName;
    std::int32_t MotionType = 0; ///< 0 linear, 1 rotary
    double VelMax = 0.0;
    double AccMax = 0.0;
    double DecMax = 0.0;
    double LimitMin = 0.0;
    double LimitMax = 0.0;
    double VelInit = 0.0;
    double AccInit = 0.0;
    double Precision = 0.0;
    double Resolution = 0.0;
    std::int32_t HomePosition = 0;
    std::string Parameter; ///< free driver parameter text
};

/// The state of one axis as the system reads it; a driver keeps further state of its own.
struct TaxisState
{
    double lowerLimit = 0.0;
    double upperLimit = 0.0;
    bool referenced = false; ///< the reference position is known
    bool connected = false; ///< set by the driver while the axis is connected
};

/// One move: the flag of `CmotionControl::move` travels beside it.
struct TmoveOrder
{
    std::int32_t axis = 0;
    std::int32_t kind = 0; ///< 0 absolute, 1 relative
    double target = 0.0; ///< the target (absolute) or the distance (relative)
    std::int32_t reserved = 0; ///< always 0
};

/// The motion control of a controller: per-axis velocities, accelerations, motors, moves,
/// references and errors. Axis arguments are axis numbers of the driver; the checks and errors
/// (`CthrowMovement`) and the units are the driver's. The object belongs to its driver.
class CmotionControl
{
public:
    virtual ~CmotionControl() = default;

    virtual void setVel(std::int32_t axis, double velocity) = 0;
    virtual double getVel(std::int32_t axis) = 0;
    /// `kind` 0 or 1: the meaning of the two kinds is the driver's.
    virtual void setAcc(std::int32_t axis, std::int32_t kind, double value) = 0;
    virtual double getAcc(std::int32_t axis) = 0;
    virtual void motorOnAll() = 0;
    virtual void motorOn(std::int32_t axis) = 0;
    virtual void motorOffAll() = 0;
    virtual void motorOff(std::int32_t axis) = 0;
    virtual bool isMotorOn(std::int32_t axis) = 0;
    virtual void setHomePosition(std::int32_t axis, double position) = 0;
    virtual void moveHomePosition(std::int32_t axis, bool flag) = 0;
    /// The flag's meaning is the driver's.
    virtual void move(TmoveOrder order, std::int32_t flag) = 0;
    virtual void startMotion() = 0;
    virtual void stopMotionAll() = 0;
    virtual void stopMotion(std::int32_t axis) = 0;
    virtual bool isMotion(std::int32_t axis) = 0;
    virtual bool isInPosition(std::int32_t axis) = 0;
    virtual bool isError(std::int32_t axis) = 0;
    virtual std::string getErrorStr(std::int32_t axis) = 0;
    virtual void clearError() = 0;
    virtual void moveToReference(std::int32_t axis) = 0;
    /// A free command text; the controller's answer.
    virtual std::string sendCommand(const std::string& command) = 0;
    /// The serial number the hardware reports for the axis.
    virtual std::string getSerialNumber(std::int32_t axis) = 0;
};

/// The position reading of a controller. The object belongs to its driver.
class CmotionPosition
{
public:
    virtual ~CmotionPosition() = default;

    /// Resets the axis's position channel.
    virtual void resetPosition(std::int32_t axis) = 0;
    /// The positions of all axes.
    virtual void getPositions(CbaseVecN<double>& positions) = 0;
    virtual double getPosition(std::int32_t axis) = 0;
};

/// The interface of a motion-controller driver (device class 3), usually from a device plug-in:
/// axes 0 .. `numberAxes()` - 1 with their records and states, the two interface objects, and
/// the connection of axes under their configured names. A driver sizes the record and state
/// vectors to the number of axes and keeps them that long; it fills the records from the
/// configured axes (for instance when an axis is connected) and keeps each state's connected
/// flag. The hardware manager replaces the configured axes before anything else happens to the
/// device. Used by one thread at a time.
class DETREL_EXPORT CbaseMovement : public Capi_Device
{
public:
    /// A driver whose property set is named `name`, with no axes.
    explicit CbaseMovement(const std::string& name);
    ~CbaseMovement() override;

    enDevClass dvClassType() const override { return DEV_AXIS; }

    /// The motion control; lives as long as the driver.
    virtual CmotionControl& getMotionControl() = 0;
    /// The position reading; lives as long as the driver.
    virtual CmotionPosition& getMotionPosition() = 0;
    /// Connects `axis` under the configured AxisName `name`; throws when it cannot.
    virtual void connectAxis(std::int32_t axis, const char* name) = 0;
    virtual void disconnectAxis(std::int32_t axis) = 0;

    std::uint16_t numberAxes() const { return m_numberAxes; }
    /// The record of `axis`; unchecked: call `checkAxis` first.
    const TaxisCfg& axisCfg(std::int32_t axis) const { return m_axisCfg[axis]; }
    /// The state of `axis`; unchecked: call `checkAxis` first.
    const TaxisState& axisState(std::int32_t axis) const { return m_axisState[axis]; }
    const std::vector<TaxisCfg>& configuredAxes() const { return m_configuredAxes; }
    /// Replaces the configured axes (the entries that name this controller).
    void setConfiguredAxes(std::vector<TaxisCfg> axes) { m_configuredAxes = std::move(axes); }

    /// The connected flag of `axis`; ERR_ctrlINV_PORT (axis, number of axes) outside 0 ..
    /// number of axes - 1.
    bool isAxisConnected(std::int32_t axis) const;
    /// ERR_ctrlINV_PORT (axis, number of axes) outside the axes, ERR_ctrlPORT (axis) for an
    /// axis that is not connected. Errors carry the driver's property-set name.
    void checkAxis(std::int32_t axis) const;
    /// `checkAxis`, then the AxisName.
    std::string getAxisName(std::int32_t axis) const;
    /// `checkAxis`, then "linear" (MotionType 0), "rotary" (1) or "invalid".
    std::string getTypeName(std::int32_t axis) const;
    /// `checkAxis`, then "mm" (MotionType 0), the degree sign "°" in UTF-8 (1) or "invalid".
    std::string getUnitName(std::int32_t axis) const;

protected:
    std::uint16_t m_numberAxes = 0;
    std::vector<TaxisCfg> m_axisCfg; ///< indexed by axis number
    std::vector<TaxisState> m_axisState; ///< indexed by axis number
    std::vector<TaxisCfg> m_configuredAxes;

private:
    void checkRange(std::int32_t axis) const;
};
