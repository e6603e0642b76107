#pragma once

#include "Cline3.h"
#include "Cpoint3.h"
#include "detrel_0015_export.h"

#include <array>

/// The orientation of a central projection (camera, or a projector seen as an inverse camera):
/// the signed camera constant c (the image plane lies at z = c in the camera frame), the
/// projection centre O = (XO, YO, ZO) in the sensor frame and the rotation R built from the
/// angles OMEGA, PHI and KAPPA (radians).
///
/// An ideal image point (x, y) has the view ray O + t·R·(x, y, c); a point P projects to the
/// ideal image point (c·q1/q3, c·q2/q3) with q = Rᵀ·(P - O). A new orientation has c = -1,
/// O = 0, all angles 0 and R the identity. The setters keep 1/c and R consistent with c and the
/// angles. A zero c gives infinite or NaN values; nothing is ever thrown.
class DETREL_EXPORT CcameraParameter
{
public:
    CcameraParameter();

    /// Sets c and its reciprocal together.
    void setC(double c);
    double c() const { return m_c; }
    double invC() const { return m_invC; }

    /// The projection centre (XO, YO, ZO).
    void setCentre(const math::Cpoint3<double>& o) { m_o = o; }
    const math::Cpoint3<double>& centre() const { return m_o; }

    /// Sets OMEGA, PHI and KAPPA (radians) and rebuilds R (`updateRotation`).
    void setAngles(double omega, double phi, double kappa);
    double omega() const { return m_omega; }
    double phi() const { return m_phi; }
    double kappa() const { return m_kappa; }

    /// Rebuilds R from the angles (ω, φ, κ): r11 = cos φ cos κ; r12 = -cos φ sin κ;
    /// r13 = sin φ; r21 = cos ω sin κ + sin ω sin φ cos κ; r22 = cos ω cos κ - sin ω sin φ sin κ;
    /// r23 = -sin ω cos φ; r31 = sin ω sin κ - cos ω sin φ cos κ;
    /// r32 = sin ω cos κ + cos ω sin φ sin κ; r33 = cos ω cos φ.
    void updateRotation();
    /// R by rows: r11, r12, r13, r21, ..., r33.
    const std::array<double, 9>& rotation() const { return m_r; }

    /// R·(x, y, c): the direction, not normalised, of the ray of the ideal image point (x, y).
    math::Cpoint3<double> rayDirection(double x, double y) const;
    /// The view ray of the ideal image point (x, y): through O with direction R·(x, y, c)
    /// normalised.
    math::Cline3<double> ray(double x, double y) const;
    /// The ideal image point (x, y) onto which `p` projects. A point in the plane of the
    /// projection centre parallel to the image (q3 = 0) gives infinite or NaN coordinates; a
    /// point behind the centre projects like any other.
    void project(const math::Cpoint3<double>& p, double& x, double& y) const;

private:
    double m_c = -1;
    double m_invC = -1;
    math::Cpoint3<double> m_o { 0, 0, 0 };
    double m_omega = 0;
    double m_phi = 0;
    double m_kappa = 0;
    std::array<double, 9> m_r { 1, 0, 0, 0, 1, 0, 0, 0, 1 };
};
