#pragma once

#include "CdynamicLibrary.h"
#include "detrel_0015_export.h"

#include <cstdint>
#include <string>

namespace scan {

class Csensor3d;

/// The C interface of a sensor plug-in library: three exports with the C calling convention.
/// The id and the sensor cross the interface as the system's own types, so a plug-in is built by
/// the same tool chain as this library.
class DETREL_EXPORT CsensorPluginApi
{
public:
    /// "fnNumberElement": how many sensor types the library offers.
    using TfnNumberElement = std::int32_t (*)();
    /// "fnSensorName": the type name of element `index` (from 0), zero-terminated; copied at once.
    using TfnSensorName = const char* (*)(std::uint32_t index);
    /// "fnCreateSensor": a new sensor of element `index` with the id, or null. The caller owns it
    /// and deletes it through its virtual destructor.
    using TfnCreateSensor = Csensor3d* (*)(const std::string& id, std::uint32_t index);

protected:
    TfnNumberElement m_numberElement = nullptr;
    TfnSensorName m_sensorName = nullptr;
    TfnCreateSensor m_createSensor = nullptr;
};

/// One sensor plug-in library, loaded after its build and version checks with its three exports
/// bound. Copies share the loaded library. Errors are `CthrowdynamicLibrary`.
class DETREL_EXPORT CsensorDynamicLib : public CdynamicLibrary, public CsensorPluginApi
{
public:
    CsensorDynamicLib() = default;
    ~CsensorDynamicLib() override;
    CsensorDynamicLib(const CsensorDynamicLib&) = default;
    CsensorDynamicLib& operator=(const CsensorDynamicLib&) = default;

    /// Always true.
    bool isValid() const override;
    using CdynamicLibrary::load;
    /// Loads the plug-in `file` (named by the host, absolute). Read from the file first: a debug
    /// build is refused with ERR_modVERSIONREL (30), then a version whose major and minor numbers
    /// differ from this library's with ERR_modVERSION (28), both with the file name. Then the
    /// library is loaded (the errors of `CdynamicLibrary::load` pass on) and "fnNumberElement",
    /// "fnSensorName" and "fnCreateSensor" are bound in this order (ERR_funNOTFOUND, 34, for a
    /// missing one). After a failure the entry points are null and nothing stays loaded.
    virtual void load(const std::string& file);

    /// The number of sensor types the library offers (0 or less: none). A library is loaded.
    std::int32_t getNumberElement() const { return m_numberElement(); }
    /// The type name of element `index`, or null; the text belongs to the library.
    const char* getSensorName(std::uint32_t index) const { return m_sensorName(index); }
    /// The library's creation function.
    TfnCreateSensor getCreateFunction() const { return m_createSensor; }
};

} // namespace scan
