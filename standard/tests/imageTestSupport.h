#pragma once

// Helpers the image tests share: building pictures from a pixel function and reading pixels.

#include "Cimage.h"

#include <functional>

namespace imageTest {

/// The byte of channel `c` (0 blue, 1 green, 2 red; 0 for gray) of pixel (x, y).
inline unsigned char px(const Cimage& img, int x, int y, int c = 0)
{
    return img.getData().begin()[y * img.bytepsl() + x * img.bytepp() + c];
}

inline void setPx(Cimage& img, int x, int y, int c, unsigned char v)
{
    img.getData().begin()[y * img.bytepsl() + x * img.bytepp() + c] = v;
}

/// A new image of `type` whose channel c of pixel (x, y) is `value(x, y, c)`; padding bytes
/// are set to 0xEE so that code reading them shows.
inline Cimage makeImage(
    CimgDefs::enType type, int w, int h, const std::function<int(int, int, int)>& value)
{
    Cimage img(type, w, h, true);
    unsigned char* p = img.getData().begin();
    for (long i = 0; i < img.dim(); ++i)
        p[i] = 0xEE;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < img.bytepp(); ++c)
                setPx(img, x, y, c, static_cast<unsigned char>(value(x, y, c)));
    return img;
}

/// A gray image whose pixel (x, y) is `value(x, y)`.
inline Cimage makeGray(int w, int h, const std::function<int(int, int)>& value)
{
    return makeImage(CimgDefs::IMG_GRAY, w, h, [&value](int x, int y, int) { return value(x, y); });
}

/// True when both images have the same type, size and visible pixels.
inline bool samePixels(const Cimage& a, const Cimage& b)
{
    if (a.type() != b.type() || a.width() != b.width() || a.height() != b.height())
        return false;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            for (int c = 0; c < a.bytepp(); ++c)
                if (px(a, x, y, c) != px(b, x, y, c))
                    return false;
    return true;
}

} // namespace imageTest
