#pragma once

#include "Cimage.h"
#include "Cvector.h"
#include "tarkel_0015_export.h"

#include <cstdint>

namespace core {

/// Static image operations that read a source image and write a destination: windows,
/// nearest-neighbour and bilinear resizing, quarter turns and mirrors. Unlike the `Cimage`
/// members they refuse unusable input with `core::CimageThrow`, always before anything is
/// written (the destination is then unchanged):
///
/// 1. an empty source (for `subImage`, `resizeNN`, `resizeBilin` also an empty destination):
///    ERR_IMAGE_INVALID (24);
/// 2. `subImage`, `resizeNN`, `resizeBilin`: source and destination of different pixel types:
///    ERR_IMAGE_TYPE_MISMATCH (26);
/// 3. source and destination using the same pixel memory (one image passed twice, two images
///    sharing a representation, or overlapping views): ERR_IMAGES_IDENTICAL (25).
///
/// The returning forms check only the source (24) before they build their result. A destination
/// is written in place (every image sharing it sees the result) unless the operation has to give
/// it another type or size, in which case it gets a new zero-filled representation.
class TARKEL_EXPORT CimageTools
{
public:
    /// Rotation angles; every value other than ANGLE_90 and ANGLE_180 acts as ANGLE_270.
    enum enAngle : std::int32_t {
        ANGLE_90 = 0, ///< clockwise: result (x, y) = source (y, H - 1 - x), H x W
        ANGLE_180 = 1, ///< both mirrors of `flip`
        ANGLE_270 = 2 ///< counter-clockwise: result (x, y) = source (W - 1 - y, x), H x W
    };

    /// The window between the corner pixels `p1` and `p2` (x column, y row), both included,
    /// in any order. With `clip` the window is cut to the image; a clipped window that does not
    /// meet the image throws ERR_IMAGE_INVALID. Pixels outside the image are black.
    static Cimage subImage(const Cimage& src, Cvector2<int> p1, Cvector2<int> p2, bool clip);
    /// Fills `dst` (its type and size) with the source pixels from `pos` on: result (i, j) is
    /// source (pos.x + i, pos.y + j), black where that is outside the source.
    static void subImage(const Cimage& src, Cvector2<int> pos, Cimage& dst);

    /// Nearest-neighbour resampling to `size` (x width, y height); the corner pixels map onto
    /// the corner pixels. A size the image refuses throws ERR_IMAGE_INVALID.
    static Cimage resizeNN(const Cimage& src, const Cvector2<int>& size);
    /// Nearest-neighbour resampling to `dst`'s size: factors (W - 1) / (W' - 1) and
    /// (H - 1) / (H' - 1) in single precision (0 for a destination 1 pixel wide or high), the
    /// source pixel at the position rounded half up.
    static void resizeNN(const Cimage& src, Cimage& dst);
    /// Bilinear resampling to `size` with the same factors.
    static Cimage resizeBilin(const Cimage& src, const Cvector2<int>& size);
    /// Bilinear resampling to `dst`'s size: each channel is the weighted mean of the four
    /// neighbours in extended precision, rounded half up; neighbours beyond the last row or
    /// column carry no weight and are never read.
    static void resizeBilin(const Cimage& src, Cimage& dst);

    static Cimage rotate(const Cimage& src, enAngle angle);
    /// Rotates into `dst`, which becomes H x W (quarter turns) or W x H of the source's type.
    static void rotate(const Cimage& src, Cimage& dst, enAngle angle);

    /// Mirrors: `flags` bit 0 reverses each row, bit 1 the row order.
    static Cimage flip(const Cimage& src, int flags);
    /// Mirrors into `dst`, which becomes the source's type and size; with no flag set nothing is
    /// written (a matching `dst` keeps its pixels, a new one stays black).
    static void flip(const Cimage& src, Cimage& dst, int flags);

    CimageTools() = delete;

private:
    /// Leaves `img` as it is when it has this type and size, else gives it a new zero-filled
    /// representation (other holders keep the old one).
    static void ensureImageDim(CimgDefs::enType type, Cimage& img, int width, int height);
};

} // namespace core
