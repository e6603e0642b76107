#pragma once

#include "Cdirec3.h"
#include "Cmatrix.h"
#include "Cpoint3.h"
#include "Cquaternion.h"
#include "numvo_0015_export.h"

#include <vector>

namespace math {

/// A rigid transform with per-axis scale in space (T = float, double): p ↦ A·p + t, where the
/// transform matrix A is the rotation matrix R with column j multiplied by the scale of axis j,
/// and t is the translation. The rotation is also kept as a quaternion (invalid, w NaN, when R
/// is no proper rotation, for example a reflection).
///
/// Every operation except `setScale` keeps A = R·diag(scale) and the quaternion describing R.
/// Errors are `CthrowMath`: ERR_TRANS_INV_MATRIX (a zero column, or a 4 x 4 matrix whose bottom
/// row is not exactly 0 0 0 1), ERR_MATRIX_DIMS with the row and column counts (a matrix of the
/// wrong size), ERR_MATRIX_NOTSQUARE, ERR_MATRIX_NOTORTHOGONAL (columns that are not orthogonal
/// within the accuracy 1e-6 after normalisation). A failed operation rolls nothing back: the
/// matrices, scale and (for 4 x 4 input) translation then hold the new values, the quaternion
/// the old one.
template <class T> class NUMVO_EXPORT CtransPrm3
{
public:
    /// The 3 x 4 matrix [A | t] as twelve values in row order: A00, A01, A02, t.x, A10, …, t.z.
    struct TransFunctor
    {
        T value[12];

        /// A·p + t, the same as `transform`.
        Cpoint3<T> operator()(Cpoint3<T> const& p) const
        {
            return Cpoint3<T>(value[0] * p.x + value[1] * p.y + value[2] * p.z + value[3],
                value[4] * p.x + value[5] * p.y + value[6] * p.z + value[7],
                value[8] * p.x + value[9] * p.y + value[10] * p.z + value[11]);
        }
    };

    /// The identity: quaternion (1, 0, 0, 0), scale (1, 1, 1), translation 0.
    CtransPrm3();
    /// Rotation by q (its matrix, not normalised first), then translation t. The scale is taken
    /// from the lengths of the matrix's columns. Throws ERR_TRANS_INV_MATRIX or
    /// ERR_MATRIX_NOTORTHOGONAL for a quaternion that gives no rotation, also for an invalid one.
    CtransPrm3(Cquaternion<T> const& q, Cpoint3<T> const& t);
    /// The transform of M as `setNewPrm` takes it, with translation t; a 4 x 4 M replaces t by
    /// its own translation column. Throws as `setNewPrm`.
    CtransPrm3(Cmatrix<T> const& M, Cpoint3<T> const& t);
    CtransPrm3(CtransPrm3 const& other);
    CtransPrm3& operator=(CtransPrm3 const& other);
    ~CtransPrm3();

    void setTranslation(Cpoint3<T> const& t) { m_translation = t; }
    void setTranslation(T const& x, T const& y, T const& z) { m_translation = Cpoint3<T>(x, y, z); }
    Cpoint3<T> getTranslation() const { return m_translation; }
    /// Stores the scale field only: the matrices, hence `transform`, stay as they are.
    void setScale(Cpoint3<T> const& s) { m_scale = s; }
    Cpoint3<T> getScale() const { return m_scale; }
    /// The quaternion of the rotation; w NaN when the rotation matrix is no proper rotation.
    Cquaternion<T> getQuaternion() const { return m_quaternion; }

    /// Rotation by q as given (no check): the rotation and transform matrices become its matrix
    /// (NaN for an invalid q), the scale (1, 1, 1); translation unchanged.
    void setRotation(Cquaternion<T> const& q);
    /// Takes the 3 x 3 matrix M as the transform matrix: scale from its column lengths,
    /// rotation matrix from its normalised columns, quaternion from that. Translation
    /// unchanged. Throws ERR_MATRIX_DIMS for another size, otherwise as `findScale`.
    void setRotation(Cmatrix<T> const& M);
    /// Takes a 3 x 3 transform matrix (as `setRotation`) or a 4 x 4 homogeneous matrix, whose
    /// bottom row must be exactly 0 0 0 1 and whose last column becomes the translation. Throws
    /// ERR_MATRIX_NOTSQUARE for a matrix that is not square, ERR_MATRIX_DIMS for another square
    /// size, ERR_TRANS_INV_MATRIX for another bottom row; otherwise as `findScale`.
    void setNewPrm(Cmatrix<T> const& M);

    /// The rotation matrix R (3 x 3, orthonormal columns).
    Cmatrix<T> getRot_Matrix() const { return m_rotation; }
    /// The transform matrix A = R·diag(scale) that moves points.
    Cmatrix<T> getTrf_Matrix() const { return m_transform; }
    /// out = [A t; 0 0 0 1]; out is made 4 x 4 unless it already is.
    void get4x4Matrix(Cmatrix<T>& out) const;
    Cmatrix<T> get4x4Matrix() const;
    /// out = [Aᵀ -Aᵀ·t; 0 0 0 1], the matrix of `retransform`; out is made 4 x 4 unless it
    /// already is.
    void get4x4reMatrix(Cmatrix<T>& out) const;
    Cmatrix<T> get4x4reMatrix() const;
    /// The rotation angle 2·acos(w) in radians, in [0, 2π]; NaN for an invalid quaternion.
    T getArc() const;
    /// The rotation axis, normalised; invalid (x NaN) for a zero rotation or an invalid
    /// quaternion.
    Cdirec3<T> getAxis() const;

    /// out = A·p + t. p and out may be the same point.
    void transform(Cpoint3<T> const& p, Cpoint3<T>& out) const;
    /// out (resized to in's size) = A·in[i] + t element by element. in and out may be the same
    /// vector.
    void transform(std::vector<Cpoint3<T>> const& in, std::vector<Cpoint3<T>>& out) const;
    /// out = Aᵀ·(p - t): the inverse of `transform` when the scale is (1, 1, 1); with another
    /// scale it applies the transpose, not the inverse. p and out may be the same point.
    void retransform(Cpoint3<T> const& p, Cpoint3<T>& out) const;
    /// Element by element as above; out is resized to in's size. in and out may be the same
    /// vector.
    void retransform(std::vector<Cpoint3<T>> const& in, std::vector<Cpoint3<T>>& out) const;
    /// The twelve values of [A | t]; applied to a point it gives what `transform` gives.
    TransFunctor getTransFunktor() const;

protected:
    /// scale = the lengths of the transform matrix's columns, rotation matrix = the columns
    /// divided by them. Throws ERR_TRANS_INV_MATRIX for a zero column (the rotation matrix then
    /// unchanged) and ERR_MATRIX_NOTORTHOGONAL when `isOrthogonalRot` fails.
    void findScale();
    /// Copies every field of `other`.
    void copy(CtransPrm3 const& other);
    /// True when the rows of the rotation matrix are of unit length and orthogonal within the
    /// accuracy (strict compares). The determinant is not tested, so a reflection passes.
    bool isOrthogonalRot() const;
    /// a + accuracy > b and b > a - accuracy.
    bool equal(T const& a, T const& b) const;
    void setAccuracy(T const& accuracy) { m_accuracy = accuracy; }
    /// The determinant of the rotation matrix (rule of Sarrus).
    T determinante() const;

private:
    /// transform matrix = M (3 x 3), then `findScale` and the quaternion.
    void takeTransform(Cmatrix<T> const& M);

    Cquaternion<T> m_quaternion;
    T m_accuracy;
    Cmatrix<T> m_rotation;
    Cmatrix<T> m_transform;
    Cpoint3<T> m_translation;
    Cpoint3<T> m_scale;
};

} // namespace math
