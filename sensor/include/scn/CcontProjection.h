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

/// The light sources of a single sensor: per entry the hardware node (a laser or a projector;
/// not owned, may be null), the calibration model (owned; a `CcalProjection` placeholder until
/// `setCalibration` gives a real light-source model) and a map of free text parameters. The
/// same rules as `CcontCamera`, with the container word "projection".
class DETREL_EXPORT CcontProjection
{
public:
    using Tparameters = std::map<std::string, std::string>;

    CcontProjection();
    /// Deletes every entry's model; the hardware nodes are left alone.
    ~CcontProjection();
    CcontProjection(const CcontProjection&) = delete;
    CcontProjection& operator=(const CcontProjection&) = delete;

    uint32_t size() const { return static_cast<uint32_t>(m_entries.size()); }
    uint32_t insert(Chardware& hardware);
    uint32_t insert();
    /// Stores a copy of a real light-source model (family 6: `CcalPrjPlanes`, `CcalPrjCap`,
    /// `CcalLaser`) and returns true; any other model is refused with false.
    bool setCalibration(uint32_t index, const Ccal_base& model);
    CcalProjection& getCalibration(uint32_t index);
    const CcalProjection& getCalibration(uint32_t index) const;
    Chardware* getHardware(uint32_t index);
    const Chardware* getHardware(uint32_t index) const;
    void insertParameter(uint32_t index, const std::string& key, const std::string& value);
    std::string getParameter(uint32_t index, const std::string& key) const;
    const Tparameters& getParameterMap(uint32_t index) const;

    bool isValid() const;
    bool isInitialized() const;
    bool isCalibrated() const;

private:
    struct Tentry
    {
        Chardware* hardware = nullptr;
        CcalProjection* calibration = nullptr;
        Tparameters parameters;
    };

    uint32_t append(Chardware* hardware);
    Tentry& entry(uint32_t index);
    const Tentry& entry(uint32_t index) const;

    std::vector<Tentry> m_entries;
};

} // namespace scan
