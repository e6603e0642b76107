#pragma once

#include "planzo_0015_export.h"

#include <iosfwd>
#include <string>

class CxmlNode;

namespace alg {

class CalgGraph;

/// Stores algorithm graphs as XML (".alx" files) under the root "algorithm_v2": attribute
/// "version" "0.15", the graph's "name" (left out when empty or containing ".alx"), a "nodes"
/// element with one "node" per node (attributes "name", "id", "plugin", "type"; one "attrib" per
/// property item; a nested "algorithm_v2" for a sub-graph node) and an "edges" element with one
/// "edge" per edge ("node_from", "slot_from", "node_to", "slot_to"), grouped by source node in
/// the graph's node order. All members are static.
///
/// Reading rebuilds the graph through the plug-in manager (`createAlg`; sub-graph nodes as
/// `CalgSubGraph`), restores ids and property values and reconnects the edges. Problems with
/// single nodes and edges are collected and reported together as one `CalgThrow`
/// `ERR_READ_XML` (50) whose parameter lists them, each on a new line with its number; the
/// graph then keeps what was read. A wrong root, a missing "nodes" or "edges", a failure inside
/// a nested description, a property value an item refuses, and a description nested deeper than
/// `maxDepth` levels end the read at once. Sub-graphs are written to any depth into an element
/// tree, but a graph nested deeper than `maxDepth` levels does not read back (and files and
/// streams refuse trees deeper than the XML writer's limit).
class PLANZO_EXPORT Calg_io
{
public:
    /// The most "algorithm_v2" levels a read accepts (the outermost counts as one).
    static constexpr int maxDepth = 64;

    /// Writes `graph` to `file` through a temporary file and a rename (an old file stays when
    /// anything fails); `CthrowBase` ERR_FILECREAT (13) with the file name when it cannot be
    /// written.
    static void write_xml(const std::string& file, const CalgGraph& graph);
    /// Writes the document to `out`.
    static void write_xml(std::ostream& out, const CalgGraph& graph);
    /// Renames `element` to "algorithm_v2" and appends the graph's attributes and children.
    static void write_xml(CxmlNode& element, const CalgGraph& graph);

    /// Reads `graph` from `file` (`CthrowBase` ERR_FILEOPEN (14) with the file name when it
    /// cannot be opened); a graph still without name afterwards is named after the file (its
    /// last path component, extension kept).
    static void read_xml(const std::string& file, CalgGraph& graph);
    /// Reads `graph` from the document in `in`.
    static void read_xml(std::istream& in, CalgGraph& graph);
    /// Clears `graph` and rebuilds it from the "algorithm_v2" element `root`.
    static void read_xml(const CxmlNode& root, CalgGraph& graph);

    /// "algorithm_v2".
    static std::string rootName();
    /// "algorithm_v2", the root element of graph descriptions.
    static const std::string s_rootName;

private:
    static void readGraph(const CxmlNode& root, CalgGraph& graph, int depth);
};

} // namespace alg
