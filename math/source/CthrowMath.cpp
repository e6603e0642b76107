/*
 * Holds the texts for CthrowMath's error codes 24 to 35: each errStr entry pairs a code with its
 * qualified symbolic name and a message. Placeholders %0, %1 and %2 are filled in the order values
 * are streamed into the exception, as CtransPrm3 does with << M.m() << M.n() for ERR_MATRIX_DIMS.
 * The entry {0, nullptr, nullptr} closes the table.
 */
#include "CthrowMath.h"

namespace math {

// Sets up CthrowMath through the CORE_THROW_DEFINE macro, naming CthrowBase as the base.
CORE_THROW_DEFINE(CthrowMath, CthrowMath, CthrowBase)

const CbaseTransl::TtabTransl CthrowMath::errStr[] = { { 24, "CthrowMath::ERR_MATH_FUNCNOTIMPL",
                                                           "Funktion ist nicht implementiert." },
    { 25, "CthrowMath::ERR_MATH_INVALID_ARGUMENT", "Ungültiges Argument wurde übergeben." },
    { 26, "CthrowMath::ERR_MATH_ROUND_PREC", "Precision %0 for rounding out of range ([%1,%2])." },
    { 27, "CthrowMath::ERR_TRANS_INV_MATRIX",
        "Übergebene Matrix ist keine gültige Transformationsmatrix." },
    { 28, "CthrowMath::ERR_MATRIX_DIMS",
        "Dimensionen der übergebene Matrix sind ungültig (m:%0,n:%1). Erwartet wird eine 3x3- oder "
        "4x4-Matrix." },
    { 29, "CthrowMath::ERR_MATRIX_NOTSQUARE", "Es wude keine Quadratische Matrix übergeben." },
    { 30, "CthrowMath::ERR_MATRIX_NOTORTHOGONAL", "Matrix ist nicht orthogonal." },
    { 31, "CthrowMath::ERR_SOLVE_NOTSOLVABLE", "Gleichungssystem kann nicht berechnet werden." },
    { 32, "CthrowMath::ERR_SOLVE_MATRIXSINGULAR", "Übergebene Matrix ist singulär." },
    { 33, "CthrowMath::ERR_PRIMEXT_AOI_POLYINDEX",
        "Polygonindex %0 des Aoi ungueltig. (min: %1, max: %2)" },
    { 34, "CthrowMath::ERR_PRIMEXT_AOI_POINTINDEX",
        "Punktindex %0 des Polygons ungueltig. (min: %1, max: %2)" },
    { 35, "CthrowMath::ERR_PRIMEXT_AOI_INVALID", "AOI ist ungültig." }, { 0, nullptr, nullptr } };

} // namespace math
