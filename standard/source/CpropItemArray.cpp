#include "CpropItemArray.h"

CpropItemArray::CpropItemArray(const std::string& key, const Cproperty& owner)
    : CpropItem(key, owner)
{
}

CpropItemArray::CpropItemArray(const CpropItemArray& other) = default;
CpropItemArray& CpropItemArray::operator=(const CpropItemArray& other) = default;
CpropItemArray::~CpropItemArray() = default;
