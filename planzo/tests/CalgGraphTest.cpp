// Graph records and editing: nodes, edges, connection rules, events, source and result nodes,
// node properties.
#include "CalgGraph.h"

#include "CalgPluginManager.h"
#include "CpropItem.h"
#include "algTestNodes.h"
#include "testFiles.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <thread>

#include <gtest/gtest.h>

using alg::CalgEdge;
using alg::CalgGraph;
using alg::CalgThrow;
using algTest::TgraphEvents;
using algTest::TtestNode;

namespace {

using Tevents = std::vector<std::pair<int, std::string>>;

// A graph of named test nodes; the graph owns them.
struct Tgraph
{
    // Owns the graph; every node created through `add` belongs to the graph from then on.
    CalgGraph graph;
    TtestNode* add(const std::string& name, unsigned sources, unsigned results)
    {
        auto* node = new TtestNode(name, sources, results);
        graph.addNode(node);
        return node;
    }
};

} // namespace

TEST(CalgGraph, RecordsStartEmpty)
{
    // A default edge holds a null source node and slot 0.
    const CalgEdge none;
    EXPECT_EQ(nullptr, none.nodeFrom());
    EXPECT_EQ(0u, none.slotFrom());
    TtestNode a("a", 1, 1), b("b", 1, 1);
    const CalgEdge edge(&a, 0, &b, 1);
    // Each of these edges differs from `edge` in exactly one of its four fields, so == must
    // compare all four.
    const CalgEdge others[] = { CalgEdge(&b, 0, &b, 1), CalgEdge(&a, 1, &b, 1),
        CalgEdge(&a, 0, &a, 1), CalgEdge(&a, 0, &b, 0) };
    EXPECT_TRUE(edge == CalgEdge(&a, 0, &b, 1));
    for (const CalgEdge& other : others) {
        EXPECT_TRUE(edge != other);
        EXPECT_FALSE(edge == other);
    }

    CalgGraph::CobsData record;
    EXPECT_EQ(CalgGraph::OBS_NONE, record.type());
    EXPECT_EQ(0.0, record.time());
    // set() replaces the type and node but keeps the time, so 12.5 survives two calls to set().
    record.setTime(12.5);
    record.set(CalgGraph::OBS_NODE_CALCULATED, &a);
    record.set(CalgGraph::OBS_NODE_ADDED, &b);
    EXPECT_EQ(&b, record.node());
    EXPECT_EQ(12.5, record.time());
    CalgEdge stored = edge;
    // Storing an edge in the record clears its node pointer.
    record.set(CalgGraph::OBS_EDGE_ADDED, &stored);
    EXPECT_EQ(nullptr, record.node());
    EXPECT_EQ(&stored, record.edge());

    const CalgGraph graph;
    EXPECT_TRUE(graph.isEmpty());
    // A new graph calculates in parallel by default, is empty and has no name.
    EXPECT_TRUE(graph.calculateParallel());
    EXPECT_TRUE(graph.name().empty());
}

TEST(CalgGraph, AddingANodeTwiceIsRefused)
{
    Tgraph g;
    g.graph.setName("g");
    TgraphEvents events(g.graph);
    TtestNode* a = g.add("a", 1, 1);
    // Both refusals carry the graph's name as their parameter.
    testFiles::expectThrow<CalgThrow>(
        [&] { g.graph.addNode(a); }, CalgThrow::ERR_NODE_ALREADY_EXISTS, "g");
    testFiles::expectThrow<CalgThrow>(
        [&] { g.graph.addNode(nullptr); }, CalgThrow::ERR_NODE_POINTER_INVALID, "g");
    EXPECT_EQ(1u, g.graph.nodes().size());
    // Only the successful add is recorded, as type 1 with the node's name; the refused ones emit
    // nothing.
    EXPECT_EQ((Tevents { { 1, "a" } }), events.events);
}

