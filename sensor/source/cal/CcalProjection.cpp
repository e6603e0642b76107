/*
 * Type 6 projection model, cloned by copy, that never reports itself calibrated; familyType files
 * it under 1.
 */
#include "cal/CcalProjection.h"

CcalProjection::~CcalProjection() = default;

const char* CcalProjection::clName() const
{
    return "CcalProjection";
}

int32_t CcalProjection::clType() const
{
    return 6;
}

Ccal_base* CcalProjection::clone() const
{
    return new CcalProjection(*this);
}

bool CcalProjection::isCalibrated() const
{
    return false;
}
