/*
 * Holds an area of interest made of one or more polygons and rasterises their union into a bit
 * mask over the integer pixel rectangle that covers them. The editing methods (set, setStd, add,
 * removePoly, removePoint, clear) change only the polygon list and mark the object dirty.
 * calculate() preprocesses the polygons, checks them, computes the per-polygon and overall
 * bounding rectangles, fills the mask and the list of covered pixels, and clears the flag.
 * pointIsIn answers from that mask and returns false while dirty, so calculate must follow every
 * edit. pointIsExactIn tests the polygons directly and needs no calculate.
 */
#include "Caoi.h"

#include "Cimage.h"
#include "CthrowMath.h"
#include "stdEmpty.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace math {

namespace {

// The largest valid index of a list of n entries, as the index errors show it: 32-bit unsigned,
// so an empty list gives 4294967295.
uint32_t maxIndex(size_t n)
{
    return static_cast<uint32_t>(n - 1);
}

} // namespace

// Starts dirty with an empty pixel rectangle, so pointIsIn returns false until a calculate
// succeeds.
template <class T>
Caoi<T>::Caoi()
    : m_dirty(true)
    , m_pixelRect(0, 0, 0, 0)
{
}

template <class T>
Caoi<T>::Caoi(Cpolygon2<T> const& p)
    : Caoi()
{
    add(p);
}

template <class T> void Caoi<T>::set(CpntN2<T> const& pts)
{
    std::vector<TpolyInfo> polygons;
    // The new list is built first and then swapped in, so the single polygon from pts replaces
    // every earlier polygon.
    polygons.push_back(TpolyInfo { Cpolygon2<T>(pts.points()), Crect2<T>(), true });
    m_polygons.swap(polygons);
    m_dirty = true;
}

template <class T> void Caoi<T>::setStd(Cimage const& img)
{
    std::vector<TpolyInfo> polygons;
    // An invalid image leaves the list empty, so isValid and a later calculate return false.
    if (img.type() != CimgDefs::IMG_INVALID) {
        // The corners are pixel centres: a 640x480 image gives (0,0), (639,0), (639,479) and
        // (0,479).
        const T r = T(img.width()) - 1;
        const T b = T(img.height()) - 1;
        polygons.push_back(TpolyInfo {
            Cpolygon2<T>(std::vector<Cpoint2<T>> { { 0, 0 }, { r, 0 }, { r, b }, { 0, b } }),
            Crect2<T>(), true });
    }
    m_polygons.swap(polygons);
    m_dirty = true;
}

template <class T> void Caoi<T>::add(Cpolygon2<T> const& p)
{
    m_polygons.push_back(TpolyInfo { p, Crect2<T>(), true });
    m_dirty = true;
}

template <class T> void Caoi<T>::add(T const& x, T const& y, unsigned int i)
{
    // i may equal the current count, which starts a new polygon. With 2 polygons, i = 2 appends a
    // third, and i = 3 throws with a largest index of 1.
    if (i > m_polygons.size())
        CORE_THROW(CthrowMath(CthrowMath::ERR_PRIMEXT_AOI_POLYINDEX, std::c_empty)
            << i << 0 << maxIndex(m_polygons.size()));
    if (i == m_polygons.size())
        m_polygons.push_back(TpolyInfo { Cpolygon2<T>(), Crect2<T>(), true });
    m_polygons[i].poly.add(x, y);
    m_dirty = true;
}

template <class T> void Caoi<T>::add(Cpoint2<T> const& p, unsigned int i)
{
    add(p.x, p.y, i);
}

template <class T> void Caoi<T>::_checkPolyIndex(int i) const
{
    // Negative indices are rejected here before being converted to size_t.
    if (i < 0 || static_cast<size_t>(i) >= m_polygons.size())
        CORE_THROW(CthrowMath(CthrowMath::ERR_PRIMEXT_AOI_POLYINDEX, std::c_empty)
            << i << 0 << maxIndex(m_polygons.size()));
}

template <class T> void Caoi<T>::removePoly(int i)
{
    _checkPolyIndex(i);
    m_polygons.erase(m_polygons.begin() + i);
    m_dirty = true;
}

template <class T> bool Caoi<T>::removePoint(int i, Cpoint2<T> const& p)
{
    _checkPolyIndex(i);
    // If the point is not found, the dirty flag keeps its value, so an earlier calculate still
    // stands.
    if (!m_polygons[i].poly.remove(p))
        return false;
    m_dirty = true;
    return true;
}

template <class T> void Caoi<T>::removePoint(int i, int k)
{
    _checkPolyIndex(i);
    Cpolygon2<T>& poly = m_polygons[i].poly;
    // Checks the point index against this polygon's size; maxIndex(0) in the error reads
    // 4294967295 for an empty polygon.
    if (k < 0 || static_cast<unsigned int>(k) >= poly.size())
        CORE_THROW(CthrowMath(CthrowMath::ERR_PRIMEXT_AOI_POINTINDEX, std::c_empty)
            << k << 0 << maxIndex(poly.size()));
    poly.remove(static_cast<unsigned int>(k));
    m_dirty = true;
}

template <class T> void Caoi<T>::clear()
{
    m_polygons.clear();
    m_dirty = true;
}

