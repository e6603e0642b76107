/*
 * Tests CxmlNode both as a tree node and as an observable subject. Children are linked to their
 * parent at construction or by insertNode, kept in insertion order, and searched by exact name
 * among direct children only. Attributes form an ordered list in which a name may repeat and
 * lookups return the first match. Observers of a node see code 1 when its child list changes,
 * whether by insertion, move or deletion, and code 0 when the node itself is destroyed. Further
 * tests check that cycles are refused, that deep trees are freed node by node, and the texts of
 * CxmlNode::Cthrow.
 */
#include "CxmlNode.h"

#include "testObserver.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// An XML node that counts how many of its kind are alive and how often one was destroyed.
class TcountedNode : public CxmlNode
{
public:
    ~TcountedNode() override
    {
        --alive;
        ++destroyed;
    }
    TcountedNode(const std::string& name, CxmlNode* parent)
        : CxmlNode(name, parent)
    {
        ++alive;
    }

    // The counters are static and shared by every TcountedNode, so the test that reads them resets
    // them first.
    static inline long alive = 0;
    static inline long destroyed = 0;
};

std::vector<std::string> childNames(const CxmlNode& node)
{
    std::vector<std::string> names;
    // The child list holds Cnode pointers; the cast assumes every child is a CxmlNode, as it is in
    // all these tests.
    for (const Cnode* child : node.ndGetChildList())
        names.push_back(static_cast<const CxmlNode*>(child)->getNodeName());
    return names;
}

} // namespace

TEST(CxmlNode, ConstructorsMakeRootsAndChildren)
{
    CxmlNode empty;
    EXPECT_TRUE(empty.ndIsRoot());
    EXPECT_EQ("", empty.getNodeName());
    EXPECT_EQ("", empty.getNodeValue());
    EXPECT_FALSE(empty.isObjectTypeCDATA());
    EXPECT_TRUE(empty.getAttributeLst().empty());

    CxmlNode root("r");
    EXPECT_EQ("r", root.getNodeName());
    // Children made with new are handed to the root; no delete follows, because the root's
    // destruction frees them.
    auto* a = new CxmlNode("a", &root);
    auto* b = new CxmlNode("b", &root);
    EXPECT_EQ(&root, a->ndGetParent());
    EXPECT_EQ(&root, b->ndGetParent());
    EXPECT_EQ((std::vector<std::string> { "a", "b" }), childNames(root));
    // The tree's search name is the node class's, not the element name.
    EXPECT_EQ("none", a->ndGetName());
}

// A null parent used to be dereferenced.
TEST(CxmlNode, ChildConstructorThrowsForNullParent)
{
    // The catch takes CthrowBase and checks only the error code ERR_ARG.
    try {
        CxmlNode node("a", nullptr);
        FAIL() << "no exception";
    } catch (const CthrowBase& ex) {
        EXPECT_EQ(CthrowBase::ERR_ARG, ex.getError());
    }
}

TEST(CxmlNode, ChildConstructorNotifiesTheParent)
{
    CxmlNode root("r");
    TtestObserver observer;
    observer.ooConnect(root, true);
    auto* child = new CxmlNode("a", &root);
    // Exactly one notification arrives: code 1 from the parent, with the new child as the data
    // pointer.
    ASSERT_EQ(1u, observer.calls.size());
    EXPECT_EQ(&root, observer.calls[0].subject);
    EXPECT_EQ(1, observer.calls[0].code);
    EXPECT_EQ(child, observer.calls[0].data);
}

