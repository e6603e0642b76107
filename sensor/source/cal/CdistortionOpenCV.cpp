/*
 * Maps between normalised camera coordinates and pixels with the OpenCV lens. The radial shifts k1
 * to k3 and the tangential shifts p1 and p2 come first, then the focal lengths, the skew alpha·fx
 * and the principal point; pixelToNormalised undoes the linear part directly and passes the shifts
 * to calDetail::invertAdditive.
 */
#include "cal/CdistortionOpenCV.h"

#include "fixedPointCorrection.h"

void CdistortionOpenCV::setFx(double fx)
{
    m_fx = fx;
    m_invFx = 1.0 / fx;
    // The skew is kept as alpha·fx, so setFx and setAlpha may be called in either order.
    m_skew = m_alpha * fx;
}

void CdistortionOpenCV::setFy(double fy)
{
    m_fy = fy;
    m_invFy = 1.0 / fy;
}

void CdistortionOpenCV::setAlpha(double alpha)
{
    m_alpha = alpha;
    m_skew = alpha * m_fx;
}

void CdistortionOpenCV::corrections(double xn, double yn, double& dx, double& dy) const
{
    const double r2 = xn * xn + yn * yn;
    const double radial = m_k1 * r2 + m_k2 * r2 * r2 + m_k3 * r2 * r2 * r2;
    dx = xn * radial + 2 * m_p1 * xn * yn + m_p2 * (r2 + 2 * xn * xn);
    dy = yn * radial + m_p1 * (r2 + 2 * yn * yn) + 2 * m_p2 * xn * yn;
}

void CdistortionOpenCV::projectToPixel(double& x, double& y) const
{
    double dx;
    double dy;
    corrections(x, y, dx, dy);
    const double xd = x + dx;
    const double yd = y + dy;
    x = m_fx * xd + m_skew * yd + m_cx;
    y = m_fy * yd + m_cy;
}

void CdistortionOpenCV::pixelToNormalised(double& x, double& y) const
{
    // y comes first: the pixel x carries skew·yd, which has to be taken off before dividing by fx.
    const double yn0 = (y - m_cy) * m_invFy;
    const double xn0 = (x - m_cx - m_skew * yn0) * m_invFx;
    calDetail::invertAdditive(xn0, yn0, x, y,
        [this](double cx, double cy, double& dx, double& dy) { corrections(cx, cy, dx, dy); });
}
