#include "CxmlNode.h"

#include <algorithm>

CORE_THROW_DEFINE(CxmlNode::Cthrow, Cthrow, CthrowBase)

const CbaseTransl::TtabTransl CxmlNode::Cthrow::errStr[]
    = { { 24, "CxmlNode::Cthrow::ERR_ATTR_NOT_FOUND", "Das Attribut '%0' wurde nicht gefunden!" },
          { 25, "CxmlNode::Cthrow::ERR_NODE_NOT_FOUND", "Der Knoten '%0' wurde nicht gefunden!" },
          { 0, nullptr, nullptr } };

CxmlNode::CxmlNode() = default;

CxmlNode::CxmlNode(const std::string& name)
    : m_name(name)
{
}

CxmlNode::CxmlNode(const std::string& name, CxmlNode* parent)
    : m_name(name)
{
    if (!parent)
        CORE_THROW(CthrowBase(CthrowBase::ERR_ARG, "CxmlNode: parent is null"));
    parent->ndInsert(this);
}

CxmlNode::~CxmlNode()
{
    // A document read from a file may nest elements hundreds of thousands of levels deep; a
    // recursive teardown would run out of stack. Descend to a leaf, delete it (a leaf's own
    // teardown only unlinks it from its parent), go on from its parent.
    Cnode* node = this;
    for (;;) {
        TchildList& children = node->ndGetChildList();
        if (!children.empty()) {
            node = children.front();
            continue;
        }
        if (node == this)
            break;
        Cnode* parent = node->ndGetParent();
        delete node;
        node = parent;
    }
}

void CxmlNode::insertNode(CxmlNode* child)
{
    if (!child)
        return;
    for (const Cnode* node = this; node; node = node->ndGetParent()) {
        if (node == child)
            CORE_THROW(CthrowBase(CthrowBase::ERR_ARG,
                "CxmlNode::insertNode: a node cannot become a child of itself or its subtree"));
    }
    // A node has one owner: a child that still sits in another node's list leaves it first.
    if (Cnode* oldParent = child->ndGetParent()) {
        child->ndRemoveFromParent();
        oldParent->obsNotify(1, child);
    }
    ndInsert(child);
}

CxmlNode* CxmlNode::insertNode(const std::string& name, const std::string& value)
{
    CxmlNode* child = new CxmlNode(std::string(), this);
    child->setNodeName(name);
    child->setNodeValue(value);
    return child;
}

void CxmlNode::insertAttribute(const std::string& name, const std::string& value)
{
    m_attributes.push_back(Tattribute { name, value });
}

const CxmlNode* CxmlNode::searchNode(const std::string& name, const CxmlNode* start) const
{
    const TchildList& children = ndGetChildList();
    auto it = children.begin();
    if (start) {
        const auto at = std::find(children.begin(), children.end(), start);
        if (at != children.end())
            it = std::next(at);
    }
    for (; it != children.end(); ++it) {
        // Every child of an XML node is an XML node: the tree is built only through this class.
        const auto* child = static_cast<const CxmlNode*>(*it);
        if (child->m_name == name)
            return child;
    }
    return nullptr;
}

CxmlNode* CxmlNode::searchNode(const std::string& name, CxmlNode* start)
{
    return const_cast<CxmlNode*>(
        static_cast<const CxmlNode*>(this)->searchNode(name, static_cast<const CxmlNode*>(start)));
}

bool CxmlNode::searchAttribute(const std::string& name, std::string& value) const
{
    const auto it = std::find_if(m_attributes.begin(), m_attributes.end(),
        [&name](const Tattribute& attribute) { return attribute.name == name; });
    if (it == m_attributes.end())
        return false;
    value = it->value;
    return true;
}
