#pragma once

#include "CbaseVecN.h"
#include "Cpoint3.h"

namespace kora3D {

/// The point lines of scan data, as `scan::CscanData` holds them: lines in order, points in
/// order within a line.
using TscanLines = CbaseVecN<CbaseVecN<math::Cpoint3<double>>>;

} // namespace kora3D
