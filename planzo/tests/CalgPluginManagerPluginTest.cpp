// Plug-in registration, node creation and removal of CalgPluginManager with the test plug-ins.

#include "CalgDataPrimitive.h"
#include "CalgGraph.h"
#include "CalgNode.h"
#include "CalgPluginManager.h"
#include "CalgSubGraph.h"
#include "CalgThrow.h"
#include "CpropItem.h"
#include "CthrowdynamicLibrary.h"
#include "algTestPlugins.h"
#include "moduleFixtures.h"

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

using alg::CalgNode;
using alg::CalgPluginManager;
using alg::CalgThrow;
using alg::TheAlgPluginManager;
using algTest::TmanagerReset;
using algTest::TpluginFolder;

namespace {

// Algorithm names of the test plug-in in the order it declares them; compared as a whole with
// plugin.algorithms(), so order matters, and used again to spot leftover plug-in nodes.
const std::vector<std::string> kAlgorithms
    = { "ImageCopy", "Pipe", "Alter", "Sum", "Scale", "Thrower" };

// The singleton shared by all tests; each test holds a TmanagerReset so plug-ins and settings from
// one test do not reach the next.
CalgPluginManager& manager()
{
    return TheAlgPluginManager::Instance();
}

/// The error of `f`: id and the full message text; id 0 when nothing was thrown.
template <class F> std::pair<int, std::string> errorOf(F f)
{
    // Only CthrowBase errors are caught; any other exception leaves errorOf and fails the test.
    try {
        f();
    } catch (const CthrowBase& e) {
        // The message text is kept so tests can search it for paths, names and reasons.
        return { e.getError(), e.getErrStr(false) };
    }
    return { 0, std::string() };
}

std::string property(const CalgNode& node, const std::string& key)
{
    for (const CpropItem* item : node.prGetList()) {
        if (item->getName() == key)
            return item->getVal();
    }
    return "<none>";
}

void setProperty(CalgNode& node, const std::string& key, const std::string& value)
{
    // No break: every property with that name receives the value.
    for (CpropItem* item : node.prGetList()) {
        if (item->getName() == key)
            item->setVal(value, true);
    }
}

} // namespace

TEST(CalgPluginManagerPlugin, RegistersTheGoodPluginWithAndWithoutPluginFile)
{
    TmanagerReset reset;
    // Each round uses a fresh folder holding the description and the library it names.
    for (const char* xalg : { "alg_test.xalg", "with_file.xalg" }) {
        SCOPED_TRACE(xalg);
        TpluginFolder folder;
        const std::string path = folder.add(xalg, { "alg_test.so" });
        manager().registerPlugin(path);
        ASSERT_EQ(1u, manager().loadedPlugins().size());
        const CalgPluginManager::CalgPlugin& plugin = manager().loadedPlugins().back();
        EXPECT_EQ(path, plugin.pluginFile());
        EXPECT_EQ(folder.dir.file("alg_test.so"), plugin.dllFile());
        // Strips the five characters of ".xalg", so "with_file.xalg" gives "with_file" and the
        // expected HTML folder "doc_de_with_file".
        const std::string base = std::string(xalg).substr(0, std::string(xalg).size() - 5);
        EXPECT_EQ(folder.dir.file("doc_de_" + base), plugin.htmlPath());
        EXPECT_EQ(kAlgorithms, plugin.algorithms());
        EXPECT_EQ("1.0", plugin.version());
        EXPECT_EQ("Testalgorithmen", plugin.displayName());
        EXPECT_EQ("Algorithmen für die Tests", plugin.brief());
        EXPECT_EQ("14.12.2026", plugin.lastChanged());
        // Two names of two words, split at blanks and a line break: four authors.
        EXPECT_EQ((std::vector<std::string> { "Anna", "Berg", "Carl", "Dorn" }), plugin.autors());
        EXPECT_EQ("Summe", plugin.algDisplayName("Sum"));
        EXPECT_EQ("", plugin.algDescription("Sum")); // release mode reads no descriptions
        EXPECT_EQ("TestAlgorithms", plugin.pluginName());
        // An algorithm the plug-in does not declare is refused by both look-ups with the same
        // error.
        EXPECT_EQ(CalgThrow::ERR_ALG_NAME_INVALID,
            errorOf([&] { plugin.algDisplayName("Ghost"); }).first);
        EXPECT_EQ(CalgThrow::ERR_ALG_NAME_INVALID,
            errorOf([&] { plugin.algDescription("Ghost"); }).first);
        // Emptying the registry here lets the next round again find exactly one plug-in and not
        // clash over the plug-in name.
        manager().unregisterPlugins();
    }
}

