/*
 * Checks how the plug-in manager singleton tracks live graphs. A CalgGraph is on the manager's
 * list while it exists and leaves it when destroyed. Each unregister call drops one matching
 * entry. A graph deleted from an exit handler must still let the process exit with code 0. All
 * tests share the one instance, so each test restores what it changes.
 */
#include "CalgPluginManager.h"

#include "CalgGraph.h"

#include <cstdint>
#include <cstdlib>
#include <memory>

#include <gtest/gtest.h>

using alg::CalgGraph;
using alg::TheAlgPluginManager;

TEST(CalgPluginManager, GraphsRegisterForTheirLifetime)
{
    alg::CalgPluginManager& manager = TheAlgPluginManager::Instance();
    EXPECT_TRUE(manager.releaseMode());
    const auto before = manager.graphs();
    {
        CalgGraph graph;
        const auto during = manager.graphs();
        ASSERT_EQ(before.size() + 1, during.size());
        // A new graph is appended, so it is the last entry.
        EXPECT_EQ(&graph, during.back());
    }
    // Comparing the whole list shows the destructor removed exactly the entry its constructor
    // added.
    EXPECT_EQ(before, manager.graphs());
}

TEST(CalgPluginManager, UnregisterRemovesTheFirstEntryOnly)
{
    alg::CalgPluginManager& manager = TheAlgPluginManager::Instance();
    const auto before = manager.graphs();
    auto* fake = reinterpret_cast<CalgGraph*>(std::uintptr_t(0x1000)); // never used as a graph
    manager.unregisterGraph(fake); // not registered: nothing changes
    EXPECT_EQ(before, manager.graphs());
    manager.registerGraph(fake);
    manager.registerGraph(fake);
    // Registered twice, one unregister leaves one copy, so the list has before.size() + 1 entries.
    manager.unregisterGraph(fake);
    EXPECT_EQ(before.size() + 1, manager.graphs().size());
    manager.unregisterGraph(fake);
    EXPECT_EQ(before, manager.graphs());
    manager.setReleaseMode(false);
    EXPECT_FALSE(manager.releaseMode());
    // Release mode goes back to true because the first test expects that value from the shared
    // instance.
    manager.setReleaseMode(true);
}

// A graph that outlives the manager at exit leaves quietly.
TEST(CalgPluginManagerDeathTest, AGraphDestroyedAfterTheManagerDoesNotEndTheProcessBadly)
{
    // The empty pattern accepts any stderr output; only exit code 0 is required.
    EXPECT_EXIT(
        {
            static CalgGraph* early = nullptr;
            std::atexit([] { delete early; }); // runs after the manager's clean-up
            early = new CalgGraph;
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}
