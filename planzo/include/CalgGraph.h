#pragma once

#include "CalgEdge.h"
#include "CalgNode.h"
#include "CbaseVecN.h"
#include "CobsObject.h"
#include "planzo_0015_export.h"

#include <list>
#include <string>
#include <vector>

namespace alg {

/// A graph of algorithm nodes joined by edges from result slots to source slots. It owns its
/// nodes, enforces the connection rules, and reports every change and every calculation step
/// to its observers (`Cobserver`s connected with `ooConnect`; each notification is
/// `obsNotify(1, &record)` with the graph's `CobsData`, valid during the call only).
///
/// Calculation sorts the nodes into levels (Kahn), calculates level by level, serially or with
/// the nodes of a level on an OpenMP team, and hands each result along its edges by sharing the
/// handle (no copy). In parallel mode the observers are called from the worker threads inside
/// the one unnamed OpenMP critical section of the process: an observer must not block and must
/// not start another parallel calculation.
///
/// Errors are `CalgThrow` with the graph's name among their parameters. A graph has no lock:
/// it is edited and calculated from one thread at a time.
class PLANZO_EXPORT CalgGraph : public CobsObject
{
public:
    /// Observer events.
    enum enObsType : int {
        OBS_TO_CLEAR = 0,
        OBS_NODE_ADDED = 1,
        OBS_EDGE_ADDED = 2,
        OBS_NODE_TO_BE_REMOVED = 3,
        OBS_EDGE_TO_BE_REMOVED = 4,
        OBS_CALCULATION_START = 5,
        OBS_CALCULATION_FINISHED = 6,
        OBS_NODE_CALCULATED = 7,
        OBS_NODE_CALC_ERROR = 8,
        OBS_NONE = 9
    };

    /// The record handed to the observers.
    class PLANZO_EXPORT CobsData
    {
    public:
        /// Event 9, no node, no edge, time 0.
        CobsData() = default;
        /// Sets the event and clears node and edge; the time stays.
        void set(enObsType type);
        /// Sets event and node, clears the edge; the time stays.
        void set(enObsType type, CalgNode* node);
        /// Sets event and edge, clears the node; the time stays.
        void set(enObsType type, CalgEdge* edge);

        enObsType type() const { return m_type; }
        CalgNode* node() const { return m_node; }
        CalgEdge* edge() const { return m_edge; }
        /// Milliseconds a node took (event 7).
        double time() const { return m_time; }
        void setTime(double ms) { m_time = ms; }

    private:
        enObsType m_type = OBS_NONE;
        CalgNode* m_node = nullptr;
        CalgEdge* m_edge = nullptr;
        double m_time = 0.0;
    };

    /// One node of the graph with its outgoing edges (in the order of `connect`) and its
    /// changed flag (set when the entry is made and by `setNodeProperty`, cleared after the
    /// node's `init()`). The entry does not own the node; the graph does.
    class PLANZO_EXPORT CadjacencyList
    {
    public:
        CadjacencyList() = default;
        explicit CadjacencyList(CalgNode* node)
            : m_node(node)
        {
        }

        CalgNode* node() const { return m_node; }
        std::list<CalgEdge>& edges() { return m_edges; }
        const std::list<CalgEdge>& edges() const { return m_edges; }
        bool changed() const { return m_changed; }
        void setChanged(bool changed) { m_changed = changed; }

    private:
        CalgNode* m_node = nullptr;
        std::list<CalgEdge> m_edges;
        bool m_changed = true;
    };

    using Tlevels = std::vector<CbaseVecN<CalgNode*>>;

    /// Empty, unnamed, parallel; registers with the plug-in manager.
    CalgGraph();
    /// A copy with new nodes made by the plug-in manager (`cloneAlg`) and the same edges; the
    /// name and the observers are not copied. Registers with the plug-in manager.
    CalgGraph(const CalgGraph& other);
    /// `clear()`, then copies as the copy constructor; keeps name and observers.
    CalgGraph& operator=(const CalgGraph& other);
    /// `clear()`, then unregisters from the plug-in manager.
    ~CalgGraph() override;

    const std::string& name() const { return m_name; }
    void setName(const std::string& name) { m_name = name; }
    bool isEmpty() const { return m_lists.empty(); }
    bool calculateParallel() const { return m_parallel; }
    void setCalculateParallel(bool parallel) { m_parallel = parallel; }
    const std::list<CadjacencyList>& adjacencyLists() const { return m_lists; }
    /// All nodes in the order they were added.
    CbaseVecN<CalgNode*> nodes();
    CbaseVecN<const CalgNode*> nodes() const;

