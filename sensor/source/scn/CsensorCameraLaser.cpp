/*
 * Implements a laser-line sensor on top of CsensorSingle, with one or more cameras and exactly one
 * light, whose calibration must be a laser. The 2D step runs each camera's algorithm graph on that
 * camera's first image and keeps the graph's result as that camera's list. The 3D step feeds each
 * list, together with the laser calibration, into a CtransCmLaser and collects the 3D lines it
 * outputs, recording where each camera's lines start. The status must go from acquired to 2D to 3D
 * in that order. Camera and light positions are NaN points unless the sensor is calibrated and the
 * indices are in range.
 */
#include "scn/CsensorCameraLaser.h"

#include "CalgDataImage.h"
#include "CalgGraph.h"
#include "CalgNode.h"
#include "algTools.h"
#include "cal/CcalCameraCap.h"
#include "cal/CcalCameraOpenCV.h"
#include "cal/CcalLaser.h"
#include "cal/CtransCmLaser.h"
#include "geometric.h"
#include "scn/CsensorThrow.h"

#include <limits>

namespace scan {

namespace {

/// The camera model as a calibrated view, when it is of a kind the sensor triangulates with.
const CcameraParameter* cameraView(const CcalCamera& model)
{
    // Only these two camera model kinds are accepted; any other kind gives nullptr, which makes
    // isCalibrated false.
    if (const auto* cap = dynamic_cast<const CcalCameraCap*>(&model))
        return cap;
    if (const auto* openCv = dynamic_cast<const CcalCameraOpenCV*>(&model))
        return openCv;
    return nullptr;
}

math::Cpoint3<double> invalidPoint()
{
    // NaN in all three coordinates means an invalid position cannot be taken for the origin.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    return math::Cpoint3<double>(nan, nan, nan);
}

} // namespace

CsensorCameraLaser::CsensorCameraLaser(const std::string& id)
    : CsensorSingle(id)
{
}

CsensorCameraLaser::~CsensorCameraLaser() = default;

Csensor3d* CsensorCameraLaser::objectCreate(const std::string& id, unsigned)
{
    return new CsensorCameraLaser(id);
}

bool CsensorCameraLaser::isValid() const
{
    // Exactly one light is required, so a sensor with zero lights or with two lights is invalid.
    return m_cameras.size() > 0 && m_lights.size() == 1;
}

bool CsensorCameraLaser::isInitialized() const
{
    return isValid() && CsensorSingle::isInitialized();
}

bool CsensorCameraLaser::isCalibrated() const
{
    if (!isValid())
        return false;
    // Every camera must have one of the accepted model kinds; a single other model makes the whole
    // sensor uncalibrated.
    for (uint32_t i = 0; i < m_cameras.size(); ++i)
        if (!cameraView(m_cameras.getCalibration(i)))
            return false;
    return dynamic_cast<const CcalLaser*>(&m_lights.getCalibration(0)) != nullptr;
}

math::Cpoint3<double> CsensorCameraLaser::getCameraPos(unsigned sensor, unsigned camera) const
{
    // This sensor has only sensor index 0; any other index, or a camera index past the end, gives
    // the NaN point.
    if (!isCalibrated() || sensor != 0 || camera >= m_cameras.size())
        return invalidPoint();
    // cameraView cannot return null here, because isCalibrated has already checked every camera's
    // model.
    return cameraView(m_cameras.getCalibration(camera))->centre();
}

math::Cpoint3<double> CsensorCameraLaser::getLightSourcePos(unsigned sensor, unsigned camera) const
{
    if (!isCalibrated() || sensor != 0 || camera >= m_cameras.size())
        return invalidPoint();
    // The light position is the camera centre projected onto the laser plane. isCalibrated has
    // already confirmed that light 0 is a CcalLaser, which the static_cast relies on.
    math::Cpoint3<double> p = cameraView(m_cameras.getCalibration(camera))->centre();
    const auto& laser = static_cast<const CcalLaser&>(m_lights.getCalibration(0));
    math::geometric<double>::project(laser.plane(), p);
    return p;
}

void CsensorCameraLaser::mePreparation()
{
    prepareCameraData();
}

void CsensorCameraLaser::meAcquisition()
{
    acquireImages();
}

void CsensorCameraLaser::meCalculate2D()
{
    checkAlgDataSize();
    checkImageDataSize();
    if (status() != SS_ACQUIRED)
        CORE_THROW(CsensorThrow(CsensorThrow::ERR_STATUS_CALCULATE2D, std::c_empty));

    // Every graph and every camera's images are checked before the first image is set, so a
    // refused graph of a later camera leaves the earlier graphs untouched.
    const uint32_t cameras = m_cameras.size();
    std::vector<alg::CalgNode*> sources(cameras);
    std::vector<alg::CalgNode*> results(cameras);
    for (uint32_t i = 0; i < cameras; ++i) {
        alg::CalgGraph& graph = m_cameras.getAlgorithm(i);
        sources[i] = graph.sourceNode();
        results[i] = graph.resultNode();
        // Each graph must take an image at source input 0 and give a list of 2D double vectors at
        // result output 0.
        alg::inputRequired(
            sources[i], 0, alg::CalgData::TYPE_IMAGE, alg::CalgData::DATATYPE_DEFAULT);
        alg::outputRequired(
            results[i], 0, alg::CalgData::TYPE_VEC_VECTORS, alg::CalgData::DATATYPE_VEC2_DOUBLE);
    }
    // Every camera needs at least one image; only its first image, [0], is used below.
    for (uint32_t i = 0; i < cameras; ++i)
        if (m_images[i].empty())
            CORE_THROW(CsensorThrow(CsensorThrow::ERR_PREPARE_DATA, std::c_empty));

    // The result lists are filled aside and swapped in once every graph has run.
    std::vector<TalgList> algData(m_algData);
    for (uint32_t i = 0; i < cameras; ++i) {
        // The camera's first image goes into the graph's source slot before that graph runs.
        static_cast<alg::CalgDataImage&>(sources[i]->sourceSlot(0).data()).image() = m_images[i][0];
        m_cameras.getAlgorithm(i).calculate();
        algData[i].clear();
        // The graph's single result slot becomes the camera's whole result list.
        algData[i].push_back(results[i]->resultSlot(0));
    }
    // If a graph throws before this point, m_algData keeps its earlier lists and the status stays
    // acquired.
    m_algData.swap(algData);
    setStatus(SS_CALCULATED_2D);
}

void CsensorCameraLaser::meCalculate3D()
{
    if (status() != SS_CALCULATED_2D)
        CORE_THROW(CsensorThrow(CsensorThrow::ERR_STATUS_CALCULATE3D, std::c_empty));
    // Cameras inserted after the preparation have no result list yet.
    checkAlgDataSize();
    // A light calibration of any other type throws with the sensor's name.
    const auto* laser = dynamic_cast<const CcalLaser*>(&m_lights.getCalibration(0));
    if (!laser)
        CORE_THROW(CsensorThrow(name(), CsensorThrow::ERR_CALIBRATION, std::c_empty));

    Tlines3d lines;
    CbaseVecN<CsensorDefs::Tinfo> info;
    for (uint32_t i = 0; i < m_cameras.size(); ++i) {
        // One work object per camera: it holds this camera as its camera 0 and no job of
        // another camera.
        CtransCmLaser trans;
        trans.laser() = *laser;
        trans.cameras()[0] = &m_cameras.getCalibration(i);
        // A camera whose results came from outside may have none; its block stays empty.
        if (!m_algData[i].empty())
            trans.addJob(m_algData[i].front());
        trans.calculate();
        // Index of this camera's first line in lines. Example: camera 0 gives 3 lines and camera 1
        // gives 2, so camera 1's info records first = 3.
        const auto first = static_cast<uint32_t>(lines.size());
        for (const CtransCm::Tline3& line3 : trans.output()) {
            // Copies each point into the sensor's own vector type, keeping the lines in order.
            CbaseVecN<Cvector3<double>> line(line3.size());
            for (std::size_t m = 0; m < line3.size(); ++m)
                line[m] = Cvector3<double>(line3[m].x, line3[m].y, line3[m].z);
            lines.push_back(std::move(line));
        }
        info.push_back(CsensorDefs::Tinfo { 0, i, 0, first });
    }
    // The lines and info are swapped in only after every camera has been processed, so a throw
    // leaves the previous 3D data unchanged.
    m_lines.swap(lines);
    m_info.swap(info);
    setStatus(SS_CALCULATED_3D);
}

void CsensorCameraLaser::meTransform()
{
    transform3dData();
}

void CsensorCameraLaser::mePush3dData(CscanData& data, unsigned sensorIndex)
{
    push3dData(data, sensorIndex);
}

} // namespace scan
