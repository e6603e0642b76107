#pragma once

// Checks of an exception class's table of keys and texts: translation files look the texts up
// by these keys, so each key and each text must be exactly the system's own.

#include <initializer_list>
#include <string>

#include <gtest/gtest.h>

namespace testErrorTable {

struct Trow
{
    int id;
    const char* key;
    const char* text;
};

/// Expects that an exception of class `Tthrow` finds each row's key and text by the row's id
/// (in its own table or, through its lookup, in a base class's).
template <class Tthrow>
void expectRows(std::initializer_list<Trow> rows)
{
    for (const Trow& row : rows) {
        SCOPED_TRACE(row.key);
        const Tthrow ex(row.id, std::string());
        EXPECT_STREQ(row.key, ex.id2tab(row.id).key);
        EXPECT_STREQ(row.text, ex.id2tab(row.id).text);
    }
}

} // namespace testErrorTable
