/*
 * Type 3 camera model, cloned by copy, that always reports itself calibrated and whose undistort
 * and distort leave the point unchanged.
 */
#include "cal/CcalCameraPixQuad.h"

CcalCameraPixQuad::~CcalCameraPixQuad() = default;

const char* CcalCameraPixQuad::clName() const
{
    return "CcalCameraPixQuad";
}

int32_t CcalCameraPixQuad::clType() const
{
    return 3;
}

Ccal_base* CcalCameraPixQuad::clone() const
{
    return new CcalCameraPixQuad(*this);
}

bool CcalCameraPixQuad::isCalibrated() const
{
    return true;
}

void CcalCameraPixQuad::undistort(double&, double&) const
{
}

void CcalCameraPixQuad::distort(double&, double&) const
{
}
