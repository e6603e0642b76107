/*
 * Tests CalgSubGraph, a node that holds its own copy of a CalgGraph and offers that graph's open
 * slots as its own. Source slots are gathered from the inner nodes by sequence id, then by slot
 * index, and result slots follow the same node order. Calculating the outer node feeds the outer
 * sources in and exposes the inner results.
 */
#include "CalgSubGraph.h"

#include "CalgDataPrimitive.h"
#include "CalgPluginManager.h"
#include "CpropItem.h"
#include "algTestPlugins.h"

#include <memory>

#include <gtest/gtest.h>

using alg::CalgGraph;
using alg::CalgNode;
using alg::CalgSubGraph;
using alg::TheAlgPluginManager;

namespace {

double value(const alg::CalgDataContainer& c)
{
    // Assumes the slot holds a double primitive; the static_cast is not checked.
    return static_cast<const alg::CalgDataPrimitive<double>&>(c.data()).value();
}

alg::CalgData* number(double v)
{
    // The item comes from the type's create() and is returned as a plain CalgData pointer for
    // setSourceData.
    auto* item = alg::CalgDataPrimitive<double>::create();
    item->setValue(v);
    return item;
}

} // namespace

TEST(CalgSubGraph, ANewSubGraphIsAnUnnamedTypeOneNode)
{
    CalgSubGraph sub;
    // Type 1 marks sub-graph nodes; the reader and writer tests use the same value to decide when
    // to recurse.
    EXPECT_EQ(1, sub.type());
    EXPECT_EQ("unnamed", sub.name());
    EXPECT_EQ(0u, sub.sourceSlotCount());
    EXPECT_EQ(0u, sub.resultSlotCount());
    EXPECT_TRUE(sub.subGraph().isEmpty());
    sub.setName("Vorverarbeitung");
    EXPECT_EQ("Vorverarbeitung", sub.name());
}

TEST(CalgSubGraph, OuterSlotsStandForInnerSlotsInNodeThenSlotOrder)
{
    algTest::TmanagerReset reset;
    algTest::TpluginFolder folder;
    TheAlgPluginManager::Instance().registerPlugin(folder.addGood());

    // Inner graph: Sum (sequence id 1) and Alter (sequence id 0) are both source nodes;
    // Sum -> Scale(x10), Alter and Scale are the result nodes.
    CalgGraph inner;
    CalgNode* sum = algTest::createTestAlg("Sum");
    CalgNode* alter = algTest::createTestAlg("Alter");
    CalgNode* scale = algTest::createTestAlg("Scale");
    // Sequence ids decide the slot order below; Scale gets 2, so it follows Sum.
    sum->setSequenceId(1);
    scale->setSequenceId(2);
    for (CpropItem* item : scale->prGetList()) {
        if (item->getName() == "Factor")
            item->setVal("10", true);
    }
    inner.addNode(sum);
    inner.addNode(alter);
    inner.addNode(scale);
    inner.connect(sum, 0, scale, 0);

    CalgSubGraph sub;
    // setGraph takes a copy, so the pointers in `inner` differ from the sub-graph's nodes, and
    // Scale's Factor of 10 travels with the copy.
    sub.setGraph(inner);
    // Sources: Alter's alterable slot first (lower sequence id), then Sum's two plain slots.
    ASSERT_EQ(3u, sub.sourceSlotCount());
    EXPECT_TRUE(sub.sourceIsAlterable(0));
    EXPECT_FALSE(sub.sourceIsAlterable(1));
    EXPECT_FALSE(sub.sourceIsAlterable(2));
    // Two results: Alter's output, then Scale's. Sum's output feeds Scale, so it is not an open
    // slot.
    ASSERT_EQ(2u, sub.resultSlotCount());
    EXPECT_EQ(3u, sub.subGraph().nodes().size());
    EXPECT_NE(sum, sub.subGraph().nodes()[0]); // a copy

    // Source indices follow the order checked above: 0 is Alter's input, and 1 and 2 are Sum's
    // inputs.
    sub.setSourceData(0, number(4));
    sub.setSourceData(1, number(2));
    sub.setSourceData(2, number(3));
    sub.calculate();
    EXPECT_EQ(8, value(sub.resultSlot(0))); // Alter: 4 doubled
    EXPECT_EQ(50, value(sub.resultSlot(1))); // Scale: (2 + 3) x 10
    // The outer result shares the inner result item.
    const CalgNode* innerScale = sub.subGraph().nodes()[2];
    // Index 0 + 1 is Scale's result, the second open result slot. Equal addresses show the value
    // is not copied at the boundary.
    EXPECT_EQ(&innerScale->resultSlot(0).data(), &sub.resultSlot(0 + 1).data());
}

TEST(CalgSubGraph, CopyingAGraphCopiesTheInnerGraphToo)
{
    algTest::TmanagerReset reset;
    algTest::TpluginFolder folder;
    TheAlgPluginManager::Instance().registerPlugin(folder.addGood());
    CalgGraph inner;
    inner.addNode(algTest::createTestAlg("Sum"));
    CalgGraph outer;
    auto* sub = new CalgSubGraph;
    sub->setName("inner");
    sub->setGraph(inner);
    sub->setSequenceId(4);
    outer.addNode(sub);

    // The copy must rebuild a CalgSubGraph, not a plain node, so the dynamic_cast below checks
    // that the dynamic type survives.
    const CalgGraph copy(outer);
    ASSERT_EQ(1u, copy.nodes().size());
    const auto* subCopy = dynamic_cast<const CalgSubGraph*>(copy.nodes()[0]);
    ASSERT_NE(nullptr, subCopy);
    EXPECT_NE(sub, subCopy);
    EXPECT_EQ("inner", subCopy->name());
    EXPECT_EQ(4, subCopy->sequenceId());
    ASSERT_EQ(1u, subCopy->subGraph().nodes().size());
    // Inner nodes are new objects too, so the two sub-graphs share no nodes.
    EXPECT_NE(sub->subGraph().nodes()[0], subCopy->subGraph().nodes()[0]);
    EXPECT_EQ("Sum", subCopy->subGraph().nodes()[0]->name());
    // Slot counts are rebuilt for the copy; here they are Sum's two inputs.
    EXPECT_EQ(2u, subCopy->sourceSlotCount());
}
