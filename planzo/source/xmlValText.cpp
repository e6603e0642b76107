/*
 * Writes and reads the number text of the data XML the same way whatever the process locale is.
 * Writers go through streams imbued with the classic locale. Readers call strtol_l and strtod_l
 * with one cached "C" locale.
 */
#include "xmlValText.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <locale.h>
#include <locale>
#include <new>
#include <sstream>

namespace alg {
namespace _private {

namespace {

/// The "C" locale object the readers parse with, made once and kept for the process's
/// lifetime (readers may run during exit).
locale_t cLocale()
{
    // The static is built once, on first use. If newlocale fails, locale_t(0) stays cached, so
    // every later call throws again.
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t(0));
    if (locale == locale_t(0))
        throw std::bad_alloc();
    return locale;
}

} // namespace

void setUpValueStream(std::ostream& out)
{
    out.imbue(std::locale::classic());
    // Precision 10 in default notation keeps ten significant digits, so 1.0/3 is written as
    // 0.3333333333.
    out.precision(10);
}

void writeNumber(std::ostream& out, int v)
{
    out << v << ' ';
}

void writeNumber(std::ostream& out, double v)
{
    // NaN and the infinities are spelled out as "nan", "inf" and "-inf", forms that strtod_l in
    // parseNumber accepts when reading back.
    if (std::isnan(v))
        out << "nan ";
    else if (std::isinf(v))
        out << (v < 0 ? "-inf " : "inf ");
    else
        out << v << ' ';
}

int parseNumber(const char* text, const char** end, int*)
{
    char* stop = nullptr;
    const long value = strtol_l(text, &stop, 10, cLocale());
    *end = stop;
    // strtol_l returns a long, which can be wider than int, so out-of-range values are clamped;
    // "5000000000" gives INT_MAX.
    if (value < long(INT_MIN))
        return INT_MIN;
    if (value > long(INT_MAX))
        return INT_MAX;
    return int(value);
}

double parseNumber(const char* text, const char** end, double*)
{
    char* stop = nullptr;
    const double value = strtod_l(text, &stop, cLocale());
    *end = stop;
    return value;
}

std::size_t trimmedLength(const std::string& text)
{
    std::size_t n = text.size();
    // Scans back from the end and stops at the first non-blank character; an empty or all-blank
    // string gives 0.
    while (n > 0) {
        const char c = text[n - 1];
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != '\v' && c != '\f')
            break;
        --n;
    }
    return n;
}

bool parseCount(const std::string& text, unsigned& value)
{
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    unsigned v = 0;
    // Fails on empty text or a non-digit start, and `value` then keeps its old contents.
    if (!(in >> v))
        return false;
    value = v;
    return true;
}

} // namespace _private
} // namespace alg
