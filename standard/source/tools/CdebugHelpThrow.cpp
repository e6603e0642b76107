/*
 * Defines the debug-help exception type and its message table for error ids 24 and 25; the zero
 * entry ends the table.
 */
#include "CdebugHelpThrow.h"

namespace core {

CORE_THROW_DEFINE(CdebugHelpThrow, CdebugHelpThrow, CthrowBase)

const CbaseTransl::TtabTransl CdebugHelpThrow::errStr[]
    = { { 24, "core::CdebugHelpThrow::ERR_DBGHELP_LIB",
            "Fehler beim Laden der Debug-Unterstützung (%0)." },
          { 25, "core::CdebugHelpThrow::ERR_DBGHELP_INIT",
              "Fehler beim Initialisieren des Debug-Symbolhandlers." },
          { 0, nullptr, nullptr } };

} // namespace core
