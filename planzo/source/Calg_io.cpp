/*
 * Writes an algorithm graph as an "algorithm_v2" XML tree and reads it back. A node element
 * carries the name, id, plug-in, type and property values, and a sub-graph node nests its inner
 * graph's own tree. Edges are listed apart, by node id and slot number. Reading creates all nodes
 * first and keeps an id map, then connects the edges through it. Faults in single nodes or edges
 * are collected and thrown together after the rest of the graph is built, so one bad entry does
 * not stop the others.
 */
#include "Calg_io.h"

#include "CalgGraph.h"
#include "CalgNode.h"
#include "CalgPluginManager.h"
#include "CalgSubGraph.h"
#include "CalgThrow.h"
#include "CpropItem.h"
#include "Cproperty_ioXML.h"
#include "Ctools.h"
#include "CxmlNode.h"
#include "CxmlNode_io.h"
#include "algXmlFile.h"
#include "platform/PfileStream.h"
#include "xmlValText.h"

#include <map>
#include <memory>
#include <sstream>
#include <vector>

namespace alg {

const std::string Calg_io::s_rootName = "algorithm_v2";

namespace {

// Written into every root element as its version attribute; reading does not check it.
const char* const kVersion = "0.15";

[[noreturn]] void throwRead(const std::string& text)
{
    CORE_THROW_NOSITE(CalgThrow(CalgThrow::ERR_READ_XML, std::c_empty) << text);
}

/// A number as `atol` reads it, clamped to the 32-bit range: leading blanks skipped, reading
/// stops at the first non-digit, no digits give 0.
int numberOf(const std::string& text)
{
    const char* end = nullptr;
    return _private::parseNumber(text.c_str(), &end, static_cast<int*>(nullptr));
}

/// The problems a read collects, reported together at its end.
class Terrors
{
public:
    void add(const std::string& text) { m_texts.push_back(text); }
    // Numbers each text on its own line, as "\n1 ...\n2 ...", and throws once with the whole list.
    void throwIfAny() const
    {
        if (m_texts.empty())
            return;
        std::ostringstream list;
        for (std::size_t i = 0; i < m_texts.size(); ++i)
            list << '\n' << (i + 1) << ' ' << m_texts[i];
        throwRead(list.str());
    }

private:
    std::vector<std::string> m_texts;
};

} // namespace

std::string Calg_io::rootName()
{
    return s_rootName;
}

void Calg_io::write_xml(CxmlNode& element, const CalgGraph& graph)
{
    element.setNodeName(s_rootName);
    element.insertAttribute("version", kVersion);
    // Names that are empty or contain ".alx" are left out; read_xml(file) gives such a graph its
    // file name when no name attribute exists.
    if (!graph.name().empty() && graph.name().find(".alx") == std::string::npos)
        element.insertAttribute("name", graph.name());
    CxmlNode* nodes = new CxmlNode("nodes", &element);
    CxmlNode* edges = new CxmlNode("edges", &element);
    const std::string attrib = Cproperty_ioXML::xmlTokenAttrib();
    const std::string attribName = Cproperty_ioXML::xmlAttribName();
    // Each node's outgoing edges come from its own adjacency entry, so every edge is written with
    // the source node's id.
    for (const CalgGraph::CadjacencyList& entry : graph.adjacencyLists()) {
        const CalgNode& node = *entry.node();
        CxmlNode* n = new CxmlNode("node", nodes);
        n->insertAttribute("name", node.name());
        n->insertAttribute("id", node.id());
        n->insertAttribute("plugin", node.plugin());
        n->insertAttribute("type", std::to_string(node.type()));
        for (const CpropItem* item : node.prGetList()) {
            CxmlNode* a = new CxmlNode(attrib, n);
            a->insertAttribute(attribName, item->getName());
            a->setNodeValue(item->getVal());
        }
        // Type 1 alone is not enough; the nested tree is written only when the node really is a
        // sub-graph.
        if (node.type() == 1) {
            if (const auto* sub = dynamic_cast<const CalgSubGraph*>(&node))
                write_xml(*new CxmlNode(s_rootName, n), sub->subGraph());
        }
        for (const CalgEdge& edge : entry.edges()) {
            CxmlNode* e = new CxmlNode("edge", edges);
            e->insertAttribute("node_from", node.id());
            // Slots are written as plain integers, which numberOf reads back.
            e->insertAttribute("slot_from", std::to_string(static_cast<int>(edge.slotFrom())));
            e->insertAttribute("node_to", edge.nodeTo()->id());
            e->insertAttribute("slot_to", std::to_string(static_cast<int>(edge.slotTo())));
        }
    }
}

void Calg_io::write_xml(std::ostream& out, const CalgGraph& graph)
{
    CxmlNode root;
    write_xml(root, graph);
    CxmlNode_io::write(out, root, CxmlNode_io::CxmlParams());
}

void Calg_io::write_xml(const std::string& file, const CalgGraph& graph)
{
    CxmlNode root;
    write_xml(root, graph);
    _private::writeXmlFile(file, root);
}

void Calg_io::read_xml(const std::string& file, CalgGraph& graph)
{
    platform::CfileStream in;
    _private::openXmlFile(in, file);
    read_xml(in, graph);
    // A name from the XML wins; otherwise the file name is used, or "." when the path yields no
    // file name.
    if (graph.name().empty()) {
        const std::string name = Ctools::fsFileFromName(Ctools::fsRelPath2Abs(file));
        graph.setName(name.empty() ? std::string(".") : name);
    }
}

void Calg_io::read_xml(std::istream& in, CalgGraph& graph)
{
    CxmlNode root;
    CxmlNode_io::read(in, root, CxmlNode_io::CxmlParams());
    read_xml(root, graph);
}

void Calg_io::read_xml(const CxmlNode& root, CalgGraph& graph)
{
    // The top level is depth 1, and each nested sub-graph adds one.
    readGraph(root, graph, 1);
}

void Calg_io::readGraph(const CxmlNode& root, CalgGraph& graph, int depth)
{
    // The graph is cleared first, so after a failed read it holds only what this read added.
    graph.clear();
    if (root.getNodeName() != s_rootName)
        throwRead("Kein \"algorithm_v2\" - Knoten gefunden.");
    // Nested descriptions are read recursively: a hostile file must not exhaust the stack.
    if (depth > maxDepth)
        throwRead("Die Subgraphen sind zu tief verschachtelt.");
    std::string name;
    if (root.searchAttribute("name", name))
        graph.setName(name);
    const CxmlNode* nodes = root.searchNode("nodes", nullptr);
    if (!nodes)
        throwRead("Kein \"nodes\" - Knoten gefunden.");
    const CxmlNode* edges = root.searchNode("edges", nullptr);
    if (!edges)
        throwRead("Kein \"edges\" - Knoten gefunden.");

    Terrors errors;
    // Maps ids to nodes already handed to the graph; only nodes added here can be edge ends, and
    // each id may appear once.
    std::map<std::string, CalgNode*> byId;
    const std::string attrib = Cproperty_ioXML::xmlTokenAttrib();
    const std::string attribName = Cproperty_ioXML::xmlAttribName();
    for (const CxmlNode* x = nodes->searchNode("node", nullptr); x;
         x = nodes->searchNode("node", x)) {
        std::string nodeName, id, plugin, type;
        if (!x->searchAttribute("name", nodeName)) {
            errors.add("Ein Knoten besitzt keinen Namen.");
            continue;
        }
        if (!x->searchAttribute("id", id)) {
            errors.add("Der Knoten " + nodeName + " besitzt keine ID.");
            continue;
        }
        x->searchAttribute("plugin", plugin);
        x->searchAttribute("type", type);
        if (byId.count(id)) {
            errors.add("Der Knoten " + nodeName + " besitzt eine bereits vorhandene ID.");
            continue;
        }
        std::unique_ptr<CalgNode> node;
        // Any type text that reads as 1, such as "1" or "01", makes a sub-graph; anything else,
        // including a missing type, asks the plug-in manager.
        if (!type.empty() && numberOf(type) == 1) {
            const CxmlNode* description = x->searchNode(s_rootName, nullptr);
            if (!description) {
                errors.add("Es wurde ein Subgraph angegeben, aber keine Beschreibung gefunden.");
                continue;
            }
            std::unique_ptr<CalgSubGraph> sub(new CalgSubGraph);
            {
                CalgGraph inner;
                readGraph(*description, inner, depth + 1);
                sub->setGraph(inner);
            }
            sub->setName(nodeName);
            node = std::move(sub);
        } else {
            try {
                node.reset(TheAlgPluginManager::Instance().createAlg(nodeName, plugin));
            } catch (const CthrowBase& e) {
                // A failed creation is recorded and the node skipped; edges that name its id then
                // also report an invalid end.
                errors.add(e.getErrStr(false));
                continue;
            }
        }
        // The id from the file replaces the generated one before the graph takes the node; the raw
        // pointer stays in the map for the edge pass.
        node->setId(id);
        CalgNode* added = node.get();
        graph.addNode(node.release());
        byId[id] = added;
        // Properties are set by name at the first match; unknown keys and entries without a name
        // attribute are ignored.
        for (const CxmlNode* a = x->searchNode(attrib, nullptr); a; a = x->searchNode(attrib, a)) {
            std::string key;
            if (!a->searchAttribute(attribName, key))
                continue;
            for (CpropItem* item : added->prGetList()) {
                if (item->getName() == key) {
                    item->setVal(a->getNodeValue(), true);
                    break;
                }
            }
        }
    }

    for (const CxmlNode* x = edges->searchNode("edge", nullptr); x;
         x = edges->searchNode("edge", x)) {
        std::string from, to, slotFrom, slotTo;
        if (!x->searchAttribute("node_from", from)) {
            errors.add("Eine Kante besitzt keinen Startknoten.");
            continue;
        }
        if (!x->searchAttribute("node_to", to)) {
            errors.add("Eine Kante besitzt keinen Endknoten.");
            continue;
        }
        if (!x->searchAttribute("slot_from", slotFrom)) {
            errors.add("Eine Kante besitzt keinen Start-Slot.");
            continue;
        }
        if (!x->searchAttribute("slot_to", slotTo)) {
            errors.add("Eine Kante besitzt keinen Ergebnis-Slot.");
            continue;
        }
        const auto source = byId.find(from);
        if (source == byId.end()) {
            errors.add("Eine Kante besitzt ungültigen Startknoten.");
            continue;
        }
        const auto target = byId.find(to);
        if (target == byId.end()) {
            errors.add("Eine Kante besitzt ungültigen Endknoten.");
            continue;
        }
        try {
            // Slot texts go through numberOf, so a non-numeric slot reads as 0.
            graph.connect(source->second, static_cast<unsigned>(numberOf(slotFrom)), target->second,
                static_cast<unsigned>(numberOf(slotTo)));
        } catch (const CalgThrow& e) {
            errors.add("Fehler beim Verbinden: " + e.getErrStr(false));
        }
    }
    // Throws only after every node and edge was tried; the graph keeps all the parts that did
    // succeed.
    errors.throwIfAny();
}

} // namespace alg
