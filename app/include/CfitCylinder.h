#pragma once

#include "Cdirec3.h"
#include "CfitObject.h"

namespace kora3D {

/// The cylinder sqrt(qx² + qy²) = `radius` about the local z axis; `origin` is a point on the
/// axis, `axis` its direction (z ≥ 0 after every step). Parameters: `radius`; `origin`;
/// `alpha`, `beta`. One constraint row keeps the axis point's offset from the centroid along
/// the axis fixed to first order, so the point cannot slide along the axis.
template <class T> class CfitCylinder : public CfitObject<T>
{
public:
    CfitCylinder(const T& axisPoint, const math::Cdirec3<double>& axisIn, double radiusIn);

    /// `refPoint` = the centroid of the points; an axis with negative z is reversed; the angles
    /// turn the local z axis onto `axis` (they stay 0 for an axis equal to +z within 2^-35).
    void initFit(const std::vector<T>& points);

    /// The radial projection; a point within 1e-6 of the axis is projected as if 1 away.
    void getFootPoint(const T& q, T& f) const override;
    void getNormal(const T& f, T& n) const override;
    void getShapeDerivatives(const T& f, std::vector<double>& d) const override;
    void getRotation(math::Cmatrix<double>& R) override;
    void setConstraints(math::Cmatrix<double>& J, math::Cmatrix<double>& r) override;
    /// Applies the step; a radius step that would make the radius negative raises it by 1e-6
    /// instead. Returns |x| (the whole step vector).
    double applyStep(const std::vector<double>& x) override;
    T getOrigin() const override;

    math::Cdirec3<double> axis;
    double radius;
};

} // namespace kora3D
