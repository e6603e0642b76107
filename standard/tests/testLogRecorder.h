#pragma once

#include "Clog.h"
#include "Cobserver.h"

#include <ctime>
#include <functional>
#include <string>
#include <vector>

// A log sink for tests: installed for its lifetime, it records every notification it receives
// with the message's views as a sink sees them during delivery.
class TlogRecorder : public Cobserver
{
public:
    struct Tentry
    {
        int code = 0;
        ClogDefs::enLogType type = ClogDefs::LT_INFO;
        int level = 0;
        std::tm time {};
        std::string timeText, typeName, prefix, text, textErr, textExt, log;
    };

    TlogRecorder() { Clog::installObserver(*this); }
    ~TlogRecorder() override { Clog::removeObserver(*this); }

    std::vector<Tentry> entries;
    // Runs inside the delivery, after the entry was recorded.
    std::function<void(const Clog*)> onMessage;

protected:
    void obsUpdate(const CobsObject&, int code, const void* data) override
    {
        Tentry entry;
        entry.code = code;
        if (code == ClogDefs::LN_MESSAGE) {
            const Clog* message = static_cast<const Clog*>(data);
            entry.type = message->lType();
            entry.level = message->lLevel();
            entry.time = message->lTime();
            entry.timeText = message->time();
            entry.typeName = message->type();
            entry.prefix = message->prefix();
            entry.text = message->text();
            entry.textErr = message->textErr();
            entry.textExt = message->textExt();
            entry.log = message->log();
        }
        entries.push_back(entry);
        if (code == ClogDefs::LN_MESSAGE && onMessage)
            onMessage(static_cast<const Clog*>(data));
    }
};

// Sets the log's level threshold for one scope.
class TlogLevel
{
public:
    explicit TlogLevel(int level)
        : m_old(Clog::getLevel())
    {
        Clog::setLevel(level);
    }
    ~TlogLevel() { Clog::setLevel(m_old); }

private:
    int m_old;
};
