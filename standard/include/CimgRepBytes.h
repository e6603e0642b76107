#pragma once

#include "CimgBaseRep.h"

/// The common part of the byte-pixel representations `CimgRepGray` and `CimgRepRGB`: the
/// buffer set-up for a pixel size and the operations that treat a pixel as `bytepp`
/// interleaved bytes whatever they mean (copy, scaling, mirroring, resizing).
class TARKEL_EXPORT CimgRepBytes : public CimgBaseRep
{
public:
    CimgBaseRep* copy(bool useStd) const override;
    CimgBaseRep* scaleFlt(int width, int height) const override;
    CimgBaseRep* scaleInt(int width, int height) const override;
    CimgBaseRep* scaleCnt(int factor) const override;
    CimgBaseRep* swap(enSwap mode) const override;
    void resize(int width, int height, int offX, int offY) override;

protected:
    /// A new zero-filled buffer of `bitsPerPixel` (8 or 24) pixels in the vector that `useStd`
    /// chooses.
    CimgRepBytes(int width, int height, int bitsPerPixel, bool useStd);
    /// Takes the bytes of `vec` (exchanged: `vec` is left empty).
    CimgRepBytes(int width, int height, int bitsPerPixel, CbaseVecN<unsigned char>& vec);
    /// Over the outside buffer `data` of bytepsl x height bytes (`stride` above 0 replaces
    /// bytepsl); freed through the memory tracker when `own`.
    CimgRepBytes(int width, int height, int bitsPerPixel, unsigned char* data, bool own,
        std::int32_t stride);
};
