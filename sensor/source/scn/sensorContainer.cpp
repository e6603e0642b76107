// The camera and light-source containers of the single sensors.
#include "CalgGraph.h"
#include "cal/CcalCamera.h"
#include "cal/CcalProjection.h"
#include "scn/CcontCamera.h"
#include "scn/CcontProjection.h"
#include "scn/ChardwareCamera.h"
#include "scn/CscanThrow.h"

#include <memory>

namespace scan {

namespace {

// Each constant serves both as the type the placeholder calibration is created from and as the
// family a new calibration model must belong to.
constexpr int32_t FAMILY_CAMERA = 2;
constexpr int32_t FAMILY_PROJECTION = 6;

// Throws CscanThrow ERR_CNT_INDEX with the index and the container word as message parameters; for
// example, index 2 on a camera container of size 2 throws with "2" and "camera".
void checkIndex(uint32_t index, uint32_t size, const char* word)
{
    if (index >= size)
        CORE_THROW(
            CscanThrow(CscanThrow::ERR_CNT_INDEX, std::c_empty) << std::to_string(index) << word);
}

/// A new model of the family's placeholder type, of the expected class.
template <class T> std::unique_ptr<T> placeholder(int32_t type)
{
    // If the created model is null or not a T, typed holds null and model deletes the object on
    // return; otherwise ownership passes to typed.
    std::unique_ptr<Ccal_base> model(Ccal_base::createByType(type));
    std::unique_ptr<T> typed(dynamic_cast<T*>(model.get()));
    if (typed)
        model.release();
    return typed;
}

/// A copy of `model` when it belongs to `family`, else null.
template <class T> std::unique_ptr<T> familyCopy(const Ccal_base& model, int32_t family)
{
    // The family is checked first, so a model of another family is never cloned. A clone that
    // turns out not to be a T is deleted by copy.
    if (Ccal_base::familyType(model.clType()) != family)
        return nullptr;
    std::unique_ptr<Ccal_base> copy(model.clone());
    std::unique_ptr<T> typed(dynamic_cast<T*>(copy.get()));
    if (typed)
        copy.release();
    return typed;
}

// Returns a copy of the value, so a key that is missing and a key with an empty value look the
// same to callers.
std::string findParameter(const std::map<std::string, std::string>& map, const std::string& key)
{
    auto it = map.find(key);
    return it == map.end() ? std::string() : it->second;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// CcontCamera

CcontCamera::CcontCamera() = default;

// The container owns each entry's calibration and algorithm and deletes them here; the hardware is
// only referenced and is not deleted.
CcontCamera::~CcontCamera()
{
    for (Tentry& e : m_entries) {
        delete e.calibration;
        delete e.algorithm;
    }
}

uint32_t CcontCamera::append(ChardwareCamera* hardware)
{
    std::unique_ptr<CcalCamera> calibration = placeholder<CcalCamera>(FAMILY_CAMERA);
    std::unique_ptr<alg::CalgGraph> algorithm(new alg::CalgGraph());
    // reserve is the step that can fail for lack of room, and while it runs the unique_ptrs still
    // own both new objects. They are released only after the entry holds their pointers.
    m_entries.reserve(m_entries.size() + 1);
    m_entries.push_back(Tentry { hardware, calibration.get(), algorithm.get(), TparamMap() });
    calibration.release();
    algorithm.release();
    // The new entry is always last, so the returned index is the old size, for example 0 for the
    // first camera.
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

// Every indexed operation goes through this accessor, so each one throws the same index error on a
// bad index.
const CcontCamera::Tentry& CcontCamera::entry(uint32_t index) const
{
    checkIndex(index, size(), "camera");
    return m_entries[index];
}

bool CcontCamera::setCalibration(uint32_t index, const Ccal_base& model)
{
    // An index beyond the entries is refused like every other indexed operation.
    Tentry& e = const_cast<Tentry&>(entry(index));
    // A model of another family returns false and leaves the old calibration in place; the old one
    // is deleted only after the copy succeeds.
    std::unique_ptr<CcalCamera> copy = familyCopy<CcalCamera>(model, FAMILY_CAMERA);
    if (!copy)
        return false;
    delete e.calibration;
    e.calibration = copy.release();
    return true;
}

const CcalCamera& CcontCamera::getCalibration(uint32_t index) const
{
    return *entry(index).calibration;
}

CcalCamera& CcontCamera::getCalibration(uint32_t index)
{
    return *entry(index).calibration;
}

const ChardwareCamera* CcontCamera::getHardware(uint32_t index) const
{
    return entry(index).hardware;
}

ChardwareCamera* CcontCamera::getHardware(uint32_t index)
{
    return entry(index).hardware;
}

const alg::CalgGraph& CcontCamera::getAlgorithm(uint32_t index) const
{
    return *entry(index).algorithm;
}

alg::CalgGraph& CcontCamera::getAlgorithm(uint32_t index)
{
    return *entry(index).algorithm;
}

void CcontCamera::insertParameter(uint32_t index, const std::string& key, const std::string& value)
{
    // emplace does not replace an existing key, so for a repeated parameter name the first value
    // is kept.
    const_cast<Tentry&>(entry(index)).parameters.emplace(key, value);
}

std::string CcontCamera::getParameter(uint32_t index, const std::string& key) const
{
    return findParameter(entry(index).parameters, key);
}

const CcontCamera::TparamMap& CcontCamera::getParameterMap(uint32_t index) const
{
    return entry(index).parameters;
}

// Returns true for an empty container, and false as soon as one entry has no hardware.
bool CcontCamera::isValid() const
{
    for (const Tentry& e : m_entries)
        if (!e.hardware)
            return false;
    return true;
}

bool CcontCamera::isInitialized() const
{
    // An entry without hardware also gives false, so a container that counts as initialized also
    // counts as valid.
    for (const Tentry& e : m_entries)
        if (!e.hardware || !e.hardware->dvInitialized())
            return false;
    return true;
}

bool CcontCamera::isCalibrated() const
{
    // The calibration is checked regardless of hardware, and an empty container counts as
    // calibrated.
    for (const Tentry& e : m_entries)
        if (!e.calibration->isCalibrated())
            return false;
    return true;
}

// ---------------------------------------------------------------------------------------------
// CcontProjection

CcontProjection::CcontProjection() = default;

// Projection entries own only their calibration; they have no algorithm graph.
CcontProjection::~CcontProjection()
{
    for (Tentry& e : m_entries)
        delete e.calibration;
}

uint32_t CcontProjection::append(Chardware* hardware)
{
    // Same append as for cameras, but with no algorithm graph, and the placeholder is created from
    // FAMILY_PROJECTION.
    std::unique_ptr<CcalProjection> calibration = placeholder<CcalProjection>(FAMILY_PROJECTION);
    m_entries.reserve(m_entries.size() + 1);
    m_entries.push_back(Tentry { hardware, calibration.get(), TparamMap() });
    calibration.release();
    return size() - 1;
}

uint32_t CcontProjection::insert(Chardware& hardware)
{
    return append(&hardware);
}

uint32_t CcontProjection::insert()
{
    return append(nullptr);
}

const CcontProjection::Tentry& CcontProjection::entry(uint32_t index) const
{
    checkIndex(index, size(), "projection");
    return m_entries[index];
}

bool CcontProjection::setCalibration(uint32_t index, const Ccal_base& model)
{
    // An index beyond the entries is refused like every other indexed operation.
    Tentry& e = const_cast<Tentry&>(entry(index));
    // Only a projection-family model is accepted; any other model returns false and changes
    // nothing.
    std::unique_ptr<CcalProjection> copy = familyCopy<CcalProjection>(model, FAMILY_PROJECTION);
    if (!copy)
        return false;
    delete e.calibration;
    e.calibration = copy.release();
    return true;
}

const CcalProjection& CcontProjection::getCalibration(uint32_t index) const
{
    return *entry(index).calibration;
}

CcalProjection& CcontProjection::getCalibration(uint32_t index)
{
    return *entry(index).calibration;
}

const Chardware* CcontProjection::getHardware(uint32_t index) const
{
    return entry(index).hardware;
}

Chardware* CcontProjection::getHardware(uint32_t index)
{
    return entry(index).hardware;
}

void CcontProjection::insertParameter(
    uint32_t index, const std::string& key, const std::string& value)
{
    const_cast<Tentry&>(entry(index)).parameters.emplace(key, value);
}

std::string CcontProjection::getParameter(uint32_t index, const std::string& key) const
{
    return findParameter(entry(index).parameters, key);
}

const CcontProjection::TparamMap& CcontProjection::getParameterMap(uint32_t index) const
{
    return entry(index).parameters;
}

// Same entry-by-entry checks as the camera container, with the same results for an empty
// container.
bool CcontProjection::isValid() const
{
    for (const Tentry& e : m_entries)
        if (!e.hardware)
            return false;
    return true;
}

bool CcontProjection::isInitialized() const
{
    for (const Tentry& e : m_entries)
        if (!e.hardware || !e.hardware->dvInitialized())
            return false;
    return true;
}

bool CcontProjection::isCalibrated() const
{
    for (const Tentry& e : m_entries)
        if (!e.calibration->isCalibrated())
            return false;
    return true;
}

} // namespace scan
