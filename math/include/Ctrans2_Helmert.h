#pragma once

#include "Cmatrix.h"
#include "Ctrans2_Basic.h"
#include "numvo_0015_export.h"

#include <vector>

namespace math {

/// Estimates a similarity of the plane (rotation θ, uniform scale s, translation) from
/// corresponding points by least squares: X = tx + p·x − q·y, Y = ty + q·x + p·y with
/// p = s·cos θ and q = s·sin θ. The result has rx = ry = θ = atan2(q, p) in (−π, π] and
/// sx = sy = s.
///
/// `transform` throws xNotInitialized before both sets were given, xArgumentMismatch for
/// different counts, and xNotSolved for no points, for fewer than two distinct source points
/// (exact comparison) and when the decomposition of the normal matrix refuses it.
template <class T> class NUMVO_EXPORT Ctrans2_Helmert : public Ctrans2_Basic<T>
{
public:
    Ctrans2_Helmert() = default;
    Ctrans2_Helmert(Ctrans2_Helmert const&) = default;
    Ctrans2_Helmert& operator=(Ctrans2_Helmert const&) = default;
    ~Ctrans2_Helmert() = default;

    CtransPrm2<T> transform() override;
    /// Builds the 2N x 4 design matrix: rows (1, 0, x, −y) and (0, 1, y, x) per point.
    void setSource(std::vector<Cpoint2<T>> const& points) override;
    /// The observations X1, Y1, X2, Y2, ...
    void setDest(std::vector<Cpoint2<T>> const& points) override;

private:
    Cmatrix<T> m_A;
    std::vector<T> m_l;
    /// Two source points differ.
    bool m_distinct = false;
};

} // namespace math
