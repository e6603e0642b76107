#pragma once

#include "Cpoint3.h"
#include "cal/CcalProjection.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

/// A projector described by a table of light planes, one per stripe code, and its position.
/// Type code 7. Entry i of the code list belongs to entry i of the plane list; both lists always
/// have the same length. A new model has the settings of `reset`, empty lists, an invalid
/// position (x NaN) and is not calibrated.
class DETREL_EXPORT CcalPrjPlanes : public CcalProjection
{
public:
    /// A light plane A·x + B·y + C·z + D = 0, stored as read: (A, B, C) need not have unit
    /// length.
    struct Tplane
    {
        double A;
        double B;
        double C;
        double D;
    };

    /// A block of settings that the model keeps, resets and copies; no calculation reads it.
    struct Tsettings
    {
        int32_t value;
        bool flag;
        int32_t first[3];
        int32_t second[3];
    };

    CcalPrjPlanes();
    ~CcalPrjPlanes() override;

    const char* clName() const override;
    int32_t clType() const override;
    Ccal_base* clone() const override;
    /// The calibrated flag.
    bool isCalibrated() const override;

    /// Sets the settings to 0; true; 0, 0, 0; 255, 255, 255 and empties both lists; the
    /// position and the calibrated flag stay. The argument is ignored (callers pass true).
    virtual void reset(bool all);
    /// Clears the calibrated flag.
    virtual void invalidate();
    /// Sets the calibrated flag: the calibration reader calls it after a complete read.
    void setCalibrated() { m_calibrated = true; }

    const Tsettings& settings() const { return m_settings; }
    void setSettings(const Tsettings& settings) { m_settings = settings; }

    /// The projector position in the sensor frame.
    const math::Cpoint3<double>& position() const { return m_position; }
    void setPosition(const math::Cpoint3<double>& position) { m_position = position; }

    /// Appends a code with its plane.
    void append(int32_t code, const Tplane& plane);
    /// Empties both lists.
    void clearPlanes();
    /// The number of entries of either list.
    std::size_t count() const { return m_codes.size(); }
    const std::vector<int32_t>& codes() const { return m_codes; }
    const std::vector<Tplane>& planes() const { return m_planes; }

private:
    Tsettings m_settings;
    std::vector<int32_t> m_codes;
    // All three NaN, so that a new model writes no indeterminate values.
    math::Cpoint3<double> m_position { std::numeric_limits<double>::quiet_NaN(),
        std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::quiet_NaN() };
    std::vector<Tplane> m_planes;
    bool m_calibrated = false;
};
