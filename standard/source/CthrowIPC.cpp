/*
 * IPC exception class built on CthrowBase by the macro. Its table continues the ids at 24, after
 * the base's 0 to 23, with German texts used when no translation exists and a null row closing it.
 * CthreadBase and CthreadEvent throw its ERR_ACCESS and ERR_NOTCREAT with the system's message as
 * extra information.
 */
#include "CthrowIPC.h"

CORE_THROW_DEFINE(CthrowIPC, CthrowIPC, CthrowBase)

const CbaseTransl::TtabTransl CthrowIPC::errStr[] = {
    {24, "CthrowIPC::ERR_ACCESS", "Systemfehler: Kein Zugriff auf IPC-Objekt!"},
    {25, "CthrowIPC::ERR_NOTEXIST", "Systemfehler: IPC-Objekt existiert nicht!"},
    {26, "CthrowIPC::ERR_NOTCREAT", "Systemfehler: IPC-Objekt konnte nicht angelegt werden!"},
    {27, "CthrowIPC::ERR_REMOVED", "Systemfehler: Fehler beim Löschen des IPC-Objekts!"},
    {28, "CthrowIPC::ERR_PIPEBROKEN", "Systemfehler: Pipe wurde vom Kommunikationspartner geschlossen!"},
    {29, "CthrowIPC::ERR_PIPENOTVALID", "Systemfehler: Ungültiges Pipehandle!"},
    {30, "CthrowIPC::ERR_PIPENOTCONN", "Systemfehler: Kein Client ist mit der Pipe verbunden!"},
    {31, "CthrowIPC::ERR_SHMCREATE", "Systemfehler: Shared-Memory-Objekt konnte nicht angelegt werden!"},
    {32, "CthrowIPC::ERR_SHMEXIST", "Systemfehler: Shared-Memory-Objekt existiert bereits!"},
    {33, "CthrowIPC::ERR_SHMNOTEXIST", "Systemfehler: Shared-Memory-Objekt existiert nicht!"},
    {0, nullptr, nullptr}};
