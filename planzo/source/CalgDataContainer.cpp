/*
 * Shares one CalgData item among handles through a heap-allocated atomic count: copying adds a
 * share, destruction and reassignment drop one, and the last share deletes the item and its count.
 * Items come from CalgDataFactory by kind and element type, with an empty image item as the
 * fallback.
 */
#include "CalgDataContainer.h"

#include "CalgDataFactory.h"
#include "CalgDataImage.h"
#include "Clog.h"

#include <exception>

namespace alg {

namespace {

// Drops one share of `item`; the last share deletes the item and its count.
void dropShare(CalgData* item, std::atomic<std::int32_t>* count) noexcept
{
    // fetch_sub returns the count before the decrement, so 1 means this was the last share.
    if (count && count->fetch_sub(1) == 1) {
        delete item;
        delete count;
    }
}

} // namespace

CalgDataContainer::CalgDataContainer()
{
    adopt(new CalgDataImage);
}

CalgDataContainer::CalgDataContainer(CalgData::enType type, CalgData::enDataType dataType)
{
    constructData(type, dataType);
}

CalgDataContainer::CalgDataContainer(CalgData* item)
{
    // A null item gives a fresh image item of the default element type, not an empty handle.
    if (item)
        adopt(item);
    else
        constructData(CalgData::TYPE_IMAGE, CalgData::DATATYPE_DEFAULT);
}

CalgDataContainer::CalgDataContainer(const CalgDataContainer& other)
    : m_item(other.m_item)
    , m_count(other.m_count)
{
    m_count->fetch_add(1);
}

// The new share is counted before the old one is released, so self-assignment (and assignment
// from a handle that only this one keeps alive) is harmless.
CalgDataContainer& CalgDataContainer::operator=(const CalgDataContainer& other)
{
    other.m_count->fetch_add(1);
    CalgData* const formerItem = m_item;
    Tcount* const formerCount = m_count;
    m_item = other.m_item;
    m_count = other.m_count;
    dropShare(formerItem, formerCount);
    return *this;
}

CalgDataContainer::~CalgDataContainer()
{
    release();
}

CalgDataContainer CalgDataContainer::clone() const
{
    return CalgDataContainer(m_item->clone());
}

void CalgDataContainer::clone(CalgDataContainer& target) const
{
    // A target of another kind first gets a new item of this kind; otherwise the copy goes into
    // the target's current item and is seen by every handle sharing it.
    if (!m_item->matches(*target.m_item))
        target.constructData(m_item->type(), m_item->dataType());
    m_item->clone(*target.m_item);
}

void CalgDataContainer::adopt(CalgData* item)
{
    // The count is allocated before ownership is taken; if that allocation throws, the item is
    // deleted, so the caller never leaks it.
    try {
        m_count = new Tcount(1);
    } catch (...) {
        delete item;
        throw;
    }
    m_item = item;
}

void CalgDataContainer::release() noexcept
{
    dropShare(m_item, m_count);
    m_item = nullptr;
    m_count = nullptr;
}

void CalgDataContainer::constructData(CalgData::enType type, CalgData::enDataType dataType)
{
    CalgData* item = nullptr;
    try {
        item = CalgDataFactory::create(CalgData::Ckey(type, dataType));
    } catch (const std::exception&) {
        Clog(ClogDefs::LT_WARNING, 300) << "Konnte AlgData nicht erstellen. Es wurde vergessen, "
                                           "eine neue Klasse zu registrieren.";
        item = new CalgDataImage;
    }
    // Once the temporary is gone, only this handle holds the new item, with a count of 1.
    CalgDataContainer fresh(item);
    *this = fresh;
}

} // namespace alg
