#pragma once

#include "CpropertyEnum.h"
#include "tarkel_0015_export.h"

#include <cstdint>

/// The pixel types and mirror modes of images, and accessors for one RGB pixel.
///
/// Pixel layout of every image (binding for plug-ins and callers that read the buffer directly):
/// rows run from the top; each row is one scan line of `bytepsl` bytes, the `width` pixels then
/// padding up to a multiple of 4 bytes; a gray pixel is one byte (0 black, 255 white); an RGB
/// pixel is three bytes in the order blue, green, red.
class TARKEL_EXPORT CimgDefs
{
public:
    /// Pixel type of an image; the empty image has IMG_INVALID.
    enum enType : std::int32_t { IMG_INVALID = 0, IMG_GRAY = 1, IMG_RGB = 2 };

    /// Mirror and transpose modes of `Cimage::swap`.
    enum enSwap : std::int32_t {
        SWAP_LEFT_RIGHT = 0, ///< each row reversed
        SWAP_TOP_BOTTOM = 1, ///< row order reversed
        SWAP_DIAGONAL = 2, ///< transpose: result (x, y) = source (y, x)
        SWAP_ANTIDIAGONAL = 3 ///< result (x, y) = source (width-1-y, height-1-x)
    };

    /// The type names "invalid", "gray" and "rgb", ended by {nullptr, -1}.
    static const CpropertyEnum::Tenum _prType[];
    /// The enumeration of `_prType`, built while the library loads, for callers that offer the
    /// image type as a choice.
    static const CpropertyEnum prType;

    /// The red, green and blue byte of the RGB pixel at `p` (bytes 2, 1 and 0).
    static unsigned char red(const unsigned char* p) { return p[2]; }
    static unsigned char green(const unsigned char* p) { return p[1]; }
    static unsigned char blue(const unsigned char* p) { return p[0]; }
    static void red(unsigned char* p, unsigned char v) { p[2] = v; }
    static void green(unsigned char* p, unsigned char v) { p[1] = v; }
    static void blue(unsigned char* p, unsigned char v) { p[0] = v; }
    static unsigned char& rr(unsigned char* p) { return p[2]; }
    static unsigned char& rg(unsigned char* p) { return p[1]; }
    static unsigned char& rb(unsigned char* p) { return p[0]; }
};
