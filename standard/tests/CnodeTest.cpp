/*
 * Tests Cnode, a tree node that owns the children inserted into it, through two local subclasses
 * that expose its protected insert and remove methods. TtestNode logs its destruction to a journal
 * shared with TtestObserver, so one vector records how destructors and observer calls interleave.
 * Observers of a parent receive code 1 with the child as data when a child is inserted or
 * destroyed, and a node's own observers receive code 0 when it dies. The tests then fix how
 * removal, tree destruction, name search and observers that disconnect or die early behave.
 */
#include "Cnode.h"

#include "testObserver.h"

#include <memory>

#include <gtest/gtest.h>

namespace {

// A named node that records its destruction in a journal.
class TtestNode : public Cnode
{
public:
    explicit TtestNode(std::string name = "none", std::vector<std::string>* journal = nullptr)
        : m_name(std::move(name))
        , m_journal(journal)
    {
    }
    // The journal entry is written before Cnode's destructor runs, which is why "~name" precedes
    // "name:0" in the destruction order test.
    ~TtestNode() override
    {
        if (m_journal)
            m_journal->push_back("~" + m_name);
    }

    std::string ndGetName() const override { return m_name; }

    TtestNode* add(const std::string& name)
    {
        // The child shares this node's journal, and ndInsert makes this node its owner, which
        // destroys it along with itself.
        auto* child = new TtestNode(name, m_journal);
        ndInsert(child);
        return child;
    }

    using Cnode::ndInsert;
    using Cnode::ndRemove;
    using Cnode::ndRemoveChilds;
    using Cnode::ndRemoveFromParent;

private:
    std::string m_name;
    std::vector<std::string>* m_journal;
};

// A plain node whose constructors are reachable from the test.
class TplainNode : public Cnode
{
public:
    TplainNode() = default;
    // This passes a parent pointer without entering the node in the parent's child list, which the
    // orphan case relies on.
    explicit TplainNode(Cnode* parent)
        : Cnode(parent)
    {
    }
    using Cnode::ndInsert;
    using Cnode::ndRemoveFromParent;
};

} // namespace

TEST(Cnode, InsertSetsTheParentAndNotifiesCodeOne)
{
    TtestNode root("root");
    TtestObserver watcher;
    watcher.ooConnect(root, true);
    TtestNode* child = root.add("child");
    EXPECT_EQ(&root, child->ndGetParent());
    EXPECT_FALSE(child->ndIsRoot());
    EXPECT_TRUE(root.ndIsRoot());
    EXPECT_EQ(Cnode::TchildList { child }, root.ndGetChildList());
    ASSERT_EQ(1u, watcher.calls.size());
    // Insertion sends code 1 to the parent's observers, with the new child as data.
    EXPECT_EQ(1, watcher.calls[0].code);
    EXPECT_EQ(child, watcher.calls[0].data);
    EXPECT_EQ("Cnode", Cnode::className());
}

TEST(Cnode, DestroyedChildLeavesItsParentsList)
{
    TtestNode root("root");
    TtestNode* a = root.add("a");
    TtestNode* b = root.add("b");
    // Deleting a child directly takes it out of its parent's list, leaving only b there.
    delete a;
    EXPECT_EQ(Cnode::TchildList { b }, root.ndGetChildList());
}

TEST(Cnode, DestructionSendsItsCodesInTheDocumentedOrder)
{
    std::vector<std::string> journal;
    auto root = std::make_unique<TtestNode>("root", &journal);
    TtestNode* a = root->add("a");
    TtestNode* a1 = a->add("a1");
    TtestNode* b = root->add("b");
    TtestObserver onRoot("root", &journal), onA("a", &journal), onA1("a1", &journal),
        onB("b", &journal);
    onRoot.ooConnect(*root, true);
    onA.ooConnect(*a, true);
    onA1.ooConnect(*a1, true);
    onB.ooConnect(*b, true);

    root.reset();
    // Per node: the subclass's own destructor, code 0 to the node's observers, code 1 to its
    // parent's observers, then the same for each child in order.
    EXPECT_EQ((std::vector<std::string> { "~root", "root:0", "~a", "a:0", "root:1", "~a1", "a1:0",
                  "a:1", "~b", "b:0", "root:1" }),
        journal);
    // Each observer ends up disconnected once its subject is gone.
    for (TtestObserver* o : { &onRoot, &onA, &onA1, &onB })
        EXPECT_FALSE(o->ooConnected());
}

