#include "scn/pluginModuleCheck.h"

#include "CmoduleInfo.h"
#include "CthrowdynamicLibrary.h"
#include "scn/CdeviceDynamicLib.h"
#include "stdEmpty.h"

namespace scan {

void checkPluginModule(const std::string& file)
{
    const CmoduleInfo info(file, std::string());
    // A debug build is refused first, even when its version does not fit either.
    if (info.isDebug())
        CORE_THROW(
            CthrowdynamicLibrary(CthrowdynamicLibrary::ERR_modVERSIONREL, std::c_empty) << file);
    if (!info.hasCompatVersion(CdeviceDynamicLib::ownVersion()))
        CORE_THROW(
            CthrowdynamicLibrary(CthrowdynamicLibrary::ERR_modVERSION, std::c_empty) << file);
}

} // namespace scan
