/*
 * Builds an object identifier from the high-resolution millisecond clock and the caller's count,
 * joined by a dash.
 */
#include "scn/objectId.h"

#include "Ctools.h"

#include <locale>
#include <sstream>

namespace scan {

std::string makeObjectId(unsigned count)
{
    std::ostringstream text;
    text.imbue(std::locale::classic());
    text.precision(20);
    text << Ctools::msecHires() << "-" << count;
    return text.str();
}

} // namespace scan
