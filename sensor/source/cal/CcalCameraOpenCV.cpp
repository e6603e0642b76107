#include "cal/CcalCameraOpenCV.h"

CcalCameraOpenCV::~CcalCameraOpenCV() = default;

const char* CcalCameraOpenCV::clName() const
{
    return "CcalCameraOpenCV";
}

int32_t CcalCameraOpenCV::clType() const
{
    return 5;
}

Ccal_base* CcalCameraOpenCV::clone() const
{
    return new CcalCameraOpenCV(*this);
}

void CcalCameraOpenCV::undistort(double& x, double& y) const
{
    imageToPixel(x, y);
    pixelToNormalised(x, y);
    // Normalised to ideal image coordinates: the image x axis runs against the normalised one
    // for the usual negative c, the y axis with it, as in the pixel grid's image coordinates.
    x = -c() * x;
    y = c() * y;
}

void CcalCameraOpenCV::distort(double& x, double& y) const
{
    x = -x * invC();
    y = y * invC();
    projectToPixel(x, y);
    pixelToImage(x, y);
}
