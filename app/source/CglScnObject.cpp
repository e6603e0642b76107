/*
 * Shows a scanned point cloud held in scanData as lines of points, with one selection flag and one
 * colour per point. lines points at those lines. updateScanData sets it and resets every flag and
 * colour. prepare() is called first by the drawing, colour and selection methods; it resizes the
 * per-line masks and colours to the current line sizes and returns false while lines is null.
 * Selection edits go through the masks, after which countSelected refreshes selectedCount and
 * recolour rewrites the colours, giving selected points the highlight colour. deleteSelection
 * removes the marked points and recomputes the bounds with calcObjParam.
 */
#include "CglScnObject.h"

#include "Carray.h"
#include "Clog.h"
#include "Cpolygon2.h"
#include "CtimeMeas.h"
#include "calcSelection.h"
#include "compactByMask.h"
#include "minBoundingBox.h"

#include <GL/gl.h>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

namespace {

// State bits of the scan data's cloud info that describe the normals and the quality values.
constexpr std::uint32_t kStateNormals = 1u << 30;
constexpr std::uint32_t kStateQuality = 1u << 28;

} // namespace

// lines stays null until updateScanData runs, so each prepare-guarded method does nothing before
// that.
CglScnObject::CglScnObject()
    : lines(nullptr)
{
    name = "CglScnObject";
    kind = OBJ_SCAN;
}

CglScnObject::~CglScnObject() = default;

bool CglScnObject::prepare()
{
    if (!lines)
        return false;
    // The pointer is taken from scanData again on each call rather than reusing the stored value.
    lines = &scanData.scnVecData();
    const std::size_t n = lines->size();
    lineMasks.resize(n);
    lineColors.resize(n);
    const Trgb own { color[0], color[1], color[2] };
    bool changed = false;
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t points = (*lines)[i].size();
        // A resized line keeps the flags of its first points, and new points start unselected in
        // the object's own colour. For example, a line growing from 5 to 8 points gains three
        // false flags.
        if (lineMasks[i].size() != points) {
            lineMasks[i].resize(points, false);
            changed = true;
        }
        if (lineColors[i].size() != points)
            lineColors[i].resize(points, own);
    }
    // Only a resized mask can change the count, so the recount is skipped otherwise.
    if (changed)
        countSelected();
    return true;
}

void CglScnObject::recolour()
{
    const Trgb own { color[0], color[1], color[2] };
    const Trgb highlight { highlightColor[0], highlightColor[1], highlightColor[2] };
    const std::int64_t n = static_cast<std::int64_t>(lineColors.size());
    // Each thread writes the colour arrays of its own lines and only reads the masks.
#pragma omp parallel for schedule(static)
    for (std::int64_t l = 0; l < n; ++l) {
        const std::vector<bool>& mask = lineMasks[static_cast<std::size_t>(l)];
        CbaseVecN<Trgb>& colours = lineColors[static_cast<std::size_t>(l)];
        // prepare() has given each line's mask and colours the same length, so mask[k] is in
        // range.
        for (std::size_t k = 0; k < colours.size(); ++k)
            colours[k] = mask[k] ? highlight : own;
    }
}

void CglScnObject::countSelected()
{
    std::size_t n = 0;
    for (const auto& mask : lineMasks)
        n += static_cast<std::size_t>(std::count(mask.begin(), mask.end(), true));
    selectedCount = n;
}

void CglScnObject::setColor(const unsigned char rgb[3])
{
    CglObjectBase::setColor(rgb);
    if (prepare())
        recolour();
}

void CglScnObject::clearSelection()
{
    if (!prepare())
        return;
    for (auto& mask : lineMasks)
        std::fill(mask.begin(), mask.end(), false);
    selectedCount = 0;
    recolour();
}

void CglScnObject::reverseSelection()
{
    if (!prepare())
        return;
    // flip() inverts every flag in place, swapping selected and unselected points, and the count
    // is then recomputed from the masks.
    for (auto& mask : lineMasks)
        mask.flip();
    countSelected();
    recolour();
}

