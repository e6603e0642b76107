#include "algTools.h"

#include "CalgNode.h"
#include "CalgThrow.h"

namespace alg {

namespace {

void require(
    const CalgData& item, unsigned slot, CalgData::enType type, CalgData::enDataType dataType)
{
    if (item.type() != type)
        CORE_THROW_NOSITE(CalgThrow(CalgThrow::ERR_DATA_TYPE, std::c_empty)
            << slot << CalgData::type2string(type) << CalgData::type2string(item.type()));
    if (item.dataType() != dataType)
        CORE_THROW_NOSITE(CalgThrow(CalgThrow::ERR_DATA_DATATYPE, std::c_empty)
            << slot << CalgData::dataType2string(dataType)
            << CalgData::dataType2string(item.dataType()));
}

} // namespace

void inputRequired(
    const CalgNode* node, unsigned slot, CalgData::enType type, CalgData::enDataType dataType)
{
    require(node->sourceSlot(slot).data(), slot, type, dataType);
}

void outputRequired(
    const CalgNode* node, unsigned slot, CalgData::enType type, CalgData::enDataType dataType)
{
    require(node->resultSlot(slot).data(), slot, type, dataType);
}

} // namespace alg
