#pragma once

#include "CobsObject.h"
#include "Cobserver.h"

// Counts the subjects that were destroyed while it watched them (a dying subject disconnects
// its observers).
class TdeathWatch : public Cobserver
{
public:
    int gone = 0;

    using Cobserver::ooDisconnect;
    void ooDisconnect(const CobsObject& subject) override
    {
        ++gone;
        Cobserver::ooDisconnect(subject);
    }

protected:
    void obsUpdate(const CobsObject&, int, const void*) override { }
};
