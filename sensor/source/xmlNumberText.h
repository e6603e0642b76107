#pragma once

// The number text of the scene files (calibrations, movements, sensors): how values are
// written into XML texts and read back, independent of the process locale. Internal to the
// library (exported for its tests only).

#include "Cfsmatrix.h"
#include "detrel_0015_export.h"

#include <cstdint>
#include <string>

namespace scan {

/// Scientific notation with one digit before and ten after the point and an exponent of a
/// sign and at least three digits: 1 is "1.0000000000e+000", -0.00125 is
/// "-1.2500000000e-003". Not-a-number and infinities are written "nan", "inf" and "-inf" (no
/// reader of the scene files accepts them).
DETREL_EXPORT std::string numberText(double value);

/// One floating-point number in the classic notation (optional sign, digits with an optional
/// point, an optional exponent of any width), with optional white space before and after and
/// nothing else. False, with `value` unchanged, for anything else: an empty text, a unit or
/// word after the number, "nan", "inf", or a value beyond the range of double.
DETREL_EXPORT bool readNumber(const std::string& text, double& value);

/// One signed decimal integer of 32 bits with optional white space around it; false, with
/// `value` unchanged, for anything else (a point, a letter, a value out of range).
DETREL_EXPORT bool readInteger(const std::string& text, int32_t& value);

/// The 16 elements of a 4 x 4 transform by rows, each as `numberText` and followed by one blank.
DETREL_EXPORT std::string matrixText(const core::Cfsmatrix<double, 4>& m);

/// Exactly 16 numbers separated by white space (before, between and after them), filling the
/// matrix by rows. False, with `m` unchanged, for fewer or more numbers or anything else in the
/// text.
DETREL_EXPORT bool readMatrixText(const std::string& text, core::Cfsmatrix<double, 4>& m);

} // namespace scan
