#pragma once

#include "CimgRepBytes.h"

/// The image representation of 24-bit RGB pixels, three bytes each in the order blue, green, red ("CrgbImg").
class TARKEL_EXPORT CimgRepRGB : public CimgRepBytes
{
public:
    const char* name() const override;
    enType type() const override;
    CimgBaseRep* contrast(unsigned char high, unsigned char low) const override;
    CimgBaseRep* toGray() const override;
    CimgBaseRep* toRGB() const override;
    CbaseVecN<long> histogram() override;
    CbaseVecN<long> histogramR() override;
    CbaseVecN<long> histogramG() override;
    CbaseVecN<long> histogramB() override;

protected:
    friend class CimgBaseRep;

    /// A new zero-filled buffer in the vector that `useStd` chooses.
    CimgRepRGB(int width, int height, bool useStd);
    /// Takes the bytes of `vec` (exchanged: `vec` is left empty).
    CimgRepRGB(int width, int height, CbaseVecN<unsigned char>& vec);
    /// Over the outside buffer `data` of bytepsl x height bytes (`stride` above 0 replaces
    /// bytepsl); freed through the memory tracker when `own`.
    CimgRepRGB(int width, int height, unsigned char* data, bool own, std::int32_t stride = 0);
};
