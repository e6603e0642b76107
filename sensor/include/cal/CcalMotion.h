#pragma once

#include "Cfsmatrix.h"
#include "cal/Ccal_base.h"

/// The joint model of one motorised axis (a linear slide or a rotary table) by its four
/// Denavit-Hartenberg parameters: twist alpha (radians), link length a, offset d and joint
/// angle theta (radians). Type code 10; abstract: only `CcalMotionLin` (11) and `CcalMotionRot`
/// (12) exist.
///
/// `getMatrix(q)` gives the joint transform Rot_z(θ)·Trans_z(d)·Trans_x(a)·Rot_x(alpha) for the
/// axis position q, `getMatrixInv(q)` its exact inverse; the subclass says how q enters θ or d.
/// The returned matrices are caches inside the model that the next call of the same operation
/// overwrites: one model computes one transform at a time and is not for concurrent use. A
/// model is always calibrated.
class DETREL_EXPORT CcalMotion : public Ccal_base
{
public:
    using Tmatrix = core::Cfsmatrix<double, 4>;

    ~CcalMotion() override;

    /// A new model of the same class (by `clType`: 11 linear, 12 rotary), reset, with the four
    /// parameters and both cached matrices copied; null for any other code.
    Ccal_base* clone() const override;
    /// Always true.
    bool isCalibrated() const override;

    /// Parameters 0, both matrices the identity; the argument is ignored (callers pass true).
    virtual void reset(bool all);
    /// Does nothing.
    virtual void invalidate();
    /// Recomputes the joint matrix for the position and returns it.
    virtual const Tmatrix& getMatrix(double position);
    /// Recomputes the inverse joint matrix for the position and returns it.
    virtual const Tmatrix& getMatrixInv(double position);

    double alpha() const { return m_alpha; }
    double a() const { return m_a; }
    double d() const { return m_d; }
    double theta() const { return m_theta; }
    void setAlpha(double alpha) { m_alpha = alpha; }
    void setA(double a) { m_a = a; }
    void setD(double d) { m_d = d; }
    void setTheta(double theta) { m_theta = theta; }

    /// The matrices of the last `getMatrix` and `getMatrixInv` calls.
    const Tmatrix& matrix() const { return m_matrix; }
    const Tmatrix& matrixInv() const { return m_matrixInv; }

protected:
    CcalMotion() = default;
    CcalMotion(const CcalMotion&) = default;
    CcalMotion& operator=(const CcalMotion&) = default;

    /// The joint angle θ and offset d that the position q gives.
    virtual void jointValues(double position, double& theta, double& d) const = 0;

private:
    double m_alpha = 0;
    double m_a = 0;
    double m_d = 0;
    double m_theta = 0;
    Tmatrix m_matrix;
    Tmatrix m_matrixInv;
};
