#pragma once

// Pieces shared by the cylinder and cone fit models.

#include "Cdirec3.h"
#include "Cmatrix.h"
#include "Cpoint3.h"

#include <cmath>
#include <vector>

namespace kora3D::fitModel {

/// The Euclidean length of a step vector.
inline double stepLength(const std::vector<double>& x)
{
    double sum = 0.0;
    for (double v : x)
        sum += v * v;
    return std::sqrt(sum);
}

/// The constraint row that keeps g = (origin − ref)·d fixed to first order, d the axis of the
/// angles (sin b, −sin a·cos b, cos a·cos b): 1000 times the gradient of g in the translation
/// columns from `first` on and the two angle columns after them; right-hand side 0. Columns
/// before `first` (the shape parameters) are 0.
inline void axisConstraint(math::Cmatrix<double>& J, math::Cmatrix<double>& r, unsigned first,
    const math::Cpoint3<double>& origin, const math::Cpoint3<double>& ref, double alpha,
    double beta)
{
    const unsigned row = J.m() - 1;
    const double sa = std::sin(alpha), ca = std::cos(alpha), sb = std::sin(beta),
                 cb = std::cos(beta);
    const double ox = origin.x - ref.x, oy = origin.y - ref.y, oz = origin.z - ref.z;
    for (unsigned k = 0; k < first; ++k)
        J(row, k) = 0.0;
    J(row, first) = 1000 * sb;
    J(row, first + 1) = 1000 * (-sa * cb);
    J(row, first + 2) = 1000 * (ca * cb);
    J(row, first + 3) = 1000 * (-oy * ca * cb - oz * sa * cb);
    J(row, first + 4) = 1000 * (ox * cb + oy * sa * sb - oz * ca * sb);
    r(row, 0) = 0.0;
}

/// The start angles of a model whose local z axis should be `axis` (z ≥ 0): the rotation by
/// phi = −acos(axis·z) about axis × z, normalised (invalid when zero).
inline void startRotation(const math::Cdirec3<double>& axis, double& phi, math::Cpoint3<double>& k)
{
    const double c = axis.z;
    phi = -std::acos(std::isnan(c) ? c : std::fmax(-1.0, std::fmin(1.0, c)));
    k = math::Cdirec3<double>(math::cross<double>(axis, math::Cpoint3<double>(0, 0, 1)));
}

} // namespace kora3D::fitModel
