#pragma once

// The parts that the camera and light-source containers share: the index check and the
// answers that walk all entries.

#include "cal/Ccal_base.h"
#include "scn/CscanThrow.h"

#include <cstdint>
#include <memory>
#include <string>

namespace scan {
namespace container {

// Checks the index of a container operation; `word` names the container in the message.
inline void checkIndex(uint32_t index, std::size_t size, const char* word)
{
    if (index >= size)
        CORE_THROW(CscanThrow(CscanThrow::ERR_CNT_INDEX, std::c_empty) << index << word);
}

// A copy of `model` as a T when its family is `family`, else null.
template <class T> std::unique_ptr<T> copyOf(const Ccal_base& model, int32_t family)
{
    if (Ccal_base::familyType(model.clType()) != family)
        return nullptr;
    std::unique_ptr<Ccal_base> copy(model.clone());
    T* typed = dynamic_cast<T*>(copy.get());
    if (typed == nullptr)
        return nullptr;
    copy.release();
    return std::unique_ptr<T>(typed);
}

template <class Entry> std::string parameter(const Entry& e, const std::string& key)
{
    const auto it = e.parameters.find(key);
    return it == e.parameters.end() ? std::string() : it->second;
}

template <class Entries> bool allHardware(const Entries& entries)
{
    for (const auto& e : entries) {
        if (e.hardware == nullptr)
            return false;
    }
    return true;
}

template <class Entries> bool allInitialized(const Entries& entries)
{
    for (const auto& e : entries) {
        if (e.hardware == nullptr || !e.hardware->dvInitialized())
            return false;
    }
    return true;
}

template <class Entries> bool allCalibrated(const Entries& entries)
{
    for (const auto& e : entries) {
        if (!e.calibration->isCalibrated())
            return false;
    }
    return true;
}

} // namespace container
} // namespace scan
