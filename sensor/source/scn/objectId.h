#pragma once

#include <string>

namespace scan {

/// The identifier that the hardware, sensor and movement managers give a new object:
/// `Ctools::msecHires()` with 20 significant digits in the classic locale, "-" and `count`
/// (a time of 1234.5 ms and a count of 7 give "1234.5-7").
std::string makeObjectId(unsigned count);

} // namespace scan
