/*
 * Defines the correlation exception type and its error-text table, pairing error ids 24 and 25
 * with a name and a message; the {0, nullptr, nullptr} entry ends the table.
 */
#include "Ccorrelationthrow.h"

namespace math {

CORE_THROW_DEFINE(Ccorrelationthrow, Ccorrelationthrow, CthrowBase)

const CbaseTransl::TtabTransl Ccorrelationthrow::errStr[]
    = { { 24, "CthrowMath::ERR_SIZE_MISMATCH",
            "Korrelation nur zwischen Vektoren gleicher Größe berechenbar (%0 != %1)." },
          { 25, "CthrowMath::ERR_TEMPLATE_EMPTY", "Korrelationsinitialisierung mit leeren Daten." },
          { 0, nullptr, nullptr } };

} // namespace math
