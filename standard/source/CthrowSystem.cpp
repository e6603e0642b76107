/*
 * System error exception on CthrowBase. Both constructors use ERR_sysSystem with the text of the
 * last system error as extra information, optionally chaining a previous exception. Each drops its
 * own stack frame, so the trace starts at the code that built the exception.
 */
#include "CthrowSystem.h"

#include "platform/Psystem.h"

CORE_THROW_DEFINE(CthrowSystem, CthrowSystem, CthrowBase)

const CbaseTransl::TtabTransl CthrowSystem::errStr[] = {
    {24, "CthrowSystem::ERR_sysSystem", "Systemfehler."},
    {25, "CthrowSystem::ERR_sysSIGBUS", "Systemfehler: 'Bus-Error' aufgetreten."},
    {26, "CthrowSystem::ERR_sysSIGSEGV", "Systemfehler: 'Segmantation-Fault' aufgetreten."},
    {27, "CthrowSystem::ERR_sysSIGSYS", "Systemfehler: 'System-Error' aufgetreten."},
    {28, "CthrowSystem::ERR_sysProcFork", "Systemfehler: Fehler bei beim Aufruf der System-Funktion 'fork()'."},
    {0, nullptr, nullptr}};

CthrowSystem::CthrowSystem()
    : CthrowBase(ERR_sysSystem, sysErrorStr())
{
    dropConstructorFrame();
}

CthrowSystem::CthrowSystem(const CthrowBase& previous)
    : CthrowBase(previous, ERR_sysSystem, sysErrorStr())
{
    dropConstructorFrame();
}

std::string CthrowSystem::sysErrorStr()
{
    // Read the error number first: building the text must not be able to change it.
    const int error = platform::lastError();
    return platform::errorText(error);
}
