/*
 * Supplies the cylinder pieces of the CfitObject least-squares fit: one shape parameter (radius),
 * two rotation angles, three translations and one constraint row, with the axis along local z.
 * initFit derives the start rotation from the given axis and uses the centroid as reference point;
 * applyStep updates the parameters in the column order radius, origin, alpha, beta.
 */
#include "CfitCylinder.h"

#include "equalRel.h"
#include "fitModelSteps.h"
#include "minBoundingBox.h"

#include <cmath>

namespace kora3D {

template <class T>
CfitCylinder<T>::CfitCylinder(
    const T& axisPoint, const math::Cdirec3<double>& axisIn, double radiusIn)
    : CfitObject<T>(1, 2, 3, 1, axisPoint)
    , axis(axisIn)
    , radius(radiusIn)
{
}

template <class T> void CfitCylinder<T>::initFit(const std::vector<T>& points)
{
    this->refPoint = calcCentroid(points);
    if (axis.z < 0)
        axis = -axis;
    double phi;
    math::Cpoint3<double> k;
    fitModel::startRotation(axis, phi, k);
    if (!math::equalRel(phi, 0.0))
        this->anglesFromAxisAngle(k, phi, this->alpha, this->beta, this->gamma);
}

template <class T> void CfitCylinder<T>::getFootPoint(const T& q, T& f) const
{
    double rho = std::sqrt(q.x * q.x + q.y * q.y);
    // A point on the axis has no radial direction; with rho set to 1 its foot lies near the axis
    // instead of dividing by zero.
    if (rho < 1e-6)
        rho = 1.0;
    f = T(q.x * radius / rho, q.y * radius / rho, q.z);
}

template <class T> void CfitCylinder<T>::getNormal(const T& f, T& n) const
{
    n = T(f.x, f.y, 0.0);
}

template <class T> void CfitCylinder<T>::getShapeDerivatives(const T&, std::vector<double>& d) const
{
    d[0] = -radius;
}

template <class T> void CfitCylinder<T>::getRotation(math::Cmatrix<double>& R)
{
    this->calcRotation(this->alpha, this->beta, this->gamma, R);
}

template <class T>
void CfitCylinder<T>::setConstraints(math::Cmatrix<double>& J, math::Cmatrix<double>& r)
{
    fitModel::axisConstraint(J, r, 1, this->origin, this->refPoint, this->alpha, this->beta);
}

template <class T> double CfitCylinder<T>::applyStep(const std::vector<double>& x)
{
    // A step that would make the radius negative is replaced by a growth of 1e-6.
    if (radius + x[0] < 0)
        radius += 1e-6;
    else
        radius += x[0];
    this->origin += T(x[1], x[2], x[3]);
    this->alpha += x[4];
    this->beta += x[5];
    math::Cmatrix<double> R;
    this->calcRotation(this->alpha, this->beta, this->gamma, R);
    math::Cpoint3<double> z(R(2, 0), R(2, 1), R(2, 2));
    // Keeps the axis pointing to positive z, as initFit does.
    if (z.z < 0)
        z = -z;
    axis = math::Cdirec3<double>(z);
    return fitModel::stepLength(x);
}

template <class T> T CfitCylinder<T>::getOrigin() const
{
    return this->origin;
}

template class CfitCylinder<math::Cpoint3<double>>;

} // namespace kora3D
