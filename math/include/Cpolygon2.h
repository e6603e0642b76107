#pragma once

#include "Cpoint2.h"
#include "Crect2.h"
#include "numvo_0015_export.h"

#include <cstdint>
#include <list>
#include <vector>

namespace math {

/// A closed polygon of the plane (T = float, double): its vertices in order (the edge from the
/// last vertex back to the first closes it) and a classification that `preprocess` computes
/// once to select a fast point-in-polygon test.
///
/// Threads: `pointIsIn`, `boundingRect` and the other const members only read, so any number of
/// threads may call them on one polygon at once; `preprocess` and every modifier need exclusive
/// access. No member throws (allocation failure of the vertex and table vectors aside).
template <class T> class NUMVO_EXPORT Cpolygon2
{
public:
    /// The classification (32 bits). Every change of the vertex list resets it to `eUnknown`.
    enum enType : int32_t {
        eUnknown = 0, ///< not classified: `pointIsIn` uses the winding test
        eTooFewPoints = 1, ///< fewer than three vertices
        eDegenerated = 2, ///< every three consecutive vertices are collinear
        eRectangle = 3, ///< an axis-parallel rectangle, held in the cached rectangle
        eConvex = 4, ///< convex, with the pseudo-angle table for a binary search
        eSimple = 6, ///< simple (no self-intersection) but not convex
        eSelfIntersecting = 7, ///< self-intersecting
    };

    /// A vertex with its pseudo-angle seen from the table's centre (see `theta`).
    struct TthetaPoint
    {
        T theta;
        Cpoint2<T> point;
    };

    /// No vertices, not classified.
    Cpolygon2();
    /// As `set(r)`.
    explicit Cpolygon2(Crect2<T> const& r);
    /// The vertices in the given order, not classified.
    explicit Cpolygon2(std::vector<Cpoint2<T>> const& v);
    explicit Cpolygon2(std::list<Cpoint2<T>> const& l);
    Cpolygon2(Cpolygon2 const& o) = default;
    Cpolygon2& operator=(Cpolygon2 const& o) = default;
    ~Cpolygon2() = default;
    /// Vertices = v, the pseudo-angle table emptied, not classified.
    Cpolygon2& operator=(std::vector<Cpoint2<T>> const& v);

    /// Vertices = v, not classified.
    void set(std::vector<Cpoint2<T>> const& v);
    /// The vertices (left, top), (left, bottom), (right, bottom), (right, top), classified as an
    /// axis-parallel rectangle with r kept as given (not normalized: an inverted r contains no
    /// point).
    void set(Crect2<T> const& r);
    /// Appends one vertex; not classified afterwards.
    void add(T x, T y);
    void add(Cpoint2<T> const& p);
    /// Appends all of v; not classified afterwards.
    void add(std::vector<Cpoint2<T>> const& v);
    /// Erases vertex i; false (nothing changed) when i >= size().
    bool remove(unsigned int i);
    /// Erases the first vertex equal to p (`math::equalRel` on x and y); false when none is.
    bool remove(Cpoint2<T> const& p);
    /// Removes all vertices; classified as having too few points.
    void clear();

    unsigned int size() const { return static_cast<unsigned int>(m_points.size()); }
    std::vector<Cpoint2<T>> const& points() const { return m_points; }
    enType type() const { return m_type; }
    /// True once classified (`type() != eUnknown`).
    bool isPreprocessed() const { return m_type != eUnknown; }
    /// At least three vertices.
    bool isValid() const { return m_points.size() >= 3; }

    /// Classifies the polygon. Collinear vertices are dropped and the list is rotated to start
    /// at the vertex of smallest x (then smallest y) and turned counter-clockwise (y axis up),
    /// so the vertex list may change. Then: too few points, degenerated, self-intersecting,
    /// axis-parallel rectangle, convex (the pseudo-angle table is built) or simple. O(n²).
    void preprocess();

    /// True when p lies inside. Fewer than three vertices, a degenerated polygon and a point with
    /// a NaN or infinite coordinate give false. By classification: the rectangle test (edges
    /// inside), the convex binary search (edges inside), else the non-zero winding number (of an
    /// axis-parallel square, the points of its left and bottom edges are inside and those of its
    /// right and top edges outside). Reads only; allocates nothing. O(1), O(log n) or O(n).
    bool pointIsIn(Cpoint2<T> const& p) const;

    /// Too few points: the invalid rectangle (left and right NaN); a rectangle: the cached
    /// rectangle; otherwise the bounding rectangle of the vertices.
    Crect2<T> boundingRect() const;
    /// {min x, min y, max x, max y} of the points, NaN coordinates passed over; an empty vector
    /// gives {+M, +M, -M, -M} with M the largest finite T.
    static Crect2<T> boundingRect(std::vector<Cpoint2<T>> const& v);
    /// The mean of the vertices; NaN for no vertices.
    Cpoint2<T> center() const;
    /// The signed area, positive for counter-clockwise vertices (y axis up); 0 for fewer than
    /// three vertices.
    T area() const;

    /// Same number of vertices, pairwise equal in the same order (`math::equalRel` on x and
    /// y); a rotated or reversed vertex order is different.
    bool operator==(Cpolygon2 const& o) const;
    bool operator!=(Cpolygon2 const& o) const { return !(*this == o); }

    /// The convex polygon of the points (Graham scan), classified as convex with its
    /// pseudo-angle table (or as having too few points); fewer than four points give an empty,
    /// unclassified polygon. With `optimize` collinear vertices are dropped and the list starts
    /// at the vertex of smallest x (then smallest y).
    static Cpolygon2 convexPoly(std::vector<Cpoint2<T>> const& points, bool optimize);
    /// `convexPoly(points(), true)`.
    Cpolygon2 convexPoly() const;
    /// The four corners, counter-clockwise, of the smallest-area rectangle enclosing a convex or
    /// rectangular polygon (rotating calipers); empty for other classifications and for a
    /// convex triangle.
    std::vector<Cpoint2<T>> minimumEnclosingRect() const;
    /// A polygon of n vertices taken from this one, removing the vertex of the smallest triangle
    /// with its neighbours until n remain; a copy when n <= 2 or n >= size(); empty for fewer
    /// than three vertices.
    Cpolygon2 simplifiedTo(unsigned int n) const;
    /// The staircase contour of the points (counter-clockwise from the topmost point); empty for
    /// fewer than three points.
    static Cpolygon2 contourPoly(std::vector<Cpoint2<T>> const& points);

protected:
    /// True for fewer than three vertices or when every three cyclically consecutive vertices
    /// are exactly collinear (a NaN counts as collinear).
    bool isDegenerated() const;
    /// True when every vertex turns the same way as vertex 1 (cyclically, all n triples).
    bool isConvex() const;
    /// True when every edge meets exactly two other edges (its neighbours). O(n²).
    bool isSimple() const;
    /// With exactly four vertices: caches their bounding rectangle and returns true when the
    /// vertices are its four corners, in any order.
    bool testRect();
    /// Rotates the list to start at the vertex of smallest x (then smallest y, then the first
    /// of exact duplicates), drops every vertex collinear with its input neighbours, and with
    /// `orient` reverses the list when its area is negative.
    void optimize(bool orient);
    /// The pseudo-angle of p seen from c, in (0, 360]: monotonic in the true angle and growing
    /// clockwise (y up): +x gives 360, +y 270, -x 180, -y 90; p == c gives 360.
    static T theta(Cpoint2<T> const& c, Cpoint2<T> const& p);
    /// 1, -1 or 0 (also for NaN).
    static int _sign(T v);

    /// Sets the convex classification: the table centre is the centroid of the first three
    /// vertices, and the table holds every vertex with its pseudo-angle, stably sorted by angle.
    void buildThetaTable();

    std::vector<Cpoint2<T>> m_points;
    enType m_type;
    Crect2<T> m_rect;
    std::vector<TthetaPoint> m_thetaTable;
    Cpoint2<T> m_thetaCenter;
};

} // namespace math
