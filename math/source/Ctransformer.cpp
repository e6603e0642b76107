/*
 * Static helpers that carry points between a base frame and a local frame given by a rotation and
 * an origin o. transformTo computes M·(p − o), and transformFrom computes Mᵀ·p + o, which undoes
 * it when M is orthonormal. The quaternion overloads convert with quatToRotMatrix and forward.
 * Every path checks the matrix with requireBlock before any point is touched. The vector overloads
 * work in place through applyInPlace or into a second vector through applyCopy.
 */
#include "Ctransformer.h"

#include "CthrowMath.h"
#include "transform3.h"

namespace math {

namespace {

// The block is read with the matrix's own addressing, so it must exist.
template <class T> void requireBlock(Cmatrix<T> const& M)
{
    // Any matrix of at least 3 x 3 passes; the two dimensions fill %0 and %1 of ERR_MATRIX_DIMS.
    if (M.m() < 3 || M.n() < 3)
        CORE_THROW(CthrowMath(CthrowMath::ERR_MATRIX_DIMS, std::c_empty) << M.m() << M.n());
}

// The point is taken relative to o, then rotated: with M the identity and o = (1, 2, 3), p = (4,
// 4, 4) becomes (3, 2, 1).
template <class T> struct Cto
{
    Cpoint3<T> operator()(Cmatrix<T> const& M, Cpoint3<T> const& p, Cpoint3<T> const& o) const
    {
        return multiply(M, p - o);
    }
};

// The point is rotated back by the transpose, then shifted by o: with the same M and o, (3, 2, 1)
// returns to (4, 4, 4).
template <class T> struct Cfrom
{
    Cpoint3<T> operator()(Cmatrix<T> const& M, Cpoint3<T> const& p, Cpoint3<T> const& o) const
    {
        return multiplyTransposed(M, p) + o;
    }
};

// Every result is computed from the old coordinates before it is stored.
template <class T, class Op>
void applyInPlace(Cmatrix<T> const& M, std::vector<Cpoint3<T>>& v, Cpoint3<T> const& o, Op op)
{
    requireBlock(M);
    for (Cpoint3<T>& p : v)
        p = op(M, p, o);
}

// Emptying `out` first would destroy the input when both are the same vector.
template <class T, class Op>
void applyCopy(Cmatrix<T> const& M, std::vector<Cpoint3<T>> const& in, std::vector<Cpoint3<T>>& out,
    Cpoint3<T> const& o, Op op)
{
    if (&in == &out) {
        applyInPlace(M, out, o, op);
        return;
    }
    // The check comes before clear(), so a refused matrix leaves out unchanged.
    requireBlock(M);
    out.clear();
    // Reserving once keeps push_back from reallocating out inside the loop.
    out.reserve(in.size());
    for (const Cpoint3<T>& p : in)
        out.push_back(op(M, p, o));
}

} // namespace

template <class T>
void Ctransformer<T>::transformTo(Cmatrix<T> const& M, Cpoint3<T>& p, Cpoint3<T> const& o)
{
    requireBlock(M);
    // p is read completely inside Cto before the assignment, so the in-place update uses only the
    // old coordinates.
    p = Cto<T>()(M, p, o);
}

template <class T>
void Ctransformer<T>::transformTo(Cquaternion<T> const& q, Cpoint3<T>& p, Cpoint3<T> const& o)
{
    // The matrix that quatToRotMatrix returns is checked by the overload this forwards to.
    transformTo(quatToRotMatrix(q), p, o);
}

template <class T>
void Ctransformer<T>::transformTo(
    Cmatrix<T> const& M, Cpoint3<T> const& p, Cpoint3<T>& out, Cpoint3<T> const& o)
{
    requireBlock(M);
    // p and out may be the same point, because the result is formed before it is stored.
    out = Cto<T>()(M, p, o);
}

template <class T>
void Ctransformer<T>::transformTo(
    Cquaternion<T> const& q, Cpoint3<T> const& p, Cpoint3<T>& out, Cpoint3<T> const& o)
{
    transformTo(quatToRotMatrix(q), p, out, o);
}

template <class T>
void Ctransformer<T>::transformTo(
    Cmatrix<T> const& M, std::vector<Cpoint3<T>>& v, Cpoint3<T> const& o)
{
    // Even for an empty v, a matrix smaller than 3 x 3 throws.
    applyInPlace(M, v, o, Cto<T>());
}

template <class T>
void Ctransformer<T>::transformTo(
    Cquaternion<T> const& q, std::vector<Cpoint3<T>>& v, Cpoint3<T> const& o)
{
    applyInPlace(quatToRotMatrix(q), v, o, Cto<T>());
}

template <class T>
void Ctransformer<T>::transformTo(Cmatrix<T> const& M, std::vector<Cpoint3<T>> const& in,
    std::vector<Cpoint3<T>>& out, Cpoint3<T> const& o)
{
    applyCopy(M, in, out, o, Cto<T>());
}

template <class T>
void Ctransformer<T>::transformTo(Cquaternion<T> const& q, std::vector<Cpoint3<T>> const& in,
    std::vector<Cpoint3<T>>& out, Cpoint3<T> const& o)
{
    applyCopy(quatToRotMatrix(q), in, out, o, Cto<T>());
}

template <class T>
void Ctransformer<T>::transformFrom(Cmatrix<T> const& M, Cpoint3<T>& p, Cpoint3<T> const& o)
{
    requireBlock(M);
    // Follows the same in-place rule as transformTo, and for an orthonormal M it reverses
    // transformTo.
    p = Cfrom<T>()(M, p, o);
}

template <class T>
void Ctransformer<T>::transformFrom(Cquaternion<T> const& q, Cpoint3<T>& p, Cpoint3<T> const& o)
{
    transformFrom(quatToRotMatrix(q), p, o);
}

template <class T>
void Ctransformer<T>::transformFrom(
    Cmatrix<T> const& M, Cpoint3<T> const& p, Cpoint3<T>& out, Cpoint3<T> const& o)
{
    requireBlock(M);
    out = Cfrom<T>()(M, p, o);
}

template <class T>
void Ctransformer<T>::transformFrom(
    Cquaternion<T> const& q, Cpoint3<T> const& p, Cpoint3<T>& out, Cpoint3<T> const& o)
{
    transformFrom(quatToRotMatrix(q), p, out, o);
}

template <class T>
void Ctransformer<T>::transformFrom(
    Cmatrix<T> const& M, std::vector<Cpoint3<T>>& v, Cpoint3<T> const& o)
{
    applyInPlace(M, v, o, Cfrom<T>());
}

template <class T>
void Ctransformer<T>::transformFrom(
    Cquaternion<T> const& q, std::vector<Cpoint3<T>>& v, Cpoint3<T> const& o)
{
    applyInPlace(quatToRotMatrix(q), v, o, Cfrom<T>());
}

template <class T>
void Ctransformer<T>::transformFrom(Cmatrix<T> const& M, std::vector<Cpoint3<T>> const& in,
    std::vector<Cpoint3<T>>& out, Cpoint3<T> const& o)
{
    applyCopy(M, in, out, o, Cfrom<T>());
}

template <class T>
void Ctransformer<T>::transformFrom(Cquaternion<T> const& q, std::vector<Cpoint3<T>> const& in,
    std::vector<Cpoint3<T>>& out, Cpoint3<T> const& o)
{
    applyCopy(quatToRotMatrix(q), in, out, o, Cfrom<T>());
}

template class Ctransformer<float>;
template class Ctransformer<double>;

} // namespace math
