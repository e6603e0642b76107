#pragma once

#include "CalgData.h"
#include "Cimage.h"
#include "Cvector.h"
#include "planzo_0015_export.h"

namespace alg {

class CalgGraph;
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

/// Writes the inputs (with `withInputs`) and results of the calculated `graph` into the ZIP
/// archive `archive` (a relative name against the working directory), flat: "in_<kk>" for the
/// k-th source slot of the source nodes (an image as a copy of its source file with that file's
/// extension, an image list as "in_<kk>_<iii>" per file, other data as "in_<kk>.xml"),
/// "out_<kk>.tif" / "out_<kk>_<iii>.tif" / "out_<kk>.xml" for the result slots (data XML of
/// `CalgData_io`). The files are made in a new private folder of the temporary directory,
/// which is removed on every path; the archive is replaced whole (level 9 with `compress`, else
/// stored). Without `overwrite` an existing archive is left alone with the Warning "<archive>
/// existiert bereits und wird nicht überschrieben.". An empty name does nothing. Data that
/// cannot be written and inputs without a stored path are logged as Warnings; a failed archive
/// as an Error (see `zip`). Copying an input file and writing a result image throw their
/// errors (`CthrowBase` ERR_FILECOPY, `Cimage_io`'s).
PLANZO_EXPORT void writeResult(const std::string& archive, const CalgGraph& graph, bool compress,
    bool overwrite, bool withInputs);

/// Writes the results of `graph` as single files "<dir>/<prefix>_out_<kk>" with ".tif" (an image;
/// an image list "_<iii>.tif" per image) or ".xml" (other data); an empty `dir` is the working
/// directory. Without `overwrite` an existing file is skipped with the Warning "<file> existiert
/// bereits. Wird nicht überschrieben.". A failure is logged ("Fehler beim Schreiben von <file>:
/// <error>", images as Error 400, data as Warning 300) and the next file follows.
PLANZO_EXPORT void writeResult(
    const std::string& dir, const std::string& prefix, const CalgGraph& graph, bool overwrite);

} // namespace alg
