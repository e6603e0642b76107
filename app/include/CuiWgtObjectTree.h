#pragma once

#include "CuiDockWgt.h"
#include "ui_QuiWgtObjectTree.h"

/// The object-tree dock: the tree of scene objects and the info box of the current object, from
/// its form. The object manager binds and drives both (`CobjManager::setTreeWidget`); the dock
/// itself does nothing with them after `setupUi`. GUI thread only.
class CuiWgtObjectTree : public CuiDockWgt, public Ui::QuiWgtObjectTree
{
    Q_OBJECT

public:
    /// A dock without parent titled `title` (the form's own title is replaced again).
    explicit CuiWgtObjectTree(const QString& title);
};
