#pragma once

#include "CalgData.h"
#include "Cimage.h"
#include "Cvector.h"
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

/// The window of `src` between the corner pixels `p1` and `p2` (x column, y row), both included,
/// in any order, as a new image of `src`'s type. With `clip` the window is cut to the image;
/// without it the window keeps its size and pixels outside `src` are 0. Never throws: an
/// empty source, a clipped window that does not meet the image, or a window no image can hold
/// gives an empty `Cimage`. RGB images are cut by whole pixels.
PLANZO_EXPORT Cimage subImage(const Cimage& src, Cvector2<int> p1, Cvector2<int> p2, bool clip);

/// Gives `dst` the type and size of `src`: an empty image for an empty `src`; `dst` unchanged
/// (pixels kept) when type, width and height agree already; otherwise a new image.
PLANZO_EXPORT void createResultImage(const Cimage& src, Cimage& dst);

} // namespace alg
