/*
 * Checks the name/value table. It can be built on a static table ended by a null name, and it
 * looks up names and values in table order, the first match winning. Index access is
 * range-checked, with errors 30 and 31. Appending swaps a shared static table for entries of its
 * own, which stay valid as they grow and are copied deeply.
 */
#include "CpropertyEnum.h"

#include "Cproperty.h"
#include "propTestSupport.h"

#include <string>

#include <gtest/gtest.h>

using propTest::errorOf;

namespace {

// Value 1 and the name "Low" each appear twice, so the tests can see the first match win; the
// null-name entry ends the table and is not counted.
const CpropertyEnum::Tenum s_levels[]
    = { { "Low", 0 }, { "High", 1 }, { "Twin", 1 }, { "Low", 5 }, { nullptr, -1 } };

} // namespace

TEST(CpropertyEnum, LooksUpNamesAndValuesInTableOrder)
{
    const CpropertyEnum levels(s_levels);
    // Four entries: the terminator is not counted.
    EXPECT_EQ(4u, levels.size());

    int value = 42;
    EXPECT_TRUE(levels.find("Low", value));
    EXPECT_EQ(0, value); // the first "Low" wins
    EXPECT_FALSE(levels.find("low", value));
    EXPECT_EQ(0, value); // unchanged when absent

    std::string name = "old";
    EXPECT_TRUE(levels.find(1, name));
    EXPECT_EQ("High", name); // the first entry of value 1 wins
    EXPECT_FALSE(levels.find(7, name));
    // A failed value lookup clears the name, while a failed name lookup leaves the int unchanged.
    EXPECT_EQ("", name); // cleared when absent

    EXPECT_EQ("High", levels.getString(1));
    EXPECT_EQ("", levels.getString(7));
    EXPECT_EQ("Twin", levels.getToken(2));
    EXPECT_EQ(5, levels.getEnum(3u));
    EXPECT_EQ(1, levels.getEnum("Twin", true));
    // A missing name without throwing gives the first entry's value.
    EXPECT_EQ(0, levels.getEnum("None", false));
}

TEST(CpropertyEnum, RefusesIndexesAndNamesOutsideTheTable)
{
    // Starting at s_levels + 2 gives the two entries "Twin" and the second "Low", so the valid
    // indexes are [0,1].
    const CpropertyEnum two(s_levels + 2);
    const CpropertyEnum empty;
    struct Case
    {
        const char* what;
        std::pair<int, std::string> error;
        int id;
        const char* message;
    };
    // Each errorOf call runs while the array is built, capturing the error id and message.
    const Case cases[] = {
        { "getToken(2) of two", errorOf([&] { two.getToken(2); }), 30,
            "Index ausserhalb des zulässigen Bereichs von [0,1]!" },
        { "getEnum(9) of two", errorOf([&] { two.getEnum(9u); }), 30,
            "Index ausserhalb des zulässigen Bereichs von [0,1]!" },
        { "getEnum(name)", errorOf([&] { two.getEnum("High", true); }), 31,
            "Kann 'High' in Enum-Liste nicht finden!" },
        { "getEnum(name) of empty", errorOf([&] { empty.getEnum("x", true); }), 31,
            "Kann 'x' in Enum-Liste nicht finden!" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.id, c.error.first);
        EXPECT_EQ(c.message, c.error.second);
    }

    // An empty enumeration answers every index with nothing instead of an error.
    EXPECT_EQ("", empty.getToken(0));
    // Out of range on an empty enumeration gives value 0, not error 30.
    EXPECT_EQ(0, empty.getEnum(5u));
    EXPECT_EQ(0, empty.getEnum("x", false));
    // A null table gives an empty enumeration.
    EXPECT_EQ(0, CpropertyEnum(nullptr).size());
}

TEST(CpropertyEnum, AppendAfterAStaticTableReplacesItsEntries)
{
    CpropertyEnum levels(s_levels);
    // Appending to an enumeration built on a static table drops the table's entries instead of
    // adding to them, so the size becomes 1.
    levels.append("x", 9);
    EXPECT_EQ(1u, levels.size());
    EXPECT_EQ("x", levels.getToken(0));
    EXPECT_EQ(9, levels.getEnum(0u));
    // getString(0) looks for value 0, which only the dropped table had.
    EXPECT_EQ("", levels.getString(0));

    levels.clear();
    EXPECT_EQ(0u, levels.size());
    EXPECT_EQ("", levels.getToken(0));
}

TEST(CpropertyEnum, OwnEntriesStayValidAsTheyGrowAndAreCopiedDeeply)
{
    CpropertyEnum own;
    // Short names live inside their string objects: growing must not move them.
    for (int i = 0; i < 100; ++i)
        own.append("n" + std::to_string(i), i * 10);
    EXPECT_EQ(100u, own.size());
    EXPECT_EQ("n0", own.getToken(0));
    EXPECT_EQ(990, own.getEnum("n99", true));

    CpropertyEnum copy(own);
    CpropertyEnum assigned(s_levels);
    assigned = own;
    // Clearing and refilling the source afterward must leave both copies whole, which shows they
    // hold their own entries.
    own.clear();
    own.append("other", 1);
    for (const CpropertyEnum* e : { &copy, &assigned }) {
        EXPECT_EQ(100u, e->size());
        // Values are i * 10, so value 420 finds "n42".
        EXPECT_EQ("n42", e->getString(420));
        EXPECT_EQ("n99", e->getToken(99));
    }
    // A copy of a static-table enumeration shares the table; a later append changes only it.
    CpropertyEnum shared(s_levels);
    CpropertyEnum sharedCopy(shared);
    // Appending to the copy gives it entries of its own; `shared` still reads the static table.
    sharedCopy.append("y", 2);
    EXPECT_EQ(4u, shared.size());
    EXPECT_EQ(1u, sharedCopy.size());
    assigned = shared;
    EXPECT_EQ("Twin", assigned.getToken(2));
}
