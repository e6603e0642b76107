#pragma once

#include "CpntN2.h"
#include "Cpoint2.h"
#include "Cpolygon2.h"
#include "Crect2.h"
#include "numvo_0015_export.h"

#include <vector>

class Cimage;

namespace math {

/// An area of interest in an image (T = float, double): the union of a list of polygons,
/// rasterised by `calculate` into the list of the integer pixels it covers and a bit mask.
///
/// A pixel (x, y) belongs to the area when the point (x, y) lies in one of the polygons by that
/// polygon's own test (`Cpolygon2::pointIsIn`: edges inside for rectangles and convex polygons,
/// the winding rule's edges otherwise). Every modifier marks the rasterisation out of date:
/// until the next successful `calculate`, `pointIsIn` and `isInImg` answer false, while
/// `pointIsExactIn` keeps testing the polygons.
///
/// Index errors throw `CthrowMath` ERR_PRIMEXT_AOI_POLYINDEX (33) or ERR_PRIMEXT_AOI_POINTINDEX
/// (34) with the index, 0 and the largest valid index (a 32-bit unsigned number, so 4294967295
/// for an empty list) and change nothing. Const members only read; `calculate` and the
/// modifiers need exclusive access.
template <class T> class NUMVO_EXPORT Caoi
{
public:
    /// One polygon of the area.
    struct TpolyInfo
    {
        Cpolygon2<T> poly;
        /// The polygon's normalized bounding rectangle as of the last `calculate`; invalid before.
        Crect2<T> rect;
        /// True for every polygon the area adds; nothing reads it.
        bool flag = true;
    };

    /// No polygons.
    Caoi();
    /// One polygon, a copy of p with its classification.
    explicit Caoi(Cpolygon2<T> const& p);
    Caoi(Caoi const&) = default;
    Caoi& operator=(Caoi const&) = default;
    ~Caoi() = default;

    /// Replaces all polygons by one made of the points in order.
    void set(CpntN2<T> const& pts);
    /// Replaces all polygons by the image's frame (0, 0), (w - 1, 0), (w - 1, h - 1), (0, h - 1);
    /// an image without pixel data (type 0) leaves no polygon.
    void setStd(Cimage const& img);
    /// Appends a copy of p.
    void add(Cpolygon2<T> const& p);
    /// Appends the vertex (x, y) to polygon i, which becomes unclassified; i == nPolygons()
    /// starts a new polygon. Throws 33 for i > nPolygons().
    void add(T const& x, T const& y, unsigned int i);
    void add(Cpoint2<T> const& p, unsigned int i);
    /// Erases polygon i; throws 33 for an index outside the list.
    void removePoly(int i);
    /// Erases the first vertex of polygon i equal to p (`math::equalRel`); false when there is
    /// none (nothing changes). Throws 33 for a polygon index outside the list.
    bool removePoint(int i, Cpoint2<T> const& p);
    /// Erases vertex k of polygon i; throws 33 for the polygon index, then 34 for k outside
    /// 0 <= k < its vertex count.
    void removePoint(int i, int k);
    /// Removes all polygons.
    void clear();

    /// Rasterises the area. Polygons not yet classified are preprocessed first (their vertex
    /// lists may be reordered and thinned). False, with the previous rasterisation kept but still
    /// out of date, when there is no polygon, a polygon has fewer than three vertices, or the
    /// pixel rectangle (floor and ceil of the bounding rectangle) is not finite or leaves the int
    /// range. A mask too large for memory throws `CthrowBase` ERR_MALLOC and changes nothing.
    /// O(pixels · polygons) point tests, each polygon's bounding rectangle first.
    bool calculate();
    /// True when the rasterisation matches the polygons.
    bool isCalculate() const { return !m_dirty; }
    /// At least one polygon, and each has at least three vertices.
    bool isValid() const;
    /// Calculated, valid, and the bounding rectangle lies within the image's pixels:
    /// left >= 0, top >= 0, right < width, bottom < height.
    bool isInImg(Cimage const& img) const;

    /// The mask bit of pixel (x, y): false when out of date or outside the pixel rectangle
    /// (whose edges belong to it). O(1).
    bool pointIsIn(int x, int y) const;
    bool pointIsIn(Cpoint2<int> const& p) const { return pointIsIn(p.x, p.y); }
    /// True when one of the polygons contains (x, y), tested in list order whether or not the
    /// area is calculated.
    bool pointIsExactIn(T x, T y) const;
    bool pointIsExactIn(Cpoint2<T> const& p) const { return pointIsExactIn(p.x, p.y); }

    unsigned int nPolygons() const { return static_cast<unsigned int>(m_polygons.size()); }
    /// Polygon i; the caller keeps 0 <= i < nPolygons() (the index is not checked).
    Cpolygon2<T> const& getPolygon(int i) const { return m_polygons[i].poly; }
    std::vector<TpolyInfo> const& getPolygons() const { return m_polygons; }
    /// The normalized bounding rectangle of all polygons as of the last successful `calculate`;
    /// invalid before.
    Crect2<T> const& getBoundingRect() const { return m_boundRect; }
    /// The pixels of the area, row by row (by y, then by x), as of the last successful
    /// `calculate`.
    std::vector<Cpoint2<int>> const& points() const { return m_points; }

protected:
    /// Throws 33 unless 0 <= i < nPolygons().
    void _checkPolyIndex(int i) const;

    std::vector<TpolyInfo> m_polygons;
    bool m_dirty;
    Crect2<T> m_boundRect;
    /// floor(left), floor(top), ceil(right), ceil(bottom) of the bounding rectangle.
    Crect2<int> m_pixelRect;
    /// One bit per pixel of m_pixelRect (edges included), row-major from (left, top).
    std::vector<bool> m_mask;
    std::vector<Cpoint2<int>> m_points;
};

} // namespace math
