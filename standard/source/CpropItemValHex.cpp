#include "CpropItemValHex.h"

#include "Cproperty.h"

#include <cctype>
#include <charconv>
#include <istream>
#include <limits>
#include <ostream>
#include <string>

template <class T, unsigned long Code>
CpropItemValHex<T, Code>::CpropItemValHex(
    const std::string& key, const Cproperty& owner, T& variable, T standard, T minimum, T maximum)
    : CpropItemVal<T, Code>(key, owner, variable, standard, minimum, maximum)
{
}

template <class T, unsigned long Code>
CpropItemValHex<T, Code>::CpropItemValHex(const CpropItemValHex& other) = default;

template <class T, unsigned long Code> CpropItemValHex<T, Code>::~CpropItemValHex() = default;

template <class T, unsigned long Code> const char* CpropItemValHex<T, Code>::className()
{
    return "CpropItemValHex";
}

template <class T, unsigned long Code> const char* CpropItemValHex<T, Code>::clName() const
{
    return className();
}

template <class T, unsigned long Code> CpropItem* CpropItemValHex<T, Code>::clone() const
{
    return new CpropItemValHex(this->getName(), *this->getProperty(), this->variable(),
        this->standardValue(), this->getMin(), this->getMax());
}

template <class T, unsigned long Code> std::string CpropItemValHex<T, Code>::hexText(T value)
{
    // Two digits per byte of the type, at most 8 (the width of the written form of a 32-bit
    // value): a wider unsigned long simply gets more digits.
    constexpr std::size_t minDigits = sizeof(T) * 2 < 8 ? sizeof(T) * 2 : 8;
    char digits[2 * sizeof(unsigned long)];
    const std::to_chars_result res
        = std::to_chars(digits, digits + sizeof(digits), static_cast<unsigned long>(value), 16);
    const std::size_t count = static_cast<std::size_t>(res.ptr - digits);
    std::string text("0x");
    if (count < minDigits)
        text.append(minDigits - count, '0');
    text.append(digits, count);
    return text;
}

template <class T, unsigned long Code> std::string CpropItemValHex<T, Code>::decimalText(T value)
{
    // unsigned char too is a number here, never a raw byte in the message.
    return std::to_string(static_cast<unsigned long>(value));
}

template <class T, unsigned long Code>
std::istream& CpropItemValHex<T, Code>::readValTxt(std::istream& in, bool testOnly, bool more)
{
    typename CpropItem::CkeepFlags keep(in);
    // Hexadecimal digits are read in the classic locale (no digit grouping or other
    // conventions of a user locale); the stream keeps its own locale afterwards.
    const std::locale previous = in.imbue(std::locale::classic());
    in >> std::ws;
    in.unsetf(std::ios_base::skipws);

    bool negative = false;
    if (in.peek() == '-') {
        in.get();
        negative = true;
        if (!std::isxdigit(in.peek())) {
            in.imbue(previous);
            this->throwFormatError(in);
        }
    }
    unsigned long value = 0;
    in >> std::hex >> value;
    in.imbue(previous);
    // A value too wide for T is a format error before the stream state counts.
    if (value > std::numeric_limits<T>::max() || in.fail())
        this->throwFormatError(in);
    // The range error names its numbers in decimal, as every number item does.
    this->acceptValue(in, static_cast<T>(value), negative, testOnly, more, &decimalText);
    return in;
}

template <class T, unsigned long Code>
std::ostream& CpropItemValHex<T, Code>::writeValTxt(std::ostream& out) const
{
    const std::string text = hexText(this->variable());
    return out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

template class CpropItemValHex<unsigned char, 65552>;
template class CpropItemValHex<unsigned short, 65568>;
template class CpropItemValHex<unsigned long, 65600>;
