#pragma once

#include "Cdirec3.h"
#include "Cplane3.h"
#include "cal/CcalProjection.h"

/// A laser line described by its light plane in the sensor frame. Type code 9. The plane is
/// used as a `math::Cplane3<double>` with a unit normal: n·p + d = 0. A new model has an
/// invalid plane, an invalid direction, number 0 and is not calibrated. The direction and the
/// number are kept and copied with the model but used by no calculation.
class DETREL_EXPORT CcalLaser : public CcalProjection
{
public:
    CcalLaser();
    ~CcalLaser() override;

    const char* clName() const override;
    int32_t clType() const override;
    Ccal_base* clone() const override;
    /// The calibrated flag.
    bool isCalibrated() const override;

    /// The plane becomes invalid; the argument is ignored (callers pass true).
    virtual void reset(bool all);
    /// Clears the calibrated flag.
    virtual void invalidate();
    /// Sets the calibrated flag: the calibration reader calls it after a complete read.
    void setCalibrated() { m_calibrated = true; }

    const math::Cplane3<double>& plane() const { return m_plane; }
    void setPlane(const math::Cplane3<double>& plane) { m_plane = plane; }
    const math::Cdirec3<double>& direction() const { return m_direction; }
    void setDirection(const math::Cdirec3<double>& direction) { m_direction = direction; }
    double number() const { return m_number; }
    void setNumber(double number) { m_number = number; }

private:
    math::Cplane3<double> m_plane;
    math::Cdirec3<double> m_direction;
    double m_number = 0;
    bool m_calibrated = false;
};