TEST(CalgGraph, ConnectionRules)
{
    Tgraph g;
    g.graph.setName("g");
    // A has results 0–1, B has sources 0–1 and results 0–1, C has source 0 and result 0.
    TtestNode* a = g.add("A", 0, 2);
    TtestNode* b = g.add("B", 2, 2);
    TtestNode* c = g.add("C", 1, 1);
    TtestNode outside("X", 1, 1);

    g.graph.connect(a, 0, b, 0);
    // The source slot is taken.
    EXPECT_FALSE(g.graph.canConnect(c, 0, b, 0));
    testFiles::expectThrow<CalgThrow>(
        [&] { g.graph.connect(c, 0, b, 0); }, CalgThrow::ERR_NODES_NOT_CONNECTABLE, "C");
    // Slots out of range.
    EXPECT_FALSE(g.graph.canConnect(a, 2, c, 0));
    EXPECT_FALSE(g.graph.canConnect(a, 0, c, 1));
    // A cycle.
    g.graph.connect(b, 0, c, 0);
    // B→C already exists, so C→B would close a cycle and is refused even though B's slot 1 is
    // free.
    EXPECT_FALSE(g.graph.canConnect(c, 0, b, 1));
    // Already connected.
    testFiles::expectThrow<CalgThrow>(
        [&] { g.graph.connect(a, 0, b, 0); }, CalgThrow::ERR_SLOTS_ALREADY_CONNECTED, "A");
    // A node outside the graph.
    testFiles::expectThrow<CalgThrow>(
        [&] { g.graph.canConnect(a, 0, &outside, 0); }, CalgThrow::ERR_NODE_POINTER_INVALID, "g");
    testFiles::expectThrow<CalgThrow>(
        [&] { g.graph.isConnected(&outside, a); }, CalgThrow::ERR_NODE_POINTER_INVALID, "g");

    // Another element type.
    TtestNode* ints = g.add("I", 0, 0);
    ints->addResultData(new alg::CalgDataPrimitive<int>);
    // B's slot 1 is still free; the edge is refused only because the int result's type differs
    // from that slot's element type.
    EXPECT_FALSE(g.graph.canConnect(ints, 0, b, 1));
}

TEST(CalgGraph, DataChangedInPlaceGoesToOneConsumer)
{
    Tgraph g;
    TtestNode* a = g.add("A", 0, 2);
    TtestNode* b = g.add("B", 0, 0);
    b->addPipeData(new alg::CalgDataPrimitive<double>);
    TtestNode* c = g.add("C", 1, 0);
    c->addAltSourceData(new alg::CalgDataPrimitive<double>);
    TtestNode* d = g.add("D", 1, 0);
    // A's result 0 goes into B's pipe slot, which changes the data in place, so it may not also
    // feed D.
    g.graph.connect(a, 0, b, 0); // into a pipe
    EXPECT_FALSE(g.graph.canConnect(a, 0, d, 0));
    EXPECT_FALSE(g.graph.canConnect(a, 1, c, 0)); // plain slot of C
    // C's added alterable slot is index 1, after its one plain source slot.
    EXPECT_TRUE(g.graph.canConnect(a, 1, c, 1)); // alterable slot of C
    g.graph.connect(a, 1, c, 1);
    // Once A's result 1 feeds C's alterable slot, that result cannot go to a second consumer
    // either.
    EXPECT_FALSE(g.graph.canConnect(a, 1, d, 0));
}

