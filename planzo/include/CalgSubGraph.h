#pragma once

#include "CalgGraph.h"
#include "CalgNode.h"
#include "CbaseVecN.h"

#include <string>

namespace alg {

/// A node that wraps a whole graph, so that graphs can be nested (`type()` 1).
///
/// `setGraph` copies a graph into the node and gives the node one source slot per source slot
/// of the inner graph's source nodes and one result slot per result slot of its result nodes,
/// in node-then-slot order (nodes by ascending sequence id): outer slot k stands for the k-th
/// inner slot. Calculating hands outer source slot k to the k-th inner source slot, calculates
/// the inner graph (its errors pass out unchanged) and lets outer result slot k share the item
/// of the k-th inner result slot.
///
/// Its property set holds only the two items of every node.
class PLANZO_EXPORT CalgSubGraph : public CalgNode
{
public:
    /// Name "unnamed", an empty inner graph, no slots.
    CalgSubGraph();
    /// Destroys the inner graph, which deletes the inner nodes.
    ~CalgSubGraph() override;

    /// 1.
    int type() const override;
    void calculate() override;
    /// The sub-graph's own name.
    std::string name() const override;
    void setName(const std::string& name);
    const CalgGraph& subGraph() const;
    /// The inner graph becomes a copy of `graph` (new nodes made by the plug-in manager), and
    /// the slots are rebuilt as described above, each holding a copy of the inner slot's item.
    /// An inner source slot that is a pipe or alterable gives an alterable outer slot.
    void setGraph(const CalgGraph& graph);

private:
    std::string m_name;
    CalgGraph m_graph;
    CbaseVecN<CalgNode*> m_sourceNodes;
    CbaseVecN<CalgNode*> m_resultNodes;
};

} // namespace alg
