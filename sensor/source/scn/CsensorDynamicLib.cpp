#include "scn/CsensorDynamicLib.h"

#include "scn/pluginModuleCheck.h"

namespace scan {

CsensorDynamicLib::~CsensorDynamicLib() = default;

bool CsensorDynamicLib::isValid() const
{
    return true;
}

void CsensorDynamicLib::load(const std::string& file)
{
    try {
        checkPluginModule(file);
        CdynamicLibrary::load(file, std::string());
        m_numberElement = reinterpret_cast<TfnNumberElement>(getProcAddress("fnNumberElement"));
        m_sensorName = reinterpret_cast<TfnSensorName>(getProcAddress("fnSensorName"));
        m_createSensor = reinterpret_cast<TfnCreateSensor>(getProcAddress("fnCreateSensor"));
    } catch (...) {
        m_numberElement = nullptr;
        m_sensorName = nullptr;
        m_createSensor = nullptr;
        // A library that lacks an export is released again; it is of no use to anyone.
        unLoad();
        throw;
    }
}

} // namespace scan
