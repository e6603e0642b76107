// Copying graphs: new nodes from the plug-in manager, the same edges, no events.

#include "CalgGraph.h"
#include "CalgPluginManager.h"
#include "CalgThrow.h"
#include "CpropItem.h"
#include "algTestNodes.h"
#include "algTestPlugins.h"
#include "testObserver.h"

#include <map>

#include <gtest/gtest.h>

using alg::CalgGraph;
using alg::CalgNode;
using alg::TheAlgPluginManager;

namespace {

/// Checks that `copy` holds new nodes with `original`'s properties and corresponding edges.
void expectSameShape(const CalgGraph& original, const CalgGraph& copy)
{
    // The two node lists are compared by index, so the copy must keep the original's node order.
    const auto a = original.nodes();
    const auto b = copy.nodes();
    ASSERT_EQ(a.size(), b.size());
    std::map<const CalgNode*, const CalgNode*> pairs;
    for (std::size_t i = 0; i < a.size(); ++i) {
        SCOPED_TRACE(a[i]->name());
        EXPECT_NE(a[i], b[i]);
        // A cloned node gets a new ID but keeps its name, plug-in and every property value.
        EXPECT_NE(a[i]->id(), b[i]->id());
        EXPECT_EQ(a[i]->name(), b[i]->name());
        EXPECT_EQ(a[i]->plugin(), b[i]->plugin());
        ASSERT_EQ(a[i]->prGetList().size(), b[i]->prGetList().size());
        for (std::size_t k = 0; k < a[i]->prGetList().size(); ++k)
            EXPECT_EQ(a[i]->prGetList()[k]->getVal(), b[i]->prGetList()[k]->getVal());
        // Maps each original node to its clone, so the copied edges can be matched against the
        // original ones.
        pairs[a[i]] = b[i];
    }
    // The adjacency lists are walked in step with each other, which assumes the copy keeps their
    // order as well.
    auto edgeA = original.adjacencyLists().begin();
    for (const auto& entry : copy.adjacencyLists()) {
        ASSERT_EQ(edgeA->edges().size(), entry.edges().size());
        auto e = edgeA->edges().begin();
        for (const alg::CalgEdge& edge : entry.edges()) {
            EXPECT_EQ(pairs[e->nodeFrom()], edge.nodeFrom());
            EXPECT_EQ(pairs[e->nodeTo()], edge.nodeTo());
            EXPECT_EQ(e->slotFrom(), edge.slotFrom());
            EXPECT_EQ(e->slotTo(), edge.slotTo());
            ++e;
        }
        // Every adjacency list in the copy reports itself changed.
        EXPECT_TRUE(entry.changed());
        ++edgeA;
    }
}

} // namespace

TEST(CalgGraphCopy, CopiesNodesPropertiesAndEdgesWithoutNameOrEvents)
{
    // Resets the plug-in manager for this test and registers a working plug-in folder, so
    // createTestAlg can build Sum, Scale and Pipe.
    algTest::TmanagerReset reset;
    algTest::TpluginFolder folder;
    TheAlgPluginManager::Instance().registerPlugin(folder.addGood());
    CalgGraph graph;
    graph.setName("Original");
    graph.setCalculateParallel(false);
    CalgNode* sum = algTest::createTestAlg("Sum");
    CalgNode* scale = algTest::createTestAlg("Scale");
    CalgNode* pipe = algTest::createTestAlg("Pipe");
    graph.addNode(sum);
    graph.addNode(scale);
    graph.addNode(pipe);
    graph.connect(sum, 0, scale, 0);
    graph.connect(scale, 0, pipe, 0);
    // Non-default property values on Scale prove that values are copied and not rebuilt from the
    // plug-in's defaults.
    for (CpropItem* item : scale->prGetList()) {
        if (item->getName() == "Factor")
            item->setVal("-0.5", true);
        if (item->getName() == "User_ID")
            item->setVal("skalierer", true);
    }
    TtestObserver observer;
    // The observer is connected before copying, so any event the copy emitted would show up in
    // `observer.calls`.
    observer.ooConnect(graph, true);

    const CalgGraph copy(graph);
    EXPECT_TRUE(observer.calls.empty());
    // The copy constructor leaves the name empty but copies serial mode.
    EXPECT_EQ("", copy.name());
    EXPECT_FALSE(copy.calculateParallel());
    expectSameShape(graph, copy);

    // Assignment keeps the target's name and observers, and copies the calculation mode.
    CalgGraph target;
    target.setName("Ziel");
    target.addNode(algTest::createTestAlg("Alter"));
    // The target's own node Alter is dropped: expectSameShape requires the same node count as the
    // original.
    target = graph;
    EXPECT_EQ("Ziel", target.name());
    EXPECT_FALSE(target.calculateParallel());
    expectSameShape(graph, target);
    // Self-assignment keeps the nodes and edges intact and emits no events.
    target = target; // itself: nothing happens
    expectSameShape(graph, target);
    EXPECT_TRUE(observer.calls.empty());
}

TEST(CalgGraphCopy, AFailingCloneLeavesNoHalfCopy)
{
    algTest::TmanagerReset reset;
    algTest::TpluginFolder folder;
    TheAlgPluginManager::Instance().registerPlugin(folder.addGood());
    CalgGraph graph;
    graph.addNode(algTest::createTestAlg("Sum"));
    // A node no plug-in made cannot be cloned (47 for its empty plug-in name).
    graph.addNode(new algTest::TtestNode("local", 1, 1));
    // Takes a snapshot of the manager's graph list, so the test can check afterwards that the
    // failed copy left no entry behind.
    const auto graphs = TheAlgPluginManager::Instance().graphs();
    try {
        // Sum clones before `local`, so the exception comes after one clone already exists.
        const CalgGraph copy(graph);
        FAIL() << "no exception";
    } catch (const alg::CalgThrow& e) {
        EXPECT_EQ(alg::CalgThrow::ERR_ALG_CREATE_PLUGIN, e.getError());
    }
    // The failed copy left the manager's list, and the Sum clone was deleted with it.
    EXPECT_EQ(graphs, TheAlgPluginManager::Instance().graphs());
    CalgGraph target;
    target.addNode(algTest::createTestAlg("Pipe"));
    // A failed assignment leaves the target empty, not holding its old Pipe node or a partial
    // copy.
    EXPECT_THROW(target = graph, alg::CalgThrow);
    EXPECT_TRUE(target.isEmpty());
}
