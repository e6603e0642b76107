#pragma once

#include "CpropItem.h"

#include <cstddef>
#include <string>

/// A property item whose value is a table of rows and columns (vectors and colours), so that an
/// editor can show it element by element.
class TARKEL_EXPORT CpropItemArray : public CpropItem
{
public:
    CpropItemArray(const CpropItemArray& other);
    CpropItemArray& operator=(const CpropItemArray& other);
    ~CpropItemArray() override;

    /// The number of rows: the vector's current length.
    virtual unsigned int rowsGet() const = 0;
    /// The number of columns.
    virtual unsigned int colsGet() const = 0;
    /// True when reading a value may change the number of rows.
    virtual bool rowsCanChange() const = 0;
    /// True when reading a value may change the number of columns.
    virtual bool colsCanChange() const = 0;

protected:
    CpropItemArray(const std::string& key, const Cproperty& owner);

    /// Throws the error of an element that is no number: `Cproperty::Cthrow::ERR_FORMAT_VN_FLOAT`
    /// (42) for `real` elements, `ERR_FORMAT_VN_INT` (41) otherwise, with the key and the
    /// element's 1-based `position`.
    [[noreturn]] void throwElementError(bool real, std::size_t position) const;
};
