/*
 * A string item for a path name that adds only its own class name and cloning to the string item's
 * reading, writing and standard handling.
 */
#include "CpropItemPathName.h"

CpropItemPathName::CpropItemPathName(const std::string& key, const Cproperty& owner,
    std::string& variable, const std::string& standard)
    : CpropItemString(key, owner, variable, standard)
{
}

CpropItemPathName::CpropItemPathName(const CpropItemPathName& other) = default;
CpropItemPathName::~CpropItemPathName() = default;

const char* CpropItemPathName::className()
{
    return "CpropItemPathName";
}

const char* CpropItemPathName::clName() const
{
    return className();
}

CpropItem* CpropItemPathName::clone() const
{
    return cloneOf(*this);
}
