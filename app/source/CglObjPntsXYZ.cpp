#include "CglObjPntsXYZ.h"

#include "Carray.h"
#include "Clog.h"
#include "Cpolygon2.h"
#include "calcSelection.h"
#include "compactByMask.h"
#include "maskRanges.h"
#include "minBoundingBox.h"

#include <GL/gl.h>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>
#include <utility>

namespace {

// The OpenGL type of a point type's coordinates.
template <class T> constexpr GLenum glCoordType()
{
    using S = std::remove_cv_t<decltype(T::x)>;
    static_assert(std::is_same_v<S, float> || std::is_same_v<S, double>, "float or double");
    return std::is_same_v<S, float> ? GL_FLOAT : GL_DOUBLE;
}

// "%lf" of printf, independent of the process locale.
void appendFixed(std::string& out, double v)
{
    char buffer[400]; // the largest double has 309 digits before the point
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed, 6);
    out.append(buffer, r.ptr);
}

// The extent of one axis for the info text, from the smallest and largest coordinate that is a
// number (`seen` false when the axis has none: NaN). An infinite coordinate is a value beyond the
// point type's range (a float read from 1e308), so its axis's extent overflows too: infinite, as
// is a difference beyond the largest double.
double infoExtent(bool seen, double lo, double hi)
{
    if (!seen)
        return std::numeric_limits<double>::quiet_NaN();
    if (std::isinf(lo) || std::isinf(hi))
        return std::numeric_limits<double>::infinity();
    return hi - lo;
}

} // namespace

template <class T>
CglObjPntsXYZ<T>::CglObjPntsXYZ()
    : drawStep(1)
    , pointSize(2.0f)
{
    name = "CglPntObject";
    kind = OBJ_POINTS;
}

template <class T> CglObjPntsXYZ<T>::~CglObjPntsXYZ() = default;

template <class T> void CglObjPntsXYZ<T>::setColor(const unsigned char rgb[3])
{
    CglObjectBase::setColor(rgb);
    updateColors();
}

template <class T> void CglObjPntsXYZ<T>::setPointSize(float size)
{
    pointSize = size;
}

template <class T> void CglObjPntsXYZ<T>::clearSelection()
{
    selectionMask.resize(points.size(), false);
    maskRanges::forEachBlock(selectionMask.size(), [this](std::size_t first, std::size_t last) {
        for (std::size_t i = first; i < last; ++i)
            selectionMask[i] = false;
    });
    selectedCount = 0;
    updateColors();
}

template <class T> void CglObjPntsXYZ<T>::reverseSelection()
{
    selectionMask.resize(points.size(), false);
    selectionMask.flip();
    countSelected();
    updateColors();
}

template <class T> void CglObjPntsXYZ<T>::deleteSelection()
{
    if (points.empty())
        return;
    fitMask();
    // The colours must follow their points: one colour per point, those added as
    // `updateColors` would colour an unselected point.
    const std::size_t had = colors.size();
    colors.resize(points.size());
    for (std::size_t i = had; i < colors.size(); ++i)
        colors[i] = pointColor(i);

    std::vector<bool> colorMask(selectionMask);
    const std::size_t kept = compactByMask(points, selectionMask);
    compactByMask(colors, colorMask);
    points.resize(kept);
    selectionMask.resize(kept);
    colors.resize(kept);
    calcObjParam();
    // All points deleted: calcObjParam leaves the (now empty) mask as it is.
    countSelected();
}

template <class T> void CglObjPntsXYZ<T>::draw()
{
    const std::size_t n = std::min(points.size(), colors.size());
    const std::size_t step = static_cast<std::size_t>(std::max(drawStep, 1));
    glPushAttrib(GL_CURRENT_BIT);
    if (n / step > 0) {
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_COLOR_ARRAY);
        glVertexPointer(3, glCoordType<T>(), static_cast<GLsizei>(step * sizeof(T)), points.data());
        glColorPointer(
            3, GL_UNSIGNED_BYTE, static_cast<GLsizei>(step * sizeof(Trgb)), colors.data());
        glDrawArrays(GL_POINTS, 0, static_cast<GLsizei>(n / step));
        glDisableClientState(GL_COLOR_ARRAY);
        glDisableClientState(GL_VERTEX_ARRAY);
    }
    glPopAttrib();
    if (state & STATE_SELECTED)
        drawBox(boxCorners);
}

