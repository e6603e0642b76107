#pragma once

#include "Cpoint2.h"
#include "Cvector.h"
#include "numvo_0015_export.h"

#include <vector>

namespace math {

/// The convex hull of a list of 2D vectors (Graham scan), for T = int, float and double.
///
/// The hull holds only the corners: counter-clockwise (y axis up), starting at the pivot, the
/// point of smallest y and, among equal y, smallest x; points on a hull edge are not corners.
/// Fewer than three points, or points that all lie on one line, give an empty hull. Points with
/// a NaN or infinite coordinate are left out. Every orientation is decided exactly (int: 64-bit
/// differences and 128-bit products; float and double: an exact floating-point predicate), so
/// the result is the true hull of the given coordinates. Nothing throws except allocation.
template <class T> class NUMVO_EXPORT CcvxHull2D
{
public:
    /// The empty hull.
    CcvxHull2D() = default;
    /// The hull of the points (x = element 0, y = element 1).
    explicit CcvxHull2D(std::vector<Cvector2<T>> points);
    CcvxHull2D(CcvxHull2D const&) = default;
    CcvxHull2D& operator=(CcvxHull2D const&) = default;
    ~CcvxHull2D() = default;

    /// The hull's corners, counter-clockwise from the pivot; empty for a degenerate input.
    std::vector<Cpoint2<T>> const& points() const { return m_points; }

private:
    /// Computes the hull of pts into the corner list. pts is left holding the pivot first and
    /// then the farthest point of every direction from it, by increasing angle.
    void calc(std::vector<Cvector2<T>>& pts);

    std::vector<Cpoint2<T>> m_points;
};

} // namespace math
