#include "scn/CdeviceDynamicLib.h"

#include "CthrowdynamicLibrary.h"
#include "CversionInfo.h"
#include "scn/pluginModuleCheck.h"
#include "stdEmpty.h"

namespace scan {

namespace {

template <class F> F bind(const CdynamicLibrary& library, const char* name)
{
    return reinterpret_cast<F>(library.getProcAddress(name));
}

} // namespace

CdeviceDynamicLib::~CdeviceDynamicLib() = default;

bool CdeviceDynamicLib::isValid() const
{
    return true;
}

const CversionInfo& CdeviceDynamicLib::ownVersion()
{
    // Composed from the parts the build gives the embedded tag, so that the tag stays the only
    // copy of its marker in the file.
    static const CversionInfo version(std::string(CversionInfo::getVerId())
        + " detrel " TALVOR_MODULE_VERSION " (" TALVOR_BUILD_DATE ")");
    return version;
}

void CdeviceDynamicLib::load(const std::string& file)
{
    checkPluginModule(file);

    m_file = file;
    CdynamicLibrary::load(file, std::string());
    try {
        m_classType = bind<TfnClassType>(*this, "fnClassType");
        m_className = bind<TfnClassName>(*this, "fnClassName");
        m_deviceName = bind<TfnDeviceName>(*this, "fnDeviceName");
        m_create = bind<TfnCreateDeviceObj>(*this, "fnCreateDeviceObj");
        // A string built from a null name would crash; such a library is refused.
        if (!m_className() || !m_deviceName())
            CORE_THROW(
                CthrowdynamicLibrary(CthrowdynamicLibrary::ERR_funINVALID, std::c_empty) << file);
    } catch (...) {
        m_classType = nullptr;
        m_className = nullptr;
        m_deviceName = nullptr;
        m_create = nullptr;
        unLoad();
        throw;
    }
}

CdeviceDefs::enDevClass CdeviceDynamicLib::getClassType() const
{
    return m_classType();
}

std::string CdeviceDynamicLib::getClassName() const
{
    return m_className();
}

std::string CdeviceDynamicLib::getDeviceName() const
{
    return m_deviceName();
}

} // namespace scan
