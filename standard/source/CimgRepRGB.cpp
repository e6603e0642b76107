#include "CimgRepRGB.h"

#include "Ccolor.h"
#include "imgPixels.h"

#include <algorithm>

CimgRepRGB::CimgRepRGB(int w, int h, bool useStd)
    : CimgRepBytes(w, h, 24, useStd)
{
}

CimgRepRGB::CimgRepRGB(int w, int h, CbaseVecN<unsigned char>& vec)
    : CimgRepBytes(w, h, 24, vec)
{
}

CimgRepRGB::CimgRepRGB(int w, int h, unsigned char* pixels, bool own, std::int32_t stride)
    : CimgRepBytes(w, h, 24, pixels, own, stride)
{
}

const char* CimgRepRGB::name() const
{
    return "CrgbImg";
}

CimgDefs::enType CimgRepRGB::type() const
{
    return IMG_RGB;
}

namespace {

/// The Y, U and V of the pixel at `p` (blue, green, red): the red byte goes in as the first,
/// green as the second and blue as the third value of the conversion.
void yuvOf(const unsigned char* p, unsigned char& y, unsigned char& u, unsigned char& v)
{
    y = CimgDefs::red(p);
    u = CimgDefs::green(p);
    v = CimgDefs::blue(p);
    CcolorBase::cnvToYUV(y, u, v);
}

} // namespace

CimgBaseRep* CimgRepRGB::contrast(unsigned char high, unsigned char low) const
{
    unsigned char lo = 255, hi = 0;
    for (int y = 0; y < height; ++y) {
        const unsigned char* p = line(y);
        for (int x = 0; x < width; ++x, p += 3) {
            unsigned char Y, U, V;
            yuvOf(p, Y, U, V);
            lo = std::min(lo, Y);
            hi = std::max(hi, Y);
        }
    }
    CimgBaseRep* result = create(IMG_RGB, width, height, true);
    if (result == nullptr || lo == hi)
        return result; // a uniform picture gives black
    const float f = core::stretchFactor(high, low, lo, hi);
    for (int y = 0; y < height; ++y) {
        const unsigned char* in = line(y);
        unsigned char* out = result->line(y);
        for (int x = 0; x < width; ++x, in += 3, out += 3) {
            unsigned char Y, U, V;
            yuvOf(in, Y, U, V);
            Y = core::stretchValue(Y, lo, f, low);
            CcolorBase::cnvToRGB(Y, U, V);
            red(out, Y);
            green(out, U);
            blue(out, V);
        }
    }
    return result;
}

CimgBaseRep* CimgRepRGB::toGray() const
{
    return convertTo(IMG_GRAY);
}

CimgBaseRep* CimgRepRGB::toRGB() const
{
    return nullptr; // never asked: an RGB image is its own RGB picture
}

CbaseVecN<long> CimgRepRGB::histogram()
{
    return countBytes(-1);
}

CbaseVecN<long> CimgRepRGB::histogramR()
{
    return countBytes(2);
}

CbaseVecN<long> CimgRepRGB::histogramG()
{
    return countBytes(1);
}

CbaseVecN<long> CimgRepRGB::histogramB()
{
    return countBytes(0);
}
