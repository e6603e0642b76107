/*
 * Defines the CthrowdynamicLibrary exception through a macro and gives it a table of German
 * message texts for failures in loading modules, registering their functions and extending the
 * module search path. Each row pairs a number from 24 to 35 with the error's qualified name and a
 * text in which %0 and %1 mark where values go, such as the module name or, for ERR_funNOTFOUND,
 * the function that was not found. The table ends with a row of 0 and null pointers.
 */
#include "CthrowdynamicLibrary.h"

CORE_THROW_DEFINE(CthrowdynamicLibrary, CthrowdynamicLibrary, CthrowBase)

// One table line per text, so every text can be found whole.
// clang-format off
const CbaseTransl::TtabTransl CthrowdynamicLibrary::errStr[] = {
    {24, "CthrowdynamicLibrary::ERR_modNOTFOUND", "Modul '%0' konnte nicht gefunden werden."},
    {25, "CthrowdynamicLibrary::ERR_modDEPEND", "Modul '%0' konnte nicht geladen werden. Fehler beim Auflösen der Abhängigkeiten (%1)."},
    {26, "CthrowdynamicLibrary::ERR_modPROC", "Modul '%0' konnte nicht geladen werden. Abhängige Module sind nicht kompatibel."},
    {27, "CthrowdynamicLibrary::ERR_modNOTLOADED", "Modul '%0' konnte nicht geladen werden."},
    {28, "CthrowdynamicLibrary::ERR_modVERSION", "Modul '%0' konnte nicht geladen werden. Die Version ist nicht kompatibel."},
    {29, "CthrowdynamicLibrary::ERR_modVERSIONDBG", "Modul '%0' konnte nicht geladen werden. Das Modul liegt nicht in der Debug-Version vor."},
    {30, "CthrowdynamicLibrary::ERR_modVERSIONREL", "Modul '%0' konnte nicht geladen werden. Das Modul liegt nicht in der Release-Version vor."},
    {31, "CthrowdynamicLibrary::ERR_modLIBNAME", "Der Modulname ist ungültig."},
    {32, "CthrowdynamicLibrary::ERR_funINVALID", "Die Funktion im Modul '%0' konnte nicht registriert werden. Die Funktion ist ungültig."},
    {33, "CthrowdynamicLibrary::ERR_funNOTLOADED", "Die Funktion im Modul '%0' konnte nicht registriert werden. Das Modul ist nicht geladen."},
    {34, "CthrowdynamicLibrary::ERR_funNOTFOUND", "Die Funktion im Modul '%0' konnte nicht registriert werden. Die Funktion '%1' wurde nicht gefunden."},
    {35, "CthrowdynamicLibrary::ERR_SEARCHPATH", "Modul-Suchpfad konnte nicht erweitert werden um '%0'."},
    {0, nullptr, nullptr}};
// clang-format on
