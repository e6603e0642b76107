#pragma once

// Text forms shared by the number and vector property items: real numbers in a chosen notation
// and the bracketed element lists of the vector items.

#include "Cproperty.h"

#include <cmath>
#include <ios>
#include <ostream>
#include <type_traits>

namespace core {
namespace detail {

// Writes `value` in `notation` (general: the stream's current format and precision; fixed or
// scientific with precision 6 for float, 12 for double, which stays set on the stream). Values
// above 1e7 (float) or 1e13 (double), and nonzero values below 1e-5 or 1e-11, are written in
// scientific notation; with `zeroIsTiny` zero counts as below the lower limit too. A notation
// outside the three writes nothing. The stream's format flags are restored.
template <class T> void writeReal(std::ostream& out, T value, int notation, bool zeroIsTiny)
{
    constexpr bool isFloat = std::is_same<T, float>::value;
    const T large = isFloat ? T(1e7) : T(1e13);
    const T tiny = isFloat ? T(1e-5) : T(1e-11);
    const std::streamsize precision = isFloat ? 6 : 12;

    const T magnitude = std::fabs(value);
    if (notation != Cproperty::FLOAT_SCIENTIFIC
        && (magnitude > large || (magnitude < tiny && (zeroIsTiny || magnitude > T(0)))))
        notation = Cproperty::FLOAT_SCIENTIFIC;

    const std::ios_base::fmtflags flags = out.flags();
    switch (notation) {
    case Cproperty::FLOAT_GENERAL:
        out << value;
        break;
    case Cproperty::FLOAT_FIXED:
        out.precision(precision);
        out << std::fixed << value;
        break;
    case Cproperty::FLOAT_SCIENTIFIC:
        out.precision(precision);
        out << std::scientific << value;
        break;
    default:
        break;
    }
    out.flags(flags);
}

// Writes the elements [first, last) as a bracketed list, each element by `element(out, value)`:
// "[", then for each element a blank and the element, then " ]". With `multiLine` the list
// starts on a line of its own and each element after the first on a further line:
// a backslash and a line end, eight blanks, "[", a blank and the first element, then for each
// further element a backslash, a line end, ten blanks and the element, last " ]". The
// backslashes are the continuation marks of the text files.
template <class It, class Write>
void writeElementList(std::ostream& out, It first, It last, bool multiLine, Write element)
{
    if (multiLine)
        out << "\\\n        ";
    out << '[';
    for (It it = first; it != last; ++it) {
        if (multiLine && it != first)
            out << "\\\n          ";
        else
            out << ' ';
        element(out, *it);
    }
    out << " ]";
}

} // namespace detail
} // namespace core
