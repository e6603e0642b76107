/*
 * Defines the CthrowCommDevice exception on CthrowBase and its table of communication errors,
 * codes 24 to 30, 34 and 35, ending with a null row. They cover the connect state, opening a port,
 * the valid port range, receive buffer overflow and underflow, CRC mismatch, receive timeout and
 * protocol faults.
 */
#include "CthrowCommDevice.h"

CORE_THROW_DEFINE(CthrowCommDevice, CthrowCommDevice, CthrowBase)

const CbaseTransl::TtabTransl CthrowCommDevice::errStr[] = {
    { 24, "CthrowCommDevice::ERR_ISCONNECT",
        "Kommunikations-Device bereits geöffnet! Zuerst schliessen!" },
    { 25, "CthrowCommDevice::ERR_NOCONNECT", "Kommunikations-Device noch nicht geöffnet!" },
    { 26, "CthrowCommDevice::ERR_OPENDEVPORT",
        "Kann Port %0 von Kommunikations-Device %1 nicht öffnen!" },
    { 27, "CthrowCommDevice::ERR_BUFFOFL", "Überlauf im Empfangsbuffer!" },
    { 28, "CthrowCommDevice::ERR_BUFFUFL", "Unterlauf im Empfangsbuffer!" },
    { 29, "CthrowCommDevice::ERR_INVPORT", "Ungültiger Port %0! Gültige Port sind [%1, %2]!" },
    { 30, "CthrowCommDevice::ERR_INVALIDCRC", "CRC-Fehler: empfangen %0, berechnet %1!" },
    { 34, "CthrowCommDevice::ERR_RECV_TIMEOUT", "Timeout beim Empfang von Daten!" },
    { 35, "CthrowCommDevice::ERR_PROTOCOL", "Protokoll-Fehler!" }, { 0, nullptr, nullptr }
};
