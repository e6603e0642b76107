/*
 * Keeps a 3D transform in synchronised forms: the full 3 x 3 block m_transform, its column lengths
 * m_scale, the column-normalised m_rotation, the matching quaternion and a translation. A matrix
 * goes in through takeTransform. That stores the block and lets findScale derive scale and
 * rotation and check orthogonality within m_accuracy; it then derives the quaternion. Points map
 * as p' = m_transform·p + t, and the inverse forms use the transposed block.
 */
#include "CtransPrm3.h"

#include "CthrowMath.h"
#include "transform3.h"

#include <cmath>

namespace math {

namespace {

template <class T> Cmatrix<T> identity3()
{
    Cmatrix<T> I(3, 3);
    I.setIdentity();
    return I;
}

// out = [B c; 0 0 0 1]; out is reshaped only when it is not 4 x 4 already.
template <class T> void setHomogeneous(Cmatrix<T>& out, Cmatrix<T> const& B, Cpoint3<T> const& c)
{
    if (out.m() != 4 || out.n() != 4)
        out.setSize(4, 4);
    // All 16 entries are written, so nothing of out's old content survives.
    for (unsigned i = 0; i < 3; ++i) {
        for (unsigned j = 0; j < 3; ++j)
            out(i, j) = B(i, j);
        out(i, 3) = c[i];
        out(3, i) = T(0);
    }
    out(3, 3) = T(1);
}

} // namespace

template <class T>
CtransPrm3<T>::CtransPrm3()
    : m_quaternion(T(1), T(0), T(0), T(0))
    , m_accuracy(T(1e-6))
    , m_rotation(identity3<T>())
    , m_transform(identity3<T>())
    , m_translation(T(0), T(0), T(0))
    , m_scale(T(1), T(1), T(1))
{
}

// m_transform is the rotation matrix of q. findScale then derives m_scale and m_rotation from it
// and throws if a column is zero or the result is not orthogonal within 1e-6.
template <class T>
CtransPrm3<T>::CtransPrm3(Cquaternion<T> const& q, Cpoint3<T> const& t)
    : m_quaternion(q)
    , m_accuracy(T(1e-6))
    , m_rotation(identity3<T>())
    , m_transform(quatToRotMatrix(q))
    , m_translation(t)
    , m_scale(T(1), T(1), T(1))
{
    findScale();
}

// M may be 3 x 3 or 4 x 4; a 4 x 4 M replaces the translation t passed here with its own last
// column.
template <class T>
CtransPrm3<T>::CtransPrm3(Cmatrix<T> const& M, Cpoint3<T> const& t)
    : m_accuracy(T(1e-6))
    , m_rotation(identity3<T>())
    , m_transform(identity3<T>())
    , m_translation(t)
    , m_scale(T(1), T(1), T(1))
{
    setNewPrm(M);
}

// Members start default-constructed and are then assigned from other.
template <class T> CtransPrm3<T>::CtransPrm3(CtransPrm3 const& other)
{
    copy(other);
}

template <class T> CtransPrm3<T>& CtransPrm3<T>::operator=(CtransPrm3 const& other)
{
    if (&other != this)
        copy(other);
    return *this;
}

template <class T> CtransPrm3<T>::~CtransPrm3() = default;

template <class T> void CtransPrm3<T>::copy(CtransPrm3 const& other)
{
    m_quaternion = other.m_quaternion;
    m_accuracy = other.m_accuracy;
    m_rotation = other.m_rotation;
    m_transform = other.m_transform;
    m_translation = other.m_translation;
    m_scale = other.m_scale;
}

// Takes q as it is, with unit scale and without an orthogonality check; the translation is kept.
template <class T> void CtransPrm3<T>::setRotation(Cquaternion<T> const& q)
{
    m_quaternion = q;
    m_rotation = quatToRotMatrix(q);
    m_transform = m_rotation;
    m_scale = Cpoint3<T>(T(1), T(1), T(1));
}

template <class T> void CtransPrm3<T>::setRotation(Cmatrix<T> const& M)
{
    // The two dimensions fill %0 and %1 of the message.
    if (M.m() != 3 || M.n() != 3)
        CORE_THROW(CthrowMath(CthrowMath::ERR_MATRIX_DIMS, std::c_empty) << M.m() << M.n());
    takeTransform(M);
}

template <class T> void CtransPrm3<T>::setNewPrm(Cmatrix<T> const& M)
{
    if (M.m() != M.n())
        CORE_THROW(CthrowMath(CthrowMath::ERR_MATRIX_NOTSQUARE, std::c_empty));
    if (M.m() == 3) {
        takeTransform(M);
    } else if (M.m() == 4) {
        // The bottom row must be exactly 0 0 0 1, with no tolerance.
        if (M(3, 0) != T(0) || M(3, 1) != T(0) || M(3, 2) != T(0) || M(3, 3) != T(1))
            CORE_THROW(CthrowMath(CthrowMath::ERR_TRANS_INV_MATRIX, std::c_empty));
        // The translation is written before the block is checked, so a throw from takeTransform
        // leaves the new translation in place.
        m_translation = Cpoint3<T>(M(0, 3), M(1, 3), M(2, 3));
        Cmatrix<T> block(3, 3);
        for (unsigned i = 0; i < 3; ++i)
            for (unsigned j = 0; j < 3; ++j)
                block(i, j) = M(i, j);
        takeTransform(block);
    } else {
        CORE_THROW(CthrowMath(CthrowMath::ERR_MATRIX_DIMS, std::c_empty) << M.m() << M.n());
    }
}

// The order matters: findScale reads m_transform, and the quaternion is derived from the
// m_rotation that findScale leaves. If findScale throws, m_transform is already replaced while the
// quaternion keeps its old value.
template <class T> void CtransPrm3<T>::takeTransform(Cmatrix<T> const& M)
{
    m_transform = M;
    findScale();
    rotMatrixToQuat(m_rotation, m_quaternion);
}

template <class T> void CtransPrm3<T>::findScale()
{
    // Scale j is the length of column j; for example, diag(2, 3, 4) gives m_scale (2, 3, 4) and
    // the identity as m_rotation.
    for (unsigned j = 0; j < 3; ++j) {
        const T a = m_transform(0, j);
        const T b = m_transform(1, j);
        const T c = m_transform(2, j);
        m_scale[j] = std::sqrt(a * a + b * b + c * c);
    }
    // A zero column would divide by zero below, so such a matrix is refused.
    if (m_scale.x == T(0) || m_scale.y == T(0) || m_scale.z == T(0))
        CORE_THROW(CthrowMath(CthrowMath::ERR_TRANS_INV_MATRIX, std::c_empty));
    for (unsigned i = 0; i < 3; ++i)
        for (unsigned j = 0; j < 3; ++j)
            m_rotation(i, j) = m_transform(i, j) / m_scale[j];
    if (!isOrthogonalRot())
        CORE_THROW(CthrowMath(CthrowMath::ERR_MATRIX_NOTORTHOGONAL, std::c_empty));
}

template <class T> bool CtransPrm3<T>::isOrthogonalRot() const
{
    const Cmatrix<T>& R = m_rotation;
    const T a = m_accuracy;
    const auto dotRows = [&R](unsigned i, unsigned j) {
        return R(i, 0) * R(j, 0) + R(i, 1) * R(j, 1) + R(i, 2) * R(j, 2);
    };
    // Each row must have a squared length within m_accuracy of 1, and each pair of rows a dot
    // product within m_accuracy of 0; the bounds are strict.
    for (unsigned i = 0; i < 3; ++i) {
        const T r = dotRows(i, i);
        if (!(r + a > T(1) && r - a < T(1)))
            return false;
    }
    const T d = dotRows(0, 1);
    if (!(d + a > T(0) && d - a < T(0)))
        return false;
    return equal(dotRows(2, 0), T(0)) && equal(dotRows(1, 2), T(0));
}

template <class T> bool CtransPrm3<T>::equal(T const& a, T const& b) const
{
    return a + m_accuracy > b && b > a - m_accuracy;
}

// Determinant of m_rotation by the rule of Sarrus, not of m_transform, so scale does not enter; an
// orthonormal m_rotation gives about +1, or −1 with a reflection.
template <class T> T CtransPrm3<T>::determinante() const
{
    const Cmatrix<T>& R = m_rotation;
    return R(0, 0) * R(1, 1) * R(2, 2) + R(0, 1) * R(1, 2) * R(2, 0) + R(0, 2) * R(1, 0) * R(2, 1)
        - R(0, 2) * R(1, 1) * R(2, 0) - R(0, 0) * R(1, 2) * R(2, 1) - R(0, 1) * R(1, 0) * R(2, 2);
}

template <class T> void CtransPrm3<T>::get4x4Matrix(Cmatrix<T>& out) const
{
    setHomogeneous(out, m_transform, m_translation);
}

template <class T> Cmatrix<T> CtransPrm3<T>::get4x4Matrix() const
{
    Cmatrix<T> out(4, 4);
    get4x4Matrix(out);
    return out;
}

template <class T> void CtransPrm3<T>::get4x4reMatrix(Cmatrix<T>& out) const
{
    // Block m_transformᵀ and translation −m_transformᵀ·t. This is the inverse of get4x4Matrix when
    // every scale is 1, since only then does the transpose invert the block.
    setHomogeneous(out, m_transform.transp(), -multiplyTransposed(m_transform, m_translation));
}

template <class T> Cmatrix<T> CtransPrm3<T>::get4x4reMatrix() const
{
    Cmatrix<T> out(4, 4);
    get4x4reMatrix(out);
    return out;
}

template <class T> T CtransPrm3<T>::getArc() const
{
    // Rotation angle in radians for a unit quaternion: w = 1 gives 0 and w = 0 gives π; |w| > 1
    // leaves acos's domain and gives NaN.
    return T(2) * std::acos(m_quaternion.w);
}

template <class T> Cdirec3<T> CtransPrm3<T>::getAxis() const
{
    // The quaternion's vector part as it is, not normalised; for a unit quaternion its length is
    // sin(arc/2).
    return Cdirec3<T>(m_quaternion.x, m_quaternion.y, m_quaternion.z);
}

// Each result is computed completely before it is stored, so that the input and the output may
// be the same point or the same vector.
template <class T> void CtransPrm3<T>::transform(Cpoint3<T> const& p, Cpoint3<T>& out) const
{
    out = multiply(m_transform, p) + m_translation;
}

template <class T>
void CtransPrm3<T>::transform(std::vector<Cpoint3<T>> const& in, std::vector<Cpoint3<T>>& out) const
{
    out.resize(in.size());
    for (std::size_t i = 0; i < in.size(); ++i)
        transform(in[i], out[i]);
}

template <class T> void CtransPrm3<T>::retransform(Cpoint3<T> const& p, Cpoint3<T>& out) const
{
    // Like get4x4reMatrix, this undoes transform only while m_transform is orthonormal.
    out = multiplyTransposed(m_transform, p - m_translation);
}

template <class T>
void CtransPrm3<T>::retransform(
    std::vector<Cpoint3<T>> const& in, std::vector<Cpoint3<T>>& out) const
{
    out.resize(in.size());
    for (std::size_t i = 0; i < in.size(); ++i)
        retransform(in[i], out[i]);
}

template <class T> typename CtransPrm3<T>::TransFunctor CtransPrm3<T>::getTransFunktor() const
{
    // Copies the first 12 of the 16 values that getBase() exposes, in the matrix's storage order.
    const Cmatrix<T> M = get4x4Matrix();
    TransFunctor f;
    for (unsigned k = 0; k < 12; ++k)
        f.value[k] = M.getBase()[k];
    return f;
}

template class CtransPrm3<float>;
template class CtransPrm3<double>;

} // namespace math
