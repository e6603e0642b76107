#pragma once

#include "CobsObject.h"
#include "Cpoint3.h"
#include "Cproperty.h"
#include "detrel_0015_export.h"
#include "scn/CsensorDefs.h"

#include <string>

class Cimage;

namespace scan {

class CscanData;

/// The abstract 3D sensor: the one interface through which scenes, hosts and plug-ins drive a
/// sensor. A measurement runs the steps `mePreparation` (once), `meAcquisition`,
/// `meCalculate2D`, `meCalculate3D`, `meTransform` and `mePush3dData` in this order; each step
/// refuses to run unless the step before it has run (`CsensorThrow`).
class DETREL_EXPORT Csensor3d : public CsensorDefs, public Cproperty, public CobsObject
{
public:
    /// The step status.
    enum enStatus {
        SS_NOT_PREPARED = 0,
        SS_ACQUIRED = 1,
        SS_CALCULATED_2D = 2,
        SS_CALCULATED_3D = 3,
        SS_TRANSFORMED = 4,
        SS_READY = 5
    };

    /// Notifies every observer with code 0 (destroyed) before the members are released.
    ~Csensor3d() override;

    /// The type key under which the sensor is created and written.
    virtual const char* tkName() const = 0;
    virtual enSensType clType() const = 0;
    /// The property set's name ("Sensor" until renamed).
    virtual std::string name() const;
    /// The configuration is complete.
    virtual bool isValid() const = 0;
    /// The hardware is ready.
    virtual bool isInitialized() const = 0;
    /// The calibrations fit the sensor.
    virtual bool isCalibrated() const = 0;
    /// Number of single sensors.
    virtual unsigned ssNumber() const = 0;
    /// Cameras of the single sensor `sensor`.
    virtual unsigned cmNumber(unsigned sensor) const = 0;
    virtual unsigned cmNumber() const = 0;
    /// Light sources of the single sensor `sensor`.
    virtual unsigned lsNumber(unsigned sensor) const = 0;
    virtual unsigned lsNumber() const = 0;
    /// The camera's position; the invalid point (x NaN) unless a sensor knows it.
    virtual math::Cpoint3<double> getCameraPos(unsigned sensor, unsigned camera) const;
    /// The light source's position seen from a camera; the invalid point unless a sensor knows it.
    virtual math::Cpoint3<double> getLightSourcePos(unsigned sensor, unsigned camera) const;

    virtual void mePreparation() = 0;
    virtual void meAcquisition() = 0;
    virtual void meCalculate2D() = 0;
    virtual void meCalculate3D() = 0;
    virtual void meTransform() = 0;
    /// Hands the 3D scan lines to `data`; `sensorIndex` is the index of this sensor's first
    /// single sensor in the measurement.
    virtual void mePush3dData(CscanData& data, unsigned sensorIndex) = 0;
    /// 0: no built-in sensor reports its status here.
    virtual enStatus meGetStatus();
    /// Does nothing and returns false.
    virtual bool setImageData(Cimage& image, unsigned sensor, unsigned camera, unsigned index);
    /// An empty image.
    virtual Cimage getImageData(unsigned sensor, unsigned camera, unsigned index) const;

    std::string getID() const { return m_id; }

protected:
    explicit Csensor3d(const std::string& id);

private:
    Csensor3d(const Csensor3d&) = delete;
    Csensor3d& operator=(const Csensor3d&) = delete;

    std::string m_id;
};

} // namespace scan
