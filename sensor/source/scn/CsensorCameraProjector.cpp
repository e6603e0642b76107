#include "scn/CsensorCameraProjector.h"

#include "CalgDataImage.h"
#include "CalgGraph.h"
#include "CalgNode.h"
#include "algTools.h"
#include "cal/CcalCameraPixQuad.h"
#include "cal/CcalPrjCap.h"
#include "cal/CcalPrjPlanes.h"
#include "cal/CtransCmProjektor.h"
#include "scn/ChardwareCamera.h"
#include "scn/ChardwareProjector.h"
#include "scn/CscanData.h"
#include "scn/CsensorThrow.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace scan {

namespace {

// The type codes of the three projector models that select a triangulation.
constexpr int32_t s_calProjection = 6;
constexpr int32_t s_calPrjPlanes = 7;
constexpr int32_t s_calPrjCap = 8;

math::Cpoint3<double> invalidPoint()
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    return math::Cpoint3<double>(nan, nan, nan);
}

// A 3D line of the sensor's data from a triangulation's points.
template <class Tpoints> CbaseVecN<Cvector3<double>> toLine(const Tpoints& points)
{
    CbaseVecN<Cvector3<double>> line;
    line.reserve(points.size());
    for (const math::Cpoint3<double>& p : points)
        line.push_back(Cvector3<double>(p.x, p.y, p.z));
    return line;
}

} // namespace

CsensorCameraProjector::CsensorCameraProjector(const std::string& id)
    : CsensorSingle(id)
{
    // The limits 0 and 0 put no bound on the level, so every level a scene file holds reads
    // back as written; the calibrated triangulation refuses the levels it cannot compute.
    appendToken("code_level", m_codeLevel, 0, 0);
    appendToken("direction", m_direction);
}

CsensorCameraProjector::~CsensorCameraProjector() = default;

Csensor3d* CsensorCameraProjector::objectCreate(const std::string& id)
{
    return new CsensorCameraProjector(id);
}

bool CsensorCameraProjector::isValid() const
{
    return m_cameras.size() > 0 && m_lights.size() == 1;
}

bool CsensorCameraProjector::isInitialized() const
{
    return isValid() && CsensorSingle::isInitialized() && m_lights.isInitialized();
}

bool CsensorCameraProjector::isCalibrated() const
{
    if (m_lights.size() != 1)
        return false;
    bool fits = false;
    switch (m_lights.getCalibration(0).clType()) {
    case s_calProjection:
        fits = m_cameras.size() >= 2;
        break;
    case s_calPrjPlanes:
    case s_calPrjCap:
        fits = m_cameras.size() >= 1 && m_lights.isCalibrated();
        break;
    default:
        break;
    }
    return fits && CsensorSingle::isCalibrated();
}

math::Cpoint3<double> CsensorCameraProjector::getCameraPos(unsigned, unsigned camera) const
{
    // A placeholder model has no orientation and therefore no centre.
    const CcalCameraPixQuad* model
        = dynamic_cast<const CcalCameraPixQuad*>(&m_cameras.getCalibration(camera));
    return model ? model->centre() : invalidPoint();
}

math::Cpoint3<double> CsensorCameraProjector::getLightSourcePos(unsigned, unsigned) const
{
    if (m_lights.size() == 0)
        return invalidPoint();
    const auto* model = dynamic_cast<const CcalPrjPlanes*>(&m_lights.getCalibration(0));
    return model ? model->position() : invalidPoint();
}

ChardwareProjector* CsensorCameraProjector::projectorNode()
{
    Chardware* node = m_lights.getHardware(0);
    if (node == nullptr || node->clType() != Chardware::NT_PROJECTOR)
        return nullptr;
    return dynamic_cast<ChardwareProjector*>(node);
}

