#pragma once

#include "CobsObject.h"
#include "tarkel_0015_export.h"

#include <list>
#include <string>

/// A subject that is also a node of a tree: a parent, owned children in insertion order, and a
/// name for searching. Subclasses (such as the XML node tree) add the content.
///
/// Notification codes sent to observers: 0 when the node is being destroyed (first thing in its
/// destructor, data null), 1 when its child list changed (data: the child inserted or removed).
///
/// Children are heap objects: a node destroys its children with `delete`. Not thread-safe.
class TARKEL_EXPORT Cnode : public CobsObject
{
public:
    using TchildList = std::list<Cnode*>;

    /// Notifies code 0, leaves the parent (the parent's observers get code 1), destroys every
    /// child (code 1 to this node's observers for each), then drops the observers.
    ~Cnode() override;

    /// The node's name for `ndSearchName`; "none" here, subclasses return their own.
    virtual std::string ndGetName() const;
    static std::string className() { return "Cnode"; }

    Cnode* ndGetParent() { return m_parent; }
    const Cnode* ndGetParent() const { return m_parent; }
    bool ndIsRoot() const { return m_parent == nullptr; }
    /// The topmost ancestor, or this node when it is a root.
    const Cnode* ndGetRoot() const;
    TchildList& ndGetChildList() { return m_children; }
    const TchildList& ndGetChildList() const { return m_children; }

    /// This node when its name equals `name` (case-sensitive), else the first match among the
    /// children in list order, depth first; null when no node of the subtree matches.
    const Cnode* ndSearchName(const std::string& name) const;

protected:
    /// A root without children.
    Cnode();
    /// Sets the parent pointer only; `ndInsert` of the parent enters the node into its child
    /// list. The parent must outlive the node or take it into its list.
    explicit Cnode(Cnode* parent);
    // A node is part of one tree: copying it would either share or lose children.
    Cnode(const Cnode&) = delete;
    Cnode& operator=(const Cnode&) = delete;

    /// Makes this node the parent of `child` (a heap object, now owned by this node), appends it
    /// and notifies code 1. Precondition: `child` is in no other node's child list.
    void ndInsert(Cnode* child);
    /// Removes the first entry of `child`, if any, and notifies code 1 in every case. The child's
    /// parent pointer is left as it is; the child is not destroyed.
    void ndRemove(Cnode* child);
    /// Leaves the parent's child list without notification and becomes a root; nothing changes
    /// when the node is not in its parent's list.
    void ndRemoveFromParent();
    /// Destroys every child, first to last.
    void ndRemoveChilds();

private:
    TchildList m_children;
    Cnode* m_parent = nullptr;
};