TEST(CalgGraph, TwoEdgesBetweenTwoNodes)
{
    Tgraph g;
    TtestNode* a = g.add("A", 0, 2);
    TtestNode* b = g.add("B", 2, 1);
    TtestNode* c = g.add("C", 1, 0);
    g.graph.connect(a, 0, b, 0);
    g.graph.connect(a, 1, b, 1);
    g.graph.connect(b, 0, c, 0);
    // Two parallel edges between the same two nodes are allowed, as long as they use different
    // slots.
    EXPECT_TRUE(g.graph.isConnected(a, 1, b, 1));
    EXPECT_TRUE(g.graph.isConnected(a, b));
    EXPECT_FALSE(g.graph.isConnected(a, c));
    testFiles::expectThrow<CalgThrow>(
        [&] { g.graph.connect(a, 1, b, 1); }, CalgThrow::ERR_SLOTS_ALREADY_CONNECTED);

    TgraphEvents events(g.graph);
    // The two-node form removes every edge from A to B and sends one type-4 event per edge, in
    // slot order.
    g.graph.disconnect(a, b);
    EXPECT_EQ((Tevents { { 4, "A:0>B:0" }, { 4, "A:1>B:1" } }), events.events);
    EXPECT_FALSE(g.graph.isConnected(a, b));
    EXPECT_TRUE(g.graph.isConnected(b, c));
    // With no edges left, the two-node form does nothing. The four-slot form below throws
    // ERR_EDGE_INVALID for the same missing edge.
    g.graph.disconnect(a, b); // nothing left: no error
    testFiles::expectThrow<CalgThrow>(
        [&] { g.graph.disconnect(a, 0, b, 0); }, CalgThrow::ERR_EDGE_INVALID);
    g.graph.disconnect(b, 0, c, 0);
    EXPECT_FALSE(g.graph.isConnected(b, c));
}

TEST(CalgGraph, RemovingAndClearingSendTheirEvents)
{
    Tgraph g;
    TtestNode* a = g.add("A", 0, 1);
    TtestNode* b = g.add("B", 1, 2);
    TtestNode* c = g.add("C", 1, 0);
    TtestNode* d = g.add("D", 1, 0);
    g.graph.connect(a, 0, b, 0);
    g.graph.connect(b, 0, c, 0);
    g.graph.connect(b, 1, d, 0);
    TgraphEvents events(g.graph);
    // removeNode first removes B's outgoing edges, then its incoming edge, then B itself, sending
    // one event for each.
    g.graph.removeNode(b);
    EXPECT_EQ((Tevents { { 4, "B:0>C:0" }, { 4, "B:1>D:0" }, { 4, "A:0>B:0" }, { 3, "B" } }),
        events.events);
    EXPECT_EQ(3u, g.graph.nodes().size());
    EXPECT_FALSE(g.graph.isConnected(a, c));
    // removeNode leaves the node alive, so the test takes ownership and frees it.
    std::unique_ptr<TtestNode> removed(b); // not deleted by the graph

    events.events.clear();
    g.graph.clear();
    // clear() sends a type-0 event first, then one type-3 removal per node in the order they were
    // added.
    EXPECT_EQ((Tevents { { 0, "" }, { 3, "A" }, { 3, "C" }, { 3, "D" } }), events.events);
    EXPECT_TRUE(g.graph.isEmpty());
}

TEST(CalgGraph, DeleteNodesByAlgorithmName)
{
    Tgraph g;
    TtestNode* a = g.add("A", 0, 1);
    g.add("B", 1, 0);
    TtestNode* b2 = g.add("B", 1, 0);
    g.graph.connect(a, 0, b2, 0);
    // Removes every node named B, together with the edge from A to the second one.
    g.graph.deleteNodes("B");
    ASSERT_EQ(1u, g.graph.nodes().size());
    EXPECT_EQ(a, g.graph.nodes().front());
    EXPECT_TRUE(g.graph.adjacencyLists().front().edges().empty());
    // Unlike after removeNode above, the test keeps no pointer to free here.
    g.graph.deleteNode(a);
    EXPECT_TRUE(g.graph.isEmpty());
}

