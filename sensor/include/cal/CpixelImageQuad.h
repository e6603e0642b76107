#pragma once

#include "Cvector.h"
#include "detrel_0015_export.h"

/// The pixel grid of a camera or projector: how pixel positions (column, row) map to metric
/// image coordinates. The image origin is the centre of the grid; x grows with the column and y
/// against the row (upwards), unless Flip mirrors y.
///
/// Pixel columns run from 0 to xp_max - 1, rows from 0 to yp_max - 1; dxp and dyp are the pixel
/// pitches in the metric unit of the calibration. The derived values (reciprocal pitches,
/// offsets, centre) are recomputed by both setters, so they always match the grid. A new grid
/// is 0 x 0 with pitch 1 and Flip false. A zero pitch gives infinite or NaN coordinates.
class DETREL_EXPORT CpixelImageQuad
{
public:
    CpixelImageQuad();

    /// dxp and dyp both become p; the derived values are recomputed.
    void setPixelSize(double p);
    /// The grid size (xp_max, yp_max) = (size[0], size[1]); the derived values are recomputed
    /// with the current pitches.
    void setImageSize(const Cvector2<double>& size);
    /// Mirrors the image y axis (true) or not.
    void setFlip(bool flip) { m_flip = flip; }

    double xpMax() const { return m_xpMax; }
    double ypMax() const { return m_ypMax; }
    double dxp() const { return m_dxp; }
    double dyp() const { return m_dyp; }
    bool flip() const { return m_flip; }

    /// Pixel position to metric image coordinates, in place: x <- dxp·x + (1 - xp_max)·dxp/2,
    /// y <- (yp_max - 1)·dyp/2 - dyp·y, then y <- -y with Flip.
    void pixelToImage(double& x, double& y) const;
    /// The inverse of `pixelToImage`, in place: y <- -y with Flip, then x <- x/dxp +
    /// (xp_max - 1)/2, y <- (yp_max - 1)/2 - y/dyp.
    void imageToPixel(double& x, double& y) const;

private:
    void update();

    double m_xpMax = 0;
    double m_ypMax = 0;
    double m_dxp = 1;
    double m_dyp = 1;
    bool m_flip = false;
    // Derived, set only by update().
    double m_invDxp = 1;
    double m_invDyp = 1;
    double m_xOffset = 0.5;
    double m_yOffset = -0.5;
    double m_xCentre = -0.5;
    double m_yCentre = -0.5;
};
