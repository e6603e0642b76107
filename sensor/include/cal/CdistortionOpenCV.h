#pragma once

#include "detrel_0015_export.h"

/// The pinhole camera with radial and tangential lens distortion of the OpenCV library, in
/// pixel units: focal lengths fx, fy, principal point (cx, cy), skew coefficient alpha, radial
/// coefficients k1, k2, k3 and tangential coefficients p1, p2. A new model has fx = fy = 1000,
/// (cx, cy) = (320, 240) and every other value 0. The setters keep 1/fx, 1/fy and the skew
/// alpha·fx consistent. A zero fx or fy gives infinite or NaN coordinates.
///
/// Normalised coordinates (xn, yn) with r² = xn² + yn² are distorted by
///   radial = k1·r² + k2·r⁴ + k3·r⁶,
///   dx = xn·radial + 2·p1·xn·yn + p2·(r² + 2·xn²),
///   dy = yn·radial + p1·(r² + 2·yn²) + 2·p2·xn·yn.
class DETREL_EXPORT CdistortionOpenCV
{
public:
    CdistortionOpenCV() = default;

    /// Sets fx with 1/fx and the skew.
    void setFx(double fx);
    /// Sets fy with 1/fy.
    void setFy(double fy);
    /// Sets alpha with the skew alpha·fx.
    void setAlpha(double alpha);
    void setCx(double v) { m_cx = v; }
    void setCy(double v) { m_cy = v; }
    void setK1(double v) { m_k1 = v; }
    void setK2(double v) { m_k2 = v; }
    void setK3(double v) { m_k3 = v; }
    void setP1(double v) { m_p1 = v; }
    void setP2(double v) { m_p2 = v; }

    double fx() const { return m_fx; }
    double fy() const { return m_fy; }
    double cx() const { return m_cx; }
    double cy() const { return m_cy; }
    double alpha() const { return m_alpha; }
    double skew() const { return m_skew; }
    double k1() const { return m_k1; }
    double k2() const { return m_k2; }
    double k3() const { return m_k3; }
    double p1() const { return m_p1; }
    double p2() const { return m_p2; }

    /// The distortion (dx, dy) of the normalised point (xn, yn).
    void corrections(double xn, double yn, double& dx, double& dy) const;
    /// Normalised coordinates to the pixel position, in place: (xd, yd) = (xn + dx, yn + dy),
    /// then u = fx·xd + skew·yd + cx, v = fy·yd + cy.
    void projectToPixel(double& x, double& y) const;
    /// The inverse, in place: yn0 = (v - cy)/fy, xn0 = (u - cx - skew·yn0)/fx, then the
    /// fixed-point iteration xn = xn0 - dx, yn = yn0 - dy, which stops once both corrections
    /// change by less than 1e-9 from one pass to the next, or after 10 passes with the tenth
    /// iterate.
    void pixelToNormalised(double& x, double& y) const;

private:
    double m_fx = 1000;
    double m_fy = 1000;
    double m_cx = 320;
    double m_cy = 240;
    double m_alpha = 0;
    double m_k1 = 0;
    double m_k2 = 0;
    double m_k3 = 0;
    double m_p1 = 0;
    double m_p2 = 0;
    // Derived, set only by the setters of fx, fy and alpha.
    double m_invFx = 0.001;
    double m_invFy = 0.001;
    double m_skew = 0;
};