TEST(CalgPluginManagerPlugin, MalformedDescriptionsFailWithTheirReason)
{
    TmanagerReset reset;
    // Outside release mode descriptions are read, so faults in them are reported; the next test
    // shows two of these files registering in release mode.
    manager().setReleaseMode(false);
    struct Tcase
    {
        const char* xalg;
        std::string reason;
    };
    // Each description file is paired with the reason that must follow "Ursache: " in the error
    // message.
    const Tcase cases[] = {
        { "bad_root.xalg", "Wurzelknoten ist nicht \"alg_plugin\"" },
        { "no_file_info.xalg", "Knoten \"file_info\" nicht gefunden." },
        { "no_version.xalg", "Keine Version angegeben." },
        { "no_display_name.xalg", "Kein Name zum Anzeigen angegeben." },
        { "no_brief.xalg", "Keine Kurzbechreibung angegeben." },
        { "no_algorithms.xalg", "Knoten \"algorithms\" nicht gefunden." },
        { "alg_without_name.xalg", "Ein Algorithmus hat keinen Pluginnamen" },
        { "alg_twice.xalg", "Sum wurde mehrfach definiert." },
        { "alg_no_display.xalg", "Ein Algorithmus hat keinen Namen zum Anzeigen." },
        { "extern.xalg",
            "Beschreibungsdatei <folder>doc_de_extern/sum.html konnte nicht geöffnet werden." },
        { "undescribed.xalg", "Kein Name zum Anzeigen für Thrower gefunden." },
        { "no_description.xalg", "Keine Algorithmenbeschreibung für Thrower gefunden." },
        { "ghost.xalg", "Für Ghost keinen Algorithmus in der DLL gefunden." },
    };
    for (const Tcase& c : cases) {
        SCOPED_TRACE(c.xalg);
        TpluginFolder folder;
        const std::string path = folder.add(c.xalg, { "alg_test.so" });
        std::string reason = c.reason;
        // The temporary folder is known only at run time, so the placeholder (eight characters) is
        // swapped for its path plus a slash.
        const auto at = reason.find("<folder>");
        if (at != std::string::npos)
            reason.replace(at, 8, folder.dir.path().string() + "/");
        const auto error = errorOf([&] { manager().registerPlugin(path); });
        EXPECT_EQ(CalgThrow::ERR_PLUGIN_REGISTER, error.first);
        // The message must name the refused description file as well as the reason.
        EXPECT_NE(std::string::npos, error.second.find(path)) << error.second;
        EXPECT_NE(std::string::npos, error.second.find("Ursache: " + reason)) << error.second;
        // A refused description leaves the registry empty.
        EXPECT_TRUE(manager().loadedPlugins().empty());
    }
}

TEST(CalgPluginManagerPlugin, ReleaseModeSkipsDescriptionsAndExternFilesAreRead)
{
    TmanagerReset reset;
    {
        // Missing "extern" file and a description only in English: fine in release mode.
        TpluginFolder folder;
        // The description names an external HTML file that does not exist; release mode does not
        // open it.
        manager().registerPlugin(folder.add("extern.xalg", { "alg_test.so" }));
        manager().unregisterPlugins();
        // No library is listed because the one copied on the line before is still in this folder.
        manager().registerPlugin(folder.add("no_description.xalg", {}));
        EXPECT_EQ("", manager().loadedPlugins().back().algDescription("Thrower"));
        manager().unregisterPlugins();
    }
    // From here descriptions are read, so the external file must exist.
    manager().setReleaseMode(false);
    TpluginFolder folder;
    const std::string path = folder.add("extern.xalg", { "alg_test.so" });
    // The copy puts a file at that path; writeText then replaces its content.
    algTest::copyFile(
        algTest::xalgFixture("alg_test.xalg"), folder.dir.file("doc_de_extern/sum.html"));
    const std::string html = folder.dir.file("doc_de_extern/sum.html");
    fixtures::writeText(html, "<p>Summe\nzweier Werte</p>");
    manager().registerPlugin(path);
    const auto& plugin = manager().loadedPlugins().back();
    EXPECT_FALSE(plugin.releaseMode());
    // The external description is returned as written, line break included.
    EXPECT_EQ("<p>Summe\nzweier Werte</p>", plugin.algDescription("Sum"));
    // Alter's description comes from the description file itself, not from an external one.
    EXPECT_EQ("Verdoppelt den Wert.", plugin.algDescription("Alter"));
}

