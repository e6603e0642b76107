#pragma once

#include "Capi_Device.h"
#include "CdynamicLibrary.h"
#include "CversionInfo.h"
#include "detrel_0015_export.h"

#include <string>

namespace scan {

/// The C interface of a device plug-in library: four exports without arguments.
class DETREL_EXPORT CdeviceModule_api : public CdeviceDefs
{
public:
    /// "fnClassType": the class of the devices the library makes.
    using TfnClassType = enDevClass (*)();
    /// "fnClassName": the class name.
    using TfnClassName = const char* (*)();
    /// "fnDeviceName": the device name, the key the creator is registered under.
    using TfnDeviceName = const char* (*)();
    /// "fnCreateDeviceObj": a new device, owned by the caller (deleted as any other device).
    using TfnCreateDeviceObj = Capi_Device* (*)();
};

/// One device plug-in library, loaded with the build and version checks and its four exports
/// bound. Copies share the loaded library. Errors are `CthrowdynamicLibrary`.
class DETREL_EXPORT CdeviceDynamicLib : public CdynamicLibrary, public CdeviceModule_api
{
public:
    CdeviceDynamicLib() = default;
    ~CdeviceDynamicLib() override;
    CdeviceDynamicLib(const CdeviceDynamicLib&) = default;
    CdeviceDynamicLib& operator=(const CdeviceDynamicLib&) = default;

    /// Always true.
    bool isValid() const override;
    using CdynamicLibrary::load;
    /// Loads the plug-in `file` (named by the host, absolute): a debug build is refused with
    /// ERR_modVERSIONREL (30), a version whose major and minor numbers differ from this
    /// library's with ERR_modVERSION (28), both with the file name, before anything is loaded.
    /// Then the library is loaded and the four exports bound (ERR_funNOTFOUND, 34, for a missing
    /// one); a null class or device name refuses it with ERR_funINVALID (32) and the file name.
    /// After a failure nothing stays loaded.
    virtual void load(const std::string& file);

    enDevClass getClassType() const;
    std::string getClassName() const;
    std::string getDeviceName() const;
    TfnCreateDeviceObj getCreateFunktion() const { return m_create; }
    std::string getPluginFileName() const { return m_file; }

    /// This library's own version (its "$VER:" tag's numbers).
    static const CversionInfo& ownVersion();

private:
    TfnClassType m_classType = nullptr;
    TfnClassName m_className = nullptr;
    TfnDeviceName m_deviceName = nullptr;
    TfnCreateDeviceObj m_create = nullptr;
    std::string m_file;
};

} // namespace scan
