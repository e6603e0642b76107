/*
 * Exercises the movement manager: it builds movements from a class name, gives each an identifier
 * (counted when none is given), keeps them in creation order for iteration and search, and holds
 * one of its own movements as the object movement next to an object-tool matrix. The tests also
 * check that the list stays consistent when a movement is deleted directly, when clearObjects
 * runs, and when a manager is copied or assigned, so that no movement is deleted twice.
 */
#include "scn/CmovementManager.h"

#include "scn/CmovementForeignHand.h"
#include "scn/CmovementSelfAutomatic.h"

#include <regex>

#include <gtest/gtest.h>

using namespace scan;

namespace {

// The counter part of a generated identifier: "<milliseconds>-<counter>".
unsigned long counterOf(const std::string& id)
{
    std::smatch match;
    // Capture group 1 is the optional fraction of the millisecond part, so the counter is group 2;
    // for "123.5-42" the result is 42.
    EXPECT_TRUE(std::regex_match(id, match, std::regex(R"(\d+(\.\d+)?-(\d+))"))) << id;
    return std::stoul(match[2]);
}

std::vector<Cmovement*> listOf(const CmovementManager& manager)
{
    // Copies the iteration range so that contents and order can be compared in one expectation.
    return std::vector<Cmovement*>(manager.begin(), manager.end());
}

} // namespace

TEST(CmovementManager, CreatesMovementsByTypeName)
{
    CmovementManager manager;
    EXPECT_EQ(manager.size(), 0u);
    EXPECT_EQ(manager.getMovementObject(), nullptr);
    EXPECT_EQ(manager.getObjectToolMatrix(), CmovementManager::Tmatrix());

    // Type names are matched exactly: another letter case, a trailing space or an empty name is
    // refused, while a repeated identifier still yields a second movement.
    const struct
    {
        const char* type;
        const char* id;
        const char* className; // null: refused
    } cases[] = {
        { "MovementSelfAutomatic", "a", "MovementSelfAutomatic" },
        { "MovementForeignHand", "b", "MovementForeignHand" },
        { "movementforeignhand", "c", nullptr }, { "MovementSelfAutomatic ", "d", nullptr },
        { "", "e", nullptr },
        { "MovementSelfAutomatic", "a", "MovementSelfAutomatic" }, // identifiers are not checked
    };
    std::vector<Cmovement*> made;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        Cmovement* m = manager.createObject(c.type, c.id);
        if (c.className == nullptr) {
            EXPECT_EQ(m, nullptr);
            continue;
        }
        ASSERT_NE(m, nullptr);
        EXPECT_STREQ(m->clName(), c.className);
        EXPECT_EQ(m->getID(), c.id);
        made.push_back(m);
    }
    EXPECT_EQ(listOf(manager), made);
    EXPECT_EQ(manager.searchMovement("b"), made[1]);
    // With two movements named "a", the search yields the one created first.
    EXPECT_EQ(manager.searchMovement("a"), made[0]);
    EXPECT_EQ(manager.searchMovement("c"), nullptr);
}

TEST(CmovementManager, GeneratedIdentifiersCountUp)
{
    CmovementManager manager;
    const std::string first = manager.createObject("MovementSelfAutomatic", "")->getID();
    const std::string second = manager.createObject("MovementForeignHand", "")->getID();
    // Each generated identifier takes the next counter value, whatever the movement type.
    EXPECT_EQ(counterOf(second), counterOf(first) + 1);
    // A refused type still takes a number.
    EXPECT_EQ(manager.createObject("Unknown", ""), nullptr);
    const std::string third = manager.createObject("MovementSelfAutomatic", "")->getID();
    EXPECT_EQ(counterOf(third), counterOf(second) + 2);
    // idCount is a static counter shared by every manager, so only differences are compared; after
    // the third identifier it holds the next value, one past it.
    EXPECT_EQ(CmovementManager::idCount.load(), counterOf(third) + 1);
    // A given identifier takes none.
    manager.createObject("MovementSelfAutomatic", "given");
    EXPECT_EQ(CmovementManager::idCount.load(), counterOf(third) + 1);
}