TEST(CxmlNode, SearchNodeVisitsEqualNamesInInsertionOrder)
{
    CxmlNode root("r");
    CxmlNode* first = root.insertNode("a", "1");
    root.insertNode("b", "x");
    CxmlNode* second = root.insertNode("a", "1");
    EXPECT_EQ((std::vector<std::string> { "a", "b", "a" }), childNames(root));
    EXPECT_EQ("1", first->getNodeValue());

    // A null start begins with the first child. Each found node, given as start, yields the next
    // child of that name, and the last one yields nullptr.
    EXPECT_EQ(first, root.searchNode("a", nullptr));
    EXPECT_EQ(second, root.searchNode("a", first));
    EXPECT_EQ(nullptr, root.searchNode("a", second));

    const CxmlNode& constRoot = root;
    // The null start is cast to a const pointer so the const overload is chosen; it walks the
    // children the same way.
    EXPECT_EQ(first, constRoot.searchNode("a", static_cast<const CxmlNode*>(nullptr)));
    EXPECT_EQ(second, constRoot.searchNode("a", static_cast<const CxmlNode*>(first)));
}

TEST(CxmlNode, SearchNodeComparesNamesExactly)
{
    CxmlNode root("r");
    root.insertNode("a", "");
    root.insertNode("p:b", "");
    // The comparison is case-sensitive and treats the prefix as part of the name, so neither "A"
    // nor the local part "b" matches.
    EXPECT_EQ(nullptr, root.searchNode("A", nullptr));
    EXPECT_EQ(nullptr, root.searchNode("b", nullptr));
    EXPECT_NE(nullptr, root.searchNode("p:b", nullptr));
}

TEST(CxmlNode, SearchNodeWithForeignStartSearchesFromTheFirstChild)
{
    CxmlNode root("r");
    CxmlNode* a = root.insertNode("a", "");
    CxmlNode other("a");
    CxmlNode* grandChild = a->insertNode("a", "");
    // A start that is not a direct child, here a node of another tree, restarts the search at the
    // first child.
    EXPECT_EQ(a, root.searchNode("a", &other));
    // Only direct children are searched, and a grandchild as start is no child either.
    EXPECT_EQ(a, root.searchNode("a", grandChild));
    // A node without children finds nothing.
    EXPECT_EQ(nullptr, CxmlNode("x").searchNode("a", nullptr));
}

TEST(CxmlNode, AttributesKeepOrderAndTheFirstOfANameWins)
{
    CxmlNode node("n");
    // insertAttribute appends even when the name is already present, so the list holds three
    // entries with "k" twice.
    node.insertAttribute("k", "1");
    node.insertAttribute("j", "0");
    node.insertAttribute("k", "2");
    ASSERT_EQ(3u, node.getAttributeLst().size());
    std::vector<std::string> listed;
    for (const CxmlNode::Tattribute& attribute : node.getAttributeLst())
        listed.push_back(attribute.name + "=" + attribute.value);
    EXPECT_EQ((std::vector<std::string> { "k=1", "j=0", "k=2" }), listed);

    std::string value;
    // The lookup stops at the first entry named "k" and reports its value.
    EXPECT_TRUE(node.searchAttribute("k", value));
    EXPECT_EQ("1", value);

    // getAttributeLst gives the list itself rather than a copy, so the next lookup sees the
    // change.
    node.getAttributeLst().front().value = "3";
    EXPECT_TRUE(node.searchAttribute("k", value));
    EXPECT_EQ("3", value);
}

TEST(CxmlNode, SearchAttributeKeepsTheValueWhenMissing)
{
    CxmlNode node("n");
    node.insertAttribute("k", "1");
    std::string value = "unchanged";
    // Names are compared case-sensitively; on a miss the output argument keeps its value.
    EXPECT_FALSE(node.searchAttribute("K", value));
    EXPECT_FALSE(node.searchAttribute("x", value));
    EXPECT_EQ("unchanged", value);
}

TEST(CxmlNode, NameValueAndCdataFlagAreSetAndRead)
{
    CxmlNode node;
    node.setNodeName("p:n");
    node.setNodeValue(" text ");
    node.setObjectTypeCDATA(true);
    EXPECT_EQ("p:n", node.getNodeName());
    EXPECT_EQ(" text ", node.getNodeValue());
    EXPECT_TRUE(node.isObjectTypeCDATA());
    node.setObjectTypeCDATA(false);
    EXPECT_FALSE(node.isObjectTypeCDATA());
}

