#pragma once

#include "cal/CcalCameraPixQuad.h"
#include "cal/CdistortionCap.h"

/// A calibrated camera with the polynomial lens distortion in metric image coordinates
/// (`CdistortionCap`). Type code 4.
class DETREL_EXPORT CcalCameraCap : public CcalCameraPixQuad, public CdistortionCap
{
public:
    CcalCameraCap() = default;
    ~CcalCameraCap() override;

    const char* clName() const override;
    int32_t clType() const override;
    Ccal_base* clone() const override;

    /// `CdistortionCap::undistortPoint`: at most 10 passes of the fixed-point iteration.
    void undistort(double& x, double& y) const override;
    /// `CdistortionCap::distortPoint`.
    void distort(double& x, double& y) const override;
};
