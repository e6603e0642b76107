/*
 * Keeps a directed graph of algorithm nodes as a list of adjacency entries, one per node, each
 * with its outgoing edges and a changed flag, and runs it. Edges link a result slot to a source
 * slot. connect admits only the edges canConnect accepts, which keeps slots in range, one edge per
 * source slot, one consumer for data changed in place, matching data and no cycles. calculate
 * re-inits the changed nodes, splits the nodes into levels with topologicalSort, runs each level
 * serially or with OpenMP, and after each level passes the results along its edges. Every change
 * and step is reported to observers through one shared CobsData.
 */
#include "CalgGraph.h"

#include "CalgPluginManager.h"
#include "CalgThrow.h"
#include "CpropItem.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <map>
#include <memory>
#include <omp.h>
#include <stdexcept>

namespace alg {

namespace {

using Tlists = std::list<CalgGraph::CadjacencyList>;

template <class N> void sortBySequence(CbaseVecN<N*>& nodes)
{
    // stable_sort keeps list order among nodes with equal sequenceId.
    std::stable_sort(nodes.begin(), nodes.end(),
        [](const N* a, const N* b) { return a->sequenceId() < b->sequenceId(); });
}

// The number of edges entering each node of `lists`, over the edges of `lists`.
std::map<const CalgNode*, unsigned> inDegrees(const Tlists& lists)
{
    // Every node of lists first gets an entry at 0, so at() succeeds later even for nodes that
    // nothing enters.
    std::map<const CalgNode*, unsigned> degrees;
    for (const CalgGraph::CadjacencyList& entry : lists)
        degrees[entry.node()];
    for (const CalgGraph::CadjacencyList& entry : lists) {
        // The count is by edge, so two edges from one node into two slots of the same target count
        // as 2.
        for (const CalgEdge& edge : entry.edges())
            ++degrees[edge.nodeTo()];
    }
    return degrees;
}

// The text of a node's failure: the extended text (logged once) or the base text of an error of
// the system's family, `unknown` for anything else.
std::string failureText(const std::exception_ptr& failure, const char* unknown, bool extended)
{
    try {
        // The exception is rethrown so its type can be recovered from the exception_ptr.
        std::rethrow_exception(failure);
    } catch (const CthrowBase& ex) {
        return extended ? ex.getExtErrStr(true) : ex.getErrStr(false);
    } catch (...) {
        return unknown;
    }
}

[[noreturn]] void throwNodeFailure(
    const std::string& graph, const std::string& node, const std::string& text)
{
    CORE_THROW_NOSITE(CalgThrow(CalgThrow::ERR_ALG_ERROR, std::c_empty) << graph << node << text);
}

} // namespace

void CalgGraph::CobsData::set(enObsType type)
{
    // Each set overload clears the pointer it is not given, so observers see no node or edge left
    // over from an earlier notification.
    m_type = type;
    m_node = nullptr;
    m_edge = nullptr;
}

void CalgGraph::CobsData::set(enObsType type, CalgNode* node)
{
    m_type = type;
    m_node = node;
    m_edge = nullptr;
}

void CalgGraph::CobsData::set(enObsType type, CalgEdge* edge)
{
    m_type = type;
    m_node = nullptr;
    m_edge = edge;
}

CalgGraph::CalgGraph()
{
    // The graph is registered with the plugin manager for its lifetime, and the destructor
    // unregisters it.
    TheAlgPluginManager::Instance().registerGraph(this);
}

CalgGraph::CalgGraph(const CalgGraph& other)
    : CobsObject()
    , m_parallel(other.m_parallel)
{
    TheAlgPluginManager::Instance().registerGraph(this);
    try {
        copyNodes(other);
    } catch (...) {
        // No destructor runs for a constructor that throws: leave the manager's list here.
        TheAlgPluginManager::Instance().unregisterGraph(this);
        throw;
    }
}

CalgGraph& CalgGraph::operator=(const CalgGraph& other)
{
    // Assigning a graph to itself would otherwise clear the very nodes it is about to copy.
    if (&other == this)
        return *this;
    // The current nodes are deleted first; if copyNodes then throws, the graph is left empty.
    clear();
    m_parallel = other.m_parallel;
    copyNodes(other);
    return *this;
}

void CalgGraph::copyNodes(const CalgGraph& other)
{
    // The copies are made into a list of their own, so a failing clone leaves this graph as it
    // was and deletes the copies made before it.
    std::list<CadjacencyList> lists;
    // This maps each node of other to its clone, so the edges can be redirected to the copies.
    std::map<const CalgNode*, CalgNode*> copies;
    try {
        for (const CadjacencyList& e : other.m_lists) {
            // lists holds the clone before release, so the catch deletes it even if the map
            // insertion throws.
            std::unique_ptr<CalgNode> copy(TheAlgPluginManager::Instance().cloneAlg(e.node()));
            lists.emplace_back(copy.get());
            copies[e.node()] = copy.release();
        }
    } catch (...) {
        for (CadjacencyList& e : lists)
            delete e.node();
        throw;
    }
    // The second pass walks other.m_lists and lists in step, because both hold their entries in
    // the same order.
    auto target = lists.begin();
    for (const CadjacencyList& e : other.m_lists) {
        for (const CalgEdge& edge : e.edges())
            target->edges().push_back(CalgEdge(copies[edge.nodeFrom()], edge.slotFrom(),
                copies[edge.nodeTo()], edge.slotTo()));
        ++target;
    }
    // splice moves the finished entries without copying them, and it cannot throw.
    m_lists.splice(m_lists.end(), lists);
}

// A graph that outlives the manager at process exit has nothing left to leave: the dead
// reference is not an error of the graph, and a destructor must not throw.
CalgGraph::~CalgGraph()
{
    // clear deletes every node, so the graph owns the nodes it holds.
    clear();
    try {
        TheAlgPluginManager::Instance().unregisterGraph(this);
    } catch (const std::logic_error&) {
    }
}

void CalgGraph::notify(enObsType type)
{
    // All notifications share m_obsData; observers read it during obsNotify, and the next
    // notification overwrites it.
    m_obsData.set(type);
    obsNotify(1, &m_obsData);
}

void CalgGraph::notify(enObsType type, CalgNode* node)
{
    m_obsData.set(type, node);
    obsNotify(1, &m_obsData);
}

void CalgGraph::notify(enObsType type, CalgEdge* edge)
{
    m_obsData.set(type, edge);
    obsNotify(1, &m_obsData);
}

std::list<CalgGraph::CadjacencyList>::iterator CalgGraph::find(const CalgNode* node)
{
    // This is a linear search by pointer in list order.
    return std::find_if(m_lists.begin(), m_lists.end(),
        [node](const CadjacencyList& e) { return e.node() == node; });
}

std::list<CalgGraph::CadjacencyList>::const_iterator CalgGraph::find(const CalgNode* node) const
{
    return std::find_if(m_lists.begin(), m_lists.end(),
        [node](const CadjacencyList& e) { return e.node() == node; });
}

CalgGraph::CadjacencyList& CalgGraph::entry(const CalgNode* node)
{
    const auto it = find(node);
    // A pointer that is not in the graph throws rather than returning end().
    if (it == m_lists.end())
        CORE_THROW_NOSITE(CalgThrow(CalgThrow::ERR_NODE_POINTER_INVALID, std::c_empty) << m_name);
    return *it;
}

const CalgGraph::CadjacencyList& CalgGraph::entry(const CalgNode* node) const
{
    // const_cast only reuses the throwing lookup; entry changes nothing in the graph.
    return const_cast<CalgGraph*>(this)->entry(node);
}

CbaseVecN<CalgNode*> CalgGraph::nodes()
{
    CbaseVecN<CalgNode*> all;
    // The nodes come back in list order, which is the order they were added.
    for (const CadjacencyList& e : m_lists)
        all.push_back(e.node());
    return all;
}

CbaseVecN<const CalgNode*> CalgGraph::nodes() const
{
    CbaseVecN<const CalgNode*> all;
    for (const CadjacencyList& e : m_lists)
        all.push_back(e.node());
    return all;
}

// A null node is refused like a pointer that is not in the graph: an entry without a node
// would break every later operation.
void CalgGraph::addNode(CalgNode* node)
{
    if (!node)
        CORE_THROW_NOSITE(CalgThrow(CalgThrow::ERR_NODE_POINTER_INVALID, std::c_empty) << m_name);
    // Adding the same pointer twice throws ERR_NODE_ALREADY_EXISTS.
    if (find(node) != m_lists.end())
        CORE_THROW_NOSITE(CalgThrow(CalgThrow::ERR_NODE_ALREADY_EXISTS, std::c_empty) << m_name);
    m_lists.emplace_back(node);
    notify(OBS_NODE_ADDED, node);
}

void CalgGraph::removeNode(CalgNode* node)
{
    const auto it = find(node);
    if (it == m_lists.end())
        CORE_THROW_NOSITE(CalgThrow(CalgThrow::ERR_NODE_POINTER_INVALID, std::c_empty) << m_name);
    // Outgoing edges are announced but not erased one by one; they go along with the entry at
    // erase(it).
    for (CalgEdge& edge : it->edges())
        notify(OBS_EDGE_TO_BE_REMOVED, &edge);
    // Incoming edges are erased from every entry, and each one is announced first.
    for (CadjacencyList& e : m_lists) {
        for (auto edge = e.edges().begin(); edge != e.edges().end();) {
            if (edge->nodeTo() == node) {
                notify(OBS_EDGE_TO_BE_REMOVED, &*edge);
                edge = e.edges().erase(edge);
            } else {
                ++edge;
            }
        }
    }
    // The node object itself is not deleted here; ownership returns to the caller.
    notify(OBS_NODE_TO_BE_REMOVED, node);
    m_lists.erase(it);
}

void CalgGraph::deleteNode(CalgNode* node)
{
    removeNode(node);
    // The node is deleted only after removal, so observers notified during removeNode still see a
    // live node.
    delete node;
}

void CalgGraph::deleteNodes(const std::string& algName)
{
    // The nodes are gathered first, because deleteNode erases from m_lists while the loop would
    // still be walking it.
    CbaseVecN<CalgNode*> doomed;
    for (const CadjacencyList& e : m_lists) {
        if (e.node()->name() == algName)
            doomed.push_back(e.node());
    }
    for (CalgNode* node : doomed)
        deleteNode(node);
}

void CalgGraph::clear()
{
    notify(OBS_TO_CLEAR);
    for (CadjacencyList& e : m_lists) {
        notify(OBS_NODE_TO_BE_REMOVED, e.node());
        // Edges are not announced here; they go with their entries when the list is cleared.
        delete e.node();
    }
    m_lists.clear();
}

void CalgGraph::setNodeProperty(
    const std::string& userId, const std::string& property, const std::string& value)
{
    CadjacencyList* target = nullptr;
    // All matches are counted, so a userId shared by several nodes throws with the number found
    // instead of picking the first.
    int count = 0;
    for (CadjacencyList& e : m_lists) {
        if (e.node()->userId() == userId) {
            if (!target)
                target = &e;
            ++count;
        }
    }
    if (!target)
        CORE_THROW_NOSITE(CalgThrow(CalgThrow::ERR_NO_SUCH_NODE, std::c_empty) << m_name << userId);
    if (count > 1)
        CORE_THROW_NOSITE(
            CalgThrow(CalgThrow::ERR_NODE_NOT_UNIQUE, std::c_empty) << m_name << count << userId);
    CpropItem* item = target->node()->prSearch(property);
    if (!item)
        CORE_THROW_NOSITE(
            CalgThrow(CalgThrow::ERR_NO_PROPERTY, std::c_empty) << m_name << userId << property);
    try {
        // A CthrowBase from setVal becomes ERR_PROPERTY_VALUE carrying the original base text.
        item->setVal(value, true);
    } catch (const CthrowBase& ex) {
        CORE_THROW_NOSITE(CalgThrow(CalgThrow::ERR_PROPERTY_VALUE, std::c_empty)
            << m_name << userId << value << ex.getErrStr(false));
    }
    // The flag makes the next calculate call init on this node.
    target->setChanged(true);
}

bool CalgGraph::canConnect(CalgNode* from, unsigned slotFrom, CalgNode* to, unsigned slotTo) const
{
    // These calls are made only for their throw: a node not in the graph throws
    // ERR_NODE_POINTER_INVALID.
    entry(from);
    entry(to);
    if (slotFrom >= from->resultSlotCount() || slotTo >= to->sourceSlotCount())
        return false;
    // A pipe or alterable source changes the data it receives, so the result feeding it may not be
    // shared.
    const bool inPlace = to->sourceIsPipe(slotTo) || to->sourceIsAlterable(slotTo);
    for (const CadjacencyList& e : m_lists) {
        for (const CalgEdge& edge : e.edges()) {
            // A source slot takes one edge.
            if (edge.nodeTo() == to && edge.slotTo() == slotTo)
                return false;
            if (edge.nodeFrom() != from)
                continue;
            // Data changed in place goes to one consumer only.
            if (inPlace && edge.slotFrom() == slotFrom)
                return false;
            // For an ordinary target, any edge of from into a pipe or alterable source, from
            // whichever result slot, refuses the connection.
            if (!inPlace
                && (edge.nodeTo()->sourceIsPipe(edge.slotTo())
                    || edge.nodeTo()->sourceIsAlterable(edge.slotTo())))
                return false;
        }
    }
    // The result slot's data must match what the source slot expects.
    if (!from->resultSlot(slotFrom).data().matches(to->sourceSlot(slotTo).data()))
        return false;
    // The trial edge goes into a copy, and the sort must place every node, so an edge that closes
    // a cycle is refused without touching m_lists.
    Tlists copy = m_lists;
    for (CadjacencyList& e : copy) {
        if (e.node() == from) {
            e.edges().emplace_back(from, slotFrom, to, slotTo);
            break;
        }
    }
    Tlevels levels;
    return topologicalSort(copy, levels);
}

void CalgGraph::connect(CalgNode* from, unsigned slotFrom, CalgNode* to, unsigned slotTo)
{
    CadjacencyList& source = entry(from);
    entry(to);
    // A duplicate edge gets its own error here; canConnect would also refuse it, since its source
    // slot is already taken.
    if (isConnected(from, slotFrom, to, slotTo))
        CORE_THROW_NOSITE(CalgThrow(CalgThrow::ERR_SLOTS_ALREADY_CONNECTED, std::c_empty)
            << from->name() << slotFrom << to->name() << slotTo << m_name);
    if (!canConnect(from, slotFrom, to, slotTo))
        CORE_THROW_NOSITE(CalgThrow(CalgThrow::ERR_NODES_NOT_CONNECTABLE, std::c_empty)
            << from->name() << to->name() << m_name);
    source.edges().emplace_back(from, slotFrom, to, slotTo);
    // Observers get a pointer to the stored edge, not to a temporary.
    notify(OBS_EDGE_ADDED, &source.edges().back());
}

bool CalgGraph::isConnected(CalgNode* a, CalgNode* b) const
{
    const CadjacencyList& e = entry(a);
    entry(b);
    // This looks at any edge from a to b, whatever its slots.
    return std::any_of(e.edges().begin(), e.edges().end(),
        [b](const CalgEdge& edge) { return edge.nodeTo() == b; });
}

bool CalgGraph::isConnected(CalgNode* from, unsigned slotFrom, CalgNode* to, unsigned slotTo) const
{
    const CadjacencyList& e = entry(from);
    entry(to);
    const CalgEdge wanted(from, slotFrom, to, slotTo);
    return std::find(e.edges().begin(), e.edges().end(), wanted) != e.edges().end();
}

void CalgGraph::disconnect(CalgNode* a, CalgNode* b)
{
    CadjacencyList& e = entry(a);
    entry(b);
    // Every edge from a to b is removed, whatever its slots; finding none is not an error.
    for (auto edge = e.edges().begin(); edge != e.edges().end();) {
        if (edge->nodeTo() == b) {
            notify(OBS_EDGE_TO_BE_REMOVED, &*edge);
            edge = e.edges().erase(edge);
        } else {
            ++edge;
        }
    }
}

void CalgGraph::disconnect(CalgNode* from, unsigned slotFrom, CalgNode* to, unsigned slotTo)
{
    CadjacencyList& e = entry(from);
    entry(to);
    const auto edge
        = std::find(e.edges().begin(), e.edges().end(), CalgEdge(from, slotFrom, to, slotTo));
    // Only an exact edge with both slots can be removed; any other throws ERR_EDGE_INVALID.
    if (edge == e.edges().end())
        CORE_THROW_NOSITE(CalgThrow(CalgThrow::ERR_EDGE_INVALID, std::c_empty) << m_name);
    notify(OBS_EDGE_TO_BE_REMOVED, &*edge);
    e.edges().erase(edge);
}

bool CalgGraph::canCalculate() const
{
    // An empty graph cannot be calculated.
    if (m_lists.empty())
        return false;
    const auto degrees = inDegrees(m_lists);
    for (const CadjacencyList& e : m_lists) {
        const unsigned slots = e.node()->sourceSlotCount();
        const unsigned in = degrees.at(e.node());
        // A node with source slots must have all or none of them fed; for example 3 slots with 2
        // entering edges fails, while 0 edges marks a source node.
        if (slots > 0 && in != 0 && in != slots)
            return false;
    }
    return true;
}

template <class N> CbaseVecN<N*> CalgGraph::endNodes(bool sources) const
{
    CbaseVecN<N*> found;
    const auto degrees = inDegrees(m_lists);
    for (const CadjacencyList& e : m_lists) {
        // A source node has source slots but nothing entering it; a result node has result slots
        // but no leaving edge.
        const bool end = sources ? e.node()->sourceSlotCount() > 0 && degrees.at(e.node()) == 0
                                 : e.node()->resultSlotCount() > 0 && e.edges().empty();
        if (end)
            found.push_back(e.node());
    }
    sortBySequence(found);
    return found;
}

int CalgGraph::sourceNodeCount() const
{
    return int(endNodes<const CalgNode>(true).size());
}

CbaseVecN<CalgNode*> CalgGraph::sourceNodes()
{
    return endNodes<CalgNode>(true);
}

CbaseVecN<const CalgNode*> CalgGraph::sourceNodes() const
{
    return endNodes<const CalgNode>(true);
}

int CalgGraph::resultNodeCount() const
{
    return int(endNodes<const CalgNode>(false).size());
}

CbaseVecN<CalgNode*> CalgGraph::resultNodes()
{
    return endNodes<CalgNode>(false);
}

CbaseVecN<const CalgNode*> CalgGraph::resultNodes() const
{
    return endNodes<const CalgNode>(false);
}

CalgNode* CalgGraph::sourceNode()
{
    // The non-const overload reuses the const one and casts away const from the node it returns,
    // which the graph holds.
    return const_cast<CalgNode*>(static_cast<const CalgGraph*>(this)->sourceNode());
}

const CalgNode* CalgGraph::sourceNode() const
{
    if (m_lists.empty())
        CORE_THROW_NOSITE(CalgThrow(CalgThrow::ERR_GRAPH_EMPTY, std::c_empty) << m_name);
    const CbaseVecN<const CalgNode*> found = sourceNodes();
    // Zero nodes or several nodes both throw, with the number found.
    if (found.size() != 1)
        CORE_THROW_NOSITE(
            CalgThrow(CalgThrow::ERR_NO_UNIQUE_SRC_NODE, std::c_empty) << found.size() << m_name);
    return found.front();
}

CalgNode* CalgGraph::resultNode()
{
    return const_cast<CalgNode*>(static_cast<const CalgGraph*>(this)->resultNode());
}

const CalgNode* CalgGraph::resultNode() const
{
    if (m_lists.empty())
        CORE_THROW_NOSITE(CalgThrow(CalgThrow::ERR_GRAPH_EMPTY, std::c_empty) << m_name);
    const CbaseVecN<const CalgNode*> found = resultNodes();
    if (found.size() != 1)
        CORE_THROW_NOSITE(
            CalgThrow(CalgThrow::ERR_NO_UNIQUE_RES_NODE, std::c_empty) << found.size() << m_name);
    return found.front();
}

void CalgGraph::init()
{
    for (CadjacencyList& e : m_lists) {
        e.node()->init();
        // Clearing the flags means the next calculate re-inits only nodes changed after this call.
        e.setChanged(false);
    }
}

bool CalgGraph::topologicalSort(Tlevels& levels) const
{
    return topologicalSort(m_lists, levels);
}

// Kahn's method by whole levels: the nodes without entering edges form a level; they leave the
// working copy with their edges, and the in-degrees are counted anew for the next level.
bool CalgGraph::topologicalSort(const std::list<CadjacencyList>& lists, Tlevels& levels)
{
    levels.clear();
    // The sort works on a copy, so the caller's lists stay intact.
    Tlists work = lists;
    while (!work.empty()) {
        // The in-degrees are counted anew on each pass; for A→B, B→C, the first level is A, and
        // once A is removed B has 0 and forms the next level.
        const auto degrees = inDegrees(work);
        CbaseVecN<CalgNode*> level;
        for (const CadjacencyList& e : work) {
            if (degrees.at(e.node()) == 0)
                level.push_back(e.node());
        }
        if (level.empty())
            break; // the rest lies on or behind a cycle
        // A level leaves together with its outgoing edges, which lowers the in-degrees of the
        // nodes it fed.
        work.remove_if([&level](const CadjacencyList& e) {
            return std::find(level.begin(), level.end(), e.node()) != level.end();
        });
        levels.push_back(level);
    }
    // Within a level, the nodes run in sequenceId order.
    for (CbaseVecN<CalgNode*>& level : levels)
        sortBySequence(level);
    // The result is true only when every node got a level; for A→B→A both stay in work, so it is
    // false.
    return work.empty();
}

void CalgGraph::calculateSerial(const CbaseVecN<CalgNode*>& level)
{
    for (CalgNode* node : level) {
        // omp_get_wtime gives seconds, and the difference times 1000 is stored as milliseconds;
        // for example 0.0025 s becomes 2.5.
        const double t0 = omp_get_wtime();
        try {
            node->calculate();
        } catch (...) {
            // The exception is captured before observers are notified; if notify throws, its
            // exception leaves in place of the node's failure.
            const std::exception_ptr failure = std::current_exception();
            notify(OBS_NODE_CALC_ERROR, node);
            throwNodeFailure(m_name, node->name(), failureText(failure, "unbekannt.", true));
        }
        const double t1 = omp_get_wtime();
        m_obsData.setTime((t1 - t0) * 1000.0);
        notify(OBS_NODE_CALCULATED, node);
    }
}

// Nothing may leave the parallel region (the runtime would end the process): a node's failure
// is kept as the Part's failure flag, name and text; any other exception (of an observer, or of
// the notification itself) is kept and rethrown after the region.
void CalgGraph::calculateParallel(const CbaseVecN<CalgNode*>& level)
{
    // The loop index is int because the OpenMP for loop here runs over a signed count.
    const int n = int(level.size());
    std::atomic<bool> failed { false };
    std::string failedNode;
    std::string failedText;
    std::exception_ptr other;
#pragma omp parallel for schedule(static)
    for (int i = 0; i < n; ++i) {
        // After a failure the remaining iterations skip their nodes; nodes already running are
        // allowed to finish.
        if (failed.load(std::memory_order_relaxed))
            continue;
        CalgNode* node = level[std::size_t(i)];
        const double t0 = omp_get_wtime();
        std::exception_ptr failure;
        try {
            node->calculate();
        } catch (...) {
            failure = std::current_exception();
        }
#pragma omp critical
        {
            // Only one thread at a time enters this block, because notify uses the shared
            // m_obsData and the observers.
            try {
                if (failure) {
                    notify(OBS_NODE_CALC_ERROR, node);
                    failedNode = node->name();
                    // A later failure overwrites the name and text, so the one reported is the
                    // last recorded.
                    failedText = failureText(failure, "unbekannt", false);
                } else {
                    const double t1 = omp_get_wtime();
                    m_obsData.setTime((t1 - t0) * 1000.0);
                    notify(OBS_NODE_CALCULATED, node);
                }
            } catch (...) {
                // Only the first exception thrown by a notification is kept.
                if (!other)
                    other = std::current_exception();
            }
            // The flag is set even when the notification threw, so the node's failure is still
            // reported.
            if (failure)
                failed.store(true);
        }
    }
    // A node's failure takes precedence over a kept notification exception.
    if (failed.load())
        throwNodeFailure(m_name, failedNode, failedText);
    if (other)
        std::rethrow_exception(other);
}

void CalgGraph::calculate()
{
    // The start is announced even for an empty graph, which then returns without announcing the
    // finish.
    notify(OBS_CALCULATION_START);
    if (m_lists.empty())
        return;
    for (CadjacencyList& e : m_lists) {
        // Only nodes marked as changed since the last init are re-initialized.
        if (e.changed()) {
            e.node()->init();
            e.setChanged(false);
        }
    }
    Tlevels levels;
    // A graph with a cycle throws before any node runs.
    if (!topologicalSort(levels))
        CORE_THROW_NOSITE(CalgThrow(CalgThrow::ERR_GRAPH_CYCLIC, std::c_empty) << m_name);
    for (const CbaseVecN<CalgNode*>& level : levels) {
        // Levels always run one after another; only the nodes within a level may run in parallel.
        if (m_parallel)
            calculateParallel(level);
        else
            calculateSerial(level);
        // Hand the results on: the target slots share the result items.
        for (CalgNode* node : level) {
            // The results are passed on only after the whole level has run, and their targets sit
            // in later levels of the sort.
            for (CalgEdge& edge : entry(node).edges())
                edge.nodeTo()->setSourceData(edge.slotTo(), node->resultSlot(edge.slotFrom()));
        }
    }
    notify(OBS_CALCULATION_FINISHED);
}

} // namespace alg
