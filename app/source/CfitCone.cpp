/*
 * Fits a cone to points by supplying the cone-specific pieces of the generic least-squares fit in
 * CfitObject: two shape parameters (opening angle, radius), two rotation angles, three
 * translations and one constraint row. In its local frame the radius at height z is radius −
 * z·tan(angle/2), closing to the apex (0, 0, h). prepare caches the trigonometry that
 * getFootPoint, getNormal and getShapeDerivatives read, so it must run after each applyStep and
 * before any foot point is taken.
 */
#include "CfitCone.h"

#include "fitModelSteps.h"
#include "minBoundingBox.h"

#include <cmath>
#include <cstdio>

namespace kora3D {

namespace {

constexpr double pi = 3.14159265358979323846;

} // namespace

template <class T>
CfitCone<T>::CfitCone(
    const T& axisPoint, const math::Cdirec3<double>& axisIn, double radiusIn, double angleIn)
    : CfitObject<T>(2, 2, 3, 1, axisPoint)
    , axis(axisIn)
    , radius(radiusIn)
    , angle(angleIn)
{
}

template <class T> void CfitCone<T>::initFit(const std::vector<T>& points)
{
    const T c = calcCentroid(points);
    this->refPoint = c * 0.75 + this->origin * 0.25;
    if (axis.z < 0)
        axis = -axis;
    double phi;
    math::Cpoint3<double> k;
    fitModel::startRotation(axis, phi, k);
    if (phi < 0) {
        k = -k;
        phi = -phi;
    }
    // Start angles are set only for a tilt above 0.001; otherwise alpha, beta and gamma keep their
    // values.
    if (std::fabs(phi) > 0.001)
        this->anglesFromAxisAngle(k, phi, this->alpha, this->beta, this->gamma);
    std::printf("%lf,%lf,%lf,%lf,%lf,%lf,%lf\n", angle, radius, this->origin.x, this->origin.y,
        this->origin.z, this->alpha, this->beta);
    std::printf("START ANGLE: %lf\n", phi);
}

template <class T> void CfitCone<T>::prepare()
{
    // A zero angle would make t zero and h = radius / t blow up, so it is nudged to a tiny
    // positive value.
    if (angle == 0)
        angle = 1.7453292519943296e-5;
    sinAngle = std::sin(angle);
    cosHalf = std::cos(angle / 2);
    t = std::tan(angle / 2);
    h = std::tan(pi / 2 - angle / 2) * radius;
}

template <class T> void CfitCone<T>::getFootPoint(const T& q, T& f) const
{
    double rho = std::sqrt(q.x * q.x + q.y * q.y);
    if (rho < 1e-6)
        rho = 1.0;
    if (std::fabs(angle) < 0.0001) {
        f = T(q.x * radius / rho, q.y * radius / rho, q.z);
        return;
    }
    // (z0 − q.z)·cos(angle/2) is the distance from the apex, along the surface line in q's
    // meridian plane, to q's projection; when it is not positive the apex is the foot, and s flips
    // the test for negative angles. With angle π/2 and radius 1 (t = 1, h = 1), q = (2, 0, 0)
    // gives z0 = 3, radial 1.5 and z = −0.5.
    const double z0 = rho * t + h;
    const double s = angle > 0 ? 1.0 : -1.0;
    if (q.z * s < z0 * s) {
        const double radial = std::fabs((z0 - q.z) * sinAngle) * 0.5;
        f = T(q.x / rho * radial, q.y / rho * radial, h - (z0 - q.z) * cosHalf * cosHalf);
    } else {
        f = T(0.0, 0.0, h);
    }
}

template <class T> void CfitCone<T>::getNormal(const T& f, T& n) const
{
    n = T(f.x, f.y, (radius - f.z * t) * t);
}

template <class T> void CfitCone<T>::getShapeDerivatives(const T& f, std::vector<double>& d) const
{
    d[0] = (radius - f.z * t) * f.z * (t * t / 2 + 0.5);
    d[1] = f.z * t - radius;
}

template <class T> void CfitCone<T>::getRotation(math::Cmatrix<double>& R)
{
    this->calcRotation(this->alpha, this->beta, this->gamma, R);
}

template <class T>
void CfitCone<T>::setConstraints(math::Cmatrix<double>& J, math::Cmatrix<double>& r)
{
    fitModel::axisConstraint(J, r, 2, this->origin, this->refPoint, this->alpha, this->beta);
}

// A radius that is not positive before the step would keep the halving going for ever; after
// 60 halvings the step is negligible and ends the fit as an early iteration end.
template <class T> double CfitCone<T>::applyStep(const std::vector<double>& step)
{
    std::vector<double> x = step;
    // Step layout is angle, radius, origin x, y, z, alpha, beta. Halving the whole step keeps its
    // direction: an angle step of 2 is halved twice, to 0.5.
    for (int halvings = 0; halvings < 60 && (std::fabs(x[0]) > pi / 4 || radius + x[1] <= 0);
         ++halvings)
        for (double& v : x)
            v *= 0.5;
    const double change = fitModel::stepLength(x);
    angle += x[0];
    // An infinite angle stays as it is (no number of turns brings it into range); the next
    // decomposition refuses it.
    while (std::isfinite(angle) && angle < -pi)
        angle += 2 * pi;
    while (std::isfinite(angle) && angle > pi)
        angle -= 2 * pi;
    radius += x[1];
    this->origin += T(x[2], x[3], x[4]);
    this->alpha += x[5];
    this->beta += x[6];
    math::Cmatrix<double> R;
    this->calcRotation(this->alpha, this->beta, this->gamma, R);
    // The model's axis is taken from the third row of R.
    axis = math::Cdirec3<double>(math::Cpoint3<double>(R(2, 0), R(2, 1), R(2, 2)));
    return change;
}

template <class T> T CfitCone<T>::getOrigin() const
{
    return this->origin;
}

template class CfitCone<math::Cpoint3<double>>;

} // namespace kora3D
