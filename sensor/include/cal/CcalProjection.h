#pragma once

#include "cal/Ccal_base.h"

/// The placeholder model of a light source (laser or projector) that has no calibration yet:
/// it holds nothing and is never calibrated. Type code 6.
class DETREL_EXPORT CcalProjection : public Ccal_base
{
public:
    CcalProjection() = default;
    ~CcalProjection() override;

    const char* clName() const override;
    int32_t clType() const override;
    Ccal_base* clone() const override;
    /// Always false.
    bool isCalibrated() const override;
};
