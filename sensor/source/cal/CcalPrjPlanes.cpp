/*
 * Type 7 projector model holding settings and two parallel lists, with one code and one plane per
 * entry; reset restores the default settings and empties both lists.
 */
#include "cal/CcalPrjPlanes.h"

CcalPrjPlanes::CcalPrjPlanes()
{
    reset(true);
}

CcalPrjPlanes::~CcalPrjPlanes() = default;

const char* CcalPrjPlanes::clName() const
{
    return "CcalPrjPlanes";
}

int32_t CcalPrjPlanes::clType() const
{
    return 7;
}

Ccal_base* CcalPrjPlanes::clone() const
{
    return new CcalPrjPlanes(*this);
}

bool CcalPrjPlanes::isCalibrated() const
{
    return m_calibrated;
}

void CcalPrjPlanes::reset(bool)
{
    m_settings = Tsettings { 0, true, { 0, 0, 0 }, { 255, 255, 255 } };
    clearPlanes();
}

void CcalPrjPlanes::invalidate()
{
    m_calibrated = false;
}

void CcalPrjPlanes::append(int32_t code, const Tplane& plane)
{
    // Make room in both lists first (growing geometrically), so that a failed allocation
    // leaves them of equal length.
    if (m_codes.size() == m_codes.capacity())
        m_codes.reserve(2 * m_codes.size() + 4);
    if (m_planes.size() == m_planes.capacity())
        m_planes.reserve(2 * m_planes.size() + 4);
    // Starting empty, each list grows to room for at least 4 entries, then 12, then 28; a code
    // already present is appended again, not merged.
    m_codes.push_back(code);
    m_planes.push_back(plane);
}

void CcalPrjPlanes::clearPlanes()
{
    m_codes.clear();
    m_planes.clear();
}