TEST(CalgGraph, SourceAndResultNodes)
{
    Tgraph g;
    g.graph.setName("g");
    // With no nodes, sourceNode() reports ERR_GRAPH_EMPTY. With nodes but no unique source, it
    // reports ERR_NO_UNIQUE_SRC_NODE with the count as text.
    testFiles::expectThrow<CalgThrow>(
        [&] { g.graph.sourceNode(); }, CalgThrow::ERR_GRAPH_EMPTY, "g");
    TtestNode* lonely = g.add("L", 0, 1);
    // A node without source slots is not counted as a source node, but it still serves as the
    // result node.
    EXPECT_EQ(0, g.graph.sourceNodeCount());
    testFiles::expectThrow<CalgThrow>(
        [&] { g.graph.sourceNode(); }, CalgThrow::ERR_NO_UNIQUE_SRC_NODE, "0");
    EXPECT_EQ(lonely, g.graph.resultNode());
    g.graph.deleteNode(lonely);

    TtestNode* s1 = g.add("S1", 1, 1);
    TtestNode* s2 = g.add("S2", 1, 1);
    TtestNode* r = g.add("R", 2, 1);
    s1->setSequenceId(5);
    s2->setSequenceId(2);
    g.graph.connect(s1, 0, r, 0);
    g.graph.connect(s2, 0, r, 1);
    // The source nodes are listed by ascending sequence ID, so S2 (ID 2) comes before S1 (ID 5).
    EXPECT_EQ((CbaseVecN<alg::CalgNode*> { s2, s1 }), g.graph.sourceNodes());
    EXPECT_EQ(r, g.graph.resultNode());
    testFiles::expectThrow<CalgThrow>(
        [&] { g.graph.sourceNode(); }, CalgThrow::ERR_NO_UNIQUE_SRC_NODE, "2");
    EXPECT_TRUE(g.graph.canCalculate());
    g.graph.disconnect(s2, r);
    // Once S2 is disconnected, R's source slot 1 is unfed, so the graph can no longer calculate.
    // An empty graph cannot calculate either.
    EXPECT_FALSE(g.graph.canCalculate()); // R has one of its two inputs
    EXPECT_FALSE(CalgGraph().canCalculate());
}

TEST(CalgGraph, SetNodePropertyFindsTheNodeByUserId)
{
    Tgraph g;
    g.graph.setName("g");
    TtestNode* a = g.add("A", 0, 1);
    TtestNode* b = g.add("B", 1, 0);
    g.graph.init();
    try {
        // After init both nodes carry the User_ID `default`, so the lookup is ambiguous; the
        // parameters give the graph name, the match count 2 and the user ID.
        g.graph.setNodeProperty("default", "Sequence-ID", "3");
        ADD_FAILURE();
    } catch (const CalgThrow& ex) {
        EXPECT_EQ(CalgThrow::ERR_NODE_NOT_UNIQUE, ex.getError());
        EXPECT_EQ((std::vector<std::string> { "g", "2", "default" }), ex.getParameter());
    }
    // Setting the value with `false` does not mark A's adjacency list as changed.
    a->prSearch("User_ID")->setVal("first", false);
    EXPECT_FALSE(g.graph.adjacencyLists().front().changed());
    // Setting a property through the graph marks only the matching node's list as changed. The
    // lists follow node order, so the front list is A's and the back list is B's.
    g.graph.setNodeProperty("first", "Sequence-ID", "3");
    EXPECT_EQ(3, a->sequenceId());
    EXPECT_TRUE(g.graph.adjacencyLists().front().changed());
    EXPECT_FALSE(g.graph.adjacencyLists().back().changed());

    const struct
    {
        const char* user;
        const char* property;
        const char* value;
        int id;
        std::vector<std::string> params; // the leading ones
    } cases[] = {
        { "nobody", "Sequence-ID", "1", CalgThrow::ERR_NO_SUCH_NODE, { "g", "nobody" } },
        { "first", "Nope", "1", CalgThrow::ERR_NO_PROPERTY, { "g", "first", "Nope" } },
        { "first", "Sequence-ID", "-4", CalgThrow::ERR_PROPERTY_VALUE, { "g", "first", "-4" } },
    };
    // Each case checks only the leading parameters, because the exception may carry more.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        try {
            g.graph.setNodeProperty(c.user, c.property, c.value);
            ADD_FAILURE();
        } catch (const CalgThrow& ex) {
            EXPECT_EQ(c.id, ex.getError());
            ASSERT_GE(ex.getParameter().size(), c.params.size());
            EXPECT_TRUE(std::equal(c.params.begin(), c.params.end(), ex.getParameter().begin()));
        }
    }
    // None of the failed calls changed a value: A keeps 3 and B keeps 0.
    EXPECT_EQ(3, a->sequenceId());
    EXPECT_EQ(0, b->sequenceId());
}

