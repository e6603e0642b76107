/*
 * One-byte gray images. Construction fixes 8 bits, conversion to RGB goes through convertTo, and
 * every histogram counts the single byte. contrast passes the picture's darkest and brightest
 * values, together with the requested bounds, to core::stretchFactor and core::stretchValue.
 */
#include "CimgRepGray.h"

#include "imgPixels.h"

#include <algorithm>

CimgRepGray::CimgRepGray(int w, int h, bool useStd)
    : CimgRepBytes(w, h, 8, useStd)
{
}

CimgRepGray::CimgRepGray(int w, int h, CbaseVecN<unsigned char>& vec)
    : CimgRepBytes(w, h, 8, vec)
{
}

CimgRepGray::CimgRepGray(int w, int h, unsigned char* pixels, bool own, std::int32_t stride)
    : CimgRepBytes(w, h, 8, pixels, own, stride)
{
}

const char* CimgRepGray::name() const
{
    return "CimgGray";
}

CimgDefs::enType CimgRepGray::type() const
{
    return IMG_GRAY;
}

// Only the width pixel bytes of each row are searched, never the line padding.
CimgBaseRep* CimgRepGray::contrast(unsigned char high, unsigned char low) const
{
    unsigned char lo = 255, hi = 0;
    for (int y = 0; y < height; ++y) {
        const auto range = std::minmax_element(line(y), line(y) + width);
        lo = std::min(lo, *range.first);
        hi = std::max(hi, *range.second);
    }
    CimgBaseRep* result = create(IMG_GRAY, width, height, true);
    if (result == nullptr || lo == hi)
        return result; // a uniform picture gives black
    const float f = core::stretchFactor(high, low, lo, hi);
    for (int y = 0; y < height; ++y) {
        const unsigned char* in = line(y);
        unsigned char* out = result->line(y);
        for (int x = 0; x < width; ++x)
            out[x] = core::stretchValue(in[x], lo, f, low);
    }
    return result;
}

CimgBaseRep* CimgRepGray::toGray() const
{
    return nullptr; // never asked: a gray image is its own gray picture
}

CimgBaseRep* CimgRepGray::toRGB() const
{
    return convertTo(IMG_RGB);
}

CbaseVecN<long> CimgRepGray::histogram()
{
    // Byte 0 is the only channel, so all four histograms are the same.
    return countBytes(0);
}

CbaseVecN<long> CimgRepGray::histogramR()
{
    return countBytes(0);
}

CbaseVecN<long> CimgRepGray::histogramG()
{
    return countBytes(0);
}

CbaseVecN<long> CimgRepGray::histogramB()
{
    return countBytes(0);
}
