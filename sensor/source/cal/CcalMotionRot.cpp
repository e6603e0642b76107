/*
 * Rotary axis, type 12: the position in degrees is added to theta in radians, so 90 adds π/2,
 * while d stays fixed.
 */
#include "cal/CcalMotionRot.h"

CcalMotionRot::~CcalMotionRot() = default;

const char* CcalMotionRot::clName() const
{
    return "CcalMotionRot";
}

int32_t CcalMotionRot::clType() const
{
    return 12;
}

void CcalMotionRot::jointValues(double position, double& theta, double& d) const
{
    // Positions of rotary axes are degrees.
    theta = position * 0.017453292519943295 + this->theta();
    d = this->d();
}
