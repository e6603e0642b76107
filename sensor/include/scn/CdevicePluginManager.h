#pragma once

#include "scn/CdeviceDynamicLib.h"

#include <list>
#include <string>

namespace scan {

/// The device plug-in libraries, in registration order. A library is freed when its last copy
/// goes.
class DETREL_EXPORT CdevicePluginManager
{
public:
    using TlibList = std::list<CdeviceDynamicLib>;

    CdevicePluginManager();
    CdevicePluginManager(const CdevicePluginManager& other);
    CdevicePluginManager& operator=(const CdevicePluginManager& other);
    ~CdevicePluginManager();

    /// Loads `file` (`CdeviceDynamicLib::load`) and appends it; the same file may be registered
    /// more than once. A failing load appends nothing and passes its error on.
    TlibList::iterator registerModule(const std::string& file);

    TlibList::iterator begin() { return m_libraries.begin(); }
    TlibList::iterator end() { return m_libraries.end(); }
    TlibList::const_iterator begin() const { return m_libraries.begin(); }
    TlibList::const_iterator end() const { return m_libraries.end(); }
    std::size_t size() const { return m_libraries.size(); }

private:
    TlibList m_libraries;
};

} // namespace scan
