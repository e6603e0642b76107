/*
 * Type 2 camera model that clones by copy and never reports itself calibrated.
 */
#include "cal/CcalCamera.h"

CcalCamera::~CcalCamera() = default;

const char* CcalCamera::clName() const
{
    return "CcalCamera";
}

int32_t CcalCamera::clType() const
{
    return 2;
}

Ccal_base* CcalCamera::clone() const
{
    return new CcalCamera(*this);
}

bool CcalCamera::isCalibrated() const
{
    return false;
}
