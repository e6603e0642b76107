/*
 * Numeric property items for each listed integer and floating type, each with a standard value,
 * optional limits and a class code. Text is read in the owner's locale through readValTxt, which
 * hands the parsed number to acceptValue for the trailing-text, sign and limit checks. testTxt
 * runs the same checks without storing. The explicit instantiations at the end fix the types and
 * codes this file provides.
 */
#include "CpropItemVal.h"

#include "Cproperty.h"

#include <cctype>
#include <istream>
#include <limits>
#include <ostream>
#include <sstream>
#include <type_traits>

namespace {

// char and unsigned char are streamed as characters, not as numbers.
template <class T> constexpr bool isCharType()
{
    return std::is_same<T, char>::value || std::is_same<T, unsigned char>::value;
}

// The unsigned integer types that are read as numbers (not as a character).
template <class T> constexpr bool isUnsignedNumber()
{
    return std::is_unsigned<T>::value && !isCharType<T>();
}

} // namespace

template <class T, unsigned long Code>
CpropItemVal<T, Code>::CpropItemVal(
    const std::string& key, const Cproperty& owner, T& variable, T standard, T minimum, T maximum)
    : CpropItem(key, owner)
    , m_variable(&variable)
    , m_standard(standard)
    , m_min(minimum)
    , m_max(maximum)
{
}

template <class T, unsigned long Code>
CpropItemVal<T, Code>::CpropItemVal(const CpropItemVal& other) = default;

template <class T, unsigned long Code> CpropItemVal<T, Code>::~CpropItemVal() = default;

template <class T, unsigned long Code> const char* CpropItemVal<T, Code>::className()
{
    return "CpropItemVal";
}

template <class T, unsigned long Code> unsigned long CpropItemVal<T, Code>::classType()
{
    return Code;
}

template <class T, unsigned long Code> const char* CpropItemVal<T, Code>::clName() const
{
    return className();
}

template <class T, unsigned long Code> unsigned long CpropItemVal<T, Code>::clType() const
{
    return Code;
}

template <class T, unsigned long Code> CpropItem* CpropItemVal<T, Code>::clone() const
{
    // The clone is bound to the same variable and owner, with standard and limits copied.
    return new CpropItemVal(getName(), *getProperty(), *m_variable, m_standard, m_min, m_max);
}

template <class T, unsigned long Code> std::string CpropItemVal<T, Code>::getVal() const
{
    std::ostringstream out;
    writeValTxt(out);
    return out.str();
}

template <class T, unsigned long Code>
void CpropItemVal<T, Code>::setVal(const std::string& text, bool apply)
{
    setValFromText(text, apply);
}

template <class T, unsigned long Code> void CpropItemVal<T, Code>::setStdValue()
{
    *m_variable = m_standard;
}

template <class T, unsigned long Code> void CpropItemVal<T, Code>::setStdFromVal()
{
    m_standard = *m_variable;
}

template <class T, unsigned long Code> bool CpropItemVal<T, Code>::isStdValue() const
{
    return *m_variable == m_standard;
}

template <class T, unsigned long Code>
std::istream& CpropItemVal<T, Code>::testTxt(std::istream& in, bool more)
{
    return readValTxt(in, true, more);
}

template <class T, unsigned long Code>
std::istream& CpropItemVal<T, Code>::readTxt(std::istream& in, bool more)
{
    return readValTxt(in, false, more);
}

template <class T, unsigned long Code>
std::ostream& CpropItemVal<T, Code>::writeTxt(std::ostream& out, bool) const
{
    out << getName() << '=';
    return writeValTxt(out);
}

template <class T, unsigned long Code> bool CpropItemVal<T, Code>::isValid() const
{
    // When hasLimit is false every value is valid; otherwise the bounds are inclusive.
    return !hasLimit() || (m_min <= *m_variable && *m_variable <= m_max);
}

// Uses the classic locale so that error messages show plain digits, for example 12345 without
// grouping.
template <class T, unsigned long Code> std::string CpropItemVal<T, Code>::numberText(T value)
{
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << value;
    return out.str();
}