void CsensorCameraProjector::mePreparation()
{
    setStatus(SS_NOT_PREPARED);
    if (m_lights.size() != 1)
        return;
    Chardware* node = m_lights.getHardware(0);
    const uint32_t cameras = m_cameras.size();
    // One list per camera; lists that stay keep their images.
    m_images.resize(cameras);
    m_algData.resize(cameras);
    if (node == nullptr || !node->dvInitialized()) {
        setStatus(SS_READY);
        return;
    }
    const ChardwareProjector* projector = projectorNode();
    if (projector == nullptr)
        return;
    const short capacity = projector->pmpCapacity();
    const std::size_t patterns = capacity > 0 ? std::size_t(capacity) : 0;
    // The new lists are built aside, so a failing allocation leaves the images as they were.
    CbaseVecN<CbaseVecN<Cimage>> images(cameras);
    for (uint32_t i = 0; i < cameras; ++i) {
        images[i].reserve(patterns);
        const ChardwareCamera* hw = m_cameras.getHardware(i);
        for (std::size_t k = 0; k < patterns; ++k) {
            if (hw)
                images[i].push_back(Cimage(hw->getImageType(), hw->getImageSize(), true));
            else
                images[i].push_back(Cimage());
        }
    }
    m_images.swap(images);
    setStatus(SS_READY);
}

void CsensorCameraProjector::meAcquisition()
{
    checkImageDataSize();
    if (status() != SS_READY)
        CORE_THROW(CsensorThrow(CsensorThrow::ERR_STATUS_ACQUISITION, std::c_empty));
    // No light source: the container's index error. An entry without hardware node cannot
    // project, like a node of another kind: nothing is acquired.
    ChardwareProjector* projector = projectorNode();
    if (projector == nullptr)
        return;
    const short capacity = projector->pmpCapacity();
    const std::size_t patterns = capacity > 0 ? std::size_t(capacity) : 0;
    // Every image the patterns need must be there, and every camera must be reachable, before
    // the first snap.
    for (uint32_t i = 0; i < m_cameras.size(); ++i)
        if (m_images[i].size() < patterns || !m_cameras.getHardware(i))
            CORE_THROW(CsensorThrow(CsensorThrow::ERR_PREPARE_DATA, std::c_empty));
    // Read aside, so a failing movement or snap leaves the stored positions as they were.
    CbaseVecN<double> sensorPos;
    CbaseVecN<double> objectPos;
    readPositions(sensorPos, objectPos);
    for (std::size_t k = 0; k < patterns; ++k) {
        for (uint32_t i = 0; i < m_cameras.size(); ++i)
            m_cameras.getHardware(i)->snapImg(m_images[i][k]);
        projector->pmpExecNext();
    }
    m_sensorPos.swap(sensorPos);
    m_objectPos.swap(objectPos);
    setStatus(SS_ACQUIRED);
}

void CsensorCameraProjector::meCalculate2D()
{
    checkAlgDataSize();
    checkImageDataSize();
    if (status() != SS_ACQUIRED)
        CORE_THROW(CsensorThrow(CsensorThrow::ERR_STATUS_CALCULATE2D, std::c_empty));
    const uint32_t cameras = m_cameras.size();
    struct Tgraph
    {
        CbaseVecN<alg::CalgNode*> sources;
        alg::CalgNode* result;
    };
    std::vector<Tgraph> graphs;
    graphs.reserve(cameras);
    // Every camera's graph is checked before any image is set or any graph calculated, so a
    // refused step changes nothing.
    for (uint32_t i = 0; i < cameras; ++i) {
        alg::CalgGraph& graph = m_cameras.getAlgorithm(i);
        Tgraph g { graph.sourceNodes(), graph.resultNode() };
        alg::outputRequired(
            g.result, 0, alg::CalgData::TYPE_VEC_VECTORS, alg::CalgData::DATATYPE_VEC2_DOUBLE);
        std::size_t k = 0;
        for (const alg::CalgNode* node : g.sources) {
            for (unsigned j = 0; j < node->sourceSlotCount(); ++j, ++k) {
                if (k >= m_images[i].size())
                    CORE_THROW(CsensorThrow(CsensorThrow::ERR_PREPARE_DATA, std::c_empty));
                alg::inputRequired(
                    node, j, alg::CalgData::TYPE_IMAGE, alg::CalgData::DATATYPE_DEFAULT);
            }
        }
        graphs.push_back(std::move(g));
    }
    // The results are collected aside and kept only when every graph was calculated.
    std::vector<TalgList> results(cameras);
    for (uint32_t i = 0; i < cameras; ++i) {
        std::size_t k = 0;
        for (alg::CalgNode* node : graphs[i].sources)
            for (unsigned j = 0; j < node->sourceSlotCount(); ++j, ++k)
                static_cast<alg::CalgDataImage&>(node->sourceSlot(j).data()).image()
                    = m_images[i][k];
        m_cameras.getAlgorithm(i).calculate();
        results[i].push_back(graphs[i].result->resultSlot(0));
    }
    m_algData.swap(results);
    setStatus(SS_CALCULATED_2D);
}

