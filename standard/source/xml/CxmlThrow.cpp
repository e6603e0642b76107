/*
 * Defines the XML exception type on top of CthrowBase through the shared throw macro and gives it
 * a table of German message texts. %0 takes the failure text, and for the SAX case %1 and %2 take
 * line and column. A zero, null, null row ends the table.
 */
#include "CxmlThrow.h"

CORE_THROW_DEFINE(CxmlThrow, CxmlThrow, CthrowBase)

const CbaseTransl::TtabTransl CxmlThrow::errStr[] = {
    { 24, "CxmlThrow::XML_ERROR", "Fehler beim Öffen des XML-Dokuments : %0." },
    { 25, "CxmlThrow::XML_ERROR_SAX",
        "Fehler beim Öffen des XML-Dokuments : %0. (Zeile: %1, Spalte: %2)" },
    { 26, "CxmlThrow::XML_INIT_ERROR", "Fehler beim Initialisierung für die XML-Behandlung: %0." },
    { 27, "CxmlThrow::XML_DEINIT_ERROR",
        "Fehler beim Deinitialisierung für die XML-Behandlung: %0." },
    { 28, "CxmlThrow::XML_PARSE_ERROR", "Fehler beim Lesen des XML-Dokuments: %0." },
    { 29, "CxmlThrow::XML_WRITE_ERROR", "Fehler beim Schreiben des XML-Dokuments: %0." },
    { 0, nullptr, nullptr }
};
