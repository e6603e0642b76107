#pragma once

#include "CalgData.h"
#include "planzo_0015_export.h"

namespace alg {

class CalgNode;

/// Checks that source slot `slot` of `node` holds an item of kind `type` and element type
/// `dataType`, before a caller puts data in. Throws `CalgThrow` 24 for a bad slot (with the
/// index), 36 for another kind (slot, the required kind's name, the held kind's name), 37 for
/// another element type (slot, the two element-type names).
PLANZO_EXPORT void inputRequired(
    const CalgNode* node, unsigned slot, CalgData::enType type, CalgData::enDataType dataType);
/// The same for result slot `slot`, before a caller reads a result.
PLANZO_EXPORT void outputRequired(
    const CalgNode* node, unsigned slot, CalgData::enType type, CalgData::enDataType dataType);

} // namespace alg
