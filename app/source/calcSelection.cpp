/*
 * Marks the points of a cloud, or of scan lines, whose projection to window coordinates falls
 * inside a 2D polygon, setting their mask entries to a given value. Cprojector combines the
 * projection and model-view matrices once, preprocesses the polygon and keeps its bounding
 * rectangle and the viewport scale, and inside() then tests one point. selectPoints sizes the mask
 * and runs that test over the blocks given by maskRanges::forEachBlock, and the public overloads
 * hand each point type to it. The scan-line overload gives every line its own mask and spreads the
 * lines over OpenMP threads. Points outside the polygon keep their mask value, so repeated calls
 * add to or remove from an earlier selection.
 */
#include "calcSelection.h"

#include "Carray.h"
#include "Cpolygon2.h"
#include "CtimeMeas.h"
#include "maskRanges.h"

#include <cstdint>

// Computes out = a·b for row-major 4×4 arrays; the product is built in a temporary first, so out
// may be the same array as a or b.
void multMatrix4x4(double (&out)[4][4], const double (&a)[4][4], const double (&b)[4][4])
{
    double r[4][4];
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r[i][j] = a[i][0] * b[0][j] + a[i][1] * b[1][j] + a[i][2] * b[2][j] + a[i][3] * b[3][j];
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            out[i][j] = r[i][j];
}

namespace {

// Everything the per-point test reads, prepared once per call.
class Cprojector
{
public:
    Cprojector(const TviewMatrices& matrices, const math::Cpolygon2<float>& polygon)
        : m_polygon(polygon)
    {
        // Projection times model-view, so m_m·(x,y,z,1) takes a point through eye space straight
        // to clip space.
        multMatrix4x4(m_m, matrices.projection, matrices.modelView);
        m_polygon.preprocess();
        m_rect = m_polygon.boundingRect();
        m_vx = matrices.viewport[0];
        m_vy = matrices.viewport[1];
        // Half the viewport size maps normalised coordinates in [-1,1] to pixels: with width 800
        // and x at 0, wx = (0+1)·400 + vx.
        m_hw = 0.5 * matrices.viewport[2];
        m_hh = 0.5 * matrices.viewport[3];
    }

    // True when the point, projected to window coordinates, lies inside the polygon; false for
    // points behind the eye (clip z not > 0, which NaN coordinates are too).
    bool inside(double x, double y, double z) const
    {
        const double zc = m_m[2][0] * x + m_m[2][1] * y + m_m[2][2] * z + m_m[2][3];
        if (!(zc > 0.0))
            return false;
        // Dividing by clip w gives normalised device coordinates.
        const double iw = 1.0 / (m_m[3][0] * x + m_m[3][1] * y + m_m[3][2] * z + m_m[3][3]);
        const double xc = m_m[0][0] * x + m_m[0][1] * y + m_m[0][2] * z + m_m[0][3];
        const double yc = m_m[1][0] * x + m_m[1][1] * y + m_m[1][2] * z + m_m[1][3];
        const float wx = static_cast<float>((xc * iw + 1.0) * m_hw + m_vx);
        const float wy = static_cast<float>((yc * iw + 1.0) * m_hh + m_vy);
        // The bounding rectangle rejects most outside points with four comparisons before the full
        // polygon test.
        if (!(m_rect.left() <= wx && wx <= m_rect.right() && m_rect.top() <= wy
                && wy <= m_rect.bottom()))
            return false;
        return m_polygon.pointIsIn(math::Cpoint2<float>(wx, wy));
    }

private:
    double m_m[4][4];
    math::Cpolygon2<float> m_polygon;
    math::Crect2<float> m_rect;
    double m_vx, m_vy, m_hw, m_hh;
};

template <class P>
void selectPoints(std::vector<bool>& mask, const TviewMatrices& matrices,
    const std::vector<P>& points, const math::Cpolygon2<float>& polygon, bool value)
{
    CtimeMeas timer("calcSelection");
    // Resizing keeps existing entries and adds new ones as false, so an earlier selection
    // survives.
    mask.resize(points.size(), false);
    const Cprojector projector(matrices, polygon);
    maskRanges::forEachBlock(points.size(), [&](std::size_t first, std::size_t last) {
        for (std::size_t i = first; i < last; ++i) {
            const P& p = points[i];
            if (projector.inside(p.x, p.y, p.z))
                mask[i] = value;
        }
    });
}

} // namespace

void calcSelection(std::vector<bool>& mask, const TviewMatrices& matrices,
    const std::vector<math::Cpoint3<float>>& points, const math::Cpolygon2<float>& polygon,
    bool value)
{
    selectPoints(mask, matrices, points, polygon, value);
}

void calcSelection(std::vector<bool>& mask, const TviewMatrices& matrices,
    const std::vector<math::Cpoint3<double>>& points, const math::Cpolygon2<float>& polygon,
    bool value)
{
    selectPoints(mask, matrices, points, polygon, value);
}

void calcSelection(std::vector<bool>& mask, const TviewMatrices& matrices,
    const std::vector<CglPointC<float, unsigned char>>& points,
    const math::Cpolygon2<float>& polygon, bool value)
{
    selectPoints(mask, matrices, points, polygon, value);
}

void calcSelection(std::vector<bool>& mask, const TviewMatrices& matrices,
    const std::vector<CglPointC<double, unsigned char>>& points,
    const math::Cpolygon2<float>& polygon, bool value)
{
    selectPoints(mask, matrices, points, polygon, value);
}

void calcSelection(std::vector<std::vector<bool>>& masks, const TviewMatrices& matrices,
    const CbaseVecN<CbaseVecN<math::Cpoint3<double>>>& lines, const math::Cpolygon2<float>& polygon,
    bool value)
{
    CtimeMeas timer("calcSelection");
    // Every line's mask is resized the same way, keeping the entries it already has.
    masks.resize(lines.size());
    for (std::size_t l = 0; l < lines.size(); ++l)
        masks[l].resize(lines[l].size(), false);
    const Cprojector projector(matrices, polygon);
    // Every line has a mask of its own, so threads never share a mask word.
    const std::int64_t count = static_cast<std::int64_t>(lines.size());
#pragma omp parallel for schedule(static)
    // A signed index is used for the OpenMP loop.
    for (std::int64_t l = 0; l < count; ++l) {
        const auto& line = lines[static_cast<std::size_t>(l)];
        std::vector<bool>& mask = masks[static_cast<std::size_t>(l)];
        for (std::size_t i = 0; i < line.size(); ++i)
            if (projector.inside(line[i].x, line[i].y, line[i].z))
                mask[i] = value;
    }
}
