#include "Cobserver.h"

#include "CobsObject.h"

#include <algorithm>

Cobserver::Cobserver() = default;

Cobserver::Cobserver(const Cobserver& other)
    : CobserverDefs()
{
    Cobserver::operator=(other);
}

Cobserver& Cobserver::operator=(const Cobserver& other)
{
    // Disconnecting first would empty the very list that is to be copied.
    if (this == &other)
        return *this;
    Cobserver::ooDisconnect();
    for (const CobsObject* subject : other.m_subjects)
        Cobserver::ooConnect(*subject, true);
    return *this;
}

Cobserver::~Cobserver()
{
    Cobserver::ooDisconnect();
}

void Cobserver::ooConnect(const CobsObject& subject, bool unique)
{
    if (unique && ooContain(subject))
        return;
    // The subject's entry first: when this observer's own entry cannot be added, the subject's
    // is taken back, so the two lists never disagree.
    subject.obsConnect(*this);
    try {
        m_subjects.push_back(&subject);
    } catch (...) {
        subject.obsDisconnect(*this);
        throw;
    }
}

void Cobserver::ooConnect(const CobsObject* subject, bool unique)
{
    if (subject)
        ooConnect(*subject, unique);
}

void Cobserver::ooDisconnect()
{
    for (const CobsObject* subject : m_subjects) {
        if (!subject->m_dying)
            subject->obsDisconnect(*this);
    }
    m_subjects.clear();
}

void Cobserver::ooDisconnect(const CobsObject& subject)
{
    const auto it = ooSearch(subject);
    if (it == m_subjects.end())
        return;
    // A dying subject is walking its own list and drops it as a whole.
    if (!subject.m_dying)
        subject.obsDisconnect(*this);
    m_subjects.erase(it);
}

bool Cobserver::ooContain(const CobsObject& subject) const
{
    return ooSearch(subject) != m_subjects.end();
}

Cobserver::TsubjectList::iterator Cobserver::ooSearch(const CobsObject& subject)
{
    return std::find(m_subjects.begin(), m_subjects.end(), &subject);
}

Cobserver::TsubjectList::const_iterator Cobserver::ooSearch(const CobsObject& subject) const
{
    return std::find(m_subjects.begin(), m_subjects.end(), &subject);
}
