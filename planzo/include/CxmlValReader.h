#pragma once

#include "CalgData.h"
#include "CbaseMatr.h"
#include "CbaseVecN.h"
#include "CxmlNode.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace alg {

/// The most numbers (components of elements, 8 for two 4-vectors) the sequences of one data
/// document may ask for together: 2^25 = 33,554,432, that is 33 million numbers, 11 million
/// 3D points, 256 MiB as doubles. It holds any data the algorithms pass between them; a larger
/// count is taken for a broken file and refused before anything is allocated.
constexpr std::size_t xmlMaxNumbers = std::size_t(1) << 25;

/// Reads values of one of the eight element types of the data items back from the elements
/// `CxmlValWriter` makes. A reader looks among the children of one parent, in document order,
/// for elements of its name whose "type" attribute equals its element type's key; other
/// children are passed over.
///
/// Status bits: 1 the element just read was the parent's last child; 2 failure, or a read after
/// the last child; 4 the reader has no parent. The values that occur: 0 (read, more children
/// follow), 1, 2, 3 (no matching element), 4 (after construction without parent) and 6 (a read
/// on a reader without parent). A read on a status with bit 1 makes it 2; a status with bit 2
/// stays as it is. Callers treat bit 2 as failure.
///
/// Numbers are read as `strtol` (base 10, clamped to the 32-bit range) and `strtod` read them
/// in the "C" locale, one after the other, each where the previous ended; text that does not
/// parse reads as 0.
///
/// A scalar read returns the first matching element from the reader's position on, and the
/// position stays there, so every call gives the same element. A sequence read moves the
/// position past each match, so consecutive calls read consecutive elements. A sequence needs
/// "size" (an unsigned decimal); its text, without trailing white space, must end exactly where
/// the last of size x components numbers ends: fewer numbers read the missing ones as 0, more
/// numbers fail (status 2) and empty the target.
///
/// Counts from the document are checked before anything is allocated: the numbers all sequence
/// reads of a reader ask for together may not exceed its budget, `xmlMaxNumbers` of its own or
/// a budget the caller shares between readers (one for a whole document). A larger count fails
/// with status 2 and leaves the target as it was.
///
/// The parent must outlive the reader and must not change while the reader is used.
template <class T> class PLANZO_EXPORT CxmlValReader
{
public:
    enum { STATUS_LAST = 1, STATUS_FAILED = 2, STATUS_NO_PARENT = 4 };

    /// A reader of elements named `name` under `parent`: status 4 when `parent` is null, else 0
    /// with the position on the parent's first child. Its count budget is `xmlMaxNumbers`.
    CxmlValReader(const std::string& name, const CxmlNode* parent);
    /// As above, with the count budget `budget`, which the reader decreases by every count it
    /// accepts; several readers may share one budget. `budget` must outlive the reader.
    CxmlValReader(const std::string& name, const CxmlNode* parent, std::size_t& budget);

    CxmlValReader(const CxmlValReader& other);
    CxmlValReader& operator=(const CxmlValReader& other);

    /// Reads the next matching element as one value into `v` (unchanged when none is found).
    CxmlValReader& read(T& v);
    /// Reads the next matching element as a sequence into `v` (see the class comment).
    CxmlValReader& read(CbaseVecN<T>& v);
    /// Reads the next matching sequence into row `row` of `m`: its first min(m.cols(), size)
    /// elements; the rest of the row keeps its values. The row must exist.
    CxmlValReader& readRow(CbaseMatr<T>& m, unsigned row);

    std::int32_t status() const { return m_status; }
    bool failed() const { return (m_status & STATUS_FAILED) != 0; }
    const std::string& key() const { return m_key; }

private:
    using Tposition = Cnode::TchildList::const_iterator;

    /// The next matching child from the position on; the end of the child list when none.
    Tposition find() const;
    /// Applies the status rules that come before a search; false when the read is over.
    bool begin();

    std::int32_t m_status;
    const CxmlNode* m_parent;
    std::string m_name;
    Tposition m_position;
    std::string m_key;
    std::size_t m_ownBudget = 0;
    std::size_t* m_budget;
};

#define ALG_EXTERN_XMLVALREADER(T) extern template class CxmlValReader<T>;
ALG_ELEMENT_TYPES(ALG_EXTERN_XMLVALREADER)
#undef ALG_EXTERN_XMLVALREADER

} // namespace alg
