/*
 * Type 9 laser plane model: reset clears only the plane and invalidate only the calibrated flag,
 * so neither call undoes the other's state.
 */
#include "cal/CcalLaser.h"

CcalLaser::CcalLaser() = default;

CcalLaser::~CcalLaser() = default;

const char* CcalLaser::clName() const
{
    return "CcalLaser";
}

int32_t CcalLaser::clType() const
{
    return 9;
}

Ccal_base* CcalLaser::clone() const
{
    return new CcalLaser(*this);
}

bool CcalLaser::isCalibrated() const
{
    return m_calibrated;
}

void CcalLaser::reset(bool)
{
    m_plane = math::Cplane3<double>();
}

void CcalLaser::invalidate()
{
    m_calibrated = false;
}