template <class T, unsigned long Code>
void CpropItemVal<T, Code>::throwFormatError(std::istream& in) const
{
    // The rest of the bad line is dropped first, so reading can continue at the next line.
    skipLine(in);
    int id = Cproperty::Cthrow::ERR_FORMAT_INT;
    // Floating types get the float message, unsigned types other than char get the unsigned one,
    // and the rest get the integer one.
    if (std::is_floating_point<T>::value)
        id = Cproperty::Cthrow::ERR_FORMAT_FLOAT;
    else if (std::is_unsigned<T>::value && !std::is_same<T, char>::value)
        id = Cproperty::Cthrow::ERR_FORMAT_UNSGN;
    CORE_THROW(Cproperty::Cthrow(id, std::c_empty) << getName());
}

template <class T, unsigned long Code>
void CpropItemVal<T, Code>::acceptValue(
    std::istream& in, T value, bool negative, bool testOnly, bool more, std::string (*text)(T))
{
    // Trailing text is checked before the range, so "5x" is a trailing-text error even when 5 is
    // in range.
    if (!more)
        checkNothingFollows(in);
    if (negative && value != T(0)) {
        // A negative number for an unsigned type: refused as out of range rather than stored
        // wrapped around to a huge value.
        const T low = hasLimit() ? m_min : T(0);
        const T high = hasLimit() ? m_max : std::numeric_limits<T>::max();
        CORE_THROW(Cproperty::Cthrow(Cproperty::Cthrow::ERR_VALUE_LIMIT, std::c_empty)
            << "-" + text(value) << getName() << text(low) << text(high));
    }
    // For example, limits 0..100 and input 150 raise the limit error with 150, the name, 0 and
    // 100.
    if (hasLimit() && (value < m_min || m_max < value))
        CORE_THROW(Cproperty::Cthrow(Cproperty::Cthrow::ERR_VALUE_LIMIT, std::c_empty)
            << text(value) << getName() << text(m_min) << text(m_max));
    if (!testOnly)
        *m_variable = value;
}

template <class T, unsigned long Code>
std::istream& CpropItemVal<T, Code>::readValTxt(std::istream& in, bool testOnly, bool more)
{
    CkeepFlags keep(in);
    // Reads in the owner's locale, or in the classic one when there is no owner.
    in.imbue(ownerLocale());
    in >> std::ws;
    // White space is skipped above; the extractor must not skip it again after a sign.
    in.unsetf(std::ios_base::skipws);

    bool negative = false;
    // Unsigned extraction would accept -5 and wrap it, so the sign is taken off here for
    // acceptValue to refuse; -0 passes as 0.
    if (isUnsignedNumber<T>() && in.peek() == '-') {
        in.get();
        negative = true;
        // A sign must be followed directly by a digit, so "- 5" and "-x" are format errors.
        if (!std::isdigit(in.peek()))
            throwFormatError(in);
    }
    T value {};
    in >> value;
    // Fails when there are no digits, or when the value is out of the type's range, which the
    // stream reports by setting failbit.
    if (in.fail())
        throwFormatError(in);
    acceptValue(in, value, negative, testOnly, more, &numberText);
    return in;
}

template <class T, unsigned long Code>
std::ostream& CpropItemVal<T, Code>::writeValTxt(std::ostream& out) const
{
    CkeepFlags keep(out);
    out.imbue(ownerLocale());
    out << *m_variable;
    return out;
}

// clType returns the code of each instantiation, for example 65544 for int.
template class CpropItemVal<char, 65537>;
template class CpropItemVal<short, 65538>;
template class CpropItemVal<long, 65540>;
template class CpropItemVal<int, 65544>;
template class CpropItemVal<unsigned char, 65552>;
template class CpropItemVal<unsigned short, 65568>;
template class CpropItemVal<unsigned long, 65600>;
template class CpropItemVal<float, 65664>;
template class CpropItemVal<double, 65792>;
