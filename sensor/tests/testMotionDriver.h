#pragma once

#include "CbaseMovement.h"
#include "scn/ChardwareMotionCtrl.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// A motion-controller driver for tests: a configurable number of axes, axis records filled from
// the configured axes by AxisName when an axis is connected (an unknown name is refused with
// ERR_moveINVALIDPORTNAME), scripted hardware serial numbers, positions that follow the moves,
// and a record of every call with its arguments. The device plug-in of the simulated motion
// controller is built from the same source.
class TfakeMotionDriver : public CbaseMovement
{
public:
    explicit TfakeMotionDriver(std::uint16_t axes, const std::string& deviceName = "FakeMotion");
    ~TfakeMotionDriver() override;

    const char* dvClassName() const override { return "TfakeMotionDriver"; }
    const char* dvName() const override { return m_deviceName.c_str(); }
    bool dvInitialized() const override { return m_initialized; }
    void dvInitialize() override;
    void dvDeinitialize() override;

    CmotionControl& getMotionControl() override;
    CmotionPosition& getMotionPosition() override;
    void connectAxis(std::int32_t axis, const char* name) override;
    void disconnectAxis(std::int32_t axis) override;

    /// Sets the state's limits and reference flag of an axis (the driver's own business).
    void setAxisState(std::int32_t axis, double lower, double upper, bool referenced);

    // Every call in order, as "operation arg1 arg2 ..." with default stream formatting, e.g.
    // "move 1 0 2.5 0 flag 1", "setAcc 0 1 3", "connectAxis 2 X", "resetPosition 0".
    mutable std::vector<std::string> calls;
    // The serial number the hardware reports per axis (missing: empty).
    std::map<std::int32_t, std::string> hardwareSerials;
    // The position per axis; absolute moves set it, relative moves add to it, resets zero it.
    std::map<std::int32_t, double> positions;
    bool failConnect = false; ///< connectAxis throws ERR_NOTCONNECT
    bool failSetAcc = false; ///< setAcc throws ERR_ctrlVALUE
    bool failDisconnect = false; ///< disconnectAxis throws ERR_ctrlCOMM after recording
    bool failDeinitialize = false; ///< dvDeinitialize throws ERR_ctrlCOMM after recording
    /// When set, every recorded call is appended here too, and "destroyed" by the destructor.
    std::vector<std::string>* journal = nullptr;

    void record(const std::string& call) const
    {
        calls.push_back(call);
        if (journal)
            journal->push_back(call);
    }

private:
    class Tcontrol;
    class Tposition;

    std::string m_deviceName;
    bool m_initialized = false;
    Tcontrol* m_control;
    Tposition* m_position;
};

// A controller node made public for tests: the real class with its constructor opened.
class TmotionCtrlNode : public scan::ChardwareMotionCtrl
{
public:
    explicit TmotionCtrlNode(CbaseMovement& device)
        : scan::ChardwareMotionCtrl(device)
    {
    }
};
