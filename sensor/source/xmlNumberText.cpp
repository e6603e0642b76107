#include "xmlNumberText.h"

#include <charconv>
#include <cmath>
#include <istream>
#include <locale>
#include <sstream>

namespace scan {

namespace {

const char* const s_space = " \t\r\n\f\v";

// The text between leading and trailing white space.
std::string trimmed(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(s_space);
    if (first == std::string::npos)
        return std::string();
    const std::size_t last = text.find_last_not_of(s_space);
    return text.substr(first, last - first + 1);
}

// Reads one value of T from the whole of `text` with a stream in the classic locale, the way
// the files were always read: the stream refuses "nan", "inf" and out-of-range values.
template <class T> bool readWhole(const std::string& text, T& value)
{
    const std::string core = trimmed(text);
    if (core.empty())
        return false;
    std::istringstream in(core);
    in.imbue(std::locale::classic());
    T v;
    in >> std::noskipws >> v;
    if (in.fail() || in.peek() != std::char_traits<char>::eof())
        return false;
    value = v;
    return true;
}

} // namespace

std::string numberText(double value)
{
    char buffer[64];
    const auto result
        = std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::scientific, 10);
    std::string text(buffer, result.ptr);
    if (!std::isfinite(value))
        return text;
    // The library writes at least two exponent digits; the files have three.
    const std::size_t e = text.find('e');
    const std::size_t digits = text.size() - (e + 2);
    if (digits < 3)
        text.insert(e + 2, 3 - digits, '0');
    return text;
}

bool readNumber(const std::string& text, double& value)
{
    return readWhole(text, value);
}

bool readInteger(const std::string& text, int32_t& value)
{
    return readWhole(text, value);
}

std::string matrixText(const core::Cfsmatrix<double, 4>& m)
{
    std::string text;
    for (unsigned k = 0; k < 16; ++k) {
        text += numberText(m.data()[k]);
        text += ' ';
    }
    return text;
}

bool readMatrixText(const std::string& text, core::Cfsmatrix<double, 4>& m)
{
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    double values[16];
    unsigned count = 0;
    // Every piece of text between blanks must be a whole number, and there must be 16.
    while (!(in >> std::ws).eof()) {
        double v;
        if (count == 16 || !(in >> v))
            return false;
        values[count++] = v;
    }
    if (count != 16)
        return false;
    for (unsigned k = 0; k < 16; ++k)
        m.data()[k] = values[k];
    return true;
}

} // namespace scan