TEST(CalgPluginManagerPlugin, LibraryFaultsAndDuplicatesAreRefused)
{
    TmanagerReset reset;
    TpluginFolder folder;
    // The one registered plug-in each refused case is checked against.
    const std::string good = folder.addGood();
    struct Tcase
    {
        const char* what;
        std::function<std::string()> layOut; // returns the description to register
        int error;
        std::string text;
    };
    // A folder of its own, so the copied description sits next to the patched library rather than
    // the good one.
    const std::string v016 = folder.dir.file("v016/alg_test.xalg");
    const Tcase cases[] = {
        { "debug build", [&] { return folder.add("debug.xalg", { "alg_debug.so" }); },
            CthrowdynamicLibrary::ERR_modVERSIONREL, folder.dir.file("alg_debug.so") },
        { "version 0.16",
            [&] {
                algTest::copyFile(algTest::xalgFixture("alg_test.xalg"), v016);
                testFiles::CtempDir patched;
                const std::string lib
                    = fixtures::copyPlugin(patched, "alg_test.so", [](fixtures::Tbytes& bytes) {
                          // Both texts have the same length, so overwriting in place keeps the
                          // library's size and every other byte.
                          const std::string from = "alg_test 0.15.0.1", to = "alg_test 0.16.0.0";
                          const std::size_t at = fixtures::find(bytes, from);
                          // An index at or past the end means the text was not found.
                          ASSERT_LT(at, bytes.size());
                          std::copy(to.begin(), to.end(), bytes.begin() + long(at));
                      });
                algTest::copyFile(lib, folder.dir.file("v016/alg_test.so"));
                return v016;
            },
            CthrowdynamicLibrary::ERR_modVERSION, folder.dir.file("v016/alg_test.so") },
        { "no createAlg", [&] { return folder.add("nocreate.xalg", { "alg_nocreate.so" }); },
            CthrowdynamicLibrary::ERR_funNOTFOUND, "createAlg" },
        { "missing library",
            [&] { return folder.add("with_file.xalg", {}, "lonely/with_file.xalg"); },
            CthrowBase::ERR_FILEOPEN, "alg_test.so" },
        { "same file again", [&] { return good; }, CalgThrow::ERR_PLUGIN_ALREADY_REGISTERED, good },
        { "same file name", [&] { return std::string("alg_test.xalg"); },
            CalgThrow::ERR_PLUGIN_ALREADY_REGISTERED, "alg_test.xalg" },
        { "same plug-in name", [&] { return folder.add("samename.xalg", { "alg_samename.so" }); },
            CalgThrow::ERR_PLUGIN_ALREADY_REGISTERED, "samename.xalg" },
        { "malformed XML", [&] { return folder.add("malformed.xalg", {}); }, -1, "" },
        { "no such file", [&] { return folder.dir.file("none.xalg"); }, CthrowBase::ERR_FILEOPEN,
            "none.xalg" },
    };
    manager().registerPlugin(good);
    for (const Tcase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = c.layOut();
        const auto error = errorOf([&] { manager().registerPlugin(path); });
        // Negative ids stand for "any error", the rest must match exactly.
        if (c.error < 0)
            EXPECT_NE(0, error.first);
        else
            EXPECT_EQ(c.error, error.first) << error.second;
        EXPECT_NE(std::string::npos, error.second.find(c.text)) << error.second;
        // A failed registration leaves the registry as it was.
        ASSERT_EQ(1u, manager().loadedPlugins().size());
        EXPECT_EQ(good, manager().loadedPlugins().front().pluginFile());
    }
}

