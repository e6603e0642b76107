/*
 * Implements a sensor made only of cameras on top of CsensorSingle. It counts as valid with at
 * least one camera, and its initialization and calibration checks also require that. Preparation,
 * acquisition, transform and pushing 3D data go to base-class helpers. The two calculation steps
 * only check sizes and status and move the status from acquired to 2D-calculated to 3D-calculated,
 * computing no points of their own.
 */
#include "scn/CsensorCamera.h"

#include "scn/CsensorThrow.h"

namespace scan {

CsensorCamera::CsensorCamera(const std::string& id)
    : CsensorSingle(id)
{
}

CsensorCamera::~CsensorCamera() = default;

Csensor3d* CsensorCamera::objectCreate(const std::string& id, unsigned)
{
    return new CsensorCamera(id);
}

bool CsensorCamera::isValid() const
{
    return m_cameras.size() > 0;
}

bool CsensorCamera::isInitialized() const
{
    return isValid() && CsensorSingle::isInitialized();
}

bool CsensorCamera::isCalibrated() const
{
    return isValid() && CsensorSingle::isCalibrated();
}

void CsensorCamera::mePreparation()
{
    prepareCameraData();
}

void CsensorCamera::meAcquisition()
{
    acquireImages();
}

void CsensorCamera::meCalculate2D()
{
    checkAlgDataSize();
    checkImageDataSize();
    if (status() != SS_ACQUIRED)
        CORE_THROW(CsensorThrow(CsensorThrow::ERR_STATUS_CALCULATE2D, std::c_empty));
    setStatus(SS_CALCULATED_2D);
}

void CsensorCamera::meCalculate3D()
{
    if (status() != SS_CALCULATED_2D)
        CORE_THROW(CsensorThrow(CsensorThrow::ERR_STATUS_CALCULATE3D, std::c_empty));
    setStatus(SS_CALCULATED_3D);
}

void CsensorCamera::meTransform()
{
    transform3dData();
}

void CsensorCamera::mePush3dData(CscanData& data, unsigned sensorIndex)
{
    push3dData(data, sensorIndex);
}

} // namespace scan
