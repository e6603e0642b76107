#include "Cnode.h"

#include <algorithm>
#include <cassert>

Cnode::Cnode() = default;

Cnode::Cnode(Cnode* parent)
    : m_parent(parent)
{
}

Cnode::~Cnode()
{
    obsNotify(0, nullptr);
    if (m_parent)
        m_parent->ndRemove(this);
    ndRemoveChilds();
}

std::string Cnode::ndGetName() const
{
    return "none";
}

const Cnode* Cnode::ndGetRoot() const
{
    const Cnode* node = this;
    while (node->m_parent)
        node = node->m_parent;
    return node;
}

const Cnode* Cnode::ndSearchName(const std::string& name) const
{
    if (ndGetName() == name)
        return this;
    for (const Cnode* child : m_children) {
        if (const Cnode* found = child->ndSearchName(name))
            return found;
    }
    return nullptr;
}

void Cnode::ndInsert(Cnode* child)
{
    assert(child && child != this);
    assert(!child->m_parent
        || std::find(child->m_parent->m_children.begin(), child->m_parent->m_children.end(), child)
            == child->m_parent->m_children.end());
    m_children.push_back(child);
    child->m_parent = this;
    obsNotify(1, child);
}

void Cnode::ndRemove(Cnode* child)
{
    const auto it = std::find(m_children.begin(), m_children.end(), child);
    if (it != m_children.end())
        m_children.erase(it);
    obsNotify(1, child);
}

void Cnode::ndRemoveFromParent()
{
    if (!m_parent)
        return;
    TchildList& siblings = m_parent->m_children;
    const auto it = std::find(siblings.begin(), siblings.end(), this);
    if (it == siblings.end())
        return;
    siblings.erase(it);
    m_parent = nullptr;
}

void Cnode::ndRemoveChilds()
{
    while (!m_children.empty()) {
        Cnode* child = m_children.front();
        delete child;
        // A child takes itself out of the list through its parent pointer. One whose pointer
        // names another node (it was moved without leaving this list) is taken out here, so the
        // loop cannot meet the destroyed child again.
        if (!m_children.empty() && m_children.front() == child)
            m_children.pop_front();
    }
}
