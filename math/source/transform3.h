#pragma once

// Conversions between rotation quaternions and 3 x 3 rotation matrices, and the products of
// points with a matrix's upper-left 3 x 3 block, shared by the 3D transforms. Internal to the
// library (not exported); instantiated for float and double.

#include "Cmatrix.h"
#include "Cpoint3.h"
#include "Cquaternion.h"

namespace math {

/// The 3 x 3 rotation matrix of q, not normalised first. Elements at or beyond ±1 through
/// rounding are clamped to ±1. A quaternion with a NaN component gives a matrix of NaN, so an
/// invalid rotation moves every point to NaN.
template <class T> Cmatrix<T> quatToRotMatrix(Cquaternion<T> const& q);

/// True when R (3 x 3) has determinant ~ 1 and R·Rᵀ ~ identity, with a ~ b meaning
/// a < b + eps·(|b| + 1) and b < a + eps·(|a| + 1), eps = 2^-15 for float and double alike.
template <class T> bool isRotationMatrix(Cmatrix<T> const& R);

/// Sets q to the quaternion of the rotation in R (3 x 3, or the upper-left block of a 4 x 4),
/// with w >= 0 and w at most 1. q.x and q.w become NaN first; a matrix of another size or one
/// that is no proper rotation leaves q invalid (y and z keep their values).
template <class T> void rotMatrixToQuat(Cmatrix<T> const& R, Cquaternion<T>& q);

/// M·p with M's upper-left 3 x 3 block; M has at least 3 rows and columns.
template <class T> Cpoint3<T> multiply(Cmatrix<T> const& M, Cpoint3<T> const& p)
{
    return Cpoint3<T>(M(0, 0) * p.x + M(0, 1) * p.y + M(0, 2) * p.z,
        M(1, 0) * p.x + M(1, 1) * p.y + M(1, 2) * p.z,
        M(2, 0) * p.x + M(2, 1) * p.y + M(2, 2) * p.z);
}

/// Mᵀ·p with M's upper-left 3 x 3 block; M has at least 3 rows and columns.
template <class T> Cpoint3<T> multiplyTransposed(Cmatrix<T> const& M, Cpoint3<T> const& p)
{
    return Cpoint3<T>(M(0, 0) * p.x + M(1, 0) * p.y + M(2, 0) * p.z,
        M(0, 1) * p.x + M(1, 1) * p.y + M(2, 1) * p.z,
        M(0, 2) * p.x + M(1, 2) * p.y + M(2, 2) * p.z);
}

} // namespace math
