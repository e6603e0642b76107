#pragma once

// The rotation that turns a plane's normal onto the z axis, shared by the circle fits in space
// and the circle through three points.

#include "Cdirec3.h"
#include "Cpoint3.h"
#include "Cquaternion.h"
#include "CtransPrm3.h"
#include "equalRel.h"

#include <algorithm>
#include <cmath>

namespace math {
namespace detail {

/// The rotation that turns the unit normal n onto +z: by acos(n·z) about n × z. For a normal
/// along ±z (the angle `math::equalRel` to 0 or pi) there is no axis, and the identity is
/// returned: points are then used as they are. The rotation has scale 1 and no translation, so
/// `retransform` undoes `transform`.
template <class T> CtransPrm3<T> rotationOntoZ(Cdirec3<T> const& n)
{
    constexpr T pi = T(3.14159265358979323846);
    const Cpoint3<T> z(0, 0, 1);
    // A unit normal may exceed 1 in z by rounding.
    const T angle = std::acos(std::clamp(dot(Cpoint3<T>(n), z), T(-1), T(1)));
    CtransPrm3<T> rotation;
    if (!equalRel(angle, T(0)) && !equalRel(angle, pi))
        rotation.setRotation(Cquaternion<T>(angle, Cdirec3<T>(cross(Cpoint3<T>(n), z))));
    return rotation;
}

} // namespace detail
} // namespace math
