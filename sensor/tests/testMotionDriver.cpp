/*
 * Implements the fake motion driver. Its two inner helpers, Tcontrol and Tposition, keep a
 * reference to the driver: they record through it and share its positions map, so a move made
 * through getMotionControl shows in getPositions. The driver owns both helpers and deletes them in
 * its destructor. connectAxis fills the axis record from m_configuredAxes by AxisName. The fail
 * switches make chosen calls throw after they have been recorded.
 */
#include "testMotionDriver.h"

#include "CbaseVecN.h"
#include "stdEmpty.h"
#include "testCallText.h"

class TfakeMotionDriver::Tcontrol : public CmotionControl
{
public:
    explicit Tcontrol(TfakeMotionDriver& driver)
        : d(driver)
    {
    }

    void setVel(std::int32_t axis, double velocity) override
    {
        d.record(callText("setVel", axis, velocity));
        // The values are kept per axis in a map. An axis never set reads back as 0.0 from getVel,
        // because operator[] inserts a default.
        m_vel[axis] = velocity;
    }
    double getVel(std::int32_t axis) override
    {
        d.record(callText("getVel", axis));
        return m_vel[axis];
    }
    void setAcc(std::int32_t axis, std::int32_t kind, double value) override
    {
        d.record(callText("setAcc", axis, kind, value));
        // The throw comes before the store, so a failed setAcc leaves the earlier acceleration in
        // place.
        if (d.failSetAcc)
            CORE_THROW(CthrowMovement(d.prGetName(), CthrowMovement::ERR_ctrlVALUE, std::c_empty)
                << value << axis);
        m_acc[axis] = value;
    }
    double getAcc(std::int32_t axis) override
    {
        d.record(callText("getAcc", axis));
        return m_acc[axis];
    }
    // Only recorded: isMotorOn reflects nothing but motorOn and motorOff per axis, so it reads
    // false after motorOnAll alone.
    void motorOnAll() override { d.record("motorOnAll"); }
    void motorOn(std::int32_t axis) override
    {
        d.record(callText("motorOn", axis));
        m_motor[axis] = true;
    }
    void motorOffAll() override { d.record("motorOffAll"); }
    void motorOff(std::int32_t axis) override
    {
        d.record(callText("motorOff", axis));
        m_motor[axis] = false;
    }
    bool isMotorOn(std::int32_t axis) override
    {
        d.record(callText("isMotorOn", axis));
        return m_motor[axis];
    }
    void setHomePosition(std::int32_t axis, double position) override
    {
        d.record(callText("setHomePosition", axis, position));
    }
    void moveHomePosition(std::int32_t axis, bool flag) override
    {
        d.record(callText("moveHomePosition", axis, flag));
    }
    void move(TmoveOrder order, std::int32_t flag) override
    {
        // The literal "flag" separates the order's fields from the flag in the recorded text.
        d.record(
            callText("move", order.axis, order.kind, order.target, order.reserved, "flag", flag));
        double& position = d.positions[order.axis];
        // Kind 0 is absolute and any other kind is relative. From 1.0, kind 1 with target 2.5
        // gives 3.5, and kind 0 with target 2.5 gives 2.5.
        position = order.kind == 0 ? order.target : position + order.target;
    }
    void startMotion() override { d.record("startMotion"); }
    void stopMotionAll() override { d.record("stopMotionAll"); }
    void stopMotion(std::int32_t axis) override { d.record(callText("stopMotion", axis)); }
    bool isMotion(std::int32_t axis) override
    {
        // Motion is always reported as finished and every axis as in position.
        return d.record(callText("isMotion", axis)), false;
    }
    bool isInPosition(std::int32_t axis) override
    {
        return d.record(callText("isInPosition", axis)), true;
    }
    bool isError(std::int32_t axis) override { return d.record(callText("isError", axis)), false; }
    std::string getErrorStr(std::int32_t axis) override
    {
        d.record(callText("getErrorStr", axis));
        // A fixed text is returned whatever the axis.
        return "kein Fehler";
    }
    void clearError() override { d.record("clearError"); }
    void moveToReference(std::int32_t axis) override
    {
        d.record(callText("moveToReference", axis));
        // Referencing zeroes the axis position, like resetPosition.
        d.positions[axis] = 0.0;
    }
    std::string sendCommand(const std::string& command) override
    {
        d.record(callText("sendCommand", command));
        // The command is echoed back after "OK ".
        return "OK " + command;
    }
    std::string getSerialNumber(std::int32_t axis) override
    {
        d.record(callText("getSerialNumber", axis));
        // An axis without a scripted serial gives an empty string.
        auto found = d.hardwareSerials.find(axis);
        return found == d.hardwareSerials.end() ? std::string() : found->second;
    }

private:
    TfakeMotionDriver& d;
    std::map<std::int32_t, double> m_vel, m_acc;
    std::map<std::int32_t, bool> m_motor;
};

