/*
 * Exercises the node's slot bookkeeping through the test node type: empty defaults and the two
 * built-in properties, index checks on each slot accessor, ids drawn from a rising counter, pipes
 * that share one data item between a source and a result slot, and the type checks of
 * setSourceData. Reference counts and a destruction counter show that slots share items, that
 * clearData releases them, and that a refused item is deleted exactly once.
 */
#include "CalgNode.h"

#include "CalgDataImage.h"
#include "CalgDataVector.h"
#include "CpropItem.h"
#include "algTestNodes.h"
#include "testFiles.h"

#include <functional>
#include <memory>

#include <gtest/gtest.h>

using alg::CalgThrow;
using algTest::TtestNode;

TEST(CalgNode, ANewNodeHasNoSlotsAndTheTwoProperties)
{
    TtestNode node("n", 0, 0);
    EXPECT_EQ(0u, node.sourceSlotCount());
    EXPECT_EQ(0u, node.resultSlotCount());
    EXPECT_EQ(0, node.sequenceId());
    EXPECT_EQ("default", node.userId());
    EXPECT_TRUE(node.plugin().empty());
    EXPECT_FALSE(node.id().empty());
    EXPECT_EQ(0, node.type());
    ASSERT_TRUE(node.prSearch("Sequence-ID"));
    EXPECT_EQ("0", node.prSearch("Sequence-ID")->getVal());
    ASSERT_TRUE(node.prSearch("User_ID"));
    EXPECT_EQ("default", node.prSearch("User_ID")->getVal());
    EXPECT_EQ(2u, node.prGetList().size());

    // With no slots, index 0 is out of range for each of these accessors, and each must throw
    // ERR_SLOT_INDEX with "0" as its parameter.
    const std::function<void()> accessors[]
        = { [&] { node.sourceSlot(0); }, [&] { node.resultSlot(0); }, [&] { node.sourceIsPipe(0); },
              [&] { node.sourceIsAlterable(0); }, [&] { node.resultIsPipe(0); },
              [&] { node.resultPipeIndex(0); } };
    for (const auto& access : accessors)
        testFiles::expectThrow<CalgThrow>(access, CalgThrow::ERR_SLOT_INDEX, "0");
}

TEST(CalgNode, IdsCountUp)
{
    TtestNode a("a", 0, 0), b("b", 0, 0);
    // Reads the number after the last '-' of an id, so an id ending in "-41" gives 41 and the node
    // built right after it must end in 42.
    const auto count
        = [](const std::string& id) { return std::stoul(id.substr(id.rfind('-') + 1)); };
    EXPECT_EQ(count(a.id()) + 1, count(b.id()));
}

TEST(CalgNode, PipesPairASourceWithAResult)
{
    TtestNode node("n", 2, 1);
    node.addPipeData(new alg::CalgDataPrimitive<double>);
    // The constructor made two sources and one result; addPipeData appends one of each, so the
    // pipe is source 2 paired with result 1.
    ASSERT_EQ(3u, node.sourceSlotCount());
    ASSERT_EQ(2u, node.resultSlotCount());
    EXPECT_TRUE(node.sourceIsPipe(2));
    EXPECT_TRUE(node.resultIsPipe(1));
    EXPECT_FALSE(node.sourceIsPipe(0));
    // Equal addresses show that both ends of the pipe hold one and the same item.
    EXPECT_EQ(&node.sourceSlot(2).data(), &node.resultSlot(1).data());
    // resultPipeIndex takes a source index: slot 0 exists but is no pipe, while 3 lies past the
    // three source slots, and the two cases raise different errors.
    EXPECT_EQ(1u, node.resultPipeIndex(2));
    testFiles::expectThrow<CalgThrow>(
        [&] { node.resultPipeIndex(0); }, CalgThrow::ERR_SLOT_NOT_A_PIPE, "0");
    testFiles::expectThrow<CalgThrow>(
        [&] { node.resultPipeIndex(3); }, CalgThrow::ERR_SLOT_INDEX, "3");

    // New data into the pipe reaches its result slot too.
    alg::CalgDataContainer data(new alg::CalgDataPrimitive<double>);
    node.setSourceData(2, data);
    EXPECT_EQ(&data.data(), &node.sourceSlot(2).data());
    EXPECT_EQ(&data.data(), &node.resultSlot(1).data());
    // Three handles share the item: the local container, source slot 2 and, through the pipe,
    // result slot 1.
    EXPECT_EQ(3, data.useCount());

    node.addAltSourceData(new alg::CalgDataPrimitive<double>);
    EXPECT_TRUE(node.sourceIsAlterable(3));
    // The alterable source became a fourth slot after the pipe; clearData drops all slots, and the
    // count falling back to 1 shows that both slot handles let go of the item.
    node.clearData();
    EXPECT_EQ(0u, node.sourceSlotCount());
    EXPECT_EQ(0u, node.resultSlotCount());
    EXPECT_EQ(1, data.useCount());
}

