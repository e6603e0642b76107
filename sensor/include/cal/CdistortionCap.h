#pragma once

#include "detrel_0015_export.h"

/// The polynomial lens distortion, in metric image coordinates: the principal point
/// (bhp_x, bhp_y), the radius r0 at which the radial correction vanishes, the radial
/// coefficients A1, A2, A3, the affinity and shear coefficients B1, B2 of x and the decentring
/// coefficients C1, C2. All are 0 in a new model, which therefore changes nothing.
///
/// At an ideal point (x, y) with r² = x² + y² the corrections are
///   Δ  = A1·(r² - r0²) + A2·(r⁴ - r0⁴) + A3·(r⁶ - r0⁶),
///   dx = x·Δ + B1·x + B2·y + C1·(r² + 2x²) + C2·2xy,
///   dy = y·Δ + C2·(r² + 2y²) + C1·2xy.
class DETREL_EXPORT CdistortionCap
{
public:
    CdistortionCap() = default;

    void setA1(double v) { m_A1 = v; }
    void setA2(double v) { m_A2 = v; }
    void setA3(double v) { m_A3 = v; }
    void setB1(double v) { m_B1 = v; }
    void setB2(double v) { m_B2 = v; }
    void setC1(double v) { m_C1 = v; }
    void setC2(double v) { m_C2 = v; }
    /// Sets r0 with its powers r0², r0⁴ and r0⁶.
    void setR0(double r0);
    /// Sets the principal point (bhp_x, bhp_y).
    void setPrincipalPoint(double bhpX, double bhpY)
    {
        m_bhpX = bhpX;
        m_bhpY = bhpY;
    }

    double A1() const { return m_A1; }
    double A2() const { return m_A2; }
    double A3() const { return m_A3; }
    double B1() const { return m_B1; }
    double B2() const { return m_B2; }
    double C1() const { return m_C1; }
    double C2() const { return m_C2; }
    double r0() const { return m_r0; }
    double bhpX() const { return m_bhpX; }
    double bhpY() const { return m_bhpY; }

    /// The corrections (dx, dy) at the ideal point (x, y).
    void corrections(double x, double y, double& dx, double& dy) const;
    /// Ideal to image coordinates, in place: x <- x + dx(x, y) + bhp_x,
    /// y <- y + dy(x, y) + bhp_y.
    void distortPoint(double& x, double& y) const;
    /// Image to ideal coordinates, in place, by the fixed-point iteration x = x0 - dx(x, y),
    /// y = y0 - dy(x, y) from (x0, y0) = (x - bhp_x, y - bhp_y). It stops once both corrections
    /// change by less than 1e-9 from one pass to the next, or after 10 passes with the tenth
    /// iterate, converged or not.
    void undistortPoint(double& x, double& y) const;

private:
    double m_bhpX = 0;
    double m_bhpY = 0;
    double m_r0 = 0;
    double m_A1 = 0;
    double m_A2 = 0;
    double m_A3 = 0;
    double m_B1 = 0;
    double m_B2 = 0;
    double m_C1 = 0;
    double m_C2 = 0;
    // Derived, set only by setR0().
    double m_r02 = 0;
    double m_r04 = 0;
    double m_r06 = 0;
};
