/*
 * A string item for a file name that also carries a list of file types, each a name with a list of
 * patterns. The first two constructors use the variable's current text as the standard. The filter
 * constructor starts with no types until extSet, setFileExt or addFileExt supplies some.
 */
#include "CpropItemFileName.h"

#include <sstream>

namespace {

CpropItemFileName::CfileExt makeType(const std::string& name, const std::string& patterns)
{
    // Splits the patterns at white space: "*.txt *.log" gives two patterns.
    CpropItemFileName::CfileExt type { name, {} };
    std::istringstream words(patterns);
    std::string word;
    while (words >> word)
        type.patterns.push_back(word);
    return type;
}

} // namespace

CpropItemFileName::CpropItemFileName(
    const std::string& key, const Cproperty& owner, std::string& variable)
    : CpropItemString(key, owner, variable, variable)
    , m_types { CfileExt { std::string(), { "*" } } }
{
}

CpropItemFileName::CpropItemFileName(
    const std::string& key, const Cproperty& owner, std::string& variable, const CfileExt& type)
    : CpropItemString(key, owner, variable, variable)
    , m_types { type }
{
}

CpropItemFileName::CpropItemFileName(const std::string& key, const Cproperty& owner,
    std::string& variable, const std::string& filter, const std::string& standard)
    : CpropItemString(key, owner, variable, standard)
    , m_filter(filter)
{
}

CpropItemFileName::CpropItemFileName(const CpropItemFileName& other) = default;
CpropItemFileName::~CpropItemFileName() = default;

const char* CpropItemFileName::className()
{
    return "CpropItemFileName";
}

const char* CpropItemFileName::clName() const
{
    return className();
}

CpropItem* CpropItemFileName::clone() const
{
    return cloneOf(*this);
}

void CpropItemFileName::extSet(const std::string& filter)
{
    // Replaces all types with one unnamed type built from the filter, and keeps the filter text.
    std::vector<CfileExt> types { makeType(std::string(), filter) };
    m_filter = filter;
    m_types.swap(types);
}

void CpropItemFileName::setFileExt(const std::string& name, const std::string& patterns)
{
    std::vector<CfileExt> types { makeType(name, patterns) };
    m_types.swap(types);
}

void CpropItemFileName::addFileExt(const std::string& name, const std::string& patterns)
{
    m_types.push_back(makeType(name, patterns));
}