TEST(CalgNode, SetSourceDataChecksKindThenElementType)
{
    TtestNode node("n", 0, 0);
    node.addSourceData(new alg::CalgDataVector<double>);
    // Primitive<int> differs from Vector<double> in both kind and element type yet reports
    // ERR_DATA_TYPE, so the kind is checked before the element type; parameters are slot, offered
    // name and expected name.
    struct
    {
        alg::CalgData* item;
        int id;
        std::vector<std::string> params;
    } cases[] = {
        { new alg::CalgDataImage, CalgThrow::ERR_DATA_TYPE, { "0", "Image", "Vector" } },
        { new alg::CalgDataVector<int>, CalgThrow::ERR_DATA_DATATYPE,
            { "0", "Integer", "Double" } },
        { new alg::CalgDataPrimitive<int>, CalgThrow::ERR_DATA_TYPE,
            { "0", "Primitive", "Vector" } },
    };
    // The item held before any refused call; each refusal must leave it in the slot.
    const alg::CalgData* before = &node.sourceSlot(0).data();
    for (auto& c : cases) {
        SCOPED_TRACE(c.id);
        try {
            node.setSourceData(0, c.item); // the node's handle deletes the refused item
            ADD_FAILURE() << "accepted";
        } catch (const CalgThrow& ex) {
            EXPECT_EQ(c.id, ex.getError());
            EXPECT_EQ(c.params, ex.getParameter());
        }
        EXPECT_EQ(before, &node.sourceSlot(0).data());
    }
    // With a single source slot, index 1 is out of range.
    testFiles::expectThrow<CalgThrow>(
        [&] { node.setSourceData(1, new alg::CalgDataVector<double>); }, CalgThrow::ERR_SLOT_INDEX,
        "1");
    node.setSourceData(0, new alg::CalgDataVector<double>);
    // Same kind and element type: accepted, and the slot now holds the new item.
    EXPECT_NE(before, &node.sourceSlot(0).data());
}

namespace {

// An image item that counts its destructions.
struct TcountedImage : alg::CalgDataImage
{
    // Raised by each destructor; the test resets it first because the static outlives any single
    // test.
    static int destroyed;
    ~TcountedImage() override { ++destroyed; }
};
int TcountedImage::destroyed = 0;

} // namespace

TEST(CalgNode, ARefusedItemIsDeletedOnce)
{
    TtestNode node("n", 1, 0);
    TcountedImage::destroyed = 0;
    testFiles::expectThrow<CalgThrow>(
        [&] { node.setSourceData(0, new TcountedImage); }, CalgThrow::ERR_DATA_TYPE);
    // One destruction: the refused image was deleted by the node's handle and by nothing else.
    EXPECT_EQ(1, TcountedImage::destroyed);
    testFiles::expectThrow<CalgThrow>(
        [&] { node.setSourceData(4, new TcountedImage); }, CalgThrow::ERR_SLOT_INDEX);
    EXPECT_EQ(2, TcountedImage::destroyed);
}
