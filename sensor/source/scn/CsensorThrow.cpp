/*
 * Defines the sensor exception class on the common throw base, and the table of its error texts.
 * Each row pairs a numeric error code with the name of its constant and a German message for the
 * user. The row of a zero and two nulls closes the table.
 */
#include "scn/CsensorThrow.h"

namespace scan {

// Declares CsensorThrow under its own name, with CthrowBase as its base.
CORE_THROW_DEFINE(CsensorThrow, CsensorThrow, CthrowBase)

const CbaseTransl::TtabTransl CsensorThrow::errStr[] = {
    { 24, "CsensorThrow::ERR_PREPARE_DATA",
        "Die Datenstrukturen wurden bei der Vorbereitung des Sensors nicht korrekt "
        "initialisiert." },
    { 25, "CsensorThrow::ERR_STATUS_ACQUISITION",
        "Es können keine Daten aufgenommen oder gesetzt werden. Der Sensorstatus ist nicht "
        "korrekt." },
    { 26, "CsensorThrow::ERR_STATUS_CALCULATE2D",
        "Es können keine 2D-Daten berechnet werden. Der Sensorstatus ist nicht korrekt." },
    { 27, "CsensorThrow::ERR_STATUS_CALCULATE3D",
        "Es können keine 3D-Daten berechnet werden. Der Sensorstatus ist nicht korrekt." },
    { 28, "CsensorThrow::ERR_STATUS_TRANSFORM",
        "Es können keine 3D-Daten transformiert werden. Der Sensorstatus ist nicht korrekt." },
    { 29, "CsensorThrow::ERR_STATUS_PUSH3DDATA",
        "Es können keine 3D-Daten in die Scandatenstruktur geschrieben werden. Der Sensorstatus "
        "ist nicht korrekt." },
    { 30, "CsensorThrow::ERR_CALIBRATION", "Die Kalibrierung für den Sensor ist ungülig." },
    { 0, nullptr, nullptr }
};

} // namespace scan
