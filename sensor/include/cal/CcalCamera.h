#pragma once

#include "cal/Ccal_base.h"

/// The placeholder camera model of a camera that has no calibration yet: it holds nothing and
/// is never calibrated. Type code 2.
class DETREL_EXPORT CcalCamera : public Ccal_base
{
public:
    CcalCamera() = default;
    ~CcalCamera() override;

    const char* clName() const override;
    int32_t clType() const override;
    Ccal_base* clone() const override;
    /// Always false.
    bool isCalibrated() const override;
};