void CglScnObject::deleteSelection()
{
    if (!prepare())
        return;
    bool removed = false;
    for (std::size_t i = 0; i < lines->size(); ++i) {
        scan::CscanData::Tline& line = (*lines)[i];
        if (line.empty())
            continue;
        std::vector<bool>& mask = lineMasks[i];
        // compactByMask returns the number of points left in the line. A kept count below the size
        // means points were removed, and both the line and its mask are cut to that length.
        const std::size_t kept = compactByMask(line, mask);
        removed = removed || kept != line.size();
        line.resize(kept);
        mask.resize(kept);
    }
    if (removed) {
        // Normals and point-info bytes run parallel to the point lines; after the deletion they
        // would belong to other points.
        scanData.scnVecNormals().clear();
        scanData.scnVecDataInfo().clear();
        scanData.scnCloudInfo().state &= ~(kStateNormals | kStateQuality);
    }
    // Bounds, centre and info text are recomputed from the remaining points. Every colour is then
    // reset to the object's own colour and the count to 0.
    calcObjParam();
    const Trgb own { color[0], color[1], color[2] };
    for (std::size_t i = 0; i < lines->size(); ++i)
        lineColors[i].assign((*lines)[i].size(), own);
    selectedCount = 0;
}

void CglScnObject::draw()
{
    if (!prepare())
        return;
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    for (std::size_t i = 0; i < lines->size(); ++i) {
        const scan::CscanData::Tline& line = (*lines)[i];
        if (line.empty())
            continue;
        // OpenGL reads three tightly packed doubles per vertex from the line's storage, and three
        // bytes per colour from lineColors.
        glVertexPointer(3, GL_DOUBLE, 0, line.data());
        glColorPointer(3, GL_UNSIGNED_BYTE, 0, lineColors[i].data());
        glDrawArrays(GL_POINTS, 0, static_cast<GLsizei>(line.size()));
    }
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    if (state & STATE_SELECTED)
        drawBox(boxCorners);
}

void CglScnObject::setSelection(const math::Cpolygon2<float>& polygon,
    const double (&modelView)[4][4], const double (&projection)[4][4],
    const core::Carray<double>& viewport, bool value)
{
    if (!prepare())
        return;
    CtimeMeas timer("setSelection");
    const TviewMatrices matrices { projection, modelView, viewport };
    calcSelection(lineMasks, matrices, *lines, polygon, value);
    // After the masks change, the count and the colours are brought back in line with them.
    countSelected();
    recolour();
}

void CglScnObject::getSelectedPoints(std::vector<math::Cpoint3<double>>& out)
{
    if (!prepare())
        return;
    out.clear();
    // Points come out line by line, in their stored order.
    for (std::size_t i = 0; i < lines->size(); ++i) {
        const scan::CscanData::Tline& line = (*lines)[i];
        for (std::size_t k = 0; k < line.size(); ++k)
            if (lineMasks[i][k])
                out.push_back(line[k]);
    }
}

void CglScnObject::updateScanData()
{
    lines = &scanData.scnVecData();
    const std::size_t n = lines->size();
    lineMasks.resize(n);
    lineColors.resize(n);
    const Trgb own { color[0], color[1], color[2] };
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t points = (*lines)[i].size();
        // assign, not resize, so every flag and colour is reset, unlike in prepare().
        lineMasks[i].assign(points, false);
        lineColors[i].assign(points, own);
    }
    selectedCount = 0;
    calcObjParam();
}

void CglScnObject::calcObjParam()
{
    if (!lines)
        return;
    const scan::CscanData::Tlines& all = *lines;
    if (all.empty()) {
        Clog(ClogDefs::LT_WARNING, 300) << "EMPTY CglScnObject::calcObjParam()";
        return;
    }
    // The box of the finite points (see the point-cloud object): a NaN or infinite coordinate
    // would spoil the scene's extents. Without a finite point the box is the origin's, as it
    // has been for scan data without points.
    math::Cpoint3<double> lo(0.0, 0.0, 0.0);
    math::Cpoint3<double> hi(0.0, 0.0, 0.0);
    bool first = true;
    // total counts every point, non-finite ones included, for the info text.
    std::size_t total = 0;
    for (const auto& line : all) {
        total += line.size();
        for (const auto& p : line) {
            if (!(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)))
                continue;
            if (first) {
                lo = hi = p;
                first = false;
            }
            for (unsigned k = 0; k < 3; ++k) {
                if (p[k] < lo[k])
                    lo[k] = p[k];
                if (p[k] > hi[k])
                    hi[k] = p[k];
            }
        }
    }
    minPoint = lo;
    maxPoint = hi;
    center = kora3D::calcCentroid(all);
    std::vector<math::Cpoint3<double>> corners;
    kora3D::getMinimumBoundingBox(all, corners);
    orientedBox.assign(corners.begin(), corners.end());
    // boxCorners, which picking tests against, come from the finite extents only.
    setBoxCorners(boxCorners, minPoint, maxPoint);
    info = "points: " + std::to_string(total);
}
