#pragma once

#include <QObject>
#include <QPoint>
#include <list>

class CglObjectBase;
class CglScene;
class CuiWgtObjectTree;
class QLabel;
class QMenu;
class QTreeWidget;
class QTreeWidgetItem;

/// Keeps the object tree of the workbench in step with the scene, in both directions. It is the
/// only way in which objects enter the scene: `addObject` appends them to the scene's list,
/// numbers their names and gives each a tree item carrying the object pointer (`Qt::UserRole`).
/// Selecting items selects the objects; a pick in the view (the scene's `selectionChanged()`)
/// selects the items. The tree's context menu hides, shows, deletes and recolours the selected
/// objects, and the dock's info label shows their info text. `requestUpdate()` asks for a redraw.
///
/// Created once, without parent, with the view's scene, and bound once to the object-tree dock;
/// it owns neither. GUI thread only.
class CobjManager : public QObject
{
    Q_OBJECT

public:
    /// Keeps `scene` and connects its `selectionChanged()` to `updateSelection()` and its
    /// `objectChanged()` to `updateObjectInfo()`.
    explicit CobjManager(CglScene* scene);
    ~CobjManager() override;

    /// Binds the dock's tree and info label: header "Objekte", extended selection, the context
    /// menu "Kontextmenü" (ausblenden, einblenden, entfernen, Objektfarbe ändern) and the tree's
    /// signals. Call once, before `addObject`.
    void setTreeWidget(CuiWgtObjectTree* dock);
    /// Appends `obj` to the scene (which owns it from then on), recomputes the extents, renames
    /// the object to its name, two blanks and its running number (the number of items before
    /// it) and adds its item; the item becomes current when the scene then holds one object.
    void addObject(CglObjectBase* obj);
    /// The objects of the selected items, in the tree's order of selected items, that are
    /// selected in the scene (so never a hidden one). A new list, the caller's copy.
    std::list<CglObjectBase*> getSelectedObjects() const;

    QTreeWidget* treeWidget = nullptr;
    QLabel* labelInfo = nullptr;
    CglScene* scene = nullptr;
    QMenu* contextMenu = nullptr;

signals:
    void requestUpdate();

public slots:
    /// Shows the info text of the scene's selected objects in the label (the last one wins);
    /// nothing selected leaves the label as it is.
    void updateObjectInfo();
    /// The tree's selection changed: `drawSelectedObjects`.
    void onSelChanged();
    /// Opens the context menu at `p` (tree coordinates) when an item is selected.
    void onMouse(const QPoint& p);
    /// Makes `curr` selected and `prev` unselected (single selection only), then redraws.
    void onChange(QTreeWidgetItem* curr, QTreeWidgetItem* prev);
    /// After a pick: selects the items of the scene's selected objects and unselects the others
    /// (found by the object pointer, so renamed items still follow), then `drawSelectedObjects`.
    void updateSelection();

private slots:
    /// Selects the visible objects of the selected items and unselects every other object,
    /// shows their info text, recomputes the extents and asks for a redraw.
    void drawSelectedObjects();
    void showSelectedObjects();
    void hideSelectedObjects();
    /// Asks "Objekt(e) wirklich löschen?" and then removes and destroys the selected objects.
    void deleteSelectedObjects();
    /// Asks for a colour (starting from the first selected object's) and gives it to every
    /// selected object; a cancelled dialog changes nothing.
    void selectColor();

private:
    /// The object stored in an item (null for a null item or no object).
    static CglObjectBase* objectOf(const QTreeWidgetItem* item);
};
