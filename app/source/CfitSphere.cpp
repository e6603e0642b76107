/*
 * Supplies the sphere pieces of the CfitObject fit: one shape parameter (radius), three
 * translations, no rotation and no constraints, so fitObject's rotation is the identity and q = p
 * − origin.
 */
#include "CfitSphere.h"

#include "fitModelSteps.h"
#include "minBoundingBox.h"

#include <cmath>

namespace kora3D {

template <class T>
CfitSphere<T>::CfitSphere(const T& centre, double radiusIn)
    : CfitObject<T>(1, 0, 3, 0, centre)
    , radius(radiusIn)
{
}

template <class T> void CfitSphere<T>::initFit(const std::vector<T>& points)
{
    this->origin = calcCentroid(points);
    double sum = 0.0;
    for (const T& p : points) {
        const T d = this->origin - p;
        sum += math::dot(d, d);
    }
    // The start radius is the root-mean-square distance to the centroid: points (±1, 0, 0) give
    // centre 0 and radius 1.
    radius = std::sqrt(sum / points.size());
}

template <class T> void CfitSphere<T>::getFootPoint(const T& q, T& f) const
{
    const double length = q.length();
    // A point exactly at the centre has no direction, so its foot point is the centre itself.
    f = length > 0 ? q * (radius / length) : T(0, 0, 0);
}

template <class T> void CfitSphere<T>::getNormal(const T& f, T& n) const
{
    n = f;
}

template <class T> void CfitSphere<T>::getShapeDerivatives(const T&, std::vector<double>& d) const
{
    d[0] = -radius;
}

template <class T> void CfitSphere<T>::getRotation(math::Cmatrix<double>& R)
{
    R = math::Cmatrix<double>(3, 3);
    R.setIdentity();
}

template <class T> double CfitSphere<T>::applyStep(const std::vector<double>& x)
{
    radius += x[0];
    this->origin += T(x[1], x[2], x[3]);
    return fitModel::stepLength(x);
}

template <class T> T CfitSphere<T>::getOrigin() const
{
    return this->origin;
}

template class CfitSphere<math::Cpoint3<double>>;

} // namespace kora3D
