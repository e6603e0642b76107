/*
 * Holds the texts for CthrowSpline's error codes 24 to 33, each entry pairing a code with a
 * qualified name and a message, closed by {0, nullptr, nullptr}. The entries are not in code order
 * (29 follows 31), so an entry's position does not give its code; none of these messages takes
 * placeholders.
 */
#include "CthrowSpline.h"

namespace math {

// Same macro as for CthrowMath, again naming CthrowBase.
CORE_THROW_DEFINE(CthrowSpline, CthrowSpline, CthrowBase)

const CbaseTransl::TtabTransl CthrowSpline::errStr[] = { { 24, "CthrowSpline::ERR_FUNCNOTIMPL",
                                                             "Funktion ist nicht implementiert." },
    { 25, "CthrowSpline::ERR_INVALID_ARGUMENT", "Ungueltiges Argument wurde übergeben." },
    { 26, "CthrowSpline::ERR_INVALID_CTRLPTS", "Zu wenig Kontrollpunkte." },
    { 27, "CthrowSpline::ERR_INVALID_FITCTRLPTS",
        "Anzahl Kontrollpunkte groesser als Anzahl Mess-Punkte." },
    { 28, "CthrowSpline::ERR_INVALID_CTRLWGHT", "Anzahl Kontrollpunkte und Gewichte ungleich." },
    { 30, "CthrowSpline::ERR_INVALID_RATSUM", "Fehler beim Gewichten der Basisfunktionen." },
    { 31, "CthrowSpline::ERR_INVALID_ARRAY", "Uebergebenes Vektorfeld ist inkonsistent." },
    { 29, "CthrowSpline::ERR_INVALID_DATA", "Daten sind fehlerhaft." },
    { 32, "CthrowSpline::ERR_INVALID_DIVISION", "Division durch 0 aufgetreten." },
    { 33, "CthrowSpline::ERR_INVALID_ORDER",
        "Die Mindestordnung der Kurve/Flaeche ist kleiner 2." },
    { 0, nullptr, nullptr } };

} // namespace math
