#pragma once

#include "cal/CcalCamera.h"
#include "cal/CcameraParameter.h"
#include "cal/CpixelImageQuad.h"

/// A calibrated camera without lens distortion: a pixel grid and an orientation; ideal image
/// coordinates equal image coordinates. Type code 3. It is the common base of the distortion
/// models; the factories never create it.
///
/// A detected pixel position becomes an ideal image point by `pixelToImage`, then `undistort`.
class DETREL_EXPORT CcalCameraPixQuad : public CcalCamera,
                                        public CpixelImageQuad,
                                        public CcameraParameter
{
public:
    CcalCameraPixQuad() = default;
    ~CcalCameraPixQuad() override;

    const char* clName() const override;
    int32_t clType() const override;
    Ccal_base* clone() const override;
    /// Always true.
    bool isCalibrated() const override;

    /// Image coordinates to ideal image coordinates, in place (unchanged here).
    virtual void undistort(double& x, double& y) const;
    /// Ideal image coordinates to image coordinates, in place (unchanged here).
    virtual void distort(double& x, double& y) const;
};
