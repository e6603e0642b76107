#pragma once

#include "CbaseVecN.h"
#include "CglPointC.h"
#include "Cpoint3.h"

#include <vector>

namespace core {
template <class T> class Carray;
}
namespace math {
template <class T> class Cpolygon2;
}

/// The view state of one drawn frame, as the scene read it from OpenGL: the projection and the
/// model-view matrix as row-major 4 × 4 doubles (element [r][c] is row r, column c: the
/// transposes of what OpenGL returns) and the viewport x, y, width, height.
struct TviewMatrices
{
    const double (&projection)[4][4];
    const double (&modelView)[4][4];
    const core::Carray<double>& viewport;
};

/// out = a × b for row-major 4 × 4 matrices; `out` may be `a` or `b`.
void multMatrix4x4(double (&out)[4][4], const double (&a)[4][4], const double (&b)[4][4]);

/// Selects or deselects the points whose projection lies inside a polygon drawn on the screen.
///
/// Every point is projected as OpenGL placed it (clip = projection × model-view × (x, y, z, 1),
/// then the perspective division and the viewport); float coordinates are widened to double.
/// A point with clip-space z ≤ 0 (behind the eye, or NaN) is skipped. A projected point inside
/// `polygon` (window coordinates: pixels, origin at the lower left of the viewport, y up; tested
/// by `math::Cpolygon2<float>::pointIsIn` on a preprocessed copy, so a polygon of fewer than
/// three vertices contains nothing) gets the mask entry `value`; all other entries keep theirs.
///
/// The mask is first brought to one entry per point (added entries false, surplus entries cut).
/// The per-point loop runs in parallel with the OpenMP default thread count; each thread writes
/// whole mask words. Logs its run time ("calcSelection") as an Info message.
void calcSelection(std::vector<bool>& mask, const TviewMatrices& matrices,
    const std::vector<math::Cpoint3<float>>& points, const math::Cpolygon2<float>& polygon,
    bool value);
void calcSelection(std::vector<bool>& mask, const TviewMatrices& matrices,
    const std::vector<math::Cpoint3<double>>& points, const math::Cpolygon2<float>& polygon,
    bool value);
void calcSelection(std::vector<bool>& mask, const TviewMatrices& matrices,
    const std::vector<CglPointC<float, unsigned char>>& points,
    const math::Cpolygon2<float>& polygon, bool value);
void calcSelection(std::vector<bool>& mask, const TviewMatrices& matrices,
    const std::vector<CglPointC<double, unsigned char>>& points,
    const math::Cpolygon2<float>& polygon, bool value);
/// Scan lines: one mask per line, each brought to its line's length (lines added get empty
/// masks); the lines are shared among the threads, one thread handles all points of a line.
void calcSelection(std::vector<std::vector<bool>>& masks, const TviewMatrices& matrices,
    const CbaseVecN<CbaseVecN<math::Cpoint3<double>>>& lines, const math::Cpolygon2<float>& polygon,
    bool value);
