/*
 * Tests Calg_io, which writes a CalgGraph, sub-graphs included, as an "algorithm_v2" XML
 * description to a stream, a CxmlNode tree or a file, and reads it back. Reading clears the target
 * graph and builds what it can. It collects every problem into one ERR_READ_XML message made of
 * numbered lines. The helpers below build small documents and compare graphs by node position.
 * File writing goes through a rename, which one test replaces to check that a failed write leaves
 * the old file.
 */
#include "Calg_io.h"

#include "CalgGraph.h"
#include "CalgNode.h"
#include "CalgPluginManager.h"
#include "CalgSubGraph.h"
#include "CalgThrow.h"
#include "CpropItem.h"
#include "CxmlNode.h"
#include "CxmlNode_io.h"
#include "algTestPlugins.h"
#include "testFiles.h"
#include "testSupport.h"

#include <cerrno>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

using alg::Calg_io;
using alg::CalgGraph;
using alg::CalgNode;
using alg::CalgSubGraph;
using alg::CalgThrow;
using algTest::createTestAlg;

namespace {

void setProperty(CalgNode& node, const std::string& key, const std::string& value)
{
    // Every property with that name gets the value; a name that matches nothing changes nothing.
    for (CpropItem* item : node.prGetList()) {
        if (item->getName() == key)
            item->setVal(value, true);
    }
}

std::vector<std::string> properties(const CalgNode& node)
{
    std::vector<std::string> values;
    // One "name=value" text per property, in list order, so two nodes compare equal only if their
    // lists match in order.
    for (const CpropItem* item : node.prGetList())
        values.push_back(item->getName() + "=" + item->getVal());
    return values;
}

/// The edges as "from-index:slot->to-index:slot", by node position.
std::vector<std::string> edgesOf(const CalgGraph& graph)
{
    // Maps each node pointer to its position, so edges of two different graphs can be compared.
    std::map<const CalgNode*, std::size_t> index;
    const auto nodes = graph.nodes();
    for (std::size_t i = 0; i < nodes.size(); ++i)
        index[nodes[i]] = i;
    std::vector<std::string> edges;
    // Edges are listed in adjacency-list order, then in each list's own order. An edge from node 0
    // slot 0 to node 1 slot 1 gives "0:0->1:1".
    for (const auto& entry : graph.adjacencyLists()) {
        for (const alg::CalgEdge& e : entry.edges())
            edges.push_back(std::to_string(index[e.nodeFrom()]) + ":" + std::to_string(e.slotFrom())
                + "->" + std::to_string(index[e.nodeTo()]) + ":" + std::to_string(e.slotTo()));
    }
    return edges;
}

/// Same nodes (by position: name, plug-in, type, properties, and ids when `ids`) and edges, also
/// inside sub-graph nodes.
void expectEqualGraphs(const CalgGraph& a, const CalgGraph& b, bool ids)
{
    const auto x = a.nodes();
    const auto y = b.nodes();
    ASSERT_EQ(x.size(), y.size());
    for (std::size_t i = 0; i < x.size(); ++i) {
        SCOPED_TRACE(x[i]->name());
        if (ids) {
            // Ids are compared only at the top level; the recursive call passes false for inner
            // graphs.
            EXPECT_EQ(x[i]->id(), y[i]->id());
        }
        EXPECT_EQ(x[i]->name(), y[i]->name());
        EXPECT_EQ(x[i]->plugin(), y[i]->plugin());
        EXPECT_EQ(x[i]->type(), y[i]->type());
        EXPECT_EQ(properties(*x[i]), properties(*y[i]));
        // Type 1 marks a sub-graph node, so both nodes are cast and their inner graphs compared.
        if (x[i]->type() == 1) {
            expectEqualGraphs(static_cast<const CalgSubGraph*>(x[i])->subGraph(),
                static_cast<const CalgSubGraph*>(y[i])->subGraph(), false);
        }
    }
    EXPECT_EQ(edgesOf(a), edgesOf(b));
}

/// The error of reading `text`: id and full message; 0 when it read.
std::pair<int, std::string> readError(const std::string& text, CalgGraph& graph)
{
    std::istringstream in(text);
    try {
        // Only CthrowBase exceptions become a result; anything else propagates to the test.
        Calg_io::read_xml(in, graph);
    } catch (const CthrowBase& e) {
        // getErrStr(false) gives the full message, including the numbered lines the table test
        // searches.
        return { e.getError(), e.getErrStr(false) };
    }
    return { 0, std::string() };
}

std::string document(const std::string& nodes, const std::string& edges)
{
    // Wraps nodes and edges in the root with version 0.15, the version the writer emits.
    return "<algorithm_v2 version=\"0.15\"><nodes>" + nodes + "</nodes><edges>" + edges
        + "</edges></algorithm_v2>";
}

std::string sumNode(const std::string& id)
{
    // A Sum node from the test plug-in, with type 0 and the given id.
    return "<node name=\"Sum\" id=\"" + id + "\" plugin=\"TestAlgorithms\" type=\"0\"/>";
}

std::string edge(const std::string& from, const std::string& slotFrom, const std::string& to,
    const std::string& slotTo)
{
    return "<edge node_from=\"" + from + "\" slot_from=\"" + slotFrom + "\" node_to=\"" + to
        + "\" slot_to=\"" + slotTo + "\"/>";
}

/// Nests `levels` "algorithm_v2" descriptions, each holding one sub-graph node.
std::string nested(int levels)
{
    // One level is an empty document. Each further level wraps the previous text in a type-1 node
    // of a new document. So nested(3) has three algorithm_v2 elements, and the outermost graph has
    // one node.
    std::string text = document("", "");
    for (int i = 1; i < levels; ++i)
        text = document(
            "<node name=\"level\" id=\"" + std::to_string(i) + "\" type=\"1\">" + text + "</node>",
            "");
    return text;
}

class Calg_ioWithPlugin : public ::testing::Test
{
protected:
    // Registers the test plug-in before each test. The reset and folder members are built before
    // this runs and destroyed in reverse order, folder before reset.
    void SetUp() override { alg::TheAlgPluginManager::Instance().registerPlugin(folder.addGood()); }