template <class T> bool Caoi<T>::isValid() const
{
    // An empty list counts as invalid, so calculate fails on it.
    if (m_polygons.empty())
        return false;
    for (const TpolyInfo& info : m_polygons) {
        if (!info.poly.isValid())
            return false;
    }
    return true;
}

template <class T> bool Caoi<T>::calculate()
{
    // Every polygon is preprocessed before validity is checked, so isValid sees the preprocessed
    // state.
    for (TpolyInfo& info : m_polygons) {
        if (!info.poly.isPreprocessed())
            info.poly.preprocess();
    }
    // Returning here writes nothing, so the previous mask, rectangles and dirty flag stay as they
    // were.
    if (!isValid())
        return false;

    std::vector<Crect2<T>> rects;
    rects.reserve(m_polygons.size());
    for (const TpolyInfo& info : m_polygons)
        rects.push_back(info.poly.boundingRect().normalize());
    // rects is never empty here because isValid rejected an empty list.
    Crect2<T> bound = rects.front();
    for (size_t k = 1; k < rects.size(); ++k)
        bound = bound.unite(rects[k]);
    bound = bound.normalize();

    // The pixel rectangle must be representable: converting a value that is not finite or lies
    // outside the int range is undefined, and such an area would not fit in memory anyway.
    const double l = std::floor(double(bound.left()));
    const double t = std::floor(double(bound.top()));
    const double r = std::ceil(double(bound.right()));
    const double b = std::ceil(double(bound.bottom()));
    constexpr double lo = std::numeric_limits<int>::min();
    constexpr double hi = std::numeric_limits<int>::max();
    for (double v : { l, t, r, b }) {
        if (!(lo <= v && v <= hi))
            return false;
    }
    const Crect2<int> pixelRect { Cpoint2<int>(int(l), int(t)), Cpoint2<int>(int(r), int(b)) };

    // Up to 2^32 columns and rows: the bit count needs 64 bits, and can exceed what a
    // std::vector<bool> may hold, which is reported as the allocation failure it amounts to.
    const uint64_t columns = uint64_t(int64_t(pixelRect.right()) - pixelRect.left()) + 1;
    const uint64_t rows = uint64_t(int64_t(pixelRect.bottom()) - pixelRect.top()) + 1;
    std::vector<bool> mask;
    std::vector<Cpoint2<int>> points;
    // Divides instead of multiplying, so the check itself cannot overflow. The reported size is in
    // bytes, one bit per pixel.
    if (rows > mask.max_size() / columns)
        CORE_THROW(CthrowBase(CthrowBase::ERR_MALLOC, std::c_empty) << (rows * columns) / 8);
    mask.resize(rows * columns);
    points.reserve((rows - 1) * (columns - 1));

    // bit runs row by row, so a pixel's index is (y - top) * columns + (x - left), the same
    // formula pointIsIn uses.
    size_t bit = 0;
    for (int64_t y = pixelRect.top(); y <= pixelRect.bottom(); ++y) {
        for (int64_t x = pixelRect.left(); x <= pixelRect.right(); ++x, ++bit) {
            const Cpoint2<T> p { T(x), T(y) };
            for (size_t k = 0; k < m_polygons.size(); ++k) {
                // The cheap rectangle test comes first. The break records a pixel covered by
                // several polygons only once in points.
                if (rects[k].pointIsIn(p) && m_polygons[k].poly.pointIsIn(p)) {
                    mask[bit] = true;
                    points.emplace_back(int(x), int(y));
                    break;
                }
            }
        }
    }

    // Results are committed only after the loop, so an exception while rasterising leaves the
    // previous state intact.
    for (size_t k = 0; k < m_polygons.size(); ++k)
        m_polygons[k].rect = rects[k];
    m_boundRect = bound;
    m_pixelRect = pixelRect;
    m_mask.swap(mask);
    m_points.swap(points);
    m_dirty = false;
    return true;
}

template <class T> bool Caoi<T>::isInImg(Cimage const& img) const
{
    // Requires a calculated, valid area. The comparison uses the real-valued bound, so for width
    // 640 a right edge of 639.9 still fits.
    return !m_dirty && isValid() && m_boundRect.left() >= 0 && m_boundRect.top() >= 0
        && m_boundRect.right() < T(img.width()) && m_boundRect.bottom() < T(img.height());
}

template <class T> bool Caoi<T>::pointIsIn(int x, int y) const
{
    if (m_dirty || x < m_pixelRect.left() || x > m_pixelRect.right() || y < m_pixelRect.top()
        || y > m_pixelRect.bottom())
        return false;
    // Example: pixel rectangle left 2, top 3, 7 columns; (x 4, y 5) reads bit 2 * 7 + 2 = 16.
    const uint64_t columns = uint64_t(int64_t(m_pixelRect.right()) - m_pixelRect.left()) + 1;
    return m_mask[uint64_t(int64_t(y) - m_pixelRect.top()) * columns
        + uint64_t(int64_t(x) - m_pixelRect.left())];
}

template <class T> bool Caoi<T>::pointIsExactIn(T x, T y) const
{
    // Tests every polygon directly, ignoring the dirty flag and the mask, and returns true on the
    // first one that contains the point.
    const Cpoint2<T> p(x, y);
    for (const TpolyInfo& info : m_polygons) {
        if (info.poly.pointIsIn(p))
            return true;
    }
    return false;
}

// Only float and double are instantiated.
template class Caoi<float>;
template class Caoi<double>;

} // namespace math
