#pragma once

#include "CbaseVecN.h"
#include "CboundingBox3.h"
#include "Cline3.h"
#include "Cplane3.h"
#include "Cpoint3.h"
#include "Csphere3.h"
#include "numvo_0015_export.h"

namespace math {

/// Cutting of point clouds by a shape, as static functions for T = float and double, without
/// state. Each copies the input points that lie in a band around the shape (strict bounds) into
/// the output, in input order; the output's transfer mark is neither read nor written. Passing
/// the same cloud as input and output filters it in place. A NaN distance, coordinate or
/// tolerance keeps nothing. Nothing is reported; an allocation failure passes to the caller.
template <class T> class NUMVO_EXPORT tools
{
public:
    /// Keeps the points whose distance from the sphere's surface is below `tolerance`: a shell
    /// of half-width `tolerance`.
    static void cutPointCloud(Csphere3<T> const& sphere, T const& tolerance,
        CbaseVecN<Cpoint3<T>> const& in, CbaseVecN<Cpoint3<T>>& out);
    /// Keeps the points nearer to the line (unit direction) than `tolerance`: a tube.
    static void cutPointCloud(Cline3<T> const& line, T const& tolerance,
        CbaseVecN<Cpoint3<T>> const& in, CbaseVecN<Cpoint3<T>>& out);
    /// Keeps the points whose distance from the plane (unit normal) is below `tolerance`: a slab
    /// of half-thickness `tolerance`.
    static void cutPointCloud(Cplane3<T> const& plane, T const& tolerance,
        CbaseVecN<Cpoint3<T>> const& in, CbaseVecN<Cpoint3<T>>& out);
    /// Keeps the points strictly inside the box (min.c < p.c < max.c for x, y and z); points on a
    /// face are not kept.
    static void cutPointCloud(
        CboundingBox3<T> const& box, CbaseVecN<Cpoint3<T>> const& in, CbaseVecN<Cpoint3<T>>& out);
};

} // namespace math
