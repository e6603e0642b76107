/*
 * Names the image types for property lookup, with a null-named entry at the end.
 */
#include "CimgDefs.h"

const CpropertyEnum::Tenum CimgDefs::_prType[]
    = { { "invalid", 0 }, { "gray", 1 }, { "rgb", 2 }, { nullptr, -1 } };

const CpropertyEnum CimgDefs::prType(CimgDefs::_prType);
