#pragma once

#include "Cmatrix.h"
#include "numvo_0015_export.h"

namespace math {

/// Calculations on matrices (T = float, double), as static functions without state. The
/// tolerance eps below is the machine epsilon of T: 2^-52 for double, 2^-23 for float.
///
/// Eigen-decomposition of real symmetric matrices: Householder reduction to tridiagonal form,
/// implicit QL iteration, then sorting by absolute eigenvalue. Its failures are thrown as the
/// plain `int` 0, not as a CthrowBase: callers that catch only CthrowBase must also catch `int`
/// (or `...`).
template <class T> class NUMVO_EXPORT CmatrixCalc
{
public:
    /// Decomposes the symmetric n x n matrix A in place: afterwards A is diagonal (every
    /// off-diagonal element exactly 0) with the eigenvalues sorted by descending absolute value
    /// (equal magnitudes keep their order), and row i of V (n x n) is the unit eigenvector of
    /// A(i, i); the input equals Vᵀ·A·V up to rounding. Row n - 1 belongs to the eigenvalue of
    /// smallest magnitude (for the scatter matrices of the fits, the smallest eigenvalue). V's
    /// content on entry does not matter. Symmetry is not checked.
    ///
    /// A matrix that is not square leaves A and V unchanged. Throws `int` 0 when an element is
    /// not finite (A and V unchanged) or when the iteration does not converge (A and V then
    /// partly transformed).
    static void getEigenvalue(Cmatrix<T>& A, Cmatrix<T>& V);
    /// Householder reduction of the symmetric n x n matrix A: A becomes tridiagonal T_A and V
    /// the orthogonal matrix with T_A = V·A·Vᵀ. A reflection is skipped when its sub-column
    /// (from the sub-diagonal element down) is zero or at most eps times the largest magnitude
    /// in A. Throws `int` 0 when A is not square or an element is not finite (A and V unchanged).
    static void QR_TriDiag(Cmatrix<T>& A, Cmatrix<T>& V);
    /// Implicit QL iteration on the diagonal and first super-diagonal of the square matrix A.
    /// A becomes the diagonal matrix of the eigenvalues (unsorted); the rows of V are rotated
    /// along (V is first made the identity when its shape differs from A's). Throws `int` 0
    /// when A is not square or a diagonal or super-diagonal element is not finite (A and V
    /// unchanged), or when 3n + 30 iterations of the whole call do not suffice.
    static void DiagTri(Cmatrix<T>& A, Cmatrix<T>& V);
    /// Makes P the n x n permutation matrix that orders A's diagonal by descending absolute
    /// value; equal magnitudes keep their order, and a NaN never replaces an earlier entry. A is not changed; a
    /// matrix that is not square leaves P unchanged.
    static void sortDiagonal(Cmatrix<T>& A, Cmatrix<T>& P);
    /// Closed-form decomposition of a symmetric 2 x 2 matrix: V's row 0 is the unit eigenvector
    /// of the larger eigenvalue, row 1 that of the smaller, and A becomes V·A·Vᵀ (its
    /// off-diagonal elements keep their rounding residue). When |A(0, 1)| < eps, V becomes the
    /// identity and A stays. A matrix that is not 2 x 2 or not symmetric within eps is left
    /// unchanged, and so is V.
    static void getEigenvalue2x2sym(Cmatrix<T>& A, Cmatrix<T>& V);
    /// The sum of the squared element differences; +infinity when the shapes differ.
    static T dif(Cmatrix<T> const& A, Cmatrix<T> const& B);

    /// @name Rotation angles
    /// Three angles a, b, c in radians and a 3 x 3 rotation matrix R, with the right-handed
    /// elementary rotations Rx, Ry, Rz. The constructions replace R by a new 3 x 3 matrix. The
    /// extractions read the upper-left 3 x 3 block of a 3 x 3 or 4 x 4 R and give the angles of
    /// the construction of the same convention back: b in [-π/2, π/2] (CAP, CAP_transp, XYZ) or
    /// [0, π] (ZXZ), a and c in [-π, π]. The element that gives b is clamped to [-1, 1], so a
    /// rotation whose element exceeds 1 by rounding still gives b = ±π/2 (ZXZ: 0 or π). At those
    /// singular positions c is what atan2 gives for the two (near) zero elements and a takes up
    /// the whole rotation about the common axis. Any other shape of R throws `CthrowMath`
    /// ERR_MATRIX_DIMS with the row and column count. There is no extraction for ZYX.
    /// @{
    /// R = Rz(-c)·Ry(-b)·Rx(-a), the transpose of Rx(a)·Ry(b)·Rz(c).
    static void ArcToRotCAP(T const& a, T const& b, T const& c, Cmatrix<T>& R);
    /// R = Rx(a)·Ry(b)·Rz(c), the transpose of the CAP matrix; the same as `ArcToRotXYZ`.
    static void ArcToRotCAP_transp(T const& a, T const& b, T const& c, Cmatrix<T>& R);
    /// R = Rx(a)·Ry(b)·Rz(c).
    static void ArcToRotXYZ(T const& a, T const& b, T const& c, Cmatrix<T>& R);
    /// R = Rz(c)·Ry(b)·Rx(a).
    static void ArcToRotZYX(T const& a, T const& b, T const& c, Cmatrix<T>& R);
    /// R = Rz(a)·Rx(b)·Rz(c).
    static void ArcToRotZXZ(T const& a, T const& b, T const& c, Cmatrix<T>& R);
    static void RotToArcCAP(Cmatrix<T> const& R, T& a, T& b, T& c);
    static void RotToArcCAP_transp(Cmatrix<T> const& R, T& a, T& b, T& c);
    static void RotToArcXYZ(Cmatrix<T> const& R, T& a, T& b, T& c);
    static void RotToArcZXZ(Cmatrix<T> const& R, T& a, T& b, T& c);
    /// @}

    /// Splits the upper-left 3 x 3 block of a 3 x 3 or 4 x 4 M into R·S: S = diag of M's
    /// column lengths, R = M's columns divided by them (not checked for orthogonality). For M
    /// = rotation·diag(sx, sy, sz) with positive scales, R is the rotation. A zero column gives
    /// infinite or NaN elements in that column of R. Another shape of M leaves R and S unchanged.
    static void getRotScale(Cmatrix<T> const& M, Cmatrix<T>& R, Cmatrix<T>& S);
};

} // namespace math