TEST(CalgGraph, ErrorsCarryTheirParameters)
{
    Tgraph g;
    g.graph.setName("g");
    TgraphEvents events(g.graph);
    TtestNode* a = g.add("A", 0, 1);
    TtestNode* b = g.add("B", 1, 0);
    g.graph.connect(a, 0, b, 0);
    // Two type-1 events, one per added node, then one type-2 event per edge named as
    // `from:slot>to:slot`.
    EXPECT_EQ((Tevents { { 1, "A" }, { 1, "B" }, { 2, "A:0>B:0" } }), events.events);

    TtestNode outside("X", 1, 1);
    const struct
    {
        std::function<void()> action;
        int id;
        std::vector<std::string> params;
    } cases[] = {
        { [&] { g.graph.addNode(a); }, CalgThrow::ERR_NODE_ALREADY_EXISTS, { "g" } },
        { [&] { g.graph.connect(&outside, 0, b, 0); }, CalgThrow::ERR_NODE_POINTER_INVALID,
            { "g" } },
        { [&] { g.graph.removeNode(&outside); }, CalgThrow::ERR_NODE_POINTER_INVALID, { "g" } },
        { [&] { g.graph.connect(a, 0, b, 0); }, CalgThrow::ERR_SLOTS_ALREADY_CONNECTED,
            { "A", "0", "B", "0", "g" } },
        { [&] { g.graph.disconnect(b, 0, a, 0); }, CalgThrow::ERR_EDGE_INVALID, { "g" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        try {
            c.action();
            ADD_FAILURE() << "no error";
        } catch (const CalgThrow& ex) {
            EXPECT_EQ(c.id, ex.getError());
            EXPECT_EQ(c.params, ex.getParameter());
        }
    }
    EXPECT_EQ(3u, events.events.size()); // the refusals sent nothing
}

TEST(CalgGraph, AChangedPropertyRunsInitOnceBeforeTheNextCalculation)
{
    Tgraph g;
    TtestNode* a = g.add("A", 1, 1);
    // The first calculation runs init once; a second one with nothing changed does not.
    g.graph.calculate();
    EXPECT_EQ(1, a->inits);
    g.graph.calculate();
    EXPECT_EQ(1, a->inits);
    // With only one node, the user ID `default` is unique. Changing the property marks the node as
    // changed, so the next calculation runs init again, and only once.
    g.graph.setNodeProperty("default", "Sequence-ID", "4");
    g.graph.calculate();
    g.graph.calculate();
    EXPECT_EQ(2, a->inits);
}

// Graphs made and destroyed on eight threads at once leave the manager's list as it was.
TEST(CalgGraph, GraphsMayComeAndGoOnSeveralThreads)
{
    // Takes a snapshot of the manager's list of graphs; each graph constructed and destroyed on
    // the threads below must leave that list exactly as it was.
    const auto before = alg::TheAlgPluginManager::Instance().graphs();
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        // 8 threads × 500 rounds × 2 graphs make 8000 construction–destruction pairs running
        // concurrently against the manager's list.
        threads.emplace_back([] {
            for (int i = 0; i < 500; ++i) {
                CalgGraph one;
                CalgGraph two;
            }
        });
    }
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(before, alg::TheAlgPluginManager::Instance().graphs());
}
