#pragma once

#include "CfitObject.h"

namespace kora3D {

/// The sphere |q| = `radius` about `origin` (the centre); no rotation, no constraint. Shape
/// parameter: `radius`.
template <class T> class CfitSphere : public CfitObject<T>
{
public:
    CfitSphere(const T& centre, double radiusIn);

    /// Start values: the centroid of the points and the root-mean-square distance to it,
    /// whatever the constructor received. Needs at least one point.
    void initFit(const std::vector<T>& points);

    /// q scaled onto the sphere; (0, 0, 0) for the centre itself.
    void getFootPoint(const T& q, T& f) const override;
    void getNormal(const T& f, T& n) const override;
    void getShapeDerivatives(const T& f, std::vector<double>& d) const override;
    /// The identity.
    void getRotation(math::Cmatrix<double>& R) override;
    /// radius += x0, origin += (x1, x2, x3); returns |x|.
    double applyStep(const std::vector<double>& x) override;
    T getOrigin() const override;

    double radius;
};

} // namespace kora3D
