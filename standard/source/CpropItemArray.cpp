/*
 * Base for array property items, holding only the error shared by every element type.
 */
#include "CpropItemArray.h"

#include "Cproperty.h"

CpropItemArray::CpropItemArray(const std::string& key, const Cproperty& owner)
    : CpropItem(key, owner)
{
}

CpropItemArray::CpropItemArray(const CpropItemArray& other) = default;
CpropItemArray& CpropItemArray::operator=(const CpropItemArray& other) = default;
CpropItemArray::~CpropItemArray() = default;

// Reports a bad element by its position, as a float or an integer format error depending on real.
void CpropItemArray::throwElementError(bool real, std::size_t position) const
{
    const int id
        = real ? Cproperty::Cthrow::ERR_FORMAT_VN_FLOAT : Cproperty::Cthrow::ERR_FORMAT_VN_INT;
    CORE_THROW(Cproperty::Cthrow(id, std::c_empty) << getName() << std::to_string(position));
}