TEST(CalgPluginManagerPlugin, FolderRegistrationSkipsBrokenDescriptions)
{
    TmanagerReset reset;
    TpluginFolder folder;
    const std::string good = folder.addGood();
    // A broken description in the folder must be skipped rather than stop the folder's
    // registration.
    folder.add("no_brief.xalg", {}, "broken.xalg");
    folder.add("alg_test.xalg", {}, "sub/hidden.xalg"); // sub-folders are not searched
    std::vector<std::string> registered;
    // registerPlugins returns the paths it registered, here only the good description.
    ASSERT_NO_THROW(registered = manager().registerPlugins(folder.dir.path().string()));
    EXPECT_EQ(std::vector<std::string> { good }, registered);
    EXPECT_EQ(1u, manager().loadedPlugins().size());
    // An empty folder path registers nothing and returns an empty list.
    EXPECT_TRUE(manager().registerPlugins("").empty());
}

TEST(CalgPluginManagerPlugin, PluginFileMayNameASiblingFolder)
{
    TmanagerReset reset;
    testFiles::CtempDir dir;
    // Description and library live in sibling folders, xalg and lib, so the library path is
    // resolved relative to the description.
    const std::string xalg = dir.file("xalg/sibling.xalg");
    algTest::copyFile(algTest::xalgFixture("sibling.xalg"), xalg);
    algTest::copyFile(algTest::pluginLibrary("alg_test.so"), dir.file("lib/alg_test.so"));
    manager().registerPlugin(xalg);
    EXPECT_EQ(dir.file("lib/alg_test.so"), manager().loadedPlugins().back().dllFile());
    std::unique_ptr<CalgNode> node(manager().createAlg("Sum", "TestAlgorithms"));
    EXPECT_EQ("Sum", node->name());
}

TEST(CalgPluginManagerPlugin, CreateAlgReportsAlgorithmAndPluginInOrder)
{
    TmanagerReset reset;
    TpluginFolder folder;
    manager().registerPlugin(folder.addGood());
    // A second plug-in whose library fails to create ImageCopy and Pipe, used for the last two
    // cases.
    manager().registerPlugin(folder.add("nullnode.xalg", { "alg_nullnode.so" }));

    std::unique_ptr<CalgNode> node(manager().createAlg("Scale", "TestAlgorithms"));
    EXPECT_EQ("Scale", node->name());
    EXPECT_EQ("TestAlgorithms", node->plugin());

    struct Tcase
    {
        const char* alg;
        const char* plugin;
        int error;
        std::string text;
    };
    // The three errors tell apart an unknown algorithm, an unloaded plug-in and a creation that
    // fails inside the library.
    const Tcase cases[] = {
        { "Ghost", "TestAlgorithms", CalgThrow::ERR_ALG_CREATE_NAME,
            "Der Algorithmus Ghost kann nicht erstellt werden, da das Plugin TestAlgorithms ihn "
            "nicht enthält." },
        { "Sum", "Nobody", CalgThrow::ERR_ALG_CREATE_PLUGIN,
            "Der Algorithmus Sum kann nicht erstellt werden, da das Plugin Nobody nicht geladen "
            "wurde." },
        { "ImageCopy", "NullNode", CalgThrow::ERR_ALG_CREATE,
            "Der Algorithmus ImageCopy kann nicht erstellt werden. Ursache: unbekannt." },
        { "Pipe", "NullNode", CalgThrow::ERR_ALG_CREATE,
            "Der Algorithmus Pipe kann nicht erstellt werden. Ursache: unbekannt." },
    };
    for (const Tcase& c : cases) {
        SCOPED_TRACE(c.alg);
        // Deleting the result means a node created by mistake does not leak; deleting a null
        // pointer does nothing.
        const auto error = errorOf([&] { delete manager().createAlg(c.alg, c.plugin); });
        EXPECT_EQ(c.error, error.first);
        EXPECT_NE(std::string::npos, error.second.find(c.text)) << error.second;
    }
}

