#pragma once

// What a TlogRecorder caught, filtered for the checks of the algorithm tests.

#include "testLogRecorder.h"

#include <string>
#include <vector>

namespace testLog {

/// The texts of the recorded messages of `type`, in order.
inline std::vector<std::string> texts(const TlogRecorder& log, ClogDefs::enLogType type)
{
    std::vector<std::string> out;
    for (const auto& e : log.entries)
        if (e.code == ClogDefs::LN_MESSAGE && e.type == type)
            out.push_back(e.text);
    return out;
}

/// True when a message of `type` begins with `prefix`.
inline bool logged(const TlogRecorder& log, ClogDefs::enLogType type, const std::string& prefix)
{
    for (const std::string& text : texts(log, type))
        if (text.rfind(prefix, 0) == 0)
            return true;
    return false;
}

} // namespace testLog
