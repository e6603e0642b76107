/*
 * Tests CobsObject, a subject that keeps its observers in connection order and calls each of them
 * through obsNotify with a code and a data pointer. TtestObserver logs "name:code" to a journal
 * and can run an onUpdate hook, which the tests use to disconnect, connect, destroy or throw
 * during a notification walk. The cases fix how a walk reacts to changes of the list, to nesting
 * and to exceptions. They also cover how copying, assignment and destruction in either order treat
 * the observer list.
 */
#include "CobsObject.h"

#include "testObserver.h"

#include <memory>
#include <stdexcept>

#include <gtest/gtest.h>

TEST(CobsObject, NotifiesEveryObserverInConnectionOrder)
{
    std::vector<std::string> journal;
    CobsObject subject;
    TtestObserver a("a", &journal), b("b", &journal), c("c", &journal);
    // b connects first, so it is called first whatever the order of the names.
    b.ooConnect(subject, true);
    a.ooConnect(subject, true);
    c.ooConnect(subject, true);
    int payload = 0;
    subject.obsNotify(7, &payload);
    // The overload without a code sends code 1.
    subject.obsNotify(&payload);
    EXPECT_EQ((std::vector<std::string> { "b:7", "a:7", "c:7", "b:1", "a:1", "c:1" }), journal);
    ASSERT_EQ(2u, a.calls.size());
    EXPECT_EQ(&subject, a.calls[0].subject);
    EXPECT_EQ(&payload, a.calls[0].data);
}

TEST(CobsObject, ObserverThatDisconnectsItselfDoesNotStopTheOthers)
{
    std::vector<std::string> journal;
    CobsObject subject;
    TtestObserver a("a", &journal), b("b", &journal), c("c", &journal);
    a.ooConnect(subject, true);
    b.ooConnect(subject, true);
    c.ooConnect(subject, true);
    // b leaves on its first call, so it misses the second notification while a and c receive both.
    b.onUpdate = [&](const CobsObject& s, int, const void*) { b.ooDisconnect(s); };
    subject.obsNotify(1, nullptr);
    subject.obsNotify(2, nullptr);
    EXPECT_EQ((std::vector<std::string> { "a:1", "b:1", "c:1", "a:2", "c:2" }), journal);
    EXPECT_FALSE(b.ooConnected());
}

TEST(CobsObject, ObserverMayDisconnectOthersOrConnectNewOnesDuringANotification)
{
    std::vector<std::string> journal;
    CobsObject subject;
    TtestObserver a("a", &journal), b("b", &journal), c("c", &journal), d("d", &journal);
    a.ooConnect(subject, true);
    b.ooConnect(subject, true);
    c.ooConnect(subject, true);
    // a drops the observer that would be called next and itself, and adds d at the end.
    a.onUpdate = [&](const CobsObject& s, int, const void*) {
        b.ooDisconnect(s);
        a.ooDisconnect(s);
        d.ooConnect(s, true);
    };
    subject.obsNotify(1, nullptr);
    // b, disconnected before its turn, is skipped, while d, connected during the walk, is still
    // reached at the end.
    EXPECT_EQ((std::vector<std::string> { "a:1", "c:1", "d:1" }), journal);
    EXPECT_EQ((CobsObject::TobserverList { &c, &d }), subject.obsGetList());
}

TEST(CobsObject, ObserverDestroyedInsideAnotherObserversUpdateIsSkipped)
{
    std::vector<std::string> journal;
    CobsObject subject;
    TtestObserver a("a", &journal);
    auto b = std::make_unique<TtestObserver>("b", &journal);
    TtestObserver c("c", &journal);
    a.ooConnect(subject, true);
    b->ooConnect(subject, true);
    c.ooConnect(subject, true);
    // Destroying b inside a's update takes it off the list before the walk reaches it.
    a.onUpdate = [&](const CobsObject&, int, const void*) { b.reset(); };
    subject.obsNotify(4, nullptr);
    EXPECT_EQ((std::vector<std::string> { "a:4", "c:4" }), journal);
}

