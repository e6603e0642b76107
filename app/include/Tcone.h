#pragma once

#include "Cdirec3.h"
#include "Cpoint3.h"

/// A fitted cone: a point on its axis, the unit axis direction, the radius in the plane through
/// the axis point perpendicular to the axis, and the full opening angle in radians. The cone
/// fit leaves the angle not negative and the axis point at the height of the cloud's lowest
/// point along the axis.
struct Tcone
{
    math::Cpoint3<double> point;
    math::Cdirec3<double> axis;
    double radius;
    double psi;
};
