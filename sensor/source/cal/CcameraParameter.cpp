/*
 * Holds a view's orientation: the camera constant, the projection centre and a rotation matrix
 * stored by rows and kept in step with the three angles. rayDirection maps ideal image points to
 * ray directions with R, and project maps space points back with Rᵀ, the inverse of the same
 * matrix.
 */
#include "cal/CcameraParameter.h"

#include <cmath>

CcameraParameter::CcameraParameter() = default;

void CcameraParameter::setC(double c)
{
    m_c = c;
    m_invC = 1.0 / c;
}

void CcameraParameter::setAngles(double omega, double phi, double kappa)
{
    m_omega = omega;
    m_phi = phi;
    m_kappa = kappa;
    // rayDirection and project read only m_r, so the matrix has to be rebuilt at every change of
    // the angles.
    updateRotation();
}

void CcameraParameter::updateRotation()
{
    const double so = std::sin(m_omega), co = std::cos(m_omega);
    const double sp = std::sin(m_phi), cp = std::cos(m_phi);
    const double sk = std::sin(m_kappa), ck = std::cos(m_kappa);
    // R = Rx(omega)·Ry(phi)·Rz(kappa), stored by rows; with all angles 0 it is the identity, so
    // the ray of (x, y) points along (x, y, c).
    m_r[0] = cp * ck;
    m_r[1] = -cp * sk;
    m_r[2] = sp;
    m_r[3] = co * sk + so * sp * ck;
    m_r[4] = co * ck - so * sp * sk;
    m_r[5] = -so * cp;
    m_r[6] = so * sk - co * sp * ck;
    m_r[7] = so * ck + co * sp * sk;
    m_r[8] = co * cp;
}

math::Cpoint3<double> CcameraParameter::rayDirection(double x, double y) const
{
    return math::Cpoint3<double>(m_r[0] * x + m_r[1] * y + m_r[2] * m_c,
        m_r[3] * x + m_r[4] * y + m_r[5] * m_c, m_r[6] * x + m_r[7] * y + m_r[8] * m_c);
}

math::Cline3<double> CcameraParameter::ray(double x, double y) const
{
    return math::Cline3<double>(m_o, math::Cdirec3<double>(rayDirection(x, y)));
}

void CcameraParameter::project(const math::Cpoint3<double>& p, double& x, double& y) const
{
    const double dx = p.x - m_o.x, dy = p.y - m_o.y, dz = p.z - m_o.z;
    // q = Rᵀ·(p - O): the columns of R against the difference.
    const double q1 = m_r[0] * dx + m_r[3] * dy + m_r[6] * dz;
    const double q2 = m_r[1] * dx + m_r[4] * dy + m_r[7] * dz;
    const double q3 = m_r[2] * dx + m_r[5] * dy + m_r[8] * dz;
    // A point in the plane through O parallel to the image (q3 = 0) makes both quotients divide by
    // zero.
    x = m_c * q1 / q3;
    y = m_c * q2 / q3;
}
