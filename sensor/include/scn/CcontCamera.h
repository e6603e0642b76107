#pragma once

#include "detrel_0015_export.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class Ccal_base;
class CcalCamera;

namespace alg {
class CalgGraph;
}

namespace scan {

class ChardwareCamera;

/// The cameras of a single sensor: per camera its hardware node (not owned, may be null), its
/// calibration model and its 2D algorithm graph (both owned, never null) and free text
/// parameters. Entries are numbered from 0 in the order of insertion.
class DETREL_EXPORT CcontCamera
{
public:
    using TparamMap = std::map<std::string, std::string>;

    CcontCamera();
    /// Deletes every entry's model and graph; the hardware nodes are left alone.
    ~CcontCamera();

    uint32_t size() const { return static_cast<uint32_t>(m_entries.size()); }

    /// Appends an entry with the node, a placeholder model, a new empty graph and no
    /// parameters; returns its index.
    uint32_t insert(ChardwareCamera& hardware);
    /// The same without a hardware node.
    uint32_t insert();

    /// Stores a copy of `model` when it is a camera model (family 2) and returns true; otherwise
    /// returns false and changes nothing.
    bool setCalibration(uint32_t index, const Ccal_base& model);
    const CcalCamera& getCalibration(uint32_t index) const;
    CcalCamera& getCalibration(uint32_t index);
    const ChardwareCamera* getHardware(uint32_t index) const;
    ChardwareCamera* getHardware(uint32_t index);
    const alg::CalgGraph& getAlgorithm(uint32_t index) const;
    alg::CalgGraph& getAlgorithm(uint32_t index);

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
        ChardwareCamera* hardware;
        CcalCamera* calibration;
        alg::CalgGraph* algorithm;
        TparamMap parameters;
    };

    CcontCamera(const CcontCamera&) = delete;
    CcontCamera& operator=(const CcontCamera&) = delete;

    uint32_t append(ChardwareCamera* hardware);
    const Tentry& entry(uint32_t index) const;

    std::vector<Tentry> m_entries;
};

} // namespace scan