// OpenGL would turn coordinates beyond single precision into infinities: the normalised ones are
// worked out here, in a type wide enough that p − centre cannot overflow, for every point drawn.
// Built anew for each picture; the scene asks for it only when it spans such coordinates.
template <class T>
bool CglObjPntsXYZ<T>::drawScaled(const math::Cpoint3<double>& centre, double scale)
{
    const std::size_t n = std::min(points.size(), colors.size());
    const std::size_t step = static_cast<std::size_t>(std::max(drawStep, 1));
    const std::size_t drawn = n / step;
    const auto normalised = [&](double v, double c) {
        return static_cast<float>((static_cast<long double>(v) - c) * scale);
    };
    std::vector<float> xyz(3 * drawn);
    const std::int64_t count = static_cast<std::int64_t>(drawn);
#pragma omp parallel for schedule(static)
    for (std::int64_t i = 0; i < count; ++i) {
        const T& p = points[static_cast<std::size_t>(i) * step];
        float* out = &xyz[3 * static_cast<std::size_t>(i)];
        out[0] = normalised(p.x, centre.x);
        out[1] = normalised(p.y, centre.y);
        out[2] = normalised(p.z, centre.z);
    }
    glPushAttrib(GL_CURRENT_BIT);
    if (drawn > 0) {
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_COLOR_ARRAY);
        glVertexPointer(3, GL_FLOAT, 0, xyz.data());
        glColorPointer(
            3, GL_UNSIGNED_BYTE, static_cast<GLsizei>(step * sizeof(Trgb)), colors.data());
        glDrawArrays(GL_POINTS, 0, static_cast<GLsizei>(drawn));
        glDisableClientState(GL_COLOR_ARRAY);
        glDisableClientState(GL_VERTEX_ARRAY);
    }
    glPopAttrib();
    if (state & STATE_SELECTED) {
        math::Cpoint3<double> box[8];
        for (int k = 0; k < 8; ++k)
            box[k] = math::Cpoint3<double>(normalised(boxCorners[k].x, centre.x),
                normalised(boxCorners[k].y, centre.y), normalised(boxCorners[k].z, centre.z));
        drawBox(box);
    }
    return true;
}

template <class T>
void CglObjPntsXYZ<T>::setSelection(const math::Cpolygon2<float>& polygon,
    const double (&modelView)[4][4], const double (&projection)[4][4],
    const core::Carray<double>& viewport, bool value)
{
    const TviewMatrices matrices { projection, modelView, viewport };
    calcSelection(selectionMask, matrices, points, polygon, value);
    countSelected();
    updateColors();
}

template <class T> void CglObjPntsXYZ<T>::getSelectedPoints(std::vector<math::Cpoint3<double>>& out)
{
    out.clear();
    const std::size_t n = std::min(points.size(), selectionMask.size());
    for (std::size_t i = 0; i < n; ++i)
        if (selectionMask[i])
            out.emplace_back(points[i].x, points[i].y, points[i].z);
}

template <class T> void CglObjPntsXYZ<T>::updateColors()
{
    fitMask();
    colors.resize(points.size());
    const std::int64_t n = static_cast<std::int64_t>(points.size());
    const Trgb highlight { highlightColor[0], highlightColor[1], highlightColor[2] };
    // Reads the mask and writes separate colour entries only.
#pragma omp parallel for schedule(static)
    for (std::int64_t i = 0; i < n; ++i) {
        const std::size_t k = static_cast<std::size_t>(i);
        colors[k] = selectionMask[k] ? highlight : pointColor(k);
    }
}

template <class T> void CglObjPntsXYZ<T>::setPoints(std::vector<T>& source)
{
    std::vector<T>().swap(points);
    points.swap(source);
    calcObjParam();
    updateColors();
}

template <class T> void CglObjPntsXYZ<T>::setColors(std::vector<Trgb>& source)
{
    std::vector<Trgb>().swap(colors);
    static_cast<std::vector<Trgb>&>(colors).swap(source);
}

