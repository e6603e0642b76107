/*
 * Converts pixel positions to centred image coordinates and back on a grid of xpMax by ypMax
 * pixels of size dxp, with image y growing towards row 0 and an optional flip; update refreshes
 * the derived values after every change.
 */
#include "cal/CpixelImageQuad.h"

CpixelImageQuad::CpixelImageQuad()
{
    update();
}

void CpixelImageQuad::setPixelSize(double p)
{
    m_dxp = p;
    m_dyp = p;
    update();
}

void CpixelImageQuad::setImageSize(const Cvector2<double>& size)
{
    m_xpMax = size[0];
    m_ypMax = size[1];
    update();
}

void CpixelImageQuad::update()
{
    m_invDxp = 1.0 / m_dxp;
    m_invDyp = 1.0 / m_dyp;
    // With xpMax 1000 and dxp 0.01, xOffset is -4.995, so pixel 0 maps to -4.995, pixel 999 to
    // 4.995 and pixel 499.5 to 0.
    m_xOffset = (1.0 - m_xpMax) * m_dxp / 2.0;
    m_yOffset = (m_ypMax - 1.0) * m_dyp / 2.0;
    m_xCentre = (m_xpMax - 1.0) / 2.0;
    m_yCentre = (m_ypMax - 1.0) / 2.0;
}

void CpixelImageQuad::pixelToImage(double& x, double& y) const
{
    x = m_dxp * x + m_xOffset;
    y = m_yOffset - m_dyp * y;
    if (m_flip)
        y = -y;
}

void CpixelImageQuad::imageToPixel(double& x, double& y) const
{
    // The flip is undone before the grid, the reverse of the order in pixelToImage.
    if (m_flip)
        y = -y;
    x = x * m_invDxp + m_xCentre;
    y = m_yCentre - y * m_invDyp;
}