TEST(CmovementManager, MarksOnlyItsOwnMovementAsObjectMovement)
{
    CmovementManager manager, other;
    Cmovement* a = manager.createObject("MovementSelfAutomatic", "a");
    Cmovement* foreign = other.createObject("MovementSelfAutomatic", "f");
    CmovementSelfAutomatic loose("loose");
    // Only a movement in this manager's own list is accepted; one from another manager, one built
    // outside any manager and null are refused, and a refusal keeps the earlier mark.
    EXPECT_TRUE(manager.setMovementObject(a));
    EXPECT_EQ(manager.getMovementObject(), a);
    EXPECT_FALSE(manager.setMovementObject(foreign));
    EXPECT_FALSE(manager.setMovementObject(&loose));
    EXPECT_FALSE(manager.setMovementObject(nullptr));
    EXPECT_EQ(static_cast<const CmovementManager&>(manager).getMovementObject(), a);

    CmovementManager::Tmatrix m;
    m(0, 3) = 42;
    manager.setObjectToolMatrix(m);
    EXPECT_EQ(manager.getObjectToolMatrix(), m);
}

TEST(CmovementManager, UnlinksAMovementDeletedOnItsOwn)
{
    CmovementManager manager;
    Cmovement* a = manager.createObject("MovementSelfAutomatic", "a");
    Cmovement* b = manager.createObject("MovementForeignHand", "b");
    Cmovement* c = manager.createObject("MovementSelfAutomatic", "c");
    ASSERT_TRUE(manager.setMovementObject(b));

    // Deleting the movement directly removes it from the manager's list without disturbing the
    // object movement.
    delete a;
    EXPECT_EQ(manager.size(), 2u);
    EXPECT_EQ(listOf(manager), (std::vector<Cmovement*> { b, c }));
    EXPECT_EQ(manager.getMovementObject(), b);

    // The object movement deleted on its own leaves no dangling mark.
    delete b;
    EXPECT_EQ(listOf(manager), (std::vector<Cmovement*> { c }));
    EXPECT_EQ(manager.getMovementObject(), nullptr);
    EXPECT_EQ(manager.searchMovement("b"), nullptr);
}

TEST(CmovementManager, ClearObjectsDeletesEverything)
{
    CmovementManager manager;
    for (int k = 0; k < 5; ++k)
        manager.createObject(k % 2 ? "MovementForeignHand" : "MovementSelfAutomatic", "");
    // Marking a movement first checks that clearObjects also drops the mark.
    manager.setMovementObject(*manager.begin());
    manager.clearObjects();
    EXPECT_EQ(manager.size(), 0u);
    EXPECT_EQ(manager.begin(), manager.end());
    EXPECT_EQ(manager.getMovementObject(), nullptr);
}

// Copies hold no movements, so each movement is deleted once (sanitizer builds check it).
TEST(CmovementManager, CopiesTakeTheMatrixButNoMovements)
{
    CmovementManager::Tmatrix m;
    m(1, 3) = -3;
    auto* manager = new CmovementManager;
    manager->setObjectToolMatrix(m);
    Cmovement* a = manager->createObject("MovementSelfAutomatic", "a");
    manager->setMovementObject(a);

    CmovementManager copy(*manager);
    EXPECT_EQ(copy.size(), 0u);
    EXPECT_EQ(copy.getMovementObject(), nullptr);
    EXPECT_EQ(copy.getObjectToolMatrix(), m);

    CmovementManager assigned;
    Cmovement* own = assigned.createObject("MovementForeignHand", "own");
    (void)own;
    // Assignment takes only the matrix and leaves the target without its own earlier movement.
    assigned = *manager;
    EXPECT_EQ(assigned.size(), 0u);
    EXPECT_EQ(assigned.getObjectToolMatrix(), m);
    assigned = assigned;
    EXPECT_EQ(assigned.getObjectToolMatrix(), m);

    // Deleting a movement reaches only its own manager.
    Cmovement* b = manager->createObject("MovementSelfAutomatic", "b");
    // Deleting b unlinks it from its own manager only, leaving a.
    delete b;
    EXPECT_EQ(manager->size(), 1u);
    // Deleting the manager disposes of a while the copy stays empty.
    delete manager;
    EXPECT_EQ(copy.size(), 0u);
}
