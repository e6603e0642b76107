#pragma once

#include "cal/CcalProjection.h"
#include "cal/CcameraParameter.h"
#include "cal/CdistortionCap.h"
#include "cal/CpixelImageQuad.h"

/// A projector described as an inverse camera: a pixel grid of projector pixels, the
/// polynomial distortion and an orientation, exactly as in a camera. Type code 8. A new model
/// is not calibrated.
class DETREL_EXPORT CcalPrjCap : public CcalProjection,
                                 public CpixelImageQuad,
                                 public CdistortionCap,
                                 public CcameraParameter
{
public:
    CcalPrjCap() = default;
    ~CcalPrjCap() override;

    const char* clName() const override;
    int32_t clType() const override;
    Ccal_base* clone() const override;
    /// The calibrated flag.
    bool isCalibrated() const override;

    /// Changes nothing; the argument is ignored.
    virtual void reset(bool all);
    /// Clears the calibrated flag.
    virtual void invalidate();
    /// Sets the calibrated flag: the calibration reader calls it after a complete read.
    void setCalibrated() { m_calibrated = true; }

private:
    bool m_calibrated = false;
};
