/*
 * Converts between rotation quaternions and 3 x 3 rotation matrices for float and double.
 * rotMatrixToQuat first checks its input with isRotationMatrix, which tests the determinant and
 * the row products against 1 and 0 through the tolerant near. quatToRotMatrix goes the other way
 * and clamps its elements into [-1, 1] through clampUnit.
 */
#include "transform3.h"

#include <cmath>
#include <limits>

namespace math {

namespace {

// The relative compare of the rotation test: 2^-15 for both types.
template <class T> bool near(T a, T b)
{
    // Example: near(1.00002, 1) holds, as the bound is 1 + 2^-15·2, about 1.00006; a NaN argument
    // makes both compares false.
    constexpr T eps = T(0x1p-15);
    return a < b + eps * (std::fabs(b) + T(1)) && b < a + eps * (std::fabs(a) + T(1));
}

template <class T> T clampUnit(T e)
{
    if (e >= T(1))
        return T(1);
    if (e <= T(-1))
        return T(-1);
    return e; // inside (-1, 1), or NaN
}

} // namespace

// The clamping keeps rounding from leaving [-1, 1]. It is not applied to NaN: an invalid
// quaternion would otherwise become a matrix of ones off the diagonal, a plausible-looking
// garbage rotation.
template <class T> Cmatrix<T> quatToRotMatrix(Cquaternion<T> const& q)
{
    Cmatrix<T> R(3, 3);
    if (std::isnan(q.w) || std::isnan(q.x) || std::isnan(q.y) || std::isnan(q.z)) {
        for (T& e : R)
            e = std::numeric_limits<T>::quiet_NaN();
        return R;
    }
    const T w = q.w;
    const T x = q.x;
    const T y = q.y;
    const T z = q.z;
    // Example: q = (w 0, x 1, y 0, z 0) gives the diagonal 1, -1, -1 and zeros elsewhere, the half
    // turn about x; q = (1, 0, 0, 0) gives the identity.
    R(0, 0) = T(1) - T(2) * (y * y + z * z);
    R(0, 1) = T(2) * (x * y - w * z);
    R(0, 2) = T(2) * (x * z + w * y);
    R(1, 0) = T(2) * (x * y + w * z);
    R(1, 1) = T(1) - T(2) * (x * x + z * z);
    R(1, 2) = T(2) * (y * z - w * x);
    R(2, 0) = T(2) * (x * z - w * y);
    R(2, 1) = T(2) * (y * z + w * x);
    R(2, 2) = T(1) - T(2) * (x * x + y * y);
    for (T& e : R)
        e = clampUnit(e);
    return R;
}

template <class T> bool isRotationMatrix(Cmatrix<T> const& R)
{
    // Determinant by the rule of Sarrus: three products added, three subtracted.
    const T det = R(0, 0) * R(1, 1) * R(2, 2) + R(0, 1) * R(1, 2) * R(2, 0)
        + R(0, 2) * R(1, 0) * R(2, 1) - R(0, 2) * R(1, 1) * R(2, 0) - R(0, 0) * R(1, 2) * R(2, 1)
        - R(0, 1) * R(1, 0) * R(2, 2);
    if (!near(det, T(1)))
        return false;
    for (unsigned i = 0; i < 3; ++i) {
        for (unsigned j = 0; j < 3; ++j) {
            // p is the dot product of rows i and j, so this checks R·Rᵀ element by element: the
            // diagonal against 1, the rest against 0.
            const T p = R(i, 0) * R(j, 0) + R(i, 1) * R(j, 1) + R(i, 2) * R(j, 2);
            if (!near(p, i == j ? T(1) : T(0)))
                return false;
        }
    }
    return true;
}

// The branches follow the largest of the trace and the diagonal elements, so that the square
// root is taken of a value well away from zero.
template <class T> void rotMatrixToQuat(Cmatrix<T> const& M, Cquaternion<T>& q)
{
    q.w = std::numeric_limits<T>::quiet_NaN();
    q.x = std::numeric_limits<T>::quiet_NaN();
    Cmatrix<T> R;
    if (M.m() == 3 && M.n() == 3) {
        R = M;
    } else if (M.m() == 4 && M.n() == 4) {
        R.setSize(3, 3);
        for (unsigned i = 0; i < 3; ++i)
            for (unsigned j = 0; j < 3; ++j)
                R(i, j) = M(i, j);
    } else {
        return;
    }
    if (!isRotationMatrix(R))
        return;

    // tr is the trace plus 1, which is 4w² for a unit quaternion, so s = 4w; for the identity tr =
    // 4, s = 4, w = 1 and x, y, z are 0.
    const T tr = R(0, 0) + R(1, 1) + R(2, 2) + T(1);
    if (tr > std::numeric_limits<T>::epsilon()) {
        const T s = T(2) * std::sqrt(tr);
        q.w = s / T(4);
        q.x = (R(2, 1) - R(1, 2)) / s;
        q.y = (R(0, 2) - R(2, 0)) / s;
        q.z = (R(1, 0) - R(0, 1)) / s;
    } else if (R(1, 1) < R(0, 0) && R(2, 2) < R(0, 0)) {
        const T s = T(2) * std::sqrt(T(1) + R(0, 0) - R(1, 1) - R(2, 2));
        q.x = s / T(4);
        q.y = (R(1, 0) + R(0, 1)) / s;
        q.z = (R(2, 0) + R(0, 2)) / s;
        q.w = (R(2, 1) - R(1, 2)) / s;
    } else if (R(1, 1) > R(2, 2)) {
        const T s = T(2) * std::sqrt(T(1) + R(1, 1) - R(0, 0) - R(2, 2));
        q.x = (R(1, 0) + R(0, 1)) / s;
        q.y = s / T(4);
        q.z = (R(2, 1) + R(1, 2)) / s;
        q.w = (R(0, 2) - R(2, 0)) / s;
    } else {
        const T s = T(2) * std::sqrt(T(1) + R(2, 2) - R(0, 0) - R(1, 1));
        q.x = (R(2, 0) + R(0, 2)) / s;
        q.y = (R(2, 1) + R(1, 2)) / s;
        q.z = s / T(4);
        q.w = (R(1, 0) - R(0, 1)) / s;
    }
    // q and -q are the same rotation; only the diagonal branches can give a negative w, as the
    // trace branch makes w = sqrt(tr)/2.
    if (q.w < T(0)) {
        q.w = -q.w;
        q.x = -q.x;
        q.y = -q.y;
        q.z = -q.z;
    }
    // Rounding can put w at or just above 1; it is then set to exactly 1.
    if (!(q.w < T(1)))
        q.w = T(1);
}

#define TRANSFORM3_INSTANTIATE(T)                                                                  \
    template Cmatrix<T> quatToRotMatrix(Cquaternion<T> const&);                                    \
    template bool isRotationMatrix(Cmatrix<T> const&);                                             \
    template void rotMatrixToQuat(Cmatrix<T> const&, Cquaternion<T>&);

TRANSFORM3_INSTANTIATE(float)
TRANSFORM3_INSTANTIATE(double)

} // namespace math
