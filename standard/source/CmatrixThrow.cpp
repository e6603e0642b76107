/*
 * Defines the matrix exception type and its message table, whose texts take the bad index as %0
 * and the count as %1; a zero entry ends the table.
 */
#include "CmatrixThrow.h"

namespace core {

CORE_THROW_DEFINE(CmatrixThrow, CmatrixThrow, CthrowBase)

const CbaseTransl::TtabTransl CmatrixThrow::errStr[] = {
    {24, "core::CmatrixThrow::ERR_MATRIX_ROW_INDEX", "Zeilenindex %0 ist ungültig. Anzahl Zeilen: %1."},
    {25, "core::CmatrixThrow::ERR_MATRIX_COL_INDEX", "Spaltenindex %0 ist ungültig. Anzahl Spalten: %1."},
    {0, nullptr, nullptr}};

} // namespace core
