/*
 * Keeps an indexed list of projection entries. Each entry pairs an optional hardware pointer with
 * an owned projection calibration model and a string parameter map. Entries are only ever
 * appended: append gives each new entry a model created by type 6 and returns its index. Every
 * accessor goes through entry, which checks the index against the list size before returning it.
 * The container deletes each calibration on replacement or destruction, but it only refers to the
 * hardware. The valid, initialized and calibrated checks run shared helpers over all entries.
 */
#include "scn/CcontProjection.h"

#include "cal/CcalProjection.h"
#include "scn/Chardware.h"
#include "scn/containerEntries.h"

namespace scan {

using namespace container;

CcontProjection::CcontProjection() = default;

CcontProjection::~CcontProjection()
{
    // Entries hold raw owning calibration pointers, so each is deleted here; the hardware is left
    // alone.
    for (Tentry& e : m_entries)
        delete e.calibration;
}

uint32_t CcontProjection::append(Chardware* hardware)
{
    // The unique_ptr keeps ownership of the model until the entry takes it, so a throwing reserve
    // does not leak the model.
    std::unique_ptr<Ccal_base> model(Ccal_base::createByType(6));
    // Reserving before the raw pointer moves into the entry means any allocation failure happens
    // while the unique_ptr still owns the model.
    m_entries.reserve(m_entries.size() + 1);
    Tentry e;
    e.hardware = hardware;
    e.calibration = static_cast<CcalProjection*>(model.release());
    m_entries.push_back(std::move(e));
    // The new entry is last, so the first append returns 0, the second 1, and so on.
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

CcontProjection::Tentry& CcontProjection::entry(uint32_t index)
{
    checkIndex(index, m_entries.size(), "projection");
    return m_entries[index];
}

const CcontProjection::Tentry& CcontProjection::entry(uint32_t index) const
{
    checkIndex(index, m_entries.size(), "projection");
    return m_entries[index];
}

bool CcontProjection::setCalibration(uint32_t index, const Ccal_base& model)
{
    Tentry& e = entry(index);
    // When no copy comes back, the entry keeps its old calibration and false is returned.
    std::unique_ptr<CcalProjection> copy = copyOf<CcalProjection>(model, 6);
    if (!copy)
        return false;
    // The old model is deleted only after a copy exists, so a failed copy never leaves the entry
    // empty.
    delete e.calibration;
    e.calibration = copy.release();
    return true;
}

CcalProjection& CcontProjection::getCalibration(uint32_t index)
{
    return *entry(index).calibration;
}

const CcalProjection& CcontProjection::getCalibration(uint32_t index) const
{
    return *entry(index).calibration;
}

Chardware* CcontProjection::getHardware(uint32_t index)
{
    return entry(index).hardware;
}

const Chardware* CcontProjection::getHardware(uint32_t index) const
{
    return entry(index).hardware;
}

void CcontProjection::insertParameter(
    uint32_t index, const std::string& key, const std::string& value)
{
    entry(index).parameters.emplace(key, value);
}

std::string CcontProjection::getParameter(uint32_t index, const std::string& key) const
{
    return parameter(entry(index), key);
}

const CcontProjection::Tparameters& CcontProjection::getParameterMap(uint32_t index) const
{
    return entry(index).parameters;
}

bool CcontProjection::isValid() const
{
    return allHardware(m_entries);
}

bool CcontProjection::isInitialized() const
{
    return allInitialized(m_entries);
}

bool CcontProjection::isCalibrated() const
{
    return allCalibrated(m_entries);
}

} // namespace scan
