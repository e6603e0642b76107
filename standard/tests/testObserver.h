/*
 * Records each notification it receives, in delivery order, and can append "name:code" to a
 * journal that several observers share, so a test can check the order across them.
 */
#pragma once

#include "CobsObject.h"

#include <functional>
#include <string>
#include <vector>

// An observer for tests: records every notification and can run an action inside obsUpdate.
class TtestObserver : public Cobserver
{
public:
    struct Tcall
    {
        const CobsObject* subject;
        int code;
        const void* data;
    };

    // The journal is not owned: it must outlive the observer, and null leaves it unused.
    explicit TtestObserver(
        std::string name = std::string(), std::vector<std::string>* journal = nullptr)
        : m_name(std::move(name))
        , m_journal(journal)
    {
    }

    std::vector<Tcall> calls;
    std::function<void(const CobsObject&, int, const void*)> onUpdate;

    using Cobserver::ooGetList;

protected:
    void obsUpdate(const CobsObject& subject, int code, const void* data) override
    {
        calls.push_back({ &subject, code, data });
        if (m_journal)
            m_journal->push_back(m_name + ":" + std::to_string(code));
        // Runs after recording, so the action already sees its own call in calls.
        if (onUpdate)
            onUpdate(subject, code, data);
    }

private:
    std::string m_name;
    std::vector<std::string>* m_journal;
};
