/*
 * Defines the CthrowDeviceCamera exception on CthrowBase and its table of frame grabber and camera
 * errors, codes 24 to 37 in sequence, ending with a null row. The texts cover unimplemented
 * functions, the board's initialisation state, hardware id changes, camera-to-port assignment,
 * invalid ports and trigger modes, snap timeouts and continuous grab failures.
 */
#include "CthrowDeviceCamera.h"

// ERR_dvcmSNAP and ERR_dvcmSNAPEXT have the same text, except that the second adds the
// parenthesised pair %0,%1.
CORE_THROW_DEFINE(CthrowDeviceCamera, CthrowDeviceCamera, CthrowBase)

const CbaseTransl::TtabTransl CthrowDeviceCamera::errStr[] = {
    { 24, "CthrowDeviceCamera::ERR_dvcmFUNCNOTIMPL", "Funktion ist nicht implementiert." },
    { 25, "CthrowDeviceCamera::ERR_dvcmNOTINIT", "Bildeinzugskarte ist nicht initialisiert." },
    { 26, "CthrowDeviceCamera::ERR_dvcmINITSYSTEM",
        "Fehler bei der Initialisierung. Bildeinzugskarte ist schon initialisiert!" },
    { 27, "CthrowDeviceCamera::ERR_dvcmINITBOARD",
        "Fehler bei der Initialisierung. Bildeinzugskarte meldet sich nicht" },
    { 28, "CthrowDeviceCamera::ERR_dvcmINITDEVID",
        "Die Hardware-ID konnte nicht geändert werden. Bildeinzugskarte ist initialisiert!" },
    { 29, "CthrowDeviceCamera::ERR_dvcmASSIGNED", "Am Port %0 ist keine Kamera angeschlossen." },
    { 30, "CthrowDeviceCamera::ERR_dvcmASSIGN",
        "Die Kamera mit dem Namen (%0) kann an Port %1 nicht angeschlossen werden." },
    { 31, "CthrowDeviceCamera::ERR_dvcmINVPORT", "Ungültiger Kameraport wurde übergeben." },
    { 32, "CthrowDeviceCamera::ERR_dvcmINVTRMODE", "Ungültiger Trigger-Modus wurde angewählt." },
    { 33, "CthrowDeviceCamera::ERR_dvcmSNAP", "Zeitüberschreitung bei der Bildaufnahme." },
    { 34, "CthrowDeviceCamera::ERR_dvcmSNAPEXT",
        "Zeitüberschreitung bei der Bildaufnahme. (%0,%1)" },
    { 35, "CthrowDeviceCamera::ERR_dvcmGRABIMG", "Fehler beim permanenten Einzug von Bilddaten." },
    { 36, "CthrowDeviceCamera::ERR_dvcmGRABPARAM",
        "Ungültige Parameter für den permanenten Einzug von Bilddaten wurden gesetzt." },
    { 37, "CthrowDeviceCamera::ERR_dvcmGRABPORT",
        "Ungültiger Port für den permanenten Einzug von Bilddaten wurden übergeben." },
    { 0, nullptr, nullptr }
};
