#include "CobsObject.h"

#include <algorithm>
#include <cassert>

CobsObject::CobsObject() = default;

CobsObject::CobsObject(const CobsObject&)
    : CobserverDefs()
{
}

CobsObject& CobsObject::operator=(const CobsObject&)
{
    return *this;
}

CobsObject::~CobsObject()
{
    assert(!m_cursors && "a subject must not be destroyed while it notifies");
    m_dying = true;
    // Each entry leaves the list before its observer is told, so the list stays consistent
    // whatever the observer does; an observer connected twice is told twice and drops both.
    while (!m_observers.empty()) {
        Cobserver* observer = m_observers.front();
        m_observers.pop_front();
        observer->ooDisconnect(*this);
    }
}

void CobsObject::obsNotify(int code, const void* data) const
{
    // The cursor names the entry to call next; obsDisconnect moves it on when that entry goes,
    // so observers may disconnect themselves or others inside obsUpdate. Nested notifications
    // of the same subject stack their cursors.
    Tcursor cursor { m_observers.begin(), m_cursors };
    m_cursors = &cursor;
    struct Tpop
    {
        const CobsObject& subject;
        const Tcursor& cursor;
        ~Tpop() { subject.m_cursors = cursor.outer; }
    } pop { *this, cursor };
    while (cursor.next != m_observers.end()) {
        Cobserver* observer = *cursor.next;
        ++cursor.next;
        observer->obsUpdate(*this, code, data);
    }
}

void CobsObject::obsNotify(Cobserver& observer, int code, const void* data) const
{
    if (std::find(m_observers.begin(), m_observers.end(), &observer) != m_observers.end())
        observer.obsUpdate(*this, code, data);
}

void CobsObject::obsConnect(Cobserver& observer) const
{
    m_observers.push_back(&observer);
}

void CobsObject::obsDisconnect(Cobserver& observer) const
{
    const auto it = std::find(m_observers.begin(), m_observers.end(), &observer);
    if (it == m_observers.end())
        return;
    for (Tcursor* cursor = m_cursors; cursor; cursor = cursor->outer) {
        if (cursor->next == it)
            ++cursor->next;
    }
    m_observers.erase(it);
}
