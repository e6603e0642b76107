#pragma once

#include "Cimage.h"
#include "tarkel_0015_export.h"

#include <cstdint>

/// Demosaicing: the raw picture of a single-chip colour camera (a gray image whose pixel (x, y)
/// holds the red sample where x and y are even, blue where both are odd, green elsewhere) into
/// an RGB image of the same size.
///
/// Each method writes every pixel of its result: a pixel gets the method's formula when it lies
/// inside the method's border and every sample the formula reads lies in the source; every other
/// pixel is black. Sources too small for a method's interior give an all-black image. Sources
/// with a longer scan line (views) are read through their scan-line length. Nothing is thrown
/// (allocation failures come from the memory tracker).
class TARKEL_EXPORT CimageBayer
{
public:
    /// Reconstruction methods; the black border of the result is named for each.
    enum enCorrBayer : std::int32_t {
        CORR_NONE = 0, ///< a gray deep copy of the source; no demosaicing
        CORR_REPLICATE = 1, ///< the samples of the 2 x 2 cell; last row and column black
        CORR_BILINEAR = 2, ///< bilinear averages; a one-pixel frame black
        CORR_EDGE_DIFF = 3, ///< gradient-directed green, colour differences; 3 pixels black
        CORR_LOG_RATIO = 4, ///< gradient-directed green, colour ratios of logarithms; 2 black
        CORR_VNG = 5, ///< variable number of gradients; 2 pixels black
        CORR_ADAPTIVE = 6 ///< directional green with a Laplacian term, green-guided colour; 2
    };

    /// The demosaiced image in the standard vector. An empty or RGB source and a method outside
    /// 0 to 6 give the empty image; method 0 gives a gray deep copy.
    static Cimage convert(const Cimage& src, enCorrBayer method);
    /// The same into `dst`: reused (written in place, completely) when it is already RGB of the
    /// source's size, else given a new representation. An empty or RGB source and an unknown
    /// method make `dst` empty; method 0 makes it a gray deep copy.
    static void convert(const Cimage& src, Cimage& dst, enCorrBayer method);

    CimageBayer() = delete;
};
