#pragma once

#include "Cobserver.h"
#include "tarkel_0015_export.h"

#include <list>

/// A subject: notifies its connected observers (`Cobserver`) with an integer code and an untyped
/// data pointer whose meaning each subject class defines. Observers connect through
/// `Cobserver::ooConnect`; the connection is held on both sides.
///
/// Not thread-safe: a subject and its observers are used from one thread at a time.
class TARKEL_EXPORT CobsObject : public CobserverDefs
{
public:
    using TobserverList = std::list<Cobserver*>;

    /// No observers.
    CobsObject();
    /// A copy starts with no observers: the observers of `other` are connected to `other` only,
    /// and a list copied without their knowledge would outlive them.
    CobsObject(const CobsObject& other);
    /// Keeps this subject's own observers; the observers of `other` stay with `other`.
    CobsObject& operator=(const CobsObject& other);
    /// Has every observer drop this subject (`Cobserver::ooDisconnect(subject)`) without
    /// notifying it. A notification must not be running on this subject.
    virtual ~CobsObject();

    /// Calls `obsUpdate(*this, code, data)` of every observer in connection order. Observers may
    /// disconnect themselves or others during the call; an observer connected during the call
    /// is called too. An observer connected twice is called twice.
    void obsNotify(int code, const void* data) const;
    /// `obsNotify(1, data)`.
    void obsNotify(const void* data) const { obsNotify(1, data); }
    /// Calls `obsUpdate(*this, code, data)` of `observer` once when it is connected, else nothing.
    void obsNotify(Cobserver& observer, int code, const void* data) const;
    /// `obsNotify(observer, 1, data)`.
    void obsNotify(Cobserver& observer, const void* data) const { obsNotify(observer, 1, data); }

    /// The connected observers, in connection order.
    const TobserverList& obsGetList() const { return m_observers; }

private:
    friend class Cobserver;

    /// A notification walk in progress: the entry it calls next. Removing that entry moves the
    /// cursor on, so any observer may disconnect during a notification.
    struct Tcursor
    {
        TobserverList::iterator next;
        Tcursor* outer;
    };

    // The observer list is bookkeeping: observers connect to subjects they only see as const.
    /// Appends `observer` (no check for duplicates).
    virtual void obsConnect(Cobserver& observer) const;
    /// Removes the first entry of `observer`, if any.
    virtual void obsDisconnect(Cobserver& observer) const;

    mutable TobserverList m_observers;
    bool m_dying = false;
    mutable Tcursor* m_cursors = nullptr;
};
