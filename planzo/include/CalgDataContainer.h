#pragma once

#include "CalgData.h"

#include <atomic>
#include <cstdint>

namespace alg {

/// A shared handle on one data item: the form in which items sit in node slots and pass along
/// the edges of a graph. Copies share the item (a change through one is seen through all);
/// `clone` makes an independent copy. The last handle deletes the item. A container always
/// holds an item: one it cannot get is replaced by an empty `CalgDataImage` and a Warning.
///
/// The share count is atomic, so handles on one item may be copied, assigned and destroyed on
/// several threads at once; the item itself has no lock (callers coordinate access to it).
class PLANZO_EXPORT CalgDataContainer
{
public:
    /// A new empty `CalgDataImage`.
    CalgDataContainer();
    /// A new default item of the class registered for (type, dataType), from the data factory.
    /// For a key without a class (or when the factory fails) the Warning "Konnte AlgData nicht
    /// erstellen. Es wurde vergessen, eine neue Klasse zu registrieren." is logged (level 300)
    /// and the container holds an empty `CalgDataImage`; nothing is thrown but a failed
    /// allocation of that image.
    CalgDataContainer(CalgData::enType type, CalgData::enDataType dataType);
    /// Takes ownership of `item` (also when the constructor throws); null gives what
    /// `CalgDataContainer(TYPE_IMAGE, DATATYPE_DEFAULT)` gives.
    explicit CalgDataContainer(CalgData* item);
    /// Shares the item of `other`.
    CalgDataContainer(const CalgDataContainer& other);
    /// Shares the item of `other` and releases the former one (deleting it when this was its
    /// last handle). Self-assignment changes nothing.
    CalgDataContainer& operator=(const CalgDataContainer& other);
    ~CalgDataContainer();

    /// The item; check `type()` and `dataType()` before casting it to its class.
    CalgData& data() { return *m_item; }
    const CalgData& data() const { return *m_item; }

    /// A new container with the item's `clone()`; the two share nothing.
    CalgDataContainer clone() const;
    /// Copies this item into `target`'s item. When that item is of another class, `target`
    /// alone first gets a new item of this class (other handles keep the former item);
    /// otherwise the copy goes into the shared item, seen by every handle on it.
    void clone(CalgDataContainer& target) const;

    /// The number of handles sharing the item.
    std::int32_t useCount() const { return m_count->load(); }

private:
    using Tcount = std::atomic<std::int32_t>;

    /// Replaces the item by a new item of (type, dataType), or by an empty image item with the
    /// Warning when the factory has none.
    void constructData(CalgData::enType type, CalgData::enDataType dataType);
    /// Takes `item` under a new count of 1 in place of nothing held yet; deletes `item` when the
    /// count cannot be allocated.
    void adopt(CalgData* item);
    /// Drops this handle's share; the last one deletes the item and the count.
    void release() noexcept;

    CalgData* m_item = nullptr;
    Tcount* m_count = nullptr;
};

} // namespace alg
