#pragma once

// The four point types every kora3D template is instantiated for, and a macro that applies an
// instantiation macro to each of them.

#include "CglPointC.h"
#include "Cpoint3.h"

namespace kora3D {

using TpointF = math::Cpoint3<float>;
using TpointD = math::Cpoint3<double>;
using TpointCF = CglPointC<float, unsigned char>;
using TpointCD = CglPointC<double, unsigned char>;

} // namespace kora3D

#define KORA3D_FOR_EACH_POINT_TYPE(M) M(TpointF) M(TpointD) M(TpointCF) M(TpointCD)