template <class T> void CglObjPntsXYZ<T>::calcObjParam()
{
    const std::size_t n = points.size();
    if (n == 0) {
        Clog(ClogDefs::LT_WARNING, 300) << "EMPTY CglPntObject::calcObjParam()";
        return;
    }
    selectionMask.assign(n, false);
    selectedCount = 0;
    const std::size_t had = colors.size();
    colors.resize(n);
    for (std::size_t i = had; i < n; ++i)
        colors[i] = pointColor(i);

    using S = std::remove_cv_t<decltype(T::x)>;
    // The box of the finite points: a NaN or infinite coordinate cannot be drawn, and in the
    // box it would spoil the scene's extents (a cloud without a finite point keeps the invalid,
    // NaN box of a new object, which the scene leaves out).
    constexpr S inf = std::numeric_limits<S>::infinity();
    S lo[3] = { inf, inf, inf };
    S hi[3] = { -inf, -inf, -inf };
    bool any = false;
    // The info text's extents span every coordinate that is a number, per axis: leaving out the
    // points with an infinite coordinate would show 0 or NaN for a cloud that spans far more.
    S axisLo[3] = { inf, inf, inf };
    S axisHi[3] = { -inf, -inf, -inf };
    bool seen[3] = { false, false, false };
    for (const T& p : points) {
        const S c[3] = { p.x, p.y, p.z };
        for (int k = 0; k < 3; ++k) {
            if (std::isnan(c[k]))
                continue;
            seen[k] = true;
            axisLo[k] = std::min(axisLo[k], c[k]);
            axisHi[k] = std::max(axisHi[k], c[k]);
        }
        if (!(std::isfinite(c[0]) && std::isfinite(c[1]) && std::isfinite(c[2])))
            continue;
        any = true;
        for (int k = 0; k < 3; ++k) {
            if (c[k] < lo[k])
                lo[k] = c[k];
            if (c[k] > hi[k])
                hi[k] = c[k];
        }
    }
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    minPoint
        = any ? math::Cpoint3<double>(lo[0], lo[1], lo[2]) : math::Cpoint3<double>(nan, nan, nan);
    maxPoint
        = any ? math::Cpoint3<double>(hi[0], hi[1], hi[2]) : math::Cpoint3<double>(nan, nan, nan);

    const math::Cpoint3<S> c = kora3D::calcCentroid(points);
    center = math::Cpoint3<double>(c.x, c.y, c.z);
    std::vector<math::Cpoint3<S>> corners;
    kora3D::getMinimumBoundingBox(points, corners);
    orientedBox.resize(corners.size());
    for (std::size_t i = 0; i < corners.size(); ++i)
        orientedBox[i] = math::Cpoint3<double>(corners[i].x, corners[i].y, corners[i].z);

    setBoxCorners(boxCorners, minPoint, maxPoint);

    std::string text = "points: " + std::to_string(n);
    const char* const labels[3] = { "\ndx: ", "\ndy: ", "\ndz: " };
    for (int k = 0; k < 3; ++k) {
        text += labels[k];
        appendFixed(text, infoExtent(seen[k], axisLo[k], axisHi[k]));
    }
    info = std::move(text);

    drawStep = drawStepFor(n);
}

template <class T> int CglObjPntsXYZ<T>::drawStepFor(std::size_t n)
{
    if (n <= 5000000u)
        return 1;
    return static_cast<int>(static_cast<double>(n) / 5000000.0);
}

template <class T> Trgb CglObjPntsXYZ<T>::pointColor(std::size_t) const
{
    return Trgb { color[0], color[1], color[2] };
}

template <class T> void CglObjPntsXYZ<T>::fitMask()
{
    if (selectionMask.size() != points.size()) {
        selectionMask.resize(points.size(), false);
        countSelected();
    }
}

template <class T> void CglObjPntsXYZ<T>::countSelected()
{
    selectedCount
        = static_cast<std::size_t>(std::count(selectionMask.begin(), selectionMask.end(), true));
}

template class CglObjPntsXYZ<math::Cpoint3<float>>;
template class CglObjPntsXYZ<math::Cpoint3<double>>;
template class CglObjPntsXYZ<CglPointC<float, unsigned char>>;
template class CglObjPntsXYZ<CglPointC<double, unsigned char>>;