    /// Takes ownership of `node` (event 1). 25 when the graph holds it already.
    void addNode(CalgNode* node);
    /// Takes `node` and all its edges out without deleting it (events 4 for its own edges,
    /// then for the edges that enter it, then 3). 26 for a node not in the graph.
    void removeNode(CalgNode* node);
    /// `removeNode`, then deletes the node.
    void deleteNode(CalgNode* node);
    /// Removes and deletes every node whose `name()` is `algName`.
    void deleteNodes(const std::string& algName);
    /// Event 0, then event 3 and deletion for each node; no edge events. The name stays.
    void clear();
    /// Sets the property `property` of the one node with user id `userId` from `value` and
    /// marks the node changed. 39 no such node, 40 several, 41 no such property, 42 a value
    /// the item refuses (with its error text). Nothing changes on failure.
    void setNodeProperty(
        const std::string& userId, const std::string& property, const std::string& value);

    /// Whether `connect` would accept the edge (26 for a node not in the graph).
    bool canConnect(CalgNode* from, unsigned slotFrom, CalgNode* to, unsigned slotTo) const;
    /// Adds the edge (event 2). 26 unknown node, 27 already connected, 29 refused.
    void connect(CalgNode* from, unsigned slotFrom, CalgNode* to, unsigned slotTo);
    bool isConnected(CalgNode* a, CalgNode* b) const;
    bool isConnected(CalgNode* from, unsigned slotFrom, CalgNode* to, unsigned slotTo) const;
    /// Removes every edge from `a` to `b` (event 4 each).
    void disconnect(CalgNode* a, CalgNode* b);
    /// Removes that edge (event 4); 30 when there is none.
    void disconnect(CalgNode* from, unsigned slotFrom, CalgNode* to, unsigned slotTo);

    /// False for an empty graph or when a node has some but not all of its source slots
    /// connected.
    bool canCalculate() const;
    /// Nodes with source slots and no entering edge, by ascending sequence id.
    int sourceNodeCount() const;
    CbaseVecN<CalgNode*> sourceNodes();
    CbaseVecN<const CalgNode*> sourceNodes() const;
    /// The one source node: 32 for an empty graph, 33 (with the count) unless there is one.
    CalgNode* sourceNode();
    const CalgNode* sourceNode() const;
    /// Nodes with result slots and no leaving edge, by ascending sequence id.
    int resultNodeCount() const;
    CbaseVecN<CalgNode*> resultNodes();
    CbaseVecN<const CalgNode*> resultNodes() const;
    /// The one result node: 32 for an empty graph, 34 (with the count) unless there is one.
    CalgNode* resultNode();
    const CalgNode* resultNode() const;

    /// Calls every node's `init()` and clears the changed flags.
    void init();
    /// Calculates the graph: event 5; nothing more for an empty graph; `init()` of changed
    /// nodes; 31 for a cycle; each level calculated and handed on; event 6. A failing node
    /// gives event 8 and 67 (graph name, node name, error text); no later level runs.
    void calculate();
    /// The levels of the graph; false (with the levels found so far) when it has a cycle.
    bool topologicalSort(Tlevels& levels) const;

private:
    static bool topologicalSort(const std::list<CadjacencyList>& lists, Tlevels& levels);
    /// Appends clones of `other`'s nodes (`CalgPluginManager::cloneAlg`) with the same edges,
    /// without events; on failure nothing is appended.
    void copyNodes(const CalgGraph& other);
    std::list<CadjacencyList>::iterator find(const CalgNode* node);
    std::list<CadjacencyList>::const_iterator find(const CalgNode* node) const;
    /// `find` that throws 26 for a node not in the graph.
    CadjacencyList& entry(const CalgNode* node);
    const CadjacencyList& entry(const CalgNode* node) const;
    void notify(enObsType type);
    void notify(enObsType type, CalgNode* node);
    void notify(enObsType type, CalgEdge* edge);
    void calculateSerial(const CbaseVecN<CalgNode*>& level);
    void calculateParallel(const CbaseVecN<CalgNode*>& level);
    template <class N> CbaseVecN<N*> endNodes(bool sources) const;

    std::string m_name;
    std::list<CadjacencyList> m_lists;
    CobsData m_obsData;
    bool m_parallel = true;
};

} // namespace alg