void CsensorCameraProjector::meCalculate3D()
{
    if (status() != SS_CALCULATED_2D)
        CORE_THROW(CsensorThrow(CsensorThrow::ERR_STATUS_CALCULATE3D, std::c_empty));
    m_lines.clear();
    if (m_lights.size() != 1)
        return;
    switch (m_lights.getCalibration(0).clType()) {
    case s_calProjection:
        calculate3d_camera();
        break;
    case s_calPrjPlanes:
        calculate3d_plane();
        break;
    case s_calPrjCap:
        calculate3d_projector();
        break;
    default:
        break;
    }
    setStatus(SS_CALCULATED_3D);
}

void CsensorCameraProjector::giveCameras(CtransCmProjektor& trans)
{
    checkAlgDataSize();
    for (uint32_t i = 0; i < m_cameras.size(); ++i) {
        trans.setCamera(i, &m_cameras.getCalibration(i));
        // A camera without result (data inserted for other cameras only) counts as one
        // without usable lines.
        if (!m_algData[i].empty())
            trans.setResult(i, m_algData[i].front());
    }
}

void CsensorCameraProjector::calculate3d_plane()
{
    CtransCmProjektor_plane trans(m_cameras.size());
    const auto* model = dynamic_cast<const CcalPrjPlanes*>(&m_lights.getCalibration(0));
    if (model == nullptr)
        CORE_THROW(CsensorThrow(name(), CsensorThrow::ERR_CALIBRATION, std::c_empty));
    trans.setLightModel(*model);
    giveCameras(trans);
    trans.calculate();
    Tlines3d lines;
    lines.reserve(trans.output().size());
    for (const CtransCm::Tline3& line : trans.output())
        lines.push_back(toLine(line));
    m_lines.swap(lines);
}

void CsensorCameraProjector::calculate3d_projector()
{
    CtransCmProjektor_cal trans(m_cameras.size());
    const auto* model = dynamic_cast<const CcalPrjCap*>(&m_lights.getCalibration(0));
    if (model == nullptr)
        CORE_THROW(CsensorThrow(name(), CsensorThrow::ERR_CALIBRATION, std::c_empty));
    trans.setLightModel(*model);
    giveCameras(trans);
    trans.setCodeLevel(m_codeLevel);
    trans.setDirection(m_direction);
    trans.calculate();
    m_lines.push_back(toLine(trans.output()));
}

void CsensorCameraProjector::calculate3d_camera()
{
    CtransCmProjektor_nocal trans(m_cameras.size());
    giveCameras(trans);
    trans.calculate();
    m_lines.push_back(toLine(trans.output()));
}

void CsensorCameraProjector::meTransform()
{
    transform3dData();
}

void CsensorCameraProjector::mePush3dData(CscanData& data, unsigned sensorIndex)
{
    if (status() != SS_TRANSFORMED)
        CORE_THROW(CsensorThrow(CsensorThrow::ERR_STATUS_PUSH3DDATA, std::c_empty));
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        CscanDataDefs::TscanLineInfo info;
        info.sensor = sensorIndex;
        info.camera = 0;
        info.first = static_cast<uint32_t>(i);
        info.number = 1;
        info.sensorPos = m_sensorPos;
        info.objectPos = m_objectPos;
        data.insertData(m_lines, info);
    }
    setStatus(SS_READY);
}

} // namespace scan