    algTest::TmanagerReset reset;
    algTest::TpluginFolder folder;
};

} // namespace

TEST_F(Calg_ioWithPlugin, AGraphWithASubGraphRoundTrips)
{
    CalgGraph graph;
    graph.setName("Messung");
    CalgNode* sum = createTestAlg("Sum");
    CalgNode* scale = createTestAlg("Scale");
    setProperty(*scale, "Factor", "2.5");
    setProperty(*scale, "Label", "zwei Worte");
    setProperty(*scale, "User_ID", "skalierer");
    CalgGraph inner;
    CalgNode* pipe = createTestAlg("Pipe");
    CalgNode* alter = createTestAlg("Alter");
    inner.addNode(pipe);
    inner.addNode(alter);
    inner.connect(pipe, 0, alter, 0);
    auto* sub = new CalgSubGraph;
    sub->setName("innen");
    sub->setGraph(inner);
    graph.addNode(sum);
    graph.addNode(scale);
    graph.addNode(sub);
    graph.connect(sum, 0, scale, 0);
    graph.connect(scale, 0, sub, 0);

    std::ostringstream out;
    Calg_io::write_xml(out, graph);
    EXPECT_NE(std::string::npos, out.str().find("version=\"0.15\"")) << out.str();
    CalgGraph back;
    std::istringstream in(out.str());
    Calg_io::read_xml(in, back);
    EXPECT_EQ("Messung", back.name());
    // Passing true compares ids too, since reading keeps each node's id; the inner Pipe-to-Alter
    // graph is compared recursively.
    expectEqualGraphs(graph, back, true);

    // The element tree keeps the attribute order name, id, plugin, type.
    CxmlNode root("anything");
    // Writing into a tree renames the given root to algorithm_v2, as the next check shows.
    Calg_io::write_xml(root, graph);
    EXPECT_EQ("algorithm_v2", root.getNodeName());
    const CxmlNode* node = root.searchNode("nodes", nullptr)->searchNode("node", nullptr);
    std::vector<std::string> names;
    for (const auto& a : node->getAttributeLst())
        names.push_back(a.name);
    EXPECT_EQ((std::vector<std::string> { "name", "id", "plugin", "type" }), names);
    // The first attrib child written for a node is its Sequence-ID.
    const CxmlNode* attrib = node->searchNode("attrib", nullptr);
    ASSERT_NE(nullptr, attrib);
    std::string first;
    attrib->searchAttribute("name", first);
    EXPECT_EQ("Sequence-ID", first);
}

