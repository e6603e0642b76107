/*
 * Wraps a whole graph as one node. Its outer slots are clones of the inner graph's source and
 * result slots, laid out node by node. calculate copies data in, runs the inner graph and copies
 * the results out. Type 1 marks it for cloning and for the XML writer.
 */
#include "CalgSubGraph.h"

namespace alg {

CalgSubGraph::CalgSubGraph()
    : m_name("unnamed")
{
}

// The node lists go first, then the inner graph (deleting the inner nodes), then the name and
// the node base.
CalgSubGraph::~CalgSubGraph() = default;

int CalgSubGraph::type() const
{
    return 1;
}

std::string CalgSubGraph::name() const
{
    return m_name;
}

void CalgSubGraph::setName(const std::string& name)
{
    m_name = name;
}

const CalgGraph& CalgSubGraph::subGraph() const
{
    return m_graph;
}

void CalgSubGraph::setGraph(const CalgGraph& graph)
{
    if (&graph == &m_graph)
        return;
    m_graph = graph;
    clearData();
    // The node lists are taken from m_graph after the assignment, not from the argument.
    m_sourceNodes = m_graph.sourceNodes();
    m_resultNodes = m_graph.resultNodes();
    for (CalgNode* node : m_sourceNodes) {
        for (unsigned j = 0; j < node->sourceSlotCount(); ++j) {
            CalgData* copy = node->sourceSlot(j).data().clone();
            if (node->sourceIsPipe(j) || node->sourceIsAlterable(j))
                addAltSourceData(copy);
            else
                addSourceData(copy);
        }
    }
    for (CalgNode* node : m_resultNodes) {
        for (unsigned j = 0; j < node->resultSlotCount(); ++j)
            addResultData(node->resultSlot(j).data().clone());
    }
}

void CalgSubGraph::calculate()
{
    // k walks the outer slots in the order setGraph created them. With inner source nodes of 2 and
    // 1 slots, outer 0 and 1 map to the first node's slots and outer 2 to the second's slot 0.
    unsigned k = 0;
    for (CalgNode* node : m_sourceNodes) {
        for (unsigned j = 0; j < node->sourceSlotCount(); ++j)
            node->setSourceData(j, sourceSlot(k++));
    }
    m_graph.calculate();
    k = 0;
    for (CalgNode* node : m_resultNodes) {
        for (unsigned j = 0; j < node->resultSlotCount(); ++j)
            resultSlot(k++) = node->resultSlot(j);
    }
}

} // namespace alg
