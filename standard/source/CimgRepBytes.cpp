/*
 * Byte-based images of a given bit depth, created from a fresh buffer, an adopted vector or an
 * attached pixel pointer. Each constructor runs setFormat first so the buffer is sized from the
 * padded line length. Copy, scale, mirror and reframe calls go to the shared CimgBaseRep pixel
 * code.
 */
#include "CimgRepBytes.h"

CimgRepBytes::CimgRepBytes(int w, int h, int bitsPerPixel, bool useStd)
    : CimgBaseRep(w, h)
{
    setFormat(bitsPerPixel);
    allocate(useStd);
}

CimgRepBytes::CimgRepBytes(int w, int h, int bitsPerPixel, CbaseVecN<unsigned char>& vec)
    : CimgBaseRep(w, h)
{
    setFormat(bitsPerPixel);
    adopt(vec);
}

CimgRepBytes::CimgRepBytes(
    int w, int h, int bitsPerPixel, unsigned char* pixels, bool own, std::int32_t stride)
    : CimgBaseRep(w, h)
{
    setFormat(bitsPerPixel);
    attach(pixels, own, stride);
}

// The flag is ignored, and every copy duplicates the pixels.
CimgBaseRep* CimgRepBytes::copy(bool) const
{
    return copyPixels();
}

CimgBaseRep* CimgRepBytes::scaleFlt(int w, int h) const
{
    return scaleFltPixels(w, h);
}

CimgBaseRep* CimgRepBytes::scaleInt(int w, int h) const
{
    return scaleIntPixels(w, h);
}

CimgBaseRep* CimgRepBytes::scaleCnt(int factor) const
{
    return scaleCntPixels(factor);
}

CimgBaseRep* CimgRepBytes::swap(enSwap mode) const
{
    return swapPixels(mode);
}

void CimgRepBytes::resize(int w, int h, int offX, int offY)
{
    resizePixels(w, h, offX, offY);
}
