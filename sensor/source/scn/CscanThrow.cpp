/*
 * Defines the scan exception class on the CthrowBase base and gives it a translation table. Each
 * row of the table pairs a numeric error code, from 24 to 36, with the error's identifier text and
 * a German message template. Numbered placeholders such as %0, %1 and %2 in the templates mark
 * where values go.
 */
#include "scn/CscanThrow.h"

namespace scan {

// The macro names CscanThrow twice, with CthrowBase as the base. The table after it stays in row
// order by code and closes with a row of code 0 and two null strings.
CORE_THROW_DEFINE(CscanThrow, CscanThrow, CthrowBase)

const CbaseTransl::TtabTransl CscanThrow::errStr[] = {
    { 24, "CscanThrow::ERR_IO_CALIB_CREATE",
        "Es konnte keine Kalibrierung mit der Typenbezeichnung %0 ersetllt werden." },
    { 25, "CscanThrow::ERR_IO_MOVEMENT_OBJECT",
        "Es wurde ein zweites Objekt-Bewegungssystem gefunden." },
    { 26, "CscanThrow::ERR_IO_MATRIX", "Die Matrix (%0) konnte nicht korrekt eingelesen werden. " },
    { 27, "CscanThrow::ERR_CNT_INDEX", "Zugriff auf Index %0 im Container %1 ist nicht möglich!" },
    { 28, "CscanThrow::ERR_SS_WRONG_ALG", "Algorithmus gibt falsches Ergebnis zurück!" },
    { 29, "CscanThrow::ERR_SS_CAMERA_RES",
        "Auflösung des Bildes stimmt nicht mit der Kameraauflösung überein." },
    { 30, "CscanThrow::ERR_SS_POSSENSOR",
        "Anzahl der gelesenen Achsenpositionen für den Sensor ist ungültig." },
    { 31, "CscanThrow::ERR_SS_POSOBJECT",
        "Anzahl der gelesenen Achsenpositionen für das Object ist ungültig." },
    { 32, "CscanThrow::ERR_SS_WRONG_CALIB",
        "Falsche Kalibrierung für die gewuenschte Berechnung geladen!" },
    { 33, "CscanThrow::ERR_SS_CAMVECSIZE",
        "Vektor für die Speicherung der Bilder ist nicht korekt initialisiert." },
    { 34, "CscanThrow::ERR_SS_IMGVECSIZE",
        "Anzahl der übergeben Bildvektoren stimmt nicht mit der Anzahl der Kameras überein." },
    { 35, "CscanThrow::ERR_PRJ_INITD", "Das Projektionssystem  ist nicht initialisiert." },
    { 36, "CscanThrow::ERR_HW_SERIALNUMBER",
        "Fehler bei der Initialisierung. Das Objekt mit der Seriennummer '%0' ist nicht am Port %1 "
        "angeschlossen. Gültige ist die Seriennummer '%2'." },
    { 0, nullptr, nullptr }
};

} // namespace scan
