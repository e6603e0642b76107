/*
 * Helpers for algorithm nodes and images. Slot checks throw CalgThrow with the slot number and
 * both type names when a node's source or result data has the wrong kind or element type. subImage
 * turns every failure into an empty image. createResultImage keeps dst when it already has src's
 * type and size.
 */
#include "algTools.h"

#include "CalgNode.h"
#include "CalgThrow.h"
#include "CimageThrow.h"
#include "CimageTools.h"

#include <algorithm>

namespace alg {

namespace {

void require(
    const CalgData& item, unsigned slot, CalgData::enType type, CalgData::enDataType dataType)
{
    // The kind is checked before the element type, so an item wrong in both reports only its kind.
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

Cimage subImage(const Cimage& src, Cvector2<int> p1, Cvector2<int> p2, bool clip)
{
    if (!src.valid())
        return Cimage();
    // For example, p1 (5,5) and p2 (-3,2) on a 4x4 image clip to x 0..3 and y 2..3. Two corners
    // both left of the image give x0 > x1 and an empty image.
    if (clip) {
        const int x0 = std::max(std::min(p1[0], p2[0]), 0);
        const int y0 = std::max(std::min(p1[1], p2[1]), 0);
        const int x1 = std::min(std::max(p1[0], p2[0]), src.width() - 1);
        const int y1 = std::min(std::max(p1[1], p2[1]), src.height() - 1);
        if (x0 > x1 || y0 > y1)
            return Cimage();
    }
    // The image tools cut by the same rules and refuse what no image can hold.
    try {
        return core::CimageTools::subImage(src, p1, p2, clip);
    } catch (const core::CimageThrow&) {
        return Cimage();
    }
}

void createResultImage(const Cimage& src, Cimage& dst)
{
    if (!src.valid() || src.type() == CimgDefs::IMG_INVALID) {
        dst = Cimage();
        return;
    }
    // A fitting dst is kept together with its current pixels.
    if (dst.valid() && dst.type() == src.type() && dst.width() == src.width()
        && dst.height() == src.height())
        return;
    dst = Cimage(src.type(), src.width(), src.height(), true);
}

} // namespace alg
