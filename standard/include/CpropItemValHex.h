#pragma once

#include "CpropItemVal.h"

/// An unsigned number item written in hexadecimal: "0x" and the value in lower-case digits,
/// zero-filled to 2 (unsigned char), 4 (unsigned short) or 8 (unsigned long) digits; an
/// unsigned long above 0xffffffff gets as many digits as it needs.
///
/// Reading accepts hexadecimal digits with or without a "0x" or "0X" prefix, independent of
/// any locale; a value that does not fit T, or no number, is `ERR_FORMAT_UNSGN` (39); a
/// negative number or one outside the limits is `ERR_VALUE_LIMIT` (44), whose numbers are shown
/// in decimal (also for unsigned char). Everything else as `CpropItemVal`.
///
/// Instantiated for unsigned char (65552), unsigned short (65568) and unsigned long (65600).
template <class T, unsigned long Code>
class TARKEL_EXPORT CpropItemValHex : public CpropItemVal<T, Code>
{
public:
    CpropItemValHex(const std::string& key, const Cproperty& owner, T& variable, T standard,
        T minimum, T maximum);
    CpropItemValHex(const CpropItemValHex& other);
    ~CpropItemValHex() override;

    const char* clName() const override;
    /// Same key, owner, variable, standard value and limits, and the same class.
    CpropItem* clone() const override;

    static const char* className();

    /// The value text of `value`: "0x" and at least 2, 4 or 8 lower-case hexadecimal digits.
    static std::string hexText(T value);

protected:
    /// `value` as a decimal number, for the range error.
    static std::string decimalText(T value);
    std::istream& readValTxt(std::istream& in, bool testOnly, bool more) override;
    std::ostream& writeValTxt(std::ostream& out) const override;
};

extern template class CpropItemValHex<unsigned char, 65552>;
extern template class CpropItemValHex<unsigned short, 65568>;
extern template class CpropItemValHex<unsigned long, 65600>;
