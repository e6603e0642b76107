/*
 * Keeps one entry per camera. Each entry holds a hardware pointer that the container does not own,
 * plus a camera model and an algorithm graph that it owns and creates when the camera is added.
 * Accessors check the index first. The validity queries are decided over all entries by the shared
 * entry helpers.
 */
#include "scn/CcontCamera.h"

#include "CalgGraph.h"
#include "cal/CcalCamera.h"
#include "scn/ChardwareCamera.h"
#include "scn/containerEntries.h"

namespace scan {

using namespace container;

// --- cameras --------------------------------------------------------------------------------

CcontCamera::CcontCamera() = default;

// Deletes only the owned model and graph; hardware objects are left to their owner.
CcontCamera::~CcontCamera()
{
    for (Tentry& e : m_entries) {
        delete e.calibration;
        delete e.algorithm;
    }
}

// Both new objects stay in unique_ptrs until reserve has run, so a failed allocation leaks
// nothing, and push_back then needs no reallocation. The model comes from createByType(2) and is
// kept as a CcalCamera; the returned index is the last one.
uint32_t CcontCamera::append(ChardwareCamera* hardware)
{
    std::unique_ptr<Ccal_base> model(Ccal_base::createByType(2));
    auto graph = std::make_unique<alg::CalgGraph>();
    m_entries.reserve(m_entries.size() + 1);
    Tentry e;
    e.hardware = hardware;
    e.calibration = static_cast<CcalCamera*>(model.release());
    e.algorithm = graph.release();
    m_entries.push_back(std::move(e));
    return size() - 1;
}

uint32_t CcontCamera::insert(ChardwareCamera& hardware)
{
    return append(&hardware);
}

uint32_t CcontCamera::insert()
{
    return append(nullptr);
}

CcontCamera::Tentry& CcontCamera::entry(uint32_t index)
{
    // An index not below the entry count is rejected, with "camera" named in the error.
    checkIndex(index, m_entries.size(), "camera");
    return m_entries[index];
}

const CcontCamera::Tentry& CcontCamera::entry(uint32_t index) const
{
    checkIndex(index, m_entries.size(), "camera");
    return m_entries[index];
}

// The old model is deleted only once a copy exists; when copyOf yields none, the entry keeps its
// model and false is returned.
bool CcontCamera::setCalibration(uint32_t index, const Ccal_base& model)
{
    Tentry& e = entry(index);
    std::unique_ptr<CcalCamera> copy = copyOf<CcalCamera>(model, 2);
    if (!copy)
        return false;
    delete e.calibration;
    e.calibration = copy.release();
    return true;
}

CcalCamera& CcontCamera::getCalibration(uint32_t index)
{
    return *entry(index).calibration;
}

const CcalCamera& CcontCamera::getCalibration(uint32_t index) const
{
    return *entry(index).calibration;
}

ChardwareCamera* CcontCamera::getHardware(uint32_t index)
{
    return entry(index).hardware;
}

const ChardwareCamera* CcontCamera::getHardware(uint32_t index) const
{
    return entry(index).hardware;
}

alg::CalgGraph& CcontCamera::getAlgorithm(uint32_t index)
{
    return *entry(index).algorithm;
}

const alg::CalgGraph& CcontCamera::getAlgorithm(uint32_t index) const
{
    return *entry(index).algorithm;
}

void CcontCamera::insertParameter(uint32_t index, const std::string& key, const std::string& value)
{
    entry(index).parameters.emplace(key, value);
}

std::string CcontCamera::getParameter(uint32_t index, const std::string& key) const
{
    return parameter(entry(index), key);
}

const CcontCamera::Tparameters& CcontCamera::getParameterMap(uint32_t index) const
{
    return entry(index).parameters;
}

bool CcontCamera::isValid() const
{
    return allHardware(m_entries);
}

bool CcontCamera::isInitialized() const
{
    return allInitialized(m_entries);
}

bool CcontCamera::isCalibrated() const
{
    return allCalibrated(m_entries);
}

} // namespace scan
