// Rotation angles of four conventions and the rotation/scale split.
#include "CmatrixCalc.h"
#include "CthrowMath.h"
#include "stdEmpty.h"

#include <algorithm>
#include <cmath>

namespace math {

namespace {

// The six values every construction is computed from.
template <class T> struct Ttrig
{
    // Cosine and sine of each angle: index 1 belongs to the first argument, 2 to the second, 3 to
    // the third.
    T c1, s1, c2, s2, c3, s3;
    Ttrig(T a, T b, T c)
        : c1(std::cos(a))
        , s1(std::sin(a))
        , c2(std::cos(b))
        , s2(std::sin(b))
        , c3(std::cos(c))
        , s3(std::sin(c))
    {
    }
};

// Copies the row-major array into R, e[3 * i + j] going to R(i, j); R is resized to 3 x 3 whatever
// its shape before.
template <class T> void setRows(Cmatrix<T>& R, T const (&e)[9])
{
    R.setSize(3, 3);
    for (unsigned i = 0; i < 3; ++i)
        for (unsigned j = 0; j < 3; ++j)
            R(i, j) = e[3 * i + j];
}

// Extractions accept 3 x 3 and 4 x 4 (a homogeneous transform) and read the 3 x 3 block.
template <class T> void requireRotationShape(Cmatrix<T> const& R)
{
    if (R.m() != R.n() || (R.m() != 3 && R.m() != 4))
        CORE_THROW(CthrowMath(CthrowMath::ERR_MATRIX_DIMS, std::c_empty) << R.m() << R.n());
}

// A rotation's element can leave [-1, 1] by rounding; asin and acos would give NaN for it.
template <class T> T unitClamp(T v)
{
    // std::max and std::min return their first argument when a comparison with NaN fails, so a NaN
    // element comes out as -1.
    return std::min(T(1), std::max(T(-1), v));
}

} // namespace

// The bottom row is (sin b, -cos b sin a, cos b cos a) and R(0, 0) = cos c cos b; RotToArcCAP
// reads the angles back from these entries.
template <class T>
void CmatrixCalc<T>::ArcToRotCAP(T const& a, T const& b, T const& c, Cmatrix<T>& R)
{
    const Ttrig<T> t(a, b, c);
    const T e[9] = { t.c3 * t.c2, t.c3 * t.s2 * t.s1 + t.s3 * t.c1,
        t.s3 * t.s1 - t.c3 * t.s2 * t.c1, -t.s3 * t.c2, t.c3 * t.c1 - t.s3 * t.s2 * t.s1,
        t.s3 * t.s2 * t.c1 + t.c3 * t.s1, t.s2, -t.c2 * t.s1, t.c2 * t.c1 };
    setRows(R, e);
}

// Builds, entry by entry, the transpose of ArcToRotCAP's matrix for the same angles, which for a
// rotation is its inverse.
template <class T>
void CmatrixCalc<T>::ArcToRotCAP_transp(T const& a, T const& b, T const& c, Cmatrix<T>& R)
{
    const Ttrig<T> t(a, b, c);
    const T e[9] = { t.c3 * t.c2, -t.s3 * t.c2, t.s2, t.c3 * t.s2 * t.s1 + t.s3 * t.c1,
        t.c3 * t.c1 - t.s3 * t.s2 * t.s1, -t.c2 * t.s1, t.s3 * t.s1 - t.c3 * t.s2 * t.c1,
        t.s3 * t.s2 * t.c1 + t.c3 * t.s1, t.c2 * t.c1 };
    setRows(R, e);
}

// The same matrix as ArcToRotCAP_transp.
template <class T>
void CmatrixCalc<T>::ArcToRotXYZ(T const& a, T const& b, T const& c, Cmatrix<T>& R)
{
    ArcToRotCAP_transp(a, b, c, R);
}

// The bottom row is (-sin b, cos b sin a, cos b cos a) and the first column (cos c cos b, sin c
// cos b, -sin b).
template <class T>
void CmatrixCalc<T>::ArcToRotZYX(T const& a, T const& b, T const& c, Cmatrix<T>& R)
{
    const Ttrig<T> t(a, b, c);
    const T e[9] = { t.c3 * t.c2, t.c3 * t.s2 * t.s1 - t.s3 * t.c1,
        t.c3 * t.s2 * t.c1 + t.s3 * t.s1, t.s3 * t.c2, t.s3 * t.s2 * t.s1 + t.c3 * t.c1,
        t.s3 * t.s2 * t.c1 - t.c3 * t.s1, -t.s2, t.c2 * t.s1, t.c2 * t.c1 };
    setRows(R, e);
}

// The bottom row (sin c sin b, cos c sin b, cos b) and the last column (sin a sin b, -cos a sin b,
// cos b) are what RotToArcZXZ reads the angles from.
template <class T>
void CmatrixCalc<T>::ArcToRotZXZ(T const& a, T const& b, T const& c, Cmatrix<T>& R)
{
    const Ttrig<T> t(a, b, c);
    const T e[9] = { t.c3 * t.c1 - t.s3 * t.c2 * t.s1, -t.s3 * t.c1 - t.c2 * t.s1 * t.c3,
        t.s1 * t.s2, t.s3 * t.c2 * t.c1 + t.s1 * t.c3, t.c3 * t.c2 * t.c1 - t.s3 * t.s1,
        -t.c1 * t.s2, t.s3 * t.s2, t.c3 * t.s2, t.c2 };
    setRows(R, e);
}

// b lands in [-π/2, π/2]. With cos b > 0, atan2(cos b sin c, cos b cos c) gives c, and the
// combinations for a cancel c out of rows 0 and 1, leaving sin a and cos a. At cos b = 0, atan2(0,
// 0) yields c = 0 and a takes the combined angle.
template <class T> void CmatrixCalc<T>::RotToArcCAP(Cmatrix<T> const& R, T& a, T& b, T& c)
{
    requireRotationShape(R);
    b = std::asin(unitClamp(R(2, 0)));
    c = std::atan2(-R(1, 0), R(0, 0));
    const T cc = std::cos(c);
    const T sc = std::sin(c);
    a = std::atan2(cc * R(1, 2) + sc * R(0, 2), cc * R(1, 1) + sc * R(0, 1));
}

// Mirrors RotToArcCAP with every index pair swapped, since the matrix read is the transpose; the
// same ranges and the c = 0 case at cos b = 0 hold.
template <class T> void CmatrixCalc<T>::RotToArcCAP_transp(Cmatrix<T> const& R, T& a, T& b, T& c)
{
    requireRotationShape(R);
    b = std::asin(unitClamp(R(0, 2)));
    c = std::atan2(-R(0, 1), R(0, 0));
    const T cc = std::cos(c);
    const T sc = std::sin(c);
    a = std::atan2(cc * R(2, 1) + sc * R(2, 0), cc * R(1, 1) + sc * R(1, 0));
}

template <class T> void CmatrixCalc<T>::RotToArcXYZ(Cmatrix<T> const& R, T& a, T& b, T& c)
{
    RotToArcCAP_transp(R, a, b, c);
}

// acos puts b in [0, π]. With sin b > 0, R(2, 0) and R(2, 1) give c, and rows 0 and 1 combined
// with cos c and sin c reduce to sin a and cos a; at sin b = 0, c becomes 0.
template <class T> void CmatrixCalc<T>::RotToArcZXZ(Cmatrix<T> const& R, T& a, T& b, T& c)
{
    requireRotationShape(R);
    b = std::acos(unitClamp(R(2, 2)));
    c = std::atan2(R(2, 0), R(2, 1));
    const T cc = std::cos(c);
    const T sc = std::sin(c);
    a = std::atan2(cc * R(1, 0) - sc * R(1, 1), cc * R(0, 0) - sc * R(0, 1));
}

// S's diagonal holds the lengths of the columns of M's upper-left 3 x 3 block, and R is that block
// with each column divided by its length, so the block equals R · S. Building in locals and
// swapping last lets M be the same object as R or S; other shapes leave both unchanged.
template <class T>
void CmatrixCalc<T>::getRotScale(Cmatrix<T> const& M, Cmatrix<T>& R, Cmatrix<T>& S)
{
    if (!((M.m() == 3 && M.n() == 3) || (M.m() == 4 && M.n() == 4)))
        return;
    Cmatrix<T> rot(3, 3, T(0));
    Cmatrix<T> scale(3, 3, T(0));
    for (unsigned j = 0; j < 3; ++j)
        scale(j, j) = std::sqrt(M(0, j) * M(0, j) + M(1, j) * M(1, j) + M(2, j) * M(2, j));
    for (unsigned i = 0; i < 3; ++i)
        for (unsigned j = 0; j < 3; ++j)
            rot(i, j) = M(i, j) / scale(j, j);
    R.swap(rot);
    S.swap(scale);
}

#define MATH_MATRIXCALC_ANGLES(T)                                                                  \
    template void CmatrixCalc<T>::ArcToRotCAP(T const&, T const&, T const&, Cmatrix<T>&);          \
    template void CmatrixCalc<T>::ArcToRotCAP_transp(T const&, T const&, T const&, Cmatrix<T>&);   \
    template void CmatrixCalc<T>::ArcToRotXYZ(T const&, T const&, T const&, Cmatrix<T>&);          \
    template void CmatrixCalc<T>::ArcToRotZYX(T const&, T const&, T const&, Cmatrix<T>&);          \
    template void CmatrixCalc<T>::ArcToRotZXZ(T const&, T const&, T const&, Cmatrix<T>&);          \
    template void CmatrixCalc<T>::RotToArcCAP(Cmatrix<T> const&, T&, T&, T&);                      \
    template void CmatrixCalc<T>::RotToArcCAP_transp(Cmatrix<T> const&, T&, T&, T&);               \
    template void CmatrixCalc<T>::RotToArcXYZ(Cmatrix<T> const&, T&, T&, T&);                      \
    template void CmatrixCalc<T>::RotToArcZXZ(Cmatrix<T> const&, T&, T&, T&);                      \
    template void CmatrixCalc<T>::getRotScale(Cmatrix<T> const&, Cmatrix<T>&, Cmatrix<T>&);

MATH_MATRIXCALC_ANGLES(float)
MATH_MATRIXCALC_ANGLES(double)

} // namespace math