TEST(CxmlNode, InsertByNameNotifiesBeforeNameAndValueAreSet)
{
    CxmlNode root("r");
    TtestObserver observer;
    observer.ooConnect(root, true);
    std::vector<std::string> seen;
    // The observer runs inside insertNode and records the code, name and value of the child at
    // that moment.
    observer.onUpdate = [&seen](const CobsObject&, int code, const void* data) {
        const auto* child = static_cast<const CxmlNode*>(data);
        seen.push_back(
            std::to_string(code) + ":" + child->getNodeName() + "=" + child->getNodeValue());
    };
    CxmlNode* child = root.insertNode("a", "1");
    // "1:=" means code 1 with an empty name and value: the parent notifies as soon as the child
    // exists, before insertNode assigns its name and value.
    EXPECT_EQ((std::vector<std::string> { "1:=" }), seen);
    EXPECT_EQ("a", child->getNodeName());
    EXPECT_EQ("1", child->getNodeValue());
}

TEST(CxmlNode, ObserverSeesOneCodeOnePerInsertedChild)
{
    CxmlNode root("r");
    TtestObserver observer;
    observer.ooConnect(root, true);
    root.insertNode("a", "");
    root.insertNode(new CxmlNode("b"));
    new CxmlNode("c", &root);
    // A null pointer adds no child and sends no notification, hence three calls for four attempts.
    root.insertNode(nullptr);
    ASSERT_EQ(3u, observer.calls.size());
    for (const TtestObserver::Tcall& call : observer.calls)
        EXPECT_EQ(1, call.code);
    EXPECT_EQ((std::vector<std::string> { "a", "b", "c" }), childNames(root));
}

TEST(CxmlNode, DeletingAChildNotifiesItsObserversAndItsParents)
{
    CxmlNode root("r");
    CxmlNode* child = root.insertNode("a", "");
    child->insertNode("g", "");
    TtestObserver childObserver;
    TtestObserver rootObserver;
    childObserver.ooConnect(*child, true);
    rootObserver.ooConnect(root, true);

    // Deleting the child also deletes its own child "g".
    delete child;

    ASSERT_FALSE(childObserver.calls.empty());
    // The child's observer gets code 0 last and is disconnected afterwards; the root's observer
    // sees the removal as a single code-1 change.
    EXPECT_EQ(0, childObserver.calls.back().code);
    EXPECT_FALSE(childObserver.ooConnected());
    ASSERT_EQ(1u, rootObserver.calls.size());
    EXPECT_EQ(1, rootObserver.calls[0].code);
    EXPECT_TRUE(root.ndGetChildList().empty());
}

// A node in two child lists was deleted twice.
TEST(CxmlNode, InsertingANodeWithAParentMovesIt)
{
    CxmlNode first("first");
    CxmlNode second("second");
    CxmlNode* child = first.insertNode("a", "");
    TtestObserver firstObserver;
    TtestObserver secondObserver;
    firstObserver.ooConnect(first, true);
    secondObserver.ooConnect(second, true);

    // Inserting a node that already has a parent first takes it out of the old child list, so it
    // is never in two lists.
    second.insertNode(child);

    EXPECT_TRUE(first.ndGetChildList().empty());
    EXPECT_EQ((std::vector<std::string> { "a" }), childNames(second));
    EXPECT_EQ(&second, child->ndGetParent());
    ASSERT_EQ(1u, firstObserver.calls.size());
    // Each parent sees one code-1 change: the old one for the removal, the new one for the
    // addition.
    EXPECT_EQ(1, firstObserver.calls[0].code);
    ASSERT_EQ(1u, secondObserver.calls.size());
    EXPECT_EQ(1, secondObserver.calls[0].code);
}

TEST(CxmlNode, InsertingAChildAgainMovesItToTheEnd)
{
    CxmlNode root("r");
    CxmlNode* a = root.insertNode("a", "");
    root.insertNode("b", "");
    // Re-inserting into the same parent moves the node to the end, so a, b becomes b, a.
    root.insertNode(a);
    EXPECT_EQ((std::vector<std::string> { "b", "a" }), childNames(root));
}

