#pragma once

#include "CalgDataContainer.h"
#include "CbaseVecN.h"

#include <cstddef>
#include <iosfwd>
#include <string>

class CxmlNode;

namespace alg {

/// Stores data items as XML under the root "alg_data": one element per item, named after its
/// kind ("Primitive", "Vector", "Matrix", "Objects-2d", "Vector_of_vectors",
/// "Vector_of_matrices") with the attribute "data_type" (the element type's text), holding the
/// value elements of `CxmlValWriter`. Images and image lists are not stored. All members are
/// static; every failure is an exception.
///
/// Errors (`CalgThrow` unless said otherwise):
/// - 58 the item's kind and element type cannot be stored (kind and element-type text); the
///   parent or file is unchanged;
/// - 59 the root is not "alg_data" ("alg_data", the root's name);
/// - 60 a data element of no supported pair (its name, its "data_type");
/// - 61 no data element (single read);
/// - 63 / 64 a missing / unreadable "rows", "cols", "size" or "object_type" (the attribute's
///   name, the element's name); 64 too for a count beyond the limit below;
/// - 65 a missing or invalid value element (the name of the element that should hold it);
/// - `CthrowBase` 13 `ERR_FILECREAT` / 14 `ERR_FILEOPEN` with the file name when a file cannot be
///   written / opened; the XML reader's and writer's own errors pass through.
///
/// Counts read from a document ("size", "rows" x "cols") are checked before anything is
/// allocated: all counts of one read together may ask for at most `xmlMaxNumbers` numbers,
/// 2^25 = 33,554,432 (components of elements: a 3D vector counts 3, each inner vector or
/// matrix of a "size" 4 more), that is 11 million 3D points and at most 256 MiB of storage.
/// Within that limit a count may exceed what the document holds: a sequence with a "size" and
/// no text reads that many zeros, a matrix with rows of no text is filled with zeros. Beyond it
/// the read fails with 64 (a "rows", "cols" or "size" of a data or "matrix" element) or 65 (a
/// sequence's "size") and nothing more is allocated.
class PLANZO_EXPORT CalgData_io
{
public:
    /// Writes `data` as an "alg_data" document to `file`. The whole tree is built first and the
    /// file is replaced only by a complete document (an old file stays when anything fails);
    /// `CthrowBase` 13 with the file name (and the system's text) when it cannot be written.
    static void write_xml(const std::string& file, const CalgDataContainer& data);
    /// Writes the same document to `out`.
    static void write_xml(std::ostream& out, const CalgDataContainer& data);
    /// Appends the item's data element as the last child of `parent`; 58 leaves `parent`
    /// unchanged.
    static void write_xml(CxmlNode& parent, const CalgDataContainer& data);

    /// Reads the first data element of the document in `file` into `data` (`CthrowBase` 14 with
    /// the file name when the file cannot be opened).
    static void read_xml(const std::string& file, CalgDataContainer& data);
    /// Reads the first data element of the document in `in` into `data`.
    static void read_xml(std::istream& in, CalgDataContainer& data);
    /// Reads the first child of `root` that has a "data_type" attribute into `data`. A failed
    /// read leaves `data` as it was; a successful one makes it a handle on a new item (other
    /// handles keep the former item). Throws CthrowBase ERR_ARG for a null `root`.
    static void read_xml(const CxmlNode* root, CalgDataContainer& data);
    /// Appends one container per data element of `root`, in order; the list is not emptied
    /// first, and entries appended before a failure stay. No data element leaves it unchanged.
    static void read_xml(const CxmlNode* root, CbaseVecN<CalgDataContainer>& list);

private:
    /// The root checks and the single or list read, with the document's count budget.
    static void readRoot(
        const CxmlNode* root, CalgDataContainer* data, CbaseVecN<CalgDataContainer>* list);
    /// Reads one data element into `data`; false when its name and "data_type" form no
    /// supported pair. `budget` is decreased by every count accepted.
    static bool read_xml(CalgDataContainer& data, const CxmlNode* element, std::size_t& budget);
};

} // namespace alg
