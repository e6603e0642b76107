#pragma once

// Helpers the tests of the property items share.

#include "CpropItem.h"
#include "Cproperty.h"

#include <sstream>
#include <string>
#include <utility>

#include <gtest/gtest.h>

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

/// The three ways an item parses a whole value text: `readTxt`, `testTxt` (both with `more`
/// false) and `setVal` (without apply).
enum Tpath { READ_TXT, TEST_TXT, SET_VAL };
constexpr Tpath allPaths[] = { READ_TXT, TEST_TXT, SET_VAL };
inline const char* pathName(Tpath path)
{
    return path == READ_TXT ? "readTxt" : (path == TEST_TXT ? "testTxt" : "setVal");
}

/// The id and message of the error that parsing `text` through `path` throws (-1 for none).
inline std::pair<int, std::string> errorOfPath(CpropItem& item, const std::string& text, Tpath path)
{
    return errorOf([&] {
        if (path == READ_TXT)
            readAll(item, text);
        else if (path == TEST_TXT)
            testAll(item, text);
        else
            item.setVal(text, false);
    });
}

/// A text that an item refuses, with the error's id and message.
struct Trefused
{
    const char* text;
    int id;
    const char* message;
};

/// Expects every path of `paths` to refuse `c.text` with its id and message, and runs
/// `unchanged` (which checks that the bound variable kept its value) after each.
template <class Check, class Paths = decltype(allPaths)>
void expectRefused(
    CpropItem& item, const Trefused& c, Check unchanged, const Paths& paths = allPaths)
{
    SCOPED_TRACE(c.text);
    for (Tpath path : paths) {
        SCOPED_TRACE(pathName(path));
        const auto err = errorOfPath(item, c.text, path);
        EXPECT_EQ(c.id, err.first);
        EXPECT_EQ(c.message, err.second);
        unchanged();
    }
}

/// The rest of a stream after an item has read from it.
inline std::string rest(std::istream& in)
{
    std::string text;
    std::getline(in, text, '\0');
    return text;
}

} // namespace propTest