TEST(CxmlNode, InsertingANodeIntoItsOwnSubtreeThrows)
{
    // Held by unique_ptr, so the tree is freed even if FAIL ends the test early.
    auto root = std::make_unique<CxmlNode>("r");
    CxmlNode* a = root->insertNode("a", "");
    CxmlNode* b = a->insertNode("b", "");
    // Inserting a into itself or into its descendant b would create a cycle; both must throw
    // ERR_ARG.
    for (CxmlNode* target : { a, b }) {
        SCOPED_TRACE(target->getNodeName());
        try {
            target->insertNode(a);
            FAIL() << "no exception";
        } catch (const CthrowBase& ex) {
            EXPECT_EQ(CthrowBase::ERR_ARG, ex.getError());
        }
    }
    // After the refusals, every link is as it was before.
    EXPECT_EQ(root.get(), a->ndGetParent());
    EXPECT_EQ(a, b->ndGetParent());
}

TEST(CxmlNode, DeletingADeepTreeDestroysEveryNodeOnce)
{
    TcountedNode::alive = 0;
    TcountedNode::destroyed = 0;
    // 200000 levels of two counted nodes each give 400000 nodes; the root is a plain CxmlNode and
    // is not counted.
    const long depth = 200000;
    {
        CxmlNode root("r");
        CxmlNode* node = &root;
        for (long i = 0; i < depth; ++i) {
            // Every level has a leaf beside the node that carries the rest of the chain.
            new TcountedNode("leaf", node);
            node = new TcountedNode("a", node);
        }
        EXPECT_EQ(2 * depth, TcountedNode::alive);
    }
    // Leaving the block destroys the root and, with it, every counted node exactly once.
    EXPECT_EQ(0, TcountedNode::alive);
    EXPECT_EQ(2 * depth, TcountedNode::destroyed);
}

TEST(CxmlNode, DeletingAMidTreeNodeLeavesTheRestIntact)
{
    CxmlNode root("r");
    CxmlNode* a = root.insertNode("a", "");
    CxmlNode* b = root.insertNode("b", "");
    CxmlNode* node = a;
    // The chain below a is 1000 nodes deep, and node ends at its deepest member.
    for (int i = 0; i < 1000; ++i)
        node = node->insertNode("x", "");
    TtestObserver deepest;
    deepest.ooConnect(*node, true);
    // Deleting a frees the whole chain: the deepest node's observer sees one code 0, while the
    // root keeps b.
    delete a;
    EXPECT_EQ((std::vector<std::string> { "b" }), childNames(root));
    EXPECT_EQ(&root, b->ndGetParent());
    ASSERT_EQ(1u, deepest.calls.size());
    EXPECT_EQ(0, deepest.calls[0].code);
}

TEST(CxmlNode, CthrowTextsNameTheMissingEntry)
{
    // The exception is built with an empty text argument; a string streamed into it fills the
    // placeholder of its message.
    const CxmlNode::Cthrow attribute(CxmlNode::Cthrow::ERR_ATTR_NOT_FOUND, std::c_empty);
    // The copy keeps the error code, and the name streamed into the copy appears in the text.
    EXPECT_EQ("Das Attribut 'name' wurde nicht gefunden!",
        std::string(CxmlNode::Cthrow(attribute) << "name"));
    EXPECT_EQ("Der Knoten 'Configuration' wurde nicht gefunden!",
        std::string(CxmlNode::Cthrow(CxmlNode::Cthrow::ERR_NODE_NOT_FOUND, std::c_empty)
            << "Configuration"));
    EXPECT_EQ(std::string("Ungültiges Argument!"),
        std::string(CxmlNode::Cthrow(CthrowBase::ERR_ARG, std::c_empty)));
    // id2tab gives the table entry for a code; its key is the qualified name of the enumerator.
    EXPECT_STREQ("CxmlNode::Cthrow::ERR_NODE_NOT_FOUND",
        attribute.id2tab(CxmlNode::Cthrow::ERR_NODE_NOT_FOUND).key);
}
