#pragma once

// Helpers the tests of the property items share.

#include "CpropItem.h"
#include "Cproperty.h"

#include <sstream>
#include <string>
#include <utility>

namespace propTest {

/// Runs `action` and returns the id and message text of the `Cproperty::Cthrow` it throws
/// (id -1 when it throws nothing).
template <class F> std::pair<int, std::string> errorOf(F action)
{
    try {
        action();
    } catch (const Cproperty::Cthrow& ex) {
        return { ex.getError(), ex.getErrStr(false) };
    }
    return { -1, std::string() };
}

/// What `item.writeTxt` writes.
inline std::string written(const CpropItem& item, bool singleLine = false)
{
    std::ostringstream out;
    item.writeTxt(out, singleLine);
    return out.str();
}

/// `readTxt` of the whole `text` (with `more` false).
inline void readAll(CpropItem& item, const std::string& text)
{
    std::istringstream in(text);
    item.readTxt(in, false);
}

/// `testTxt` of the whole `text` (with `more` false).
inline void testAll(CpropItem& item, const std::string& text)
{
    std::istringstream in(text);
    item.testTxt(in, false);
}

/// The rest of a stream after an item has read from it.
inline std::string rest(std::istream& in)
{
    std::string text;
    std::getline(in, text, '\0');
    return text;
}

} // namespace propTest
