/*
 * Base of the motion axis models. It holds four joint parameters, alpha, a, d and theta, plus
 * forward and inverse 4x4 matrices. getMatrix and getMatrixInv rebuild these matrices for an axis
 * position, using the subclass's jointValues. Both return a reference to the member, so the next
 * call for another position changes what an earlier caller holds.
 */
#include "cal/CcalMotion.h"

#include <cmath>

CcalMotion::~CcalMotion() = default;

Ccal_base* CcalMotion::clone() const
{
    // Cloning goes through the type code, so it yields null for any type that createByType does
    // not make as a CcalMotion.
    Ccal_base* model = Ccal_base::createByType(clType());
    auto* motion = dynamic_cast<CcalMotion*>(model);
    if (motion == nullptr) {
        delete model;
        return nullptr;
    }
    motion->m_alpha = m_alpha;
    motion->m_a = m_a;
    motion->m_d = m_d;
    motion->m_theta = m_theta;
    motion->m_matrix = m_matrix;
    motion->m_matrixInv = m_matrixInv;
    return motion;
}

bool CcalMotion::isCalibrated() const
{
    return true;
}

void CcalMotion::reset(bool)
{
    m_alpha = m_a = m_d = m_theta = 0;
    m_matrix.setIdentity();
    m_matrixInv.setIdentity();
}

void CcalMotion::invalidate()
{
}

const CcalMotion::Tmatrix& CcalMotion::getMatrix(double position)
{
    double theta, d;
    jointValues(position, theta, d);
    const double ct = std::cos(theta), st = std::sin(theta);
    const double ca = std::cos(m_alpha), sa = std::sin(m_alpha);
    Tmatrix& m = m_matrix;
    // The standard Denavit–Hartenberg matrix Rz(theta)·Tz(d)·Tx(a)·Rx(alpha).
    m(0, 0) = ct;
    m(0, 1) = -st * ca;
    m(0, 2) = st * sa;
    m(0, 3) = m_a * ct;
    m(1, 0) = st;
    m(1, 1) = ct * ca;
    m(1, 2) = -ct * sa;
    m(1, 3) = m_a * st;
    m(2, 0) = 0;
    m(2, 1) = sa;
    m(2, 2) = ca;
    m(2, 3) = d;
    m(3, 0) = m(3, 1) = m(3, 2) = 0;
    m(3, 3) = 1;
    return m;
}

const CcalMotion::Tmatrix& CcalMotion::getMatrixInv(double position)
{
    double theta, d;
    jointValues(position, theta, d);
    const double ct = std::cos(theta), st = std::sin(theta);
    const double ca = std::cos(m_alpha), sa = std::sin(m_alpha);
    // The transposed rotation and the translation carried back through it.
    Tmatrix& m = m_matrixInv;
    m(0, 0) = ct;
    m(0, 1) = st;
    m(0, 2) = 0;
    // With theta and alpha both 0, the translation is (-a, 0, -d), which undoes the forward (a, 0,
    // d).
    m(0, 3) = -m_a;
    m(1, 0) = -st * ca;
    m(1, 1) = ct * ca;
    m(1, 2) = sa;
    m(1, 3) = -sa * d;
    m(2, 0) = st * sa;
    m(2, 1) = -ct * sa;
    m(2, 2) = ca;
    m(2, 3) = -ca * d;
    m(3, 0) = m(3, 1) = m(3, 2) = 0;
    m(3, 3) = 1;
    return m;
}
