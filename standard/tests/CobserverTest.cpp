/*
 * Tests the two-way link between an observer and a subject: connecting records the subject in the
 * observer's list and the observer in the subject's list, and every later operation (disconnect,
 * copy, assignment, destruction of either side) must keep both lists matching. TtestObserver
 * records each notification in its calls vector, so the number of calls shows how many list
 * entries a subject holds for it. Non-unique connects may put one observer into a subject's list
 * more than once, which is why the helper counts entries instead of just finding one.
 */
#include "Cobserver.h"

#include "CobsObject.h"
#include "testObserver.h"

#include <algorithm>
#include <memory>

#include <gtest/gtest.h>

namespace {

// Counts every occurrence because the list may hold duplicates; the cast turns the signed count
// into size_t so it compares cleanly with the unsigned literals.
std::size_t count(const CobsObject::TobserverList& list, const Cobserver* observer)
{
    return static_cast<std::size_t>(std::count(list.begin(), list.end(), observer));
}

} // namespace

TEST(Cobserver, UniqueConnectAddsOneEntryOnEachSide)
{
    CobsObject subject;
    TtestObserver observer;
    observer.ooConnect(subject, true);
    // The pointer overload with the unique flag set must not add a second entry when the subject
    // is already linked by reference.
    observer.ooConnect(&subject, true);
    EXPECT_EQ(1u, observer.ooGetList().size());
    EXPECT_EQ(1u, count(subject.obsGetList(), &observer));
    EXPECT_TRUE(observer.ooConnected());
    EXPECT_TRUE(observer.ooConnected(subject));
}

TEST(Cobserver, NonUniqueConnectAddsTwoEntriesAndDisconnectRemovesOne)
{
    CobsObject subject;
    TtestObserver observer;
    observer.ooConnect(subject, false);
    observer.ooConnect(subject, false);
    EXPECT_EQ(2u, observer.ooGetList().size());
    EXPECT_EQ(2u, count(subject.obsGetList(), &observer));
    // Two entries mean two calls: the subject notifies each list entry, so a doubly connected
    // observer hears one event twice.
    subject.obsNotify(5, nullptr);
    EXPECT_EQ(2u, observer.calls.size());

    // One disconnect removes only one entry on each side, so 2 becomes 1 in both lists.
    observer.ooDisconnect(subject);
    EXPECT_EQ(1u, observer.ooGetList().size());
    EXPECT_EQ(1u, count(subject.obsGetList(), &observer));
    observer.ooDisconnect(subject);
    EXPECT_FALSE(observer.ooConnected());
    EXPECT_TRUE(subject.obsGetList().empty());
    // Disconnecting what is not connected does nothing.
    observer.ooDisconnect(subject);
    EXPECT_TRUE(subject.obsGetList().empty());
}

TEST(Cobserver, NullSubjectPointerConnectsNothing)
{
    TtestObserver observer;
    // The cast selects the pointer overload; a null subject leaves both lists untouched instead of
    // failing.
    observer.ooConnect(static_cast<const CobsObject*>(nullptr), true);
    EXPECT_FALSE(observer.ooConnected());
}

TEST(Cobserver, DisconnectAllLeavesEverySubject)
{
    CobsObject a, b;
    TtestObserver observer, other;
    observer.ooConnect(a, true);
    observer.ooConnect(b, true);
    other.ooConnect(a, true);
    // Without an argument the observer leaves every subject it holds, while other observers of the
    // same subject keep their entries.
    observer.ooDisconnect();
    EXPECT_FALSE(observer.ooConnected());
    EXPECT_EQ(0u, count(a.obsGetList(), &observer));
    EXPECT_TRUE(b.obsGetList().empty());
    EXPECT_EQ(1u, count(a.obsGetList(), &other));
}

TEST(Cobserver, AssignmentReplacesTheSubjectsByThoseOfTheSource)
{
    CobsObject a, b;
    TtestObserver source, target;
    source.ooConnect(a, false);
    source.ooConnect(a, false);
    target.ooConnect(b, true);
    // Target first leaves b, then joins each subject of the source; the source's two entries for a
    // give the target only one, and the source keeps both of its own.
    target = source;
    // Connected to A only, and once, although the source holds A twice.
    ASSERT_EQ(1u, target.ooGetList().size());
    EXPECT_EQ(&a, target.ooGetList().front());
    EXPECT_TRUE(b.obsGetList().empty());
    EXPECT_EQ(1u, count(a.obsGetList(), &target));
    EXPECT_EQ(2u, count(a.obsGetList(), &source));
}

// Assigning an observer to itself used to disconnect it from everything.
TEST(Cobserver, SelfAssignmentKeepsTheConnections)
{
    CobsObject a;
    TtestObserver observer;
    observer.ooConnect(a, true);
    // The round trip through a base reference makes the assignment take the observer as its own
    // source.
    Cobserver& same = observer;
    observer = static_cast<const TtestObserver&>(same);
    EXPECT_TRUE(observer.ooConnected(a));
    EXPECT_EQ(1u, count(a.obsGetList(), &observer));
}

TEST(Cobserver, CopyIsConnectedToTheSameSubjects)
{
    CobsObject a, b;
    TtestObserver source;
    source.ooConnect(a, true);
    source.ooConnect(b, true);
    // Copy construction connects the new observer to the same subjects in the same order, so one
    // notification reaches both the copy and the source.
    TtestObserver copy(source);
    EXPECT_EQ(source.ooGetList(), copy.ooGetList());
    a.obsNotify(3, nullptr);
    EXPECT_EQ(1u, copy.calls.size());
    EXPECT_EQ(1u, source.calls.size());
}

TEST(Cobserver, ObserverDestroyedFirstIsNoLongerNotified)
{
    CobsObject subject;
    TtestObserver stays;
    {
        // goes is destroyed at the end of the block; its destructor must take it out of subject,
        // or the later notification would reach a dead object.
        TtestObserver goes;
        goes.ooConnect(subject, true);
        stays.ooConnect(subject, true);
    }
    EXPECT_EQ(1u, subject.obsGetList().size());
    subject.obsNotify(1, nullptr);
    EXPECT_EQ(1u, stays.calls.size());
}

TEST(Cobserver, SubjectDestroyedFirstIsDroppedByEveryObserver)
{
    TtestObserver first, second;
    auto subject = std::make_unique<CobsObject>();
    CobsObject other;
    first.ooConnect(*subject, false);
    first.ooConnect(*subject, false);
    first.ooConnect(other, true);
    second.ooConnect(*subject, true);
    // Destroying the subject while observers still list it must remove every entry, including
    // first's duplicate, from each observer without notifying any of them.
    subject.reset();
    // The observers were not notified, and only the other subject is left.
    EXPECT_TRUE(first.calls.empty());
    ASSERT_EQ(1u, first.ooGetList().size());
    EXPECT_EQ(&other, first.ooGetList().front());
    EXPECT_FALSE(second.ooConnected());
    // Destroying the observers now touches nothing of the destroyed subject (checked by ASan).
}
