#pragma once

#include "Cmatrix.h"
#include "Cpoint3.h"
#include "Cquaternion.h"
#include "numvo_0015_export.h"

#include <vector>

namespace math {

/// Moves points into and out of a frame given by a rotation and an origin o (T = float,
/// double): `transformTo` gives p' = M·(p - o), `transformFrom` gives p = Mᵀ·p' + o, so for an
/// orthonormal M each undoes the other. M is a matrix, of which only the upper-left 3 x 3 block
/// is read (a 4 x 4 homogeneous matrix is taken as it is), or a quaternion, which is first
/// turned into its rotation matrix (a matrix of NaN for an invalid quaternion, so every point
/// becomes NaN).
///
/// A matrix with fewer than 3 rows or columns throws `CthrowMath` ERR_MATRIX_DIMS with its row
/// and column counts before any point is changed. Input and output may be the same point or the
/// same vector. Static functions without state.
template <class T> class NUMVO_EXPORT Ctransformer
{
public:
    /// p = M·(p - o), in place.
    static void transformTo(Cmatrix<T> const& M, Cpoint3<T>& p, Cpoint3<T> const& o);
    static void transformTo(Cquaternion<T> const& q, Cpoint3<T>& p, Cpoint3<T> const& o);
    /// out = M·(p - o).
    static void transformTo(
        Cmatrix<T> const& M, Cpoint3<T> const& p, Cpoint3<T>& out, Cpoint3<T> const& o);
    static void transformTo(
        Cquaternion<T> const& q, Cpoint3<T> const& p, Cpoint3<T>& out, Cpoint3<T> const& o);
    /// Every element of v in place.
    static void transformTo(Cmatrix<T> const& M, std::vector<Cpoint3<T>>& v, Cpoint3<T> const& o);
    static void transformTo(
        Cquaternion<T> const& q, std::vector<Cpoint3<T>>& v, Cpoint3<T> const& o);
    /// out holds exactly one result per element of in, in order, whatever it held before.
    static void transformTo(Cmatrix<T> const& M, std::vector<Cpoint3<T>> const& in,
        std::vector<Cpoint3<T>>& out, Cpoint3<T> const& o);
    static void transformTo(Cquaternion<T> const& q, std::vector<Cpoint3<T>> const& in,
        std::vector<Cpoint3<T>>& out, Cpoint3<T> const& o);

    /// p = Mᵀ·p + o, in place.
    static void transformFrom(Cmatrix<T> const& M, Cpoint3<T>& p, Cpoint3<T> const& o);
    static void transformFrom(Cquaternion<T> const& q, Cpoint3<T>& p, Cpoint3<T> const& o);
    /// out = Mᵀ·p + o.
    static void transformFrom(
        Cmatrix<T> const& M, Cpoint3<T> const& p, Cpoint3<T>& out, Cpoint3<T> const& o);
    static void transformFrom(
        Cquaternion<T> const& q, Cpoint3<T> const& p, Cpoint3<T>& out, Cpoint3<T> const& o);
    /// Every element of v in place.
    static void transformFrom(Cmatrix<T> const& M, std::vector<Cpoint3<T>>& v, Cpoint3<T> const& o);
    static void transformFrom(
        Cquaternion<T> const& q, std::vector<Cpoint3<T>>& v, Cpoint3<T> const& o);
    /// out holds exactly one result per element of in, in order, whatever it held before.
    static void transformFrom(Cmatrix<T> const& M, std::vector<Cpoint3<T>> const& in,
        std::vector<Cpoint3<T>>& out, Cpoint3<T> const& o);
    static void transformFrom(Cquaternion<T> const& q, std::vector<Cpoint3<T>> const& in,
        std::vector<Cpoint3<T>>& out, Cpoint3<T> const& o);
};

} // namespace math
