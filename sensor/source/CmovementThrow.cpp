/*
 * Defines the CmovementThrow exception on CthrowBase and its message table, which has only code 24
 * and ends with a null row.
 */
#include "CmovementThrow.h"

CORE_THROW_DEFINE(CmovementThrow, CmovementThrow, CthrowBase)

const CbaseTransl::TtabTransl CmovementThrow::errStr[] = {
    { 24, "CmovementThrow::ERR_POSITION_SIZE",
        "Anzahl der übergebenen Positionen (%0) stimmt nicht mit der Anzahl der Achsen (%1) "
        "überein." },
    { 0, nullptr, nullptr },
};
