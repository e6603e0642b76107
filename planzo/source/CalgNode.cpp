/*
 * Holds an algorithm node's data slots. Sources and results are vectors of kind-tagged records,
 * and a pipe is one value added to both, linked by a (source index, result index) pair in m_pipes.
 * The indexed accessors check bounds and throw a slot-index error. setSourceData accepts only data
 * of the slot's current type and data type, and it copies the data into the pipe's result. Each
 * node gets a generated id and registers its sequence and user tokens with the property base.
 */
#include "CalgNode.h"

#include "CalgThrow.h"
#include "Ctools.h"

#include <iomanip>
#include <limits>
#include <sstream>

namespace alg {

// Shared by all nodes and incremented atomically, so two ids made in the same millisecond still
// differ by their suffix.
std::atomic<std::uint32_t> CalgNode::s_nodeCount { 0 };

namespace {

[[noreturn]] void throwSlotIndex(unsigned i)
{
    CORE_THROW_NOSITE(CalgThrow(CalgThrow::ERR_SLOT_INDEX, std::c_empty) << i);
}

} // namespace

CalgNode::CalgNode()
    : Cproperty(nullptr)
    , m_userId("default")
    , m_id(genId())
{
    // Sequence-ID accepts values from 0 up to the largest int.
    appendToken("Sequence-ID", m_sequenceId, 0, std::numeric_limits<int>::max());
    appendToken("User_ID", m_userId);
}

// The slots go results first, then sources, before the property set.
CalgNode::~CalgNode()
{
    m_pipes.clear();
    m_results.clear();
    m_sources.clear();
}

int CalgNode::type() const
{
    return 0;
}

void CalgNode::init()
{
}

std::string CalgNode::genId()
{
    std::ostringstream out;
    out.imbue(std::locale::classic());
    // The classic locale keeps digit grouping out of the number, and precision 20 stops the
    // default six significant digits from rounding the timestamp. Two nodes created in the same
    // instant get suffixes such as 0 and 1.
    out << std::setprecision(20) << Ctools::msecHires() << '-' << s_nodeCount.fetch_add(1);
    return out.str();
}

const CalgNode::Tslot& CalgNode::sourceRecord(unsigned i) const
{
    if (i >= m_sources.size())
        throwSlotIndex(i);
    return m_sources[i];
}

const CalgNode::Tslot& CalgNode::resultRecord(unsigned i) const
{
    if (i >= m_results.size())
        throwSlotIndex(i);
    return m_results[i];
}

CalgDataContainer& CalgNode::sourceSlot(unsigned i)
{
    // The const lookup does the bounds check; the record belongs to this non-const node, so
    // writing through the cast-back reference is allowed.
    return const_cast<CalgDataContainer&>(sourceRecord(i).data);
}

const CalgDataContainer& CalgNode::sourceSlot(unsigned i) const
{
    return sourceRecord(i).data;
}

CalgDataContainer& CalgNode::resultSlot(unsigned i)
{
    return const_cast<CalgDataContainer&>(resultRecord(i).data);
}

const CalgDataContainer& CalgNode::resultSlot(unsigned i) const
{
    return resultRecord(i).data;
}

bool CalgNode::sourceIsPipe(unsigned i) const
{
    return sourceRecord(i).kind == SLOT_PIPE;
}

bool CalgNode::sourceIsAlterable(unsigned i) const
{
    return sourceRecord(i).kind == SLOT_ALTERABLE;
}

bool CalgNode::resultIsPipe(unsigned i) const
{
    return resultRecord(i).kind == SLOT_PIPE;
}

// Takes a source index and returns the result index paired with it, by a linear scan of m_pipes;
// it throws when that source is no pipe. After two plain sources and one result, addPipeData adds
// the pair (2, 1), so an argument of 2 returns 1.
unsigned CalgNode::resultPipeIndex(unsigned i) const
{
    if (i >= m_sources.size())
        throwSlotIndex(i);
    for (const Tpipe& pipe : m_pipes) {
        if (pipe.first == i)
            return pipe.second;
    }
    CORE_THROW_NOSITE(CalgThrow(CalgThrow::ERR_SLOT_NOT_A_PIPE, std::c_empty) << i);
}

void CalgNode::setSourceData(unsigned i, const CalgDataContainer& c)
{
    if (i >= m_sources.size())
        throwSlotIndex(i);
    Tslot& slot = m_sources[i];
    const CalgData& now = slot.data.data();
    const CalgData& given = c.data();
    // Replacing is allowed only with data of the same type and data type, so the kind of content
    // in a slot never changes after it is added.
    if (given.type() != now.type())
        CORE_THROW_NOSITE(CalgThrow(CalgThrow::ERR_DATA_TYPE, std::c_empty)
            << i << CalgData::type2string(given.type()) << CalgData::type2string(now.type()));
    if (given.dataType() != now.dataType())
        CORE_THROW_NOSITE(CalgThrow(CalgThrow::ERR_DATA_DATATYPE, std::c_empty)
            << i << CalgData::dataType2string(given.dataType())
            << CalgData::dataType2string(now.dataType()));
    // The pipe partner is found before anything changes, so a failure leaves both slots.
    Tslot* partner = slot.kind == SLOT_PIPE ? &m_results[resultPipeIndex(i)] : nullptr;
    slot.data = c;
    if (partner)
        partner->data = slot.data;
}

void CalgNode::setSourceData(unsigned i, CalgData* d)
{
    setSourceData(i, CalgDataContainer(d));
}

void CalgNode::append(CbaseVecN<Tslot>& slots, std::int32_t kind, CalgData* d)
{
    CalgDataContainer handle(d); // owns d from here, also when the append throws
    slots.push_back(Tslot { kind, handle });
}

void CalgNode::addSourceData(CalgData* d)
{
    append(m_sources, SLOT_PLAIN, d);
}

void CalgNode::addAltSourceData(CalgData* d)
{
    append(m_sources, SLOT_ALTERABLE, d);
}

void CalgNode::addResultData(CalgData* d)
{
    append(m_results, SLOT_PLAIN, d);
}

// Pipe data becomes one source slot and one result slot, both built from the same handle, plus the
// index pair that links them.
void CalgNode::addPipeData(CalgData* d)
{
    CalgDataContainer handle(d);
    // Room first, so the three appends cannot fail half way.
    m_sources.reserve(m_sources.size() + 1);
    m_results.reserve(m_results.size() + 1);
    m_pipes.reserve(m_pipes.size() + 1);
    m_sources.push_back(Tslot { SLOT_PIPE, handle });
    m_results.push_back(Tslot { SLOT_PIPE, handle });
    m_pipes.push_back(
        Tpipe(std::uint32_t(m_sources.size() - 1), std::uint32_t(m_results.size() - 1)));
}

void CalgNode::clearData()
{
    // Same order as the destructor: pipe pairs first, then results, then sources.
    m_pipes.clear();
    m_results.clear();
    m_sources.clear();
}

} // namespace alg
