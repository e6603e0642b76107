#pragma once

#include "planzo_0015_export.h"

#include <cstdint>

namespace alg {

class CalgNode;

/// A connection from result slot `slotFrom` of `nodeFrom` to source slot `slotTo` of `nodeTo`.
/// A plain value; it owns no node.
class PLANZO_EXPORT CalgEdge
{
public:
    /// Null nodes, slots 0.
    CalgEdge() = default;
    CalgEdge(CalgNode* from, std::uint32_t slotFrom, CalgNode* to, std::uint32_t slotTo)
        : m_nodeFrom(from)
        , m_slotFrom(slotFrom)
        , m_nodeTo(to)
        , m_slotTo(slotTo)
    {
    }

    CalgNode* nodeFrom() { return m_nodeFrom; }
    const CalgNode* nodeFrom() const { return m_nodeFrom; }
    std::uint32_t slotFrom() const { return m_slotFrom; }
    CalgNode* nodeTo() { return m_nodeTo; }
    const CalgNode* nodeTo() const { return m_nodeTo; }
    std::uint32_t slotTo() const { return m_slotTo; }

    /// All four fields equal.
    bool operator==(const CalgEdge& other) const
    {
        return m_nodeFrom == other.m_nodeFrom && m_slotFrom == other.m_slotFrom
            && m_nodeTo == other.m_nodeTo && m_slotTo == other.m_slotTo;
    }
    bool operator!=(const CalgEdge& other) const { return !(*this == other); }

private:
    CalgNode* m_nodeFrom = nullptr;
    std::uint32_t m_slotFrom = 0;
    CalgNode* m_nodeTo = nullptr;
    std::uint32_t m_slotTo = 0;
};

} // namespace alg
