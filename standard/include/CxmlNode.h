#pragma once

#include "Cnode.h"
#include "CthrowPattern.h"
#include "tarkel_0015_export.h"

#include <list>
#include <string>

/// An element of an XML document held in memory: a name (prefix and colon included), a text
/// value, attributes in insertion order and child elements in document order. The reader and
/// writer of `CxmlNode_io` convert between documents and such trees.
///
/// The tree is a `Cnode` tree: a parent owns its children and deletes them with `delete`, so
/// every node below a root is a heap object. Observers of a node hear code 1 (data: the child)
/// whenever a child is inserted or removed and code 0 when the node is being destroyed.
/// Not thread-safe: one thread builds or reads a tree at a time.
class TARKEL_EXPORT CxmlNode : public Cnode
{
public:
    /// Errors for callers that treat a missing node or attribute as an error; the tree's own
    /// operations report a miss by their result.
    class TARKEL_EXPORT Cthrow : public CthrowBase
    {
        CORE_THROW_MEMBERS(Cthrow, CthrowBase)

    public:
        enum { ERR_ATTR_NOT_FOUND = 24, ERR_NODE_NOT_FOUND };
    };

    /// One attribute as written in the document ("xmlns:p" declarations included).
    struct Tattribute
    {
        std::string name;
        std::string value;
    };
    using TattributeList = std::list<Tattribute>;

    /// A root with empty name and value.
    CxmlNode();
    /// A root named `name`.
    explicit CxmlNode(const std::string& name);
    /// A child named `name`, appended as the last child of `parent`, which owns it from now on
    /// (the node must be a heap object); the parent's observers hear code 1.
    /// Throws CthrowBase ERR_ARG when `parent` is null (use the one-argument form for a root).
    CxmlNode(const std::string& name, CxmlNode* parent);
    /// Deletes the whole subtree and leaves the parent's child list. Children are deleted
    /// leaf first without recursion, so a tree of any depth can be deleted; each node's
    /// observers hear code 0 once, and each removal gives its parent's observers code 1.
    ~CxmlNode() override;

    /// Appends `child` as the last child; this node owns it from now on (a heap object).
    /// Nothing happens when `child` is null. A child that has a parent leaves that parent first
    /// (whose observers hear code 1). This node's observers hear code 1.
    /// Throws CthrowBase ERR_ARG when `child` is this node or one of its ancestors.
    void insertNode(CxmlNode* child);
    /// Appends a new child with empty name and value (observers hear code 1), then gives it
    /// `name` and `value`. Returns the child.
    CxmlNode* insertNode(const std::string& name, const std::string& value);
    /// Appends the attribute; one of the same name stays before it and wins in searches.
    void insertAttribute(const std::string& name, const std::string& value);

    /// The first direct child named exactly `name` (case-sensitive, prefix included), searching
    /// after `start` when `start` is a child of this node and from the first child otherwise;
    /// null when there is none. Calling again with the previous result visits all such children.
    const CxmlNode* searchNode(const std::string& name, const CxmlNode* start) const;
    CxmlNode* searchNode(const std::string& name, CxmlNode* start);
    /// The value of the first attribute named exactly `name` into `value`; false, with `value`
    /// unchanged, when there is none.
    bool searchAttribute(const std::string& name, std::string& value) const;

    /// The attributes, for iteration and changes in place.
    TattributeList& getAttributeLst() { return m_attributes; }
    const TattributeList& getAttributeLst() const { return m_attributes; }

    void setNodeName(const std::string& name) { m_name = name; }
    const std::string& getNodeName() const { return m_name; }
    void setNodeValue(const std::string& value) { m_value = value; }
    const std::string& getNodeValue() const { return m_value; }
    /// Marks the value as (to be written as) a CDATA section; false after construction.
    void setObjectTypeCDATA(bool cdata) { m_cdata = cdata; }
    bool isObjectTypeCDATA() const { return m_cdata; }

private:
    // The reader appends text chunks to the value in place.
    friend class CmyHandler;

    TattributeList m_attributes;
    std::string m_value;
    std::string m_name;
    bool m_cdata = false;
};
