#pragma once

// The number text of the data XML: writing through a classic-locale stream with precision 10,
// reading as strtol and strtod read in the "C" locale. Nothing here depends on the process
// locale.

#include <cstddef>
#include <ostream>
#include <string>

namespace alg {
namespace _private {

/// A classic-locale stream set up for the value texts (precision 10, default notation).
void setUpValueStream(std::ostream& out);

/// Writes `v` and one blank.
void writeNumber(std::ostream& out, int v);
/// Writes `v` and one blank; NaN as "nan", the infinities as "inf" and "-inf".
void writeNumber(std::ostream& out, double v);

/// Reads one number at `text` as `strtol` with base 10 in the "C" locale would (leading white
/// space skipped), clamped to the 32-bit range; 0 when nothing parses. `*end` is where the
/// reading ended (`text` when nothing parsed).
int parseNumber(const char* text, const char** end, int*);
/// Reads one number as `strtod` in the "C" locale would ("nan", "inf", hexadecimal forms
/// included); 0 when nothing parses.
double parseNumber(const char* text, const char** end, double*);

/// The length of `text` without trailing white space (as `isspace` in the "C" locale).
std::size_t trimmedLength(const std::string& text);

/// Reads `text` as an unsigned decimal by classic-locale stream extraction; false when the
/// extraction fails.
bool parseCount(const std::string& text, unsigned& value);

} // namespace _private
} // namespace alg
