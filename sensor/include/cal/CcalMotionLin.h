#pragma once

#include "cal/CcalMotion.h"

/// A linear axis: the position q (in the length unit of a and d) is added to the offset d; the
/// joint angle is theta. Type code 11.
class DETREL_EXPORT CcalMotionLin : public CcalMotion
{
public:
    CcalMotionLin() = default;
    ~CcalMotionLin() override;

    const char* clName() const override;
    int32_t clType() const override;

protected:
    void jointValues(double position, double& theta, double& d) const override;
};
