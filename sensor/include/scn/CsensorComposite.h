#pragma once

#include "Cobserver.h"
#include "scn/Csensor3d.h"
#include "scn/CsensorsList.h"

namespace scan {

/// Several sensors run as one: every measurement step runs on each member in list order, and
/// the members' scan lines are handed over under consecutive single-sensor numbers. The members
/// are not owned; the composite observes them, so a destroyed member leaves the list by itself.
/// It has no step status of its own: each member enforces its own.
///
/// A composite never contains itself, directly or through member composites: `insertSensor`
/// refuses such a member with a Warning, so the sums and the steps always end.
class DETREL_EXPORT CsensorComposite : public Csensor3d, public Cobserver
{
public:
    /// Releases the list without deleting the members.
    ~CsensorComposite() override;

    /// A new empty composite with the id; the caller owns it.
    static Csensor3d* objectCreate(const std::string& id);
    static const char* objectName() { return "SensorComposite"; }
    static enSensType classType() { return ST_COMPOSITE; }

    const char* tkName() const override { return objectName(); }
    enSensType clType() const override { return classType(); }
    /// False without members; otherwise true when every member is valid.
    bool isValid() const override;
    /// False without members; otherwise true when every member is initialised.
    bool isInitialized() const override;
    /// False without members; otherwise true when every member is calibrated.
    bool isCalibrated() const override;
    /// The sum of the members' single sensors.
    unsigned ssNumber() const override;
    /// Member `member`'s cameras; 0 for an index at or beyond the number of members.
    unsigned cmNumber(unsigned member) const override;
    /// 0.
    unsigned cmNumber() const override { return 0; }
    /// Member `member`'s light sources; 0 for an index at or beyond the number of members.
    unsigned lsNumber(unsigned member) const override;
    /// 0.
    unsigned lsNumber() const override { return 0; }

    using Csensor3d::getCameraPos;
    using Csensor3d::getLightSourcePos;
    /// Member `member`'s `getCameraPos(0, camera)`; (0, 0, 0) when there is no such member.
    virtual math::Cpoint3<double> getCameraPos(short member, short camera) const;
    /// Member `member`'s `getLightSourcePos(0, camera)`; (0, 0, 0) when there is no such
    /// member.
    virtual math::Cpoint3<double> getLightSourcePos(short member, short camera) const;

    /// Each step runs on every member in list order; a member's exception passes at once and
    /// the members after it do not run the step.
    void mePreparation() override;
    void meAcquisition() override;
    void meCalculate2D() override;
    void meCalculate3D() override;
    void meTransform() override;
    /// Member k pushes with `sensorIndex` plus the single sensors of the members before it.
    void mePush3dData(CscanData& data, unsigned sensorIndex) override;

    /// The number of members.
    unsigned getSensorNumber() const { return static_cast<unsigned>(m_sensors.size()); }
    CsensorsList& getSensorList() { return m_sensors; }
    const CsensorsList& getSensorList() const { return m_sensors; }

    /// Appends `sensor` (a sensor may be a member more than once) and observes it. A sensor
    /// that is this composite or contains it is refused: nothing changes and a Warning (300)
    /// is logged.
    void insertSensor(Csensor3d& sensor);
    /// Removes the first entry that is `sensor`, keeping the order of the others, and stops
    /// observing it once no entry of it is left; a sensor that is not a member changes nothing.
    void removeSensor(Csensor3d& sensor);
    /// This composite is `sensor` or holds it, directly or through member composites.
    bool contains(const Csensor3d& sensor) const;

protected:
    explicit CsensorComposite(const std::string& id);

    /// Code 0 (a member is destroyed) removes every entry of that member, keeping the order of
    /// the others; other codes change nothing.
    void obsUpdate(const CobsObject& subject, int code, const void* data) override;

private:
    CsensorsList m_sensors;
};

} // namespace scan
