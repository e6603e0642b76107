#pragma once

#include "tarkel_0015_export.h"

#include <list>

class CobsObject;

/// The common (empty) base of observers and subjects.
class TARKEL_EXPORT CobserverDefs
{
};

/// An observer: connected to any number of subjects (`CobsObject`), it receives their
/// notifications through `obsUpdate`. Connections are held on both sides, so either side may be
/// destroyed first without leaving a dangling reference.
///
/// Not thread-safe: a subject and its observers are used from one thread at a time (or under a
/// lock the owner holds, as the log does).
class TARKEL_EXPORT Cobserver : public CobserverDefs
{
public:
    using TsubjectList = std::list<const CobsObject*>;

    /// Not connected to any subject.
    Cobserver();
    /// Connected to the subjects of `other` (each once); `other` keeps its connections.
    Cobserver(const Cobserver& other);
    /// Disconnects from every subject, then connects to each subject of `other` in order,
    /// skipping subjects already connected. Assigning an observer to itself changes nothing.
    virtual Cobserver& operator=(const Cobserver& other);
    /// Disconnects from every subject.
    virtual ~Cobserver();

    /// Connects to `subject`; with `unique` true nothing happens when it is connected already,
    /// with `unique` false a second connection is added (and needs a second disconnect).
    virtual void ooConnect(const CobsObject& subject, bool unique);
    /// The same through a pointer; a null pointer does nothing.
    virtual void ooConnect(const CobsObject* subject, bool unique);
    /// Removes one connection to every subject (each subject's entry and this observer's).
    virtual void ooDisconnect();
    /// Removes the first connection to `subject`; nothing happens when it is not connected.
    /// A subject that is being destroyed calls this for every observer; its own list is then
    /// not touched.
    virtual void ooDisconnect(const CobsObject& subject);

    /// True when at least one subject is connected.
    bool ooConnected() const { return !m_subjects.empty(); }
    /// True when `subject` is connected.
    bool ooConnected(const CobsObject& subject) const { return ooContain(subject); }

protected:
    /// Called by a connected subject for each notification, in the notifying thread. `code` and
    /// `data` mean what the subject's class defines. The observer may disconnect itself (or
    /// others) from the notifying subject here; the remaining observers are still called.
    virtual void obsUpdate(const CobsObject& subject, int code, const void* data) = 0;

    bool ooContain(const CobsObject& subject) const;
    /// The first entry of `subject`, or the end of the list.
    TsubjectList::iterator ooSearch(const CobsObject& subject);
    TsubjectList::const_iterator ooSearch(const CobsObject& subject) const;
    TsubjectList& ooGetList() { return m_subjects; }
    const TsubjectList& ooGetList() const { return m_subjects; }

private:
    friend class CobsObject;

    TsubjectList m_subjects;
};
