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

/// The cameras of a single sensor: per entry the camera's hardware node (not owned, may be
/// null; it belongs to the hardware manager), its calibration model (owned; a `CcalCamera`
/// placeholder until `setCalibration` gives a real camera model), its 2D algorithm graph
/// (owned, empty at first) and a map of free text parameters. Entries are numbered from 0 in
/// the order of insertion.
///
/// Every indexed operation checks the index first: one at or beyond `size()` throws
/// `CscanThrow` 27 `ERR_CNT_INDEX` with the index and "camera", and nothing changes. Not for
/// concurrent use.
class DETREL_EXPORT CcontCamera
{
public:
    using Tparameters = std::map<std::string, std::string>;

    CcontCamera();
    /// Deletes every entry's model and graph; the hardware nodes are left alone.
    ~CcontCamera();
    CcontCamera(const CcontCamera&) = delete;
    CcontCamera& operator=(const CcontCamera&) = delete;

    uint32_t size() const { return static_cast<uint32_t>(m_entries.size()); }
    /// Appends an entry with this node (or none), a placeholder model, a new empty graph and
    /// no parameters; returns its index.
    uint32_t insert(ChardwareCamera& hardware);
    uint32_t insert();
    /// Stores a copy (`clone`) of a real camera model (family 2: `CcalCameraCap`,
    /// `CcalCameraOpenCV`) in place of the entry's model and returns true; any other model is
    /// refused with false and nothing changes.
    bool setCalibration(uint32_t index, const Ccal_base& model);
    CcalCamera& getCalibration(uint32_t index);
    const CcalCamera& getCalibration(uint32_t index) const;
    ChardwareCamera* getHardware(uint32_t index);
    const ChardwareCamera* getHardware(uint32_t index) const;
    alg::CalgGraph& getAlgorithm(uint32_t index);
    const alg::CalgGraph& getAlgorithm(uint32_t index) const;
    /// Adds key → value unless the key is present (the first value wins).
    void insertParameter(uint32_t index, const std::string& key, const std::string& value);
    /// The value of the key, "" when it is absent.
    std::string getParameter(uint32_t index, const std::string& key) const;
    const Tparameters& getParameterMap(uint32_t index) const;

    /// True when every entry has a hardware node (so for an empty container).
    bool isValid() const;
    /// True when every entry has a node that reports its device initialised.
    bool isInitialized() const;
    /// True when every entry's model is calibrated.
    bool isCalibrated() const;

private:
    struct Tentry
    {
        ChardwareCamera* hardware = nullptr;
        CcalCamera* calibration = nullptr;
        alg::CalgGraph* algorithm = nullptr;
        Tparameters parameters;
    };

    uint32_t append(ChardwareCamera* hardware);
    Tentry& entry(uint32_t index);
    const Tentry& entry(uint32_t index) const;

    std::vector<Tentry> m_entries;
};

} // namespace scan
