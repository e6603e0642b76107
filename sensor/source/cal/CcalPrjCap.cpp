/*
 * Type 8 projector model, cloned by copy; reset keeps all state, and the model stays calibrated
 * from setCalibrated until invalidate.
 */
#include "cal/CcalPrjCap.h"

CcalPrjCap::~CcalPrjCap() = default;

const char* CcalPrjCap::clName() const
{
    return "CcalPrjCap";
}

int32_t CcalPrjCap::clType() const
{
    return 8;
}

Ccal_base* CcalPrjCap::clone() const
{
    return new CcalPrjCap(*this);
}

bool CcalPrjCap::isCalibrated() const
{
    return m_calibrated;
}

void CcalPrjCap::reset(bool)
{
}

void CcalPrjCap::invalidate()
{
    m_calibrated = false;
}
