/*
 * Base for single sensors with a list of cameras. Per-camera image lists and algorithm data lists
 * are kept parallel to the cameras, and the check methods refuse work when their sizes differ. A
 * status runs from SS_READY to SS_ACQUIRED, SS_CALCULATED_2D, SS_CALCULATED_3D and SS_TRANSFORMED,
 * then back to SS_READY, and each step refuses the wrong status. Sensor and object positions are
 * read when images are taken. The 3D lines are mapped into object coordinates by a matrix built
 * from those positions, then handed to the scan data in ranges described by the info records.
 */
#include "scn/CsensorSingle.h"

#include "CalgDataVecVectors.h"
#include "Cmatrix.h"
#include "Csolver_luDecomp.h"
#include "cal/CcalCamera.h"
#include "scn/ChardwareCamera.h"
#include "scn/Cmovement.h"
#include "scn/CmovementManager.h"
#include "scn/CscanData.h"
#include "scn/CscanThrow.h"
#include "scn/CsensorThrow.h"

#include <memory>

namespace scan {

CsensorSingle::CsensorSingle(const std::string& id)
    : Csensor3d(id)
{
}

CsensorSingle::~CsensorSingle() = default;

bool CsensorSingle::isInitialized() const
{
    // Every camera needs a hardware node. An empty camera list is decided by the list's own check
    // alone.
    for (uint32_t i = 0; i < m_cameras.size(); ++i)
        if (!m_cameras.getHardware(i))
            return false;
    return m_cameras.isInitialized();
}

bool CsensorSingle::isCalibrated() const
{
    // An empty camera list counts as calibrated.
    for (uint32_t i = 0; i < m_cameras.size(); ++i)
        if (!m_cameras.getCalibration(i).isCalibrated())
            return false;
    return true;
}

Cmovement* CsensorSingle::getObjectMovement() const
{
    // Without a manager there is no object movement, and the object positions stay as stored.
    return m_manager ? m_manager->getMovementObject() : nullptr;
}

void CsensorSingle::checkCameraIndex(unsigned camera) const
{
    // The error carries the refused index and the word 'Camera'.
    if (camera >= m_cameras.size())
        CORE_THROW(CscanThrow(CscanThrow::ERR_CNT_INDEX, std::c_empty)
            << std::to_string(camera) << "'Camera'");
}

void CsensorSingle::checkAlgDataSize() const
{
    // The sizes are made equal by the preparation step; data inserted or read before it is
    // refused.
    if (m_algData.size() != m_cameras.size())
        CORE_THROW(CsensorThrow(CsensorThrow::ERR_PREPARE_DATA, std::c_empty));
}

void CsensorSingle::checkImageDataSize() const
{
    if (m_images.size() != m_cameras.size())
        CORE_THROW(CsensorThrow(CsensorThrow::ERR_PREPARE_DATA, std::c_empty));
}

void CsensorSingle::checkInsert(unsigned camera) const
{
    checkCameraIndex(camera);
    checkAlgDataSize();
    // Inserted data sets SS_CALCULATED_2D, so a further insertion is refused until the status
    // returns to SS_READY.
    if (m_status != SS_READY)
        CORE_THROW(CsensorThrow(CsensorThrow::ERR_STATUS_ACQUISITION, std::c_empty));
}

void CsensorSingle::setImageData(CbaseVecN<CbaseVecN<Cimage>>& images)
{
    if (m_status != SS_READY)
        CORE_THROW(CsensorThrow(CsensorThrow::ERR_STATUS_ACQUISITION, std::c_empty));
    // The outer list must already be prepared to the camera count, and the caller's list must
    // match it. The number of images per camera is not checked.
    if (m_images.size() != cmNumber())
        CORE_THROW(CscanThrow(CscanThrow::ERR_SS_CAMVECSIZE, std::c_empty));
    if (images.size() != m_images.size())
        CORE_THROW(CscanThrow(CscanThrow::ERR_SS_IMGVECSIZE, std::c_empty));
    // Copied aside first, so a failing copy leaves the sensor's images as they were.
    CbaseVecN<CbaseVecN<Cimage>> copy(images);
    m_images.swap(copy);
    // No positions are read here, so the stored sensor and object positions stay those of the last
    // acquisition.
    m_status = SS_ACQUIRED;
}

void CsensorSingle::insert2dData(unsigned camera, Tlines2d& lines)
{
    checkInsert(camera);
    // The item is owned by the unique pointer until it is released into the container, so a
    // failing copy of the lines frees it.
    std::unique_ptr<alg::CalgDataVecVectors<Cvector2<double>>> item(
        new alg::CalgDataVecVectors<Cvector2<double>>());
    item->vectors() = lines;
    alg::CalgDataContainer container(item.release());
    TalgList& list = m_algData[camera];
    // Replaces the camera's previous data with this single entry; insertAlgData appends instead.
    list.clear();
    list.push_back(container);
    m_status = SS_CALCULATED_2D;
}

void CsensorSingle::insertAlgData(unsigned camera, alg::CalgDataContainer& data)
{
    checkInsert(camera);
    m_algData[camera].push_back(data);
    m_status = SS_CALCULATED_2D;
}

void CsensorSingle::set3dData(Tlines3d& lines, CbaseVecN<CsensorDefs::Tinfo>& info)
{
    // Clearing before the swap means the caller's vectors come back empty rather than holding the
    // old lines. The status is left unchanged.
    m_lines.clear();
    m_info.clear();
    m_lines.swap(lines);
    m_info.swap(info);
}

const CsensorSingle::TalgList& CsensorSingle::getAlgData(unsigned camera) const
{
    checkCameraIndex(camera);
    checkAlgDataSize();
    return m_algData[camera];
}

CsensorSingle::Tmatrix CsensorSingle::getMatrixSW(const CbaseVecN<double>& sensorPos) const
{
    // Without a sensor movement, the fixed sensor matrix is used as is.
    if (!m_sensorMovement)
        return m_sensorMatrix;
    // The base-to-tool matrix at the given position is inverted by LU decomposition and then
    // applied before the fixed sensor matrix.
    const Tmatrix baseTool = m_sensorMovement->getMatrixBaseTool(sensorPos);
    math::Cmatrix<double> m(4, 4);
    baseTool.copyTo(m);
    math::Csolver_luDecomp<double> solver(m);
    const Tmatrix inverse(solver.invert());
    return inverse * m_sensorMatrix;
}

CsensorSingle::Tmatrix CsensorSingle::getMatrixWO(const CbaseVecN<double>& objectPos) const
{
    // Starts from a default-constructed matrix, which is returned unchanged when there is no
    // manager.
    Tmatrix result;
    if (m_manager) {
        result = result * m_manager->getObjectToolMatrix();
        if (const Cmovement* object = m_manager->getMovementObject())
            result = result * object->getMatrixBaseTool(objectPos);
    }
    return result;
}

CsensorSingle::Tmatrix CsensorSingle::getMatrixSO(
    const CbaseVecN<double>& objectPos, const CbaseVecN<double>& sensorPos) const
{
    // Sensor to world first, then world to object.
    return getMatrixWO(objectPos) * getMatrixSW(sensorPos);
}

CsensorSingle::Tmatrix CsensorSingle::getMatrixSO() const
{
    return getMatrixSO(m_objectPos, m_sensorPos);
}

Cvector3<double> CsensorSingle::transformPoint(const Tmatrix& m, const Cvector3<double>& p)
{
    const double x = p[0], y = p[1], z = p[2];
    // Homogeneous coordinate. A bottom row of (0, 0, 0, 1) gives w = 1, and the result is the
    // plain affine map.
    const double w = m(3, 0) * x + m(3, 1) * y + m(3, 2) * z + m(3, 3);
    return Cvector3<double>((m(0, 0) * x + m(0, 1) * y + m(0, 2) * z + m(0, 3)) / w,
        (m(1, 0) * x + m(1, 1) * y + m(1, 2) * z + m(1, 3)) / w,
        (m(2, 0) * x + m(2, 1) * y + m(2, 2) * z + m(2, 3)) / w);
}

void CsensorSingle::prepareCameraData()
{
    const uint32_t cameras = m_cameras.size();
    // The new lists are built aside and swapped in, so a failing allocation changes nothing.
    CbaseVecN<CbaseVecN<Cimage>> images(m_images);
    std::vector<TalgList> algData(m_algData);
    images.resize(cameras);
    algData.resize(cameras);
    for (uint32_t i = 0; i < cameras; ++i) {
        images[i].clear();
        if (const ChardwareCamera* hw = m_cameras.getHardware(i))
            images[i].push_back(Cimage(hw->getImageType(), hw->getImageSize(), true));
        else
            images[i].push_back(Cimage());
    }
    m_images.swap(images);
    m_algData.swap(algData);
    m_status = SS_READY;
}

void CsensorSingle::acquireImages()
{
    checkImageDataSize();
    if (m_status != SS_READY)
        CORE_THROW(CsensorThrow(CsensorThrow::ERR_STATUS_ACQUISITION, std::c_empty));
    // Every camera is reached through its hardware node: an entry without one is refused before
    // the first snap.
    for (uint32_t i = 0; i < m_cameras.size(); ++i)
        if (!m_cameras.getHardware(i) || m_images[i].empty())
            CORE_THROW(CsensorThrow(CsensorThrow::ERR_PREPARE_DATA, std::c_empty));
    // All checks pass before this loop, so a refused camera never leaves some images snapped and
    // others not.
    for (uint32_t i = 0; i < m_cameras.size(); ++i)
        m_cameras.getHardware(i)->snapImg(m_images[i][0]);
    // Read aside, so a failing movement leaves the stored positions as they were.
    CbaseVecN<double> sensorPos;
    CbaseVecN<double> objectPos;
    readPositions(sensorPos, objectPos);
    m_sensorPos.swap(sensorPos);
    m_objectPos.swap(objectPos);
    m_status = SS_ACQUIRED;
}

void CsensorSingle::readPositions(CbaseVecN<double>& sensorPos, CbaseVecN<double>& objectPos) const
{
    sensorPos = m_sensorPos;
    objectPos = m_objectPos;
    // Only a present movement overwrites the copied position; otherwise the stored one is kept.
    if (m_sensorMovement)
        m_sensorMovement->getPosition(sensorPos);
    if (const Cmovement* object = getObjectMovement())
        object->getPosition(objectPos);
}

void CsensorSingle::transform3dData()
{
    if (m_status != SS_CALCULATED_3D)
        CORE_THROW(CsensorThrow(CsensorThrow::ERR_STATUS_TRANSFORM, std::c_empty));
    const Tmatrix m = getMatrixSO();
    for (CbaseVecN<Cvector3<double>>& line : m_lines)
        for (Cvector3<double>& p : line)
            p = transformPoint(m, p);
    m_status = SS_TRANSFORMED;
}

void CsensorSingle::push3dData(CscanData& data, unsigned sensorIndex)
{
    if (m_status != SS_TRANSFORMED)
        CORE_THROW(CsensorThrow(CsensorThrow::ERR_STATUS_PUSH3DDATA, std::c_empty));
    const std::size_t records = m_info.size();
    // One insertion per record. Each record covers lines from its firstLine up to the next
    // record's firstLine or to the end; for example, records at 0 and 3 with 5 lines give ranges
    // of 3 and 2 lines.
    for (std::size_t k = 0; k < records; ++k) {
        const CsensorDefs::Tinfo& rec = m_info[k];
        CscanDataDefs::TscanLineInfo info;
        // The record's offset is added to the given base index.
        info.sensor = rec.sensorOffset + sensorIndex;
        info.camera = rec.camera;
        info.first = rec.firstLine;
        const uint32_t end
            = k + 1 < records ? m_info[k + 1].firstLine : static_cast<uint32_t>(m_lines.size());
        // Decreasing records wrap here; insertData refuses the range before it changes anything.
        info.number = end - rec.firstLine;
        info.sensorPos = m_sensorPos;
        info.objectPos = m_objectPos;
        data.insertData(m_lines, info);
    }
    m_status = SS_READY;
}

} // namespace scan
