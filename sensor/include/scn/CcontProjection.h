#pragma once

#include "detrel_0015_export.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class Ccal_base;
class CcalProjection;

namespace scan {

class Chardware;

/// The light sources of a single sensor: per light source its hardware node (a laser or a
/// projector; not owned, may be null), its calibration model (owned, never null) and free text
/// parameters. Entries are numbered from 0 in the order of insertion.
class DETREL_EXPORT CcontProjection
{
public:
    using TparamMap = std::map<std::string, std::string>;

    CcontProjection();
    /// Deletes every entry's model; the hardware nodes are left alone.
    ~CcontProjection();

    uint32_t size() const { return static_cast<uint32_t>(m_entries.size()); }

    /// Appends an entry with the node, a placeholder model and no parameters; returns its index.
    uint32_t insert(Chardware& hardware);
    /// The same without a hardware node.
    uint32_t insert();

    /// Stores a copy of `model` when it is a light-source model (family 6) and returns true;
    /// otherwise returns false and changes nothing.
    bool setCalibration(uint32_t index, const Ccal_base& model);
    const CcalProjection& getCalibration(uint32_t index) const;
    CcalProjection& getCalibration(uint32_t index);
    const Chardware* getHardware(uint32_t index) const;
    Chardware* getHardware(uint32_t index);

    /// Adds key -> value when the key is absent; a present key keeps its value.
    void insertParameter(uint32_t index, const std::string& key, const std::string& value);
    /// The key's value, or "" when it is absent.
    std::string getParameter(uint32_t index, const std::string& key) const;
    const TparamMap& getParameterMap(uint32_t index) const;

    /// Every entry has a hardware node.
    bool isValid() const;
    /// Every entry has a hardware node that reports its device initialised.
    bool isInitialized() const;
    /// Every entry's model is calibrated.
    bool isCalibrated() const;

private:
    struct Tentry
    {
        Chardware* hardware;
        CcalProjection* calibration;
        TparamMap parameters;
    };

    CcontProjection(const CcontProjection&) = delete;
    CcontProjection& operator=(const CcontProjection&) = delete;

    uint32_t append(Chardware* hardware);
    const Tentry& entry(uint32_t index) const;

    std::vector<Tentry> m_entries;
};

} // namespace scan
