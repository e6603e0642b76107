#pragma once

// The iterative fitting engine: a surface model in a local frame and the Gauss-Newton loop that
// fits it to points by their orthogonal distances.

#include "Cmatrix.h"
#include "Cpoint3.h"

#include <vector>

namespace kora3D {

/// A surface to fit (T = `math::Cpoint3<double>`). Its parameters come in three groups, always
/// in this order in a step vector and in the Jacobian's columns: `nShape` shape parameters,
/// `nTrans` (3) translation parameters (the coordinates of `origin`), `nRot` (0 or 2) rotation
/// parameters (`alpha`, then `beta`). The surface is described in a local frame: a world point
/// p has the local coordinates q = R·(p − origin), a local point f the world position
/// Rᵀ·f + origin, R from `getRotation`.
///
/// `getFootPoint`, `getNormal` and `getShapeDerivatives` are called concurrently for different
/// points and only read the model. Models throw nothing themselves.
template <class T> class CfitObject
{
public:
    /// The four counts, angles 0, `refPoint` invalid, `origin` as given.
    CfitObject(unsigned shapeCount, unsigned rotCount, unsigned transCount,
        unsigned constraintCount, const T& originIn);
    virtual ~CfitObject();

    /// Recomputes derived values before a Jacobian is built (nothing here).
    virtual void prepare();
    /// Fills the model's constraint rows: the last `nConstraint` rows of J and of the
    /// right-hand side r (M x 1). Nothing here.
    virtual void setConstraints(math::Cmatrix<double>& J, math::Cmatrix<double>& r);
    /// The surface point f nearest to the local point q.
    virtual void getFootPoint(const T& q, T& f) const = 0;
    /// A normal of the surface at f (local), not necessarily of unit length.
    virtual void getNormal(const T& f, T& n) const = 0;
    /// Per shape parameter (d gets `nShape` entries): minus the outward motion of the surface at
    /// f per unit change of the parameter, times |n| of `getNormal`.
    virtual void getShapeDerivatives(const T& f, std::vector<double>& d) const = 0;
    /// The rotation R of the local frame (3 x 3).
    virtual void getRotation(math::Cmatrix<double>& R) = 0;
    /// Adds the step x (all parameters) to the parameters; returns the Euclidean length of the
    /// step actually applied.
    virtual double applyStep(const std::vector<double>& x) = 0;
    /// The model's position, `origin`.
    virtual T getOrigin() const = 0;

    /// R = the transpose of Rx(a)·Ry(b)·Rz(g) (radians, right-handed elementary rotations), so
    /// the local z axis is (sin b, −sin a·cos b, cos a·cos b) in world coordinates; also the
    /// element-wise derivatives of Rᵀ by a, b and g into `dRtAlpha`, `dRtBeta`, `dRtGamma`. Each
    /// angle is first brought once into (−π, π]; sines and cosines below 1e-6 in magnitude count
    /// as 0. The stored angles are normalised before and after (`normalizeAngles`).
    void calcRotation(double a, double b, double g, math::Cmatrix<double>& R);
    /// Rewrites the stored angles to the same rotation with each in (−π, π] and `beta` in
    /// [−π/2, π/2]. Within 0.001 of |beta| = π/2 (gimbal lock) it logs the Info
    /// "!!Degenerative angle detected!!", puts the whole turn about the common axis into `alpha`
    /// and sets `gamma` to 0.
    void normalizeAngles();

    /// The angles whose `calcRotation` turns (0, 0, 1) as the rotation by `angle` (radians)
    /// about `axis` does, for axes perpendicular to z (the models' start values). A zero axis
    /// gives NaN angles.
    static void anglesFromAxisAngle(
        const math::Cpoint3<double>& axis, double angle, double& a, double& b, double& g);
    /// The unit quaternion (w, x, y, z) of the rotation by `angle` about `axis` (normalised
    /// here; a zero axis gives x = NaN).
    static void quaternionFromAxisAngle(const double angle, const math::Cpoint3<double>& axis,
        double& w, double& x, double& y, double& z);
    /// The angles of a unit quaternion; `b` = asin of a value clamped to [−1, 1].
    static void anglesFromQuaternion(
        double w, double x, double y, double z, double& a, double& b, double& g);

    unsigned nShape; ///< shape parameters
    unsigned nRot; ///< rotation parameters (0 or 2)
    unsigned nTrans; ///< translation parameters (3)
    unsigned nConstraint; ///< constraint rows filled by `setConstraints`
    double alpha = 0.0; ///< rotation angles, radians
    double beta = 0.0;
    double gamma = 0.0;
    double dRtGamma[9]; ///< ∂Rᵀ/∂gamma, row-major
    double dRtBeta[9]; ///< ∂Rᵀ/∂beta, row-major
    double dRtAlpha[9]; ///< ∂Rᵀ/∂alpha, row-major
    T refPoint; ///< reference point of a constraint; invalid until a model sets it
    T origin; ///< position of the model
};

/// Fits `model` to `points` by Gauss-Newton iterations on their orthogonal distances: at most
/// `maxIter` steps, ending early ("early iteration end", Info) at a step of length ≤ 1e-6 (a
/// step length that is not a number never ends it). Each step solves the Jacobian of the
/// unsigned distances plus the model's constraint rows in the least-squares sense by singular
/// value decomposition and is damped to a tenth when the smallest singular value is below 1e-12
/// of the largest. With `weights`, point rows are weighted by exp(−8·(r_i/m)²), m the largest
/// residual, unless m ≤ 1e-6. A point on its foot point contributes only its shape columns.
/// Prints "FITOBJECT: weights are on|off" and logs "fitObject: iterations: n" (Info). The
/// decomposition's `math::CthrowMath` ERR_SOLVE_NOTSOLVABLE (also for a non-finite Jacobian)
/// passes, the model keeping its last applied step.
template <class T>
void fitObject(CfitObject<T>& model, const std::vector<T>& points, unsigned maxIter, bool weights);

} // namespace kora3D
