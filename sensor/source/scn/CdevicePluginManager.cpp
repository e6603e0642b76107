/*
 * Holds the loaded device plugin libraries in a list. registerModule loads a library from a file
 * and appends it, returning an iterator to the stored element.
 */
#include "scn/CdevicePluginManager.h"

namespace scan {

CdevicePluginManager::CdevicePluginManager() = default;
CdevicePluginManager::CdevicePluginManager(const CdevicePluginManager& other) = default;
CdevicePluginManager& CdevicePluginManager::operator=(const CdevicePluginManager& other) = default;
CdevicePluginManager::~CdevicePluginManager()
{
    m_libraries.clear();
}

CdevicePluginManager::TlibList::iterator CdevicePluginManager::registerModule(
    const std::string& file)
{
    CdeviceDynamicLib library;
    library.load(file);
    // load throws before this line for a file that fails, so a failed library is never added.
    return m_libraries.insert(m_libraries.end(), library);
}

} // namespace scan
