#pragma once

// The ICP of the workbench: rigid transform with an optional scale, estimated in closed form by
// unit quaternions.

#include "CicpAlgBase.h"

namespace kora3D {

/// ICP whose increment is the similarity transform (rotation, translation, scale, each optional
/// through `useRotation`, `useTranslation`, `useScale`) that maps the dynamic pair points onto
/// their static partners in the weighted least-squares sense: the rotation is the unit
/// quaternion of the largest eigenvalue of the 4 x 4 matrix of the centred cross sums, the scale
/// √(A / B) of the static and dynamic spreads about the pair centroids.
template <class T, class Policy = CkdDefaultPolicy<T, 3>>
class CicpKora3D : public CicpAlgBase<T, 3, Policy>
{
public:
    /// With rotation off the rotation is the identity, and so is a rotation by more than about
    /// 168.5° (a quaternion with |w| < 0.1): such a step is left to later iterations. Without
    /// scale, or when the dynamic pair points coincide or √(A / B) is not finite, the scale is 1.
    /// Without translation it is 0. The translation maps the weighted pair centroids (the plain
    /// ones when the weights sum to 0 or not to a finite value). Throws the int 0 of a failed
    /// eigen-decomposition (a non-finite coordinate, no convergence).
    void estimateTransform(double rotation[9], double translation[3], double& scale) override;
    /// Every dynamic point p becomes scale·rotation·p + translation, computed in double and
    /// stored in the point's precision; colours are kept.
    void applyTransform(
        const double rotation[9], const double translation[3], double scale) override;
};

} // namespace kora3D
