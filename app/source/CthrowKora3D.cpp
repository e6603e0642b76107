/*
 * Defines CthrowKora3D on top of CthrowBase through CORE_THROW_DEFINE and fills in its error
 * table. Each row before the final all-null row holds a code, the error's qualified name and a
 * German message with the placeholder %0. The all-null row marks the end of the table.
 */
#include "CthrowKora3D.h"

namespace kora3D {

CORE_THROW_DEFINE(CthrowKora3D, CthrowKora3D, CthrowBase)

const CbaseTransl::TtabTransl CthrowKora3D::errStr[] = {
    { 24, "CthrowKora3D::ERR_ERROR", "Noch unbenannter Fehler (%0)." },
    { 25, "CthrowKora3D::ERR_MEMORY_ALLOC", "Fehler beim Alloziieren von Speicher (%0)." },
    { 26, "CthrowKora3D::ERR_MEMORY_READ", "Nicht genuegend Speicher (%0)." },
    { 27, "CthrowKora3D::ERR_MEMORY_WRITE", "Nicht genuegend Speicher (%0)." },
    { 28, "CthrowKora3D::ERR_INVALID_CHAR", "ungueltiges Zeichen gefunden (%0)." },
    { 29, "CthrowKora3D::ERR_INVALID_FORMAT", "ungueltiges Dateiformat (%0)." },
    { 30, "CthrowKora3D::ERR_INVALID_FILE", "Datei nicht gefunden (%0)." },
    { 31, "CthrowKora3D::ERR_INVALID_FTYPE", "Dateiformat unbekannt (%0)." },
    { 32, "CthrowKora3D::ERR_FILE_WRIT", "Zieldatei kann nicht geschrieben werden (%0)." },
    { 0, nullptr, nullptr },
};

} // namespace kora3D
