/*
 * Defines the error class of the Cquenta protocol and its table of nine error ids, 24 to 32, each
 * paired with its name and German message text.
 */
#include "protocol/CthrowQuenta.h"

// The macro ties CthrowQuenta to CthrowBase; the exchanges in Cquenta catch its errors as
// CthrowBase in order to retry them.
CORE_THROW_DEFINE(CthrowQuenta, CthrowQuenta, CthrowBase)

const CbaseTransl::TtabTransl CthrowQuenta::errStr[]
    = { { 24, "CthrowQuenta::ERR_protCOMMUN", "Fehler bei der Übertragung eines Telegramms." },
          { 25, "CthrowQuenta::ERR_protPARITY", "Paritätsfehler bei Kommunikation." },
          { 26, "CthrowQuenta::ERR_protBCC", "Blockprüfsummenfehler bei Kommunikation." },
          { 27, "CthrowQuenta::ERR_protHEXASCII", "Ungültge Daten im Protokoll!" },
          { 28, "CthrowQuenta::ERR_protFRAME", "Protokollrahmen ist nicht gültig." },
          { 29, "CthrowQuenta::ERR_protBLOCK", "Blocknummer ist ungültig." },
          { 30, "CthrowQuenta::ERR_protCODE", "Steuercode ungültig." },
          { 31, "CthrowQuenta::ERR_protORDER", "Falscher Befehl." },
          { 32, "CthrowQuenta::ERR_protDATA", "Empfangene Daten sind inkonsistent." },
          { 0, nullptr, nullptr } };
