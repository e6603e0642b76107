#pragma once

#include "cal/CcalMotion.h"

/// A rotary axis: the position q, in degrees, is converted to radians and added to theta; the
/// offset is d. Type code 12.
class DETREL_EXPORT CcalMotionRot : public CcalMotion
{
public:
    CcalMotionRot() = default;
    ~CcalMotionRot() override;

    const char* clName() const override;
    int32_t clType() const override;

protected:
    void jointValues(double position, double& theta, double& d) const override;
};
