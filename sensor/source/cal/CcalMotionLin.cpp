/*
 * Linear axis, type 11: the position adds to the offset d, while theta stays the model's own.
 */
#include "cal/CcalMotionLin.h"

CcalMotionLin::~CcalMotionLin() = default;

const char* CcalMotionLin::clName() const
{
    return "CcalMotionLin";
}

int32_t CcalMotionLin::clType() const
{
    return 11;
}

void CcalMotionLin::jointValues(double position, double& theta, double& d) const
{
    theta = this->theta();
    d = this->d() + position;
}