// A library whose "getPluginName" answers null registers under the empty name; look-ups by
// name pass it without a crash.
TEST(CalgPluginManagerPlugin, ANullPluginNameCountsAsEmpty)
{
    TmanagerReset reset;
    TpluginFolder folder;
    manager().registerPlugin(folder.add("nullname.xalg", { "alg_nullname.so" }));
    manager().registerPlugin(folder.addGood());
    // Registered first, the plug-in with the empty name is at the front of the list.
    EXPECT_EQ("", manager().loadedPlugins().front().pluginName());
    std::unique_ptr<CalgNode> node(manager().createAlg("Sum", "TestAlgorithms"));
    EXPECT_EQ("TestAlgorithms", node->plugin());
    // Both plug-ins offer Sum; the plug-in name chooses which one creates the node.
    std::unique_ptr<CalgNode> unnamed(manager().createAlg("Sum", ""));
    EXPECT_EQ("", unnamed->plugin());
    unnamed.reset();
    node.reset();
    manager().unregisterPlugin("TestAlgorithms");
    manager().unregisterPlugin("");
    EXPECT_TRUE(manager().loadedPlugins().empty());
    // Unregistering a name that no plug-in has throws ERR_PLUGIN_NAME.
    EXPECT_EQ(CalgThrow::ERR_PLUGIN_NAME, errorOf([] { manager().unregisterPlugin("x"); }).first);
}

TEST(CalgPluginManagerPlugin, CloneCopiesEveryPropertyWithANewId)
{
    TmanagerReset reset;
    TpluginFolder folder;
    manager().registerPlugin(folder.addGood());
    std::unique_ptr<CalgNode> node(manager().createAlg("Scale", "TestAlgorithms"));
    // Two built-in properties and three of the Scale node are changed, so the clone cannot pass by
    // matching defaults.
    setProperty(*node, "Sequence-ID", "7");
    setProperty(*node, "User_ID", "scaler");
    setProperty(*node, "Factor", "2.5");
    setProperty(*node, "Offset", "-3");
    setProperty(*node, "Label", "Hallo Welt");
    // Gives the original an item so the last check has something to compare.
    node->setSourceData(0, new alg::CalgDataPrimitive<double>);
    std::unique_ptr<CalgNode> copy(manager().cloneAlg(node.get()));
    EXPECT_EQ("Scale", copy->name());
    EXPECT_EQ("TestAlgorithms", copy->plugin());
    EXPECT_NE(node->id(), copy->id());
    ASSERT_EQ(node->prGetList().size(), copy->prGetList().size());
    // Properties are compared by position, so the clone must also keep their order.
    for (std::size_t i = 0; i < node->prGetList().size(); ++i) {
        SCOPED_TRACE(node->prGetList()[i]->getName());
        EXPECT_EQ(node->prGetList()[i]->getVal(), copy->prGetList()[i]->getVal());
    }
    EXPECT_EQ("Hallo Welt", property(*copy, "Label"));
    EXPECT_EQ(7, copy->sequenceId());
    EXPECT_EQ("scaler", copy->userId());
    // The copy's slots hold data items of its own.
    EXPECT_NE(&node->sourceSlot(0).data(), &copy->sourceSlot(0).data());
}

TEST(CalgPluginManagerPlugin, UnregisteringRemovesThePluginsNodesFromEveryGraph)
{
    TmanagerReset reset;
    TpluginFolder folder;
    manager().registerPlugin(folder.addGood());
    alg::CalgGraph first, second, inner;
    inner.addNode(manager().createAlg("Sum", "TestAlgorithms"));
    first.addNode(manager().createAlg("Sum", "TestAlgorithms"));
    first.addNode(new alg::CalgSubGraph);
    // The node at index 1 is the sub-graph added just before.
    static_cast<alg::CalgSubGraph*>(first.nodes()[1])->setGraph(inner);
    second.addNode(manager().createAlg("Pipe", "TestAlgorithms"));
    // Removes the plug-in's nodes from every graph the manager lists, the inner graph held by the
    // sub-graph included.
    manager().unregisterPlugin("TestAlgorithms");
    for (const alg::CalgGraph* graph : manager().graphs()) {
        for (const CalgNode* node : graph->nodes()) {
            for (const std::string& name : kAlgorithms)
                EXPECT_NE(name, node->name());
        }
    }
    // The sub-graph node does not come from the plug-in, so unregistering that plug-in keeps it.
    EXPECT_EQ(1u, first.nodes().size()); // the sub-graph node stays
    EXPECT_TRUE(second.isEmpty());
    EXPECT_TRUE(inner.isEmpty());
}