class TfakeMotionDriver::Tposition : public CmotionPosition
{
public:
    explicit Tposition(TfakeMotionDriver& driver)
        : d(driver)
    {
    }

    void resetPosition(std::int32_t axis) override
    {
        d.record(callText("resetPosition", axis));
        d.positions[axis] = 0.0;
    }
    void getPositions(CbaseVecN<double>& positions) override
    {
        d.record("getPositions");
        // The result is sized to the axis count. An axis never moved reads 0.0 and is added to the
        // map as a side effect.
        positions.assign(d.numberAxes(), 0.0);
        for (std::uint16_t axis = 0; axis < d.numberAxes(); ++axis)
            positions[axis] = d.positions[axis];
    }
    double getPosition(std::int32_t axis) override
    {
        d.record(callText("getPosition", axis));
        return d.positions[axis];
    }

private:
    TfakeMotionDriver& d;
};

// The helpers only store the reference, so building them before the body runs is allowed.
TfakeMotionDriver::TfakeMotionDriver(std::uint16_t axes, const std::string& deviceName)
    : CbaseMovement("fakeMotion")
    , m_deviceName(deviceName)
    , m_control(new Tcontrol(*this))
    , m_position(new Tposition(*this))
{
    // Index i of m_axisCfg and m_axisState belongs to axis i.
    m_numberAxes = axes;
    m_axisCfg.resize(axes);
    m_axisState.resize(axes);
}

TfakeMotionDriver::~TfakeMotionDriver()
{
    // Both helpers are owned through raw pointers and freed here, before "destroyed" goes to the
    // journal.
    delete m_control;
    delete m_position;
    if (journal)
        journal->push_back("destroyed");
}

void TfakeMotionDriver::dvInitialize()
{
    record("dvInitialize");
    m_initialized = true;
}

void TfakeMotionDriver::dvDeinitialize()
{
    record("dvDeinitialize");
    // The flag is cleared before the optional throw, so dvInitialized reads false even after a
    // failed deinitialization.
    m_initialized = false;
    if (failDeinitialize)
        CORE_THROW(CthrowMovement(prGetName(), CthrowMovement::ERR_ctrlCOMM, std::c_empty)
            << 0 << "deinit");
}

CmotionControl& TfakeMotionDriver::getMotionControl()
{
    return *m_control;
}

CmotionPosition& TfakeMotionDriver::getMotionPosition()
{
    return *m_position;
}

void TfakeMotionDriver::connectAxis(std::int32_t axis, const char* name)
{
    // Recorded before any check, so refused connects also appear in calls.
    record(callText("connectAxis", axis, name));
    if (failConnect)
        CORE_THROW(
            CthrowMovement(prGetName(), CthrowMovement::ERR_NOTCONNECT, std::c_empty) << name);
    isAxisConnected(axis); // range check
    for (const TaxisCfg& configured : m_configuredAxes) {
        if (configured.AxisName != name)
            continue;
        // The configured record is copied, and the state's limits start from its LimitMin and
        // LimitMax.
        m_axisCfg[axis] = configured;
        m_axisState[axis].lowerLimit = configured.LimitMin;
        m_axisState[axis].upperLimit = configured.LimitMax;
        m_axisState[axis].connected = true;
        return;
    }
    // Reached only when no configured axis has this name.
    CORE_THROW(CthrowMovement(prGetName(), CthrowMovement::ERR_moveINVALIDPORTNAME, std::c_empty)
        << name << axis);
}

void TfakeMotionDriver::disconnectAxis(std::int32_t axis)
{
    record(callText("disconnectAxis", axis));
    if (failDisconnect)
        CORE_THROW(CthrowMovement(prGetName(), CthrowMovement::ERR_ctrlCOMM, std::c_empty)
            << axis << "disconnect");
    // Only the connected flag is cleared; the copied configuration and limits stay.
    m_axisState[axis].connected = false;
}

// Not recorded, so a test's own setup never shows in calls.
void TfakeMotionDriver::setAxisState(std::int32_t axis, double lower, double upper, bool referenced)
{
    m_axisState[axis].lowerLimit = lower;
    m_axisState[axis].upperLimit = upper;
    m_axisState[axis].referenced = referenced;
}