TEST_F(Calg_ioWithPlugin, EdgeCasesOfReadingAsTable)
{
    struct Tcase
    {
        const char* what;
        std::string text;
        int error;
        std::string message; // a part of the message, when an error is expected
        std::function<void(const CalgGraph&)> check;
    };
    // Each case gives the expected error id (0 when reading succeeds), a part of the message and
    // an optional check of what was built. An error keeps the nodes and edges already read, as the
    // sub-graph case shows: the empty sub-graph node is skipped, both its edges fail, and only Sum
    // remains. The "3abc" and "-1" cases read slot numbers that connecting cannot use, so both
    // report a connect failure.
    const Tcase cases[] = {
        { "sub-graph without description",
            document("<node name=\"leer\" id=\"s\" type=\"1\"/>" + sumNode("a"),
                edge("s", "0", "a", "0") + edge("a", "0", "s", "1")),
            CalgThrow::ERR_READ_XML,
            "\n1 Es wurde ein Subgraph angegeben, aber keine Beschreibung gefunden."
            "\n2 Eine Kante besitzt ungültigen Startknoten."
            "\n3 Eine Kante besitzt ungültigen Endknoten.",
            [](const CalgGraph& g) { EXPECT_EQ(1u, g.nodes().size()); } },
        { "duplicate id",
            document(sumNode("a") + sumNode("a") + sumNode("b"), edge("a", "0", "b", "1")),
            CalgThrow::ERR_READ_XML, "\n1 Der Knoten Sum besitzt eine bereits vorhandene ID.",
            [](const CalgGraph& g) {
                // The second "a" is dropped, so the edge joins the first a (position 0) to b
                // (position 1).
                ASSERT_EQ(2u, g.nodes().size());
                EXPECT_EQ(std::vector<std::string> { "0:0->1:1" }, edgesOf(g));
            } },
        { "unknown attrib",
            document("<node name=\"Scale\" id=\"a\" plugin=\"TestAlgorithms\">"
                     "<attrib name=\"Nope\">5</attrib><attrib name=\"Factor\">3</attrib></node>",
                ""),
            0, "",
            [](const CalgGraph& g) {
                // An unknown attrib name is passed over without error, and the known Factor still
                // reads 3.
                ASSERT_EQ(1u, g.nodes().size());
                EXPECT_EQ("a", g.nodes()[0]->id());
                EXPECT_NE(std::string::npos,
                    ::testing::PrintToString(properties(*g.nodes()[0])).find("Factor=3"));
            } },
        { "slots with letters",
            document(sumNode("a") + sumNode("b") + sumNode("c"),
                edge("a", "0abc", "b", " 1x") + edge("b", "abc", "c", "abc")),
            0, "",
            [](const CalgGraph& g) {
                // A slot text reads its leading number, and a text of letters only reads 0: "0abc"
                // gives 0, " 1x" gives 1 and "abc" gives 0.
                EXPECT_EQ((std::vector<std::string> { "0:0->1:1", "1:0->2:0" }), edgesOf(g));
            } },
        { "slot 3abc reads 3", document(sumNode("a") + sumNode("b"), edge("a", "0", "b", "3abc")),
            CalgThrow::ERR_READ_XML, "\n1 Fehler beim Verbinden: ", nullptr },
        { "negative slot", document(sumNode("a") + sumNode("b"), edge("a", "-1", "b", "0")),
            CalgThrow::ERR_READ_XML, "\n1 Fehler beim Verbinden: ", nullptr },
        { "empty graph", document("", ""), 0, "",
            [](const CalgGraph& g) { EXPECT_TRUE(g.isEmpty()); } },
        { "wrong root", "<graph><nodes/><edges/></graph>", CalgThrow::ERR_READ_XML,
            "Ursache: Kein \"algorithm_v2\" - Knoten gefunden.", nullptr },
        { "no nodes", "<algorithm_v2><edges/></algorithm_v2>", CalgThrow::ERR_READ_XML,
            "Ursache: Kein \"nodes\" - Knoten gefunden.", nullptr },
        { "no edges", "<algorithm_v2><nodes/></algorithm_v2>", CalgThrow::ERR_READ_XML,
            "Ursache: Kein \"edges\" - Knoten gefunden.", nullptr },
        { "every collected text",
            document("<node id=\"x\"/><node name=\"Ohne\"/>"
                     "<node name=\"Ghost\" id=\"g\" plugin=\"TestAlgorithms\"/>"
                    + sumNode("a"),
                "<edge/><edge node_from=\"a\"/><edge node_from=\"a\" node_to=\"a\"/>"
                "<edge node_from=\"a\" node_to=\"a\" slot_from=\"0\"/>"),
            CalgThrow::ERR_READ_XML,
            "\n1 Ein Knoten besitzt keinen Namen.\n2 Der Knoten Ohne besitzt keine ID."
            "\n3 Der Algorithmus Ghost kann nicht erstellt werden, da das Plugin TestAlgorithms "
            "ihn nicht enthält.\n4 Eine Kante besitzt keinen Startknoten."
            "\n5 Eine Kante besitzt keinen Endknoten.\n6 Eine Kante besitzt keinen Start-Slot."
            "\n7 Eine Kante besitzt keinen Ergebnis-Slot.",
            nullptr },
    };
    for (const Tcase& c : cases) {
        SCOPED_TRACE(c.what);
        CalgGraph graph;
        // The empty-graph case shows the clearing: this Pipe is gone after reading.
        graph.addNode(createTestAlg("Pipe")); // reading clears the graph first
        const auto error = readError(c.text, graph);
        EXPECT_EQ(c.error, error.first) << error.second;
        // Searching for an empty message always succeeds, so success cases only need the error id.
        EXPECT_NE(std::string::npos, error.second.find(c.message)) << error.second;
        if (c.check)
            c.check(graph);
    }
}

