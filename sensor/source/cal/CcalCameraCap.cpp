/*
 * Type 4 camera model, cloned by copy, whose undistort and distort apply the inherited
 * undistortPoint and distortPoint to the point in place.
 */
#include "cal/CcalCameraCap.h"

CcalCameraCap::~CcalCameraCap() = default;

const char* CcalCameraCap::clName() const
{
    return "CcalCameraCap";
}

int32_t CcalCameraCap::clType() const
{
    return 4;
}

Ccal_base* CcalCameraCap::clone() const
{
    return new CcalCameraCap(*this);
}

void CcalCameraCap::undistort(double& x, double& y) const
{
    undistortPoint(x, y);
}

void CcalCameraCap::distort(double& x, double& y) const
{
    distortPoint(x, y);
}
