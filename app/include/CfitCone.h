#pragma once

#include "Cdirec3.h"
#include "CfitObject.h"

namespace kora3D {

/// One sheet of a cone about the local z axis: the radius at height z is `radius` − z·t with
/// t = tan(`angle`/2), the apex at z = h = `radius`·tan(π/2 − `angle`/2); for a positive
/// `angle` (the full opening angle, radians) the surface runs from the apex towards −z.
/// `origin` is a point on the axis and `radius` the cone's radius in the plane through it
/// perpendicular to `axis`. Parameters: `angle`, `radius`; `origin`; `alpha`, `beta`; one
/// constraint row as the cylinder's.
template <class T> class CfitCone : public CfitObject<T>
{
public:
    CfitCone(
        const T& axisPoint, const math::Cdirec3<double>& axisIn, double radiusIn, double angleIn);

    /// `refPoint` = 0.75·(mean of the points) + 0.25·`origin`; an axis with negative z is
    /// reversed; the angles turn the local z axis onto `axis` unless it lies within 0.001 rad
    /// of +z. Prints the start values and "START ANGLE: <phi>".
    void initFit(const std::vector<T>& points);

    /// An angle of exactly 0 becomes 1.7453292519943296e-5 (0.001°); then the derived values.
    void prepare() override;
    /// The orthogonal projection onto the cone line through q, or the apex for a point beyond
    /// it; below |angle| 1e-4 the cylinder's radial projection. A point within 1e-6 of the axis
    /// is treated as if 1 away.
    void getFootPoint(const T& q, T& f) const override;
    void getNormal(const T& f, T& n) const override;
    void getShapeDerivatives(const T& f, std::vector<double>& d) const override;
    void getRotation(math::Cmatrix<double>& R) override;
    void setConstraints(math::Cmatrix<double>& J, math::Cmatrix<double>& r) override;
    /// Halves the whole step while the angle step exceeds π/4 or the radius would not stay
    /// positive (at most 60 times), applies it (the angle kept in [−π, π]) and returns the
    /// length of the halved step. The axis follows the angles, either sign.
    double applyStep(const std::vector<double>& x) override;
    T getOrigin() const override;

    math::Cdirec3<double> axis;
    double radius;
    double angle;
    double sinAngle = 0.0; ///< sin(angle), from `prepare`
    double cosHalf = 0.0; ///< cos(angle / 2)
    double t = 0.0; ///< tan(angle / 2)
    double h = 0.0; ///< apex height radius·tan(π/2 − angle/2)
};

} // namespace kora3D
