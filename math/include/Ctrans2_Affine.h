#pragma once

#include "Cmatrix.h"
#include "Ctrans2_Basic.h"
#include "numvo_0015_export.h"

#include <vector>

namespace math {

/// Estimates an affine map of the plane from corresponding points by least squares:
/// X = u0 + u1·x − u2·y and Y = w0 + w1·y + w2·x, solved as two 3-parameter systems.
///
/// The result is read per input axis: the image of the x axis, (u1, w2), has the length sx and
/// the direction rx = atan2(w2, u1); the image of the y axis, (−u2, w1), has the length sy and is
/// turned by ry = atan2(u2, w1); the translation is (u0, w0). `CtransPrm2::transform` applies
/// its values per output row, so it reproduces the fitted map only for a similarity (sx = sy,
/// rx = ry).
///
/// `transform` throws xNotInitialized before both sets were given, xArgumentMismatch for
/// different counts and xNotSolved for no points. Source points that are collinear throw
/// `CthrowMath` ERR_SOLVE_MATRIXSINGULAR: the smaller eigenvalue of their centred 2 x 2 scatter
/// is at most 2^-23 times its trace (all points equal, fewer than three distinct points, or a
/// spread across their line below about 3.5e-4 of the spread along it). Other exceptions of the
/// LU solver pass through.
template <class T> class NUMVO_EXPORT Ctrans2_Affine : public Ctrans2_Basic<T>
{
public:
    Ctrans2_Affine() = default;
    Ctrans2_Affine(Ctrans2_Affine const&) = default;
    Ctrans2_Affine& operator=(Ctrans2_Affine const&) = default;
    ~Ctrans2_Affine() = default;

    CtransPrm2<T> transform() override;
    /// Builds the N x 3 design matrices: rows (1, x, −y) and (1, y, x).
    void setSource(std::vector<Cpoint2<T>> const& points) override;
    /// The destination x and y coordinates.
    void setDest(std::vector<Cpoint2<T>> const& points) override;

private:
    Cmatrix<T> m_Ax;
    Cmatrix<T> m_Ay;
    std::vector<T> m_lx;
    std::vector<T> m_ly;
    /// The source points lie on one line (see the class comment).
    bool m_collinear = true;
};

} // namespace math