TEST(Cnode, ObserverThatDisconnectsOnCodeZeroIsClean)
{
    auto root = std::make_unique<TtestNode>("root");
    TtestNode* child = root->add("child");
    TtestObserver watcher;
    watcher.ooConnect(*child, true);
    watcher.ooConnect(*root, true);
    // Disconnecting from the sender on code 0 is allowed while the notification is running.
    watcher.onUpdate = [&](const CobsObject& s, int code, const void*) {
        if (code == 0)
            watcher.ooDisconnect(s);
    };
    root.reset();
    EXPECT_FALSE(watcher.ooConnected());
    // root:0 and child:0 arrive; the root's code 1 for the removed child no longer does.
    ASSERT_EQ(2u, watcher.calls.size());
    EXPECT_EQ(0, watcher.calls[0].code);
    EXPECT_EQ(0, watcher.calls[1].code);
}

TEST(Cnode, ObserversDestroyedBeforeTheTreeAreNotCalled)
{
    auto root = std::make_unique<TtestNode>("root");
    root->add("child");
    {
        TtestObserver watcher;
        watcher.ooConnect(*root, true);
        watcher.ooConnect(*root->ndGetChildList().front(), true);
    }
    root.reset(); // nothing may reach the destroyed watcher (checked by ASan)
}

TEST(Cnode, RemoveNotifiesEvenWhenTheChildIsNotInTheList)
{
    TtestNode root("root");
    TtestNode stranger("stranger");
    TtestObserver watcher;
    TtestNode* child = root.add("child");
    watcher.ooConnect(root, true);
    // Removing a node that is not a child leaves the list alone but still notifies the root's
    // observers, which gives two calls after both removals.
    root.ndRemove(&stranger);
    EXPECT_EQ(1u, root.ndGetChildList().size());
    root.ndRemove(child);
    EXPECT_TRUE(root.ndGetChildList().empty());
    EXPECT_EQ(&root, child->ndGetParent()); // the parent pointer stays
    EXPECT_EQ(2u, watcher.calls.size());
    // Taken out of the list, the child is the caller's again; destroying it notifies the root.
    delete child;
    EXPECT_EQ(3u, watcher.calls.size());
}

TEST(Cnode, RemoveFromParentMakesARootWithoutNotification)
{
    TtestNode root("root");
    TtestObserver watcher;
    std::unique_ptr<TtestNode> child(root.add("child"));
    watcher.ooConnect(root, true);
    // Unlike ndRemove, this clears the parent pointer and sends nothing.
    child->ndRemoveFromParent();
    EXPECT_TRUE(child->ndIsRoot());
    EXPECT_TRUE(root.ndGetChildList().empty());
    EXPECT_TRUE(watcher.calls.empty());
    // Not in the list: nothing changes.
    TplainNode orphanParent;
    TplainNode orphan(&orphanParent);
    // The orphan is not in its parent's list, so the call leaves its parent pointer in place.
    orphan.ndRemoveFromParent();
    EXPECT_EQ(&orphanParent, orphan.ndGetParent());
    EXPECT_EQ(&orphanParent, orphan.ndGetRoot());
}

TEST(Cnode, RemoveChildsDestroysEveryChildWithOneNotificationEach)
{
    std::vector<std::string> journal;
    TtestNode root("root", &journal);
    root.add("a");
    root.add("b")->add("b1");
    TtestObserver watcher("root", &journal);
    watcher.ooConnect(root, true);
    root.ndRemoveChilds();
    EXPECT_TRUE(root.ndGetChildList().empty());
    // b1 is destroyed with b, but no root:1 follows it, because only the root's direct children
    // notify the root's observers.
    EXPECT_EQ((std::vector<std::string> { "~a", "root:1", "~b", "root:1", "~b1" }), journal);
}

TEST(Cnode, SearchNameFindsDepthFirstInChildOrder)
{
    TtestNode root("root");
    TtestNode* a = root.add("a");
    TtestNode* x1 = a->add("x");
    TtestNode* b = root.add("b");
    b->add("x");
    TtestNode* deep = b->add("c")->add("deep");
    EXPECT_EQ(&root, root.ndSearchName("root"));
    // The search is depth-first, so the x under a wins over the x under b because a was inserted
    // first; it starts with the node itself and is case-sensitive.
    EXPECT_EQ(x1, root.ndSearchName("x"));
    EXPECT_EQ(deep, root.ndSearchName("deep"));
    EXPECT_EQ(nullptr, root.ndSearchName("X"));
    // A search in a subtree does not reach sibling branches.
    EXPECT_EQ(nullptr, a->ndSearchName("deep"));
    EXPECT_EQ(&root, deep->ndGetRoot());
    EXPECT_EQ(&root, root.ndGetRoot());

    TplainNode plain;
    plain.ndInsert(new TplainNode);
    // A node without a name of its own is found as "none", and the parent is returned before its
    // equally named child.
    EXPECT_EQ(&plain, plain.ndSearchName("none"));
}