TEST_F(Calg_ioWithPlugin, NamesWithAlxAreNotWritten)
{
    // A name containing ".alx" anywhere is left out, and so is an empty name.
    for (const char* name : { "plan.alx", "a.alx.b", "" }) {
        SCOPED_TRACE(name);
        CalgGraph graph;
        graph.setName(name);
        // A default-built root; write_xml still adds the nodes and edges children.
        CxmlNode root;
        Calg_io::write_xml(root, graph);
        std::string value;
        EXPECT_FALSE(root.searchAttribute("name", value));
        EXPECT_NE(nullptr, root.searchNode("nodes", nullptr));
        EXPECT_NE(nullptr, root.searchNode("edges", nullptr));
    }
}

TEST_F(Calg_ioWithPlugin, FilesNameTheGraphAndKeepOldFilesOnFailure)
{
    testFiles::CtempDir dir;
    const std::string file = dir.file("plan.alx");
    {
        CalgGraph graph;
        graph.addNode(createTestAlg("Sum"));
        // Written in an inner scope so the graph is gone before reading.
        Calg_io::write_xml(file, graph);
    }
    CalgGraph back;
    Calg_io::read_xml(file, back);
    // Reading a file names the graph after the file, without its directory.
    EXPECT_EQ("plan.alx", back.name());
    ASSERT_EQ(1u, back.nodes().size());
    // Written again, the name is left out, so it never hides the file's name.
    Calg_io::write_xml(file, back);
    std::ifstream in(file);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(std::string::npos, text.find("name=\"plan.alx\"")) << text;

    // The replacing rename fails: 13, and the old file stays.
    std::ifstream keptIn(file);
    // Taken after the second write, to compare once the failing write is over.
    const std::string before((std::istreambuf_iterator<char>(keptIn)), {});
    {
        // Restores the real system calls when the scope ends, so the stub affects only this write.
        testSupport::CsysCallsRestore restore;
        // Every rename now fails; write_xml must report this as ERR_FILECREAT with the file path
        // in the message.
        platform::sysCalls().rename = [](const char*, const char*) {
            errno = EACCES;
            return -1;
        };
        CalgGraph other;
        try {
            Calg_io::write_xml(file, other);
            ADD_FAILURE() << "no exception";
        } catch (const CthrowBase& e) {
            EXPECT_EQ(CthrowBase::ERR_FILECREAT, e.getError());
            EXPECT_NE(std::string::npos, e.getErrStr(false).find(file));
        }
    }
    std::ifstream after(file);
    // The file still holds what the second write left.
    EXPECT_EQ(before, std::string((std::istreambuf_iterator<char>(after)), {}));

    try {
        // A missing file is reported as ERR_FILEOPEN, with that file named in the message.
        Calg_io::read_xml(dir.file("none.alx"), back);
        ADD_FAILURE() << "no exception";
    } catch (const CthrowBase& e) {
        EXPECT_EQ(CthrowBase::ERR_FILEOPEN, e.getError());
        EXPECT_NE(std::string::npos, e.getErrStr(false).find("none.alx"));
    }
}

// Nested descriptions are read recursively; a hostile depth is refused before the stack runs out.
TEST_F(Calg_ioWithPlugin, NestingIsLimitedTo64Levels)
{
    struct Tcase
    {
        int levels;
        int error;
    };
    // 10 and 64 levels read, 65 is the first depth refused, and 5000 gets the same error id and
    // message.
    for (const Tcase& c : { Tcase { 10, 0 }, Tcase { 64, 0 }, Tcase { 65, CalgThrow::ERR_READ_XML },
             Tcase { 5000, CalgThrow::ERR_READ_XML } }) {
        SCOPED_TRACE(c.levels);
        CalgGraph graph;
        const auto error = readError(nested(c.levels), graph);
        EXPECT_EQ(c.error, error.first) << error.second;
        if (c.error) {
            EXPECT_NE(std::string::npos,
                error.second.find("Ursache: Die Subgraphen sind zu tief verschachtelt."));
        } else {
            // On success the outermost graph holds its single level node.
            EXPECT_EQ(1u, graph.nodes().size());
        }
    }
}

TEST_F(Calg_ioWithPlugin, RootNameIsAlgorithmV2)
{
    // The function and the static member give the same root name.
    EXPECT_EQ("algorithm_v2", Calg_io::rootName());
    EXPECT_EQ("algorithm_v2", Calg_io::s_rootName);
}