TEST(CalgPluginManagerPlugin, UnregisteringAllEmptiesEveryGraphAlsoWithSubGraphs)
{
    TmanagerReset reset;
    TpluginFolder folder;
    manager().registerPlugin(folder.addGood());
    alg::CalgGraph inner, outer, other;
    inner.addNode(manager().createAlg("Sum", "TestAlgorithms"));
    for (int i = 0; i < 3; ++i) {
        // Three sub-graph nodes, each given the same inner graph.
        auto* sub = new alg::CalgSubGraph;
        sub->setGraph(inner);
        outer.addNode(sub);
    }
    auto* nested = new alg::CalgSubGraph;
    alg::CalgGraph holder;
    // cloneAlg is applied to a sub-graph node, not only to plug-in nodes.
    holder.addNode(manager().cloneAlg(outer.nodes()[0]));
    nested->setGraph(holder);
    other.addNode(nested);
    const std::size_t before = manager().graphs().size();
    // More than the four named graphs: the sub-graphs' own graphs are listed with the manager too.
    EXPECT_GT(before, 4u);
    // Unlike removing one plug-in, removing all of them empties every graph, sub-graph nodes
    // included.
    manager().unregisterPlugins();
    EXPECT_TRUE(manager().loadedPlugins().empty());
    for (const alg::CalgGraph* graph : manager().graphs())
        EXPECT_TRUE(graph->isEmpty());
    // The inner graphs of the deleted sub-graph nodes left the list with them.
    EXPECT_LT(manager().graphs().size(), before);
}

TEST(CalgPluginManagerPlugin, ACopiedManagerHoldsEqualRecords)
{
    TmanagerReset reset;
    TpluginFolder folder;
    manager().registerPlugin(folder.addGood());
    manager().setReleaseMode(false);
    alg::CalgGraph graph;
    // Derived type through which the test builds a second manager from the singleton with the copy
    // constructor.
    struct Tcopy : CalgPluginManager
    {
        explicit Tcopy(const CalgPluginManager& other)
            : CalgPluginManager(other)
        {
        }
        ~Tcopy() = default;
    };
    {
        Tcopy copy(manager());
        EXPECT_FALSE(copy.releaseMode());
        // The copy lists the same graphs as the singleton.
        EXPECT_EQ(manager().graphs(), copy.graphs());
        ASSERT_EQ(1u, copy.loadedPlugins().size());
        const auto& a = manager().loadedPlugins().front();
        const auto& b = copy.loadedPlugins().front();
        EXPECT_EQ(a.pluginFile(), b.pluginFile());
        EXPECT_EQ(a.dllFile(), b.dllFile());
        EXPECT_EQ(a.htmlPath(), b.htmlPath());
        EXPECT_EQ(a.version(), b.version());
        EXPECT_EQ(a.displayName(), b.displayName());
        EXPECT_EQ(a.brief(), b.brief());
        EXPECT_EQ(a.autors(), b.autors());
        EXPECT_EQ(a.lastChanged(), b.lastChanged());
        EXPECT_EQ(a.algorithms(), b.algorithms());
        EXPECT_EQ(a.pluginName(), b.pluginName());
        copy = copy; // assignment to itself keeps the list
        EXPECT_EQ(1u, copy.loadedPlugins().size());
        copy.unregisterGraph(&graph); // the copy's own list only
    }
    // The shared library stays loaded for the manager after the copy is gone.
    std::unique_ptr<CalgNode> node(manager().createAlg("Sum", "TestAlgorithms"));
    EXPECT_EQ("Sum", node->name());
}

TEST(CalgPluginManagerPluginDeathTest, AProcessWithPluginGraphsExitsCleanly)
{
    // Runs in a child process: the graphs and the sub-graph are destroyed at the end of the inner
    // block while the plug-in stays registered, then std::exit runs static destruction with the
    // singleton still holding it, and the child must end with code 0.
    EXPECT_EXIT(
        {
            TpluginFolder folder;
            manager().registerPlugin(folder.addGood());
            {
                alg::CalgGraph graph;
                graph.addNode(manager().createAlg("Sum", "TestAlgorithms"));
                auto* sub = new alg::CalgSubGraph;
                sub->setGraph(graph);
                alg::CalgGraph outer(graph);
                outer.addNode(sub);
            }
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}