TEST(CobsObject, NestedNotificationsOfOneSubjectWalkTheirOwnCursor)
{
    std::vector<std::string> journal;
    CobsObject subject;
    TtestObserver a("a", &journal), b("b", &journal);
    a.ooConnect(subject, true);
    b.ooConnect(subject, true);
    a.onUpdate = [&](const CobsObject& s, int code, const void*) {
        if (code == 1)
            s.obsNotify(2, nullptr);
    };
    // In the inner walk b leaves: the outer walk must not call it either.
    b.onUpdate = [&](const CobsObject& s, int code, const void*) {
        if (code == 2)
            b.ooDisconnect(s);
    };
    subject.obsNotify(1, nullptr);
    // The outer walk calls a:1, and a's inner walk then calls a:2 and b:2, in which b leaves; back
    // in the outer walk b is gone, so no b:1 follows.
    EXPECT_EQ((std::vector<std::string> { "a:1", "a:2", "b:2" }), journal);
}

TEST(CobsObject, ObserverThatThrowsLeavesTheSubjectUsable)
{
    CobsObject subject;
    TtestObserver a, b;
    a.ooConnect(subject, true);
    b.ooConnect(subject, true);
    a.onUpdate = [&](const CobsObject&, int code, const void*) {
        if (code == 1)
            throw std::runtime_error("update failed");
    };
    // The exception leaves obsNotify, so b, which comes after a in the list, is not called.
    EXPECT_THROW(subject.obsNotify(1, nullptr), std::runtime_error);
    EXPECT_TRUE(b.calls.empty());
    // No cursor of the aborted walk is left behind: disconnecting and notifying work as usual.
    b.ooDisconnect(subject);
    subject.obsNotify(2, nullptr);
    EXPECT_EQ(2u, a.calls.size());
}

TEST(CobsObject, TargetedNotificationReachesOnlyAConnectedObserver)
{
    CobsObject subject;
    TtestObserver connected, stranger;
    connected.ooConnect(subject, false);
    connected.ooConnect(subject, false);
    subject.obsNotify(connected, 9, nullptr);
    // The targeted form without a code also sends code 1.
    subject.obsNotify(connected, nullptr);
    // An observer that is not connected to the subject receives nothing from a targeted
    // notification.
    subject.obsNotify(stranger, 9, nullptr);
    ASSERT_EQ(2u, connected.calls.size());
    EXPECT_EQ(9, connected.calls[0].code);
    EXPECT_EQ(1, connected.calls[1].code);
    EXPECT_TRUE(stranger.calls.empty());
}

// A copied subject used to carry the observer list of its source without the observers knowing:
// the copy then called observers that had died long before.
TEST(CobsObject, CopyStartsWithoutObserversAndAssignmentKeepsOwnOnes)
{
    CobsObject source, target;
    auto observer = std::make_unique<TtestObserver>();
    TtestObserver targets;
    observer->ooConnect(source, true);
    targets.ooConnect(target, true);

    CobsObject copy(source);
    target = source;
    // Copy construction starts with an empty list, and assignment keeps target's own observers
    // while source keeps its own.
    EXPECT_TRUE(copy.obsGetList().empty());
    EXPECT_EQ(CobsObject::TobserverList { &targets }, target.obsGetList());
    EXPECT_EQ(CobsObject::TobserverList { observer.get() }, source.obsGetList());

    observer.reset();
    // The observer is destroyed, so neither the copy nor the assigned subject may reach it, and
    // only targets receives a call.
    copy.obsNotify(1, nullptr);
    target.obsNotify(1, nullptr);
    EXPECT_EQ(1u, targets.calls.size());
}

TEST(CobsObject, SubjectAndObserversMayBeDestroyedInEitherOrder)
{
    for (bool subjectFirst : { true, false }) {
        SCOPED_TRACE(subjectFirst ? "subject first" : "observers first");
        auto subject = std::make_unique<CobsObject>();
        auto a = std::make_unique<TtestObserver>();
        auto b = std::make_unique<TtestObserver>();
        a->ooConnect(*subject, true);
        b->ooConnect(*subject, false);
        // b connects twice with false, and destroying either side first must still leave no entry
        // behind.
        b->ooConnect(*subject, false);
        if (subjectFirst) {
            subject.reset();
            EXPECT_FALSE(a->ooConnected());
            EXPECT_FALSE(b->ooConnected());
            a.reset();
            b.reset();
        } else {
            a.reset();
            b.reset();
            EXPECT_TRUE(subject->obsGetList().empty());
            // Notifying after all observers have died must reach nobody.
            subject->obsNotify(1, nullptr);
            subject.reset();
        }
    }
}
