#pragma once

#include "cal/CcalCameraPixQuad.h"
#include "cal/CdistortionOpenCV.h"

/// A calibrated camera with the OpenCV pinhole and lens-distortion model in pixel units
/// (`CdistortionOpenCV`). Type code 5. Its ideal image coordinates are x = -c·xn, y = c·yn of
/// the normalised coordinates, so that with a negative c the ideal y axis points against the
/// pixel rows like the image coordinates of the pixel grid.
class DETREL_EXPORT CcalCameraOpenCV : public CcalCameraPixQuad, public CdistortionOpenCV
{
public:
    CcalCameraOpenCV() = default;
    ~CcalCameraOpenCV() override;

    const char* clName() const override;
    int32_t clType() const override;
    Ccal_base* clone() const override;

    /// `imageToPixel`, the OpenCV undistortion (at most 10 passes), then x <- -c·xn, y <- c·yn.
    void undistort(double& x, double& y) const override;
    /// xn <- -x/c, yn <- y/c, the OpenCV distortion and projection to pixels, then
    /// `pixelToImage`.
    void distort(double& x, double& y) const override;
};
