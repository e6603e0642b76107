/*
 * Wraps one image-format plugin as a table of function pointers, filled either from a dynamic
 * library by symbol name or from functions passed in directly. load fills the table for library
 * plugins and then derives the file extension from the plugin's filter string, while name and
 * filter read the plugin's strings through bounded copies.
 */
#include "CimageFrmtLib.h"

#include "Clog.h"

#include <cstring>

namespace {

// Names and filters come from outside code: read up to the first NUL, never past 4096 bytes.
constexpr std::size_t maxPluginText = 4096;

std::string pluginText(const char* text)
{
    // A null pointer gives an empty string.
    return text == nullptr ? std::string() : std::string(text, strnlen(text, maxPluginText));
}

extern "C" const char* builtInVersion(int)
{
    return "1234";
}

extern "C" int builtInType(int)
{
    return 0;
}

} // namespace

CimageFrmtLib::CimageFrmtLib() = default;

CimageFrmtLib::CimageFrmtLib(const std::string& name)
{
    load(name);
}

CimageFrmtLib::CimageFrmtLib(fnImageAPI_GetName_t name, fnImageAPI_GetFileFilter_t filter,
    fnImageAPI_Save_t save, fnImageAPI_Load_t load)
    : m_builtIn(true)
{
    // Built-in formats get fixed version and type functions; their extension is derived only when
    // load is called.
    GetVersion = &builtInVersion;
    GetName = name;
    GetFileFilter = filter;
    GetType = &builtInType;
    Save = save;
    Load = load;
}

CimageFrmtLib::CimageFrmtLib(const CimageFrmtLib& other)
    : CdynamicLibrary(other)
    , CimageAPI(other)
    , m_ext(other.m_ext)
{
}

CimageFrmtLib& CimageFrmtLib::operator=(const CimageFrmtLib& other)
{
    if (this != &other) {
        CdynamicLibrary::operator=(other);
        CimageAPI::operator=(other);
        m_ext = other.m_ext;
        m_builtIn = false;
    }
    return *this;
}

CimageFrmtLib::~CimageFrmtLib() = default;

bool CimageFrmtLib::isValid() const
{
    return true;
}

void CimageFrmtLib::load(const std::string& name)
{
    // A built-in instance keeps its own pointers and only derives the extension.
    if (!m_builtIn) {
        CdynamicLibrary::load(name, std::string());
        CimageAPI api;
        api.GetVersion
            = reinterpret_cast<fnImageAPI_GetVersion_t>(getProcAddress("fnImageAPI_GetVersion"));
        api.GetName = reinterpret_cast<fnImageAPI_GetName_t>(getProcAddress("fnImageAPI_GetName"));
        api.GetFileFilter = reinterpret_cast<fnImageAPI_GetFileFilter_t>(
            getProcAddress("fnImageAPI_GetFileFilter"));
        api.GetType = reinterpret_cast<fnImageAPI_GetType_t>(getProcAddress("fnImageAPI_GetType"));
        api.Save = reinterpret_cast<fnImageAPI_Save_t>(getProcAddress("fnImageAPI_Save"));
        api.Load = reinterpret_cast<fnImageAPI_Load_t>(getProcAddress("fnImageAPI_Load"));
        // The whole table is replaced at once, so the symbols looked up in the library overwrite
        // every earlier pointer.
        CimageAPI::operator=(api);
    }
    m_ext = extensionOfFilter(filter());
    if (m_ext.empty())
        Clog(ClogDefs::LT_ERROR, 400) << "DLL " << this->name() << ": Filterstring is invalid!";
}

std::string CimageFrmtLib::name() const
{
    return GetName == nullptr ? std::string() : pluginText(GetName(0));
}

std::string CimageFrmtLib::filter() const
{
    return GetFileFilter == nullptr ? std::string() : pluginText(GetFileFilter(0));
}

std::string CimageFrmtLib::extensionOfFilter(const std::string& filter)
{
    // The filter Bitmap (*.bmp) gives .bmp, the text from the dot up to the first closing
    // parenthesis; a filter without (*. or with its first ) before it gives an empty string.
    const std::size_t p = filter.find("(*.");
    const std::size_t q = filter.find(')');
    if (p == std::string::npos || q == std::string::npos || p >= q)
        return std::string();
    return filter.substr(p + 2, q - (p + 2));
}
