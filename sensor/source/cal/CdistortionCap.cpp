/*
 * Applies and removes a polynomial lens distortion in image coordinates. corrections gives the
 * radial, affine and decentring shifts, distortPoint adds them and the principal point offset, and
 * undistortPoint hands the same shifts to calDetail::invertAdditive.
 */
#include "cal/CdistortionCap.h"

#include "fixedPointCorrection.h"

void CdistortionCap::setR0(double r0)
{
    m_r0 = r0;
    m_r02 = r0 * r0;
    m_r04 = m_r02 * m_r02;
    m_r06 = m_r04 * m_r02;
}

void CdistortionCap::corrections(double x, double y, double& dx, double& dy) const
{
    const double r2 = x * x + y * y;
    const double r4 = r2 * r2;
    const double r6 = r4 * r2;
    // The radial part is zero at radius r0: with r0 = 2, the point (2, 0) gets only the B and C
    // terms.
    const double delta = m_A1 * (r2 - m_r02) + m_A2 * (r4 - m_r04) + m_A3 * (r6 - m_r06);
    dx = x * delta + m_B1 * x + m_B2 * y + m_C1 * (r2 + 2 * x * x) + m_C2 * 2 * x * y;
    dy = y * delta + m_C2 * (r2 + 2 * y * y) + m_C1 * 2 * x * y;
}

void CdistortionCap::distortPoint(double& x, double& y) const
{
    double dx;
    double dy;
    corrections(x, y, dx, dy);
    x = x + dx + m_bhpX;
    y = y + dy + m_bhpY;
}

void CdistortionCap::undistortPoint(double& x, double& y) const
{
    // The offset is taken off first, the reverse of the order in distortPoint.
    calDetail::invertAdditive(x - m_bhpX, y - m_bhpY, x, y,
        [this](double cx, double cy, double& dx, double& dy) { corrections(cx, cy, dx, dy); });
}
