/*
 * Keeps the scene's object list and a tree widget in step. Each tree item stores its object's
 * pointer in Qt::UserRole, which objectOf reads back. Selection flows both ways: a tree selection
 * change reaches drawSelectedObjects, which rewrites every object's STATE_SELECTED flag from the
 * tree. A scene selectionChanged reaches updateSelection, which copies the flags into the tree and
 * then redraws. The context menu's actions hide, show, delete or recolour the selected objects.
 * setTreeWidget must run before any method that touches the tree.
 */
#include "CobjManager.h"

#include "CglObjectBase.h"
#include "CglScene.h"
#include "CuiWgtObjectTree.h"
#include "appResources.h"

#include <QColorDialog>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QTreeWidget>
#include <cstdio>
#include <string>

namespace {

const char* const s_iconShown = ":/new/prefix1/icon_app.png";
const char* const s_iconHidden = ":/new/prefix1/icon_app_gray.png";

} // namespace

// scene must be non-null, since both signals are connected to it here.
CobjManager::CobjManager(CglScene* scene_)
    : QObject(nullptr)
    , scene(scene_)
{
    initAppResources();
    connect(scene, &CglScene::selectionChanged, this, &CobjManager::updateSelection);
    connect(scene, &CglScene::objectChanged, this, &CobjManager::updateObjectInfo);
}

CobjManager::~CobjManager() = default;

// Gives back the pointer that addObject stored in the item, or nullptr for a null item.
CglObjectBase* CobjManager::objectOf(const QTreeWidgetItem* item)
{
    if (!item)
        return nullptr;
    return static_cast<CglObjectBase*>(item->data(0, Qt::UserRole).value<void*>());
}

void CobjManager::setTreeWidget(CuiWgtObjectTree* dock)
{
    treeWidget = dock->treeWidget;
    labelInfo = dock->labelInfo;
    treeWidget->setHeaderLabel(tr("Objekte"));
    treeWidget->setSelectionMode(QAbstractItemView::ExtendedSelection);

    // The menu is parented to the tree widget, so Qt deletes it together with that widget.
    contextMenu = new QMenu(tr("Kontextmenü"), treeWidget);
    QAction* hide = contextMenu->addAction(
        QIcon(QStringLiteral(":/new/prefix1/icon_view_eye2.png")), tr("ausblenden"));
    connect(hide, &QAction::triggered, this, &CobjManager::hideSelectedObjects);
    QAction* show = contextMenu->addAction(
        QIcon(QStringLiteral(":/new/prefix1/icon_view_eye.png")), tr("einblenden"));
    connect(show, &QAction::triggered, this, &CobjManager::showSelectedObjects);
    QAction* remove = contextMenu->addAction(
        QIcon(QStringLiteral(":/new/prefix1/icon_delete.png")), tr("entfernen"));
    connect(remove, &QAction::triggered, this, &CobjManager::deleteSelectedObjects);
    QAction* colour = contextMenu->addAction(
        QIcon(QStringLiteral(":/new/prefix1/icon_color.png")), tr("Objektfarbe ändern"));
    connect(colour, &QAction::triggered, this, &CobjManager::selectColor);

    // Qt emits this signal only when the tree's context-menu policy is Qt::CustomContextMenu.
    connect(treeWidget, &QWidget::customContextMenuRequested, this, &CobjManager::onMouse);
    connect(treeWidget, &QTreeWidget::itemSelectionChanged, this, &CobjManager::onSelChanged);
}

// Appends the object to the scene and to the tree, and renames it with a number suffix first. n is
// the item count before adding, so an object named Box added third becomes "Box  2".
void CobjManager::addObject(CglObjectBase* obj)
{
    scene->objects.push_back(obj);
    scene->updateBoundingBox();

    const int n = treeWidget->topLevelItemCount();
    const std::string text = obj->getName() + "  " + std::to_string(n);
    obj->setName(text);

    auto* item = new QTreeWidgetItem(QStringList(QString::fromStdString(text)));
    item->setIcon(0, QIcon(QString::fromLatin1(s_iconShown)));
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    item->setData(0, Qt::UserRole, QVariant::fromValue(static_cast<void*>(obj)));
    treeWidget->addTopLevelItem(item);

    // The first object added becomes the tree's current item.
    if (scene->objects.size() == 1)
        treeWidget->setCurrentItem(item);
}

// Returns only items that are both selected in the tree and flagged selected; drawSelectedObjects
// flags visible objects only, so selected hidden objects are left out.
std::list<CglObjectBase*> CobjManager::getSelectedObjects() const
{
    std::list<CglObjectBase*> result;
    for (const QTreeWidgetItem* item : treeWidget->selectedItems()) {
        CglObjectBase* obj = objectOf(item);
        if (obj && (obj->state & CglObjectBase::STATE_SELECTED))
            result.push_back(obj);
    }
    return result;
}

// If several objects are flagged, the label ends up with the info of the last one in scene order.
void CobjManager::updateObjectInfo()
{
    for (const CglObjectBase* obj : scene->objects)
        if (obj && (obj->state & CglObjectBase::STATE_SELECTED))
            labelInfo->setText(QString::fromStdString(obj->getInfo()));
}

// Rebuilds every STATE_SELECTED flag from the tree: all flags are cleared first, so an object no
// longer selected in the tree loses its flag.
void CobjManager::drawSelectedObjects()
{
    std::printf("***drawSelectedObjects***\n");
    for (CglObjectBase* obj : scene->objects)
        if (obj)
            obj->state &= static_cast<unsigned char>(~CglObjectBase::STATE_SELECTED);

    const QList<QTreeWidgetItem*> items = treeWidget->selectedItems();
    std::printf("selected items: %d\n", static_cast<int>(items.size()));
    for (QTreeWidgetItem* item : items) {
        CglObjectBase* obj = objectOf(item);
        if (obj && (obj->state & CglObjectBase::STATE_VISIBLE))
            obj->state |= CglObjectBase::STATE_SELECTED;
        std::printf("drawing index: %d\n", treeWidget->indexOfTopLevelItem(item));
        // A hidden object stays unselected, but its info text is still shown.
        if (obj)
            labelInfo->setText(QString::fromStdString(obj->getInfo()));
        labelInfo->update();
    }
    std::fflush(stdout);
    scene->updateBoundingBox();
    emit requestUpdate();
}

void CobjManager::onSelChanged()
{
    std::printf("** onSelChanged() **\n");
    drawSelectedObjects();
}

// Blocking signals stops each setSelected below from re-entering onSelChanged; the previous
// blocking state is restored, and the redraw then runs once at the end.
void CobjManager::updateSelection()
{
    // The items by their objects. Items are editable, so an item's text no longer tells its
    // object once the user renamed it; the stored pointer always does.
    const bool blocked = treeWidget->blockSignals(true);
    for (const CglObjectBase* obj : scene->objects) {
        QTreeWidgetItem* found = nullptr;
        // Linear search per object, so the cost grows with objects times items.
        for (int i = 0, n = treeWidget->topLevelItemCount(); i < n && !found; ++i)
            if (objectOf(treeWidget->topLevelItem(i)) == obj)
                found = treeWidget->topLevelItem(i);
        if (!found) {
            std::printf("object not found!!\n");
            continue;
        }
        if (obj->state & CglObjectBase::STATE_SELECTED) {
            std::printf("%s IS picked\n", obj->getName().c_str());
            found->setSelected(true);
        } else {
            std::printf("%s NOT picked\n", obj->getName().c_str());
            found->setSelected(false);
        }
    }
    treeWidget->blockSignals(blocked);
    drawSelectedObjects();
}

// Sets both the visible and the selected flag, so the shown objects count as selected right away.
void CobjManager::showSelectedObjects()
{
    std::printf("***showSelectedObjects***\n");
    for (QTreeWidgetItem* item : treeWidget->selectedItems()) {
        if (CglObjectBase* obj = objectOf(item))
            obj->state |= CglObjectBase::STATE_VISIBLE | CglObjectBase::STATE_SELECTED;
        item->setIcon(0, QIcon(QString::fromLatin1(s_iconShown)));
        std::printf("showing index: %d\n", treeWidget->indexOfTopLevelItem(item));
    }
    std::fflush(stdout);
    scene->updateBoundingBox();
    emit requestUpdate();
}

// Clears both flags, because drawSelectedObjects never keeps a hidden object selected.
void CobjManager::hideSelectedObjects()
{
    std::printf("***hideSelectedObjects***\n");
    for (QTreeWidgetItem* item : treeWidget->selectedItems()) {
        if (CglObjectBase* obj = objectOf(item))
            obj->state &= static_cast<unsigned char>(
                ~(CglObjectBase::STATE_VISIBLE | CglObjectBase::STATE_SELECTED));
        item->setIcon(0, QIcon(QString::fromLatin1(s_iconHidden)));
        std::printf("hiding index: %d\n", treeWidget->indexOfTopLevelItem(item));
    }
    std::fflush(stdout);
    scene->updateBoundingBox();
    emit requestUpdate();
}

// Asks for confirmation, then removes each selected object from the scene, deletes it and deletes
// its tree item.
void CobjManager::deleteSelectedObjects()
{
    const auto answer
        = QMessageBox::question(treeWidget, tr("Löschen"), tr("Objekt(e) wirklich löschen?"),
            QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::NoButton);
    if (answer == QMessageBox::Cancel)
        return;

    // selectedItems returns a list by value, so taking items out of the tree does not disturb this
    // loop.
    for (QTreeWidgetItem* item : treeWidget->selectedItems()) {
        CglObjectBase* obj = objectOf(item);
        scene->removeObject(obj);
        delete obj;
        scene->updateBoundingBox();
        const int i = treeWidget->indexOfTopLevelItem(item);
        std::printf("deleting index: %d\n", i);
        delete treeWidget->takeTopLevelItem(i);
    }
    std::fflush(stdout);
    // Makes the first remaining item current; onChange with two nulls then only redraws the
    // selection and requests an update.
    if (QTreeWidgetItem* first = treeWidget->topLevelItem(0))
        treeWidget->setCurrentItem(first);
    scene->updateBoundingBox();
    onChange(nullptr, nullptr);
}

// With more than one item selected, only redraws. Otherwise it selects curr and deselects prev; an
// index of -1 means null or not a top-level item.
void CobjManager::onChange(QTreeWidgetItem* curr, QTreeWidgetItem* prev)
{
    std::printf("*onChange*\n");
    if (treeWidget->selectedItems().size() > 1) {
        drawSelectedObjects();
        return;
    }
    const int currIndex = curr ? treeWidget->indexOfTopLevelItem(curr) : -1;
    const int prevIndex = prev ? treeWidget->indexOfTopLevelItem(prev) : -1;
    std::printf("current : %d\n", currIndex);
    std::printf("previous: %d\n", prevIndex);
    std::fflush(stdout);
    if (currIndex >= 0)
        curr->setSelected(true);
    if (prevIndex >= 0)
        prev->setSelected(false);
    drawSelectedObjects();
    emit requestUpdate();
}

// p is in tree-widget coordinates and is mapped to global coordinates for the popup; the menu
// opens only when something is selected.
void CobjManager::onMouse(const QPoint& p)
{
    std::printf("mouse\n");
    const QList<QTreeWidgetItem*> items = treeWidget->selectedItems();
    if (items.isEmpty()) {
        std::fflush(stdout);
        return;
    }
    if (const CglObjectBase* obj = objectOf(items.front()))
        std::printf("type: %d %s\n", obj->kind, obj->getName().c_str());
    for (QTreeWidgetItem* item : items)
        std::printf("selected index: %d\n", treeWidget->indexOfTopLevelItem(item));
    std::fflush(stdout);
    contextMenu->popup(treeWidget->mapToGlobal(p));
}

// The dialog starts from the first selected object's colour, and a cancelled dialog returns an
// invalid colour, which leaves everything unchanged. The chosen colour goes to every selected
// object.
void CobjManager::selectColor()
{
    const QList<QTreeWidgetItem*> items = treeWidget->selectedItems();
    if (items.isEmpty())
        return;
    QColor start(0, 0, 0, 255);
    if (const CglObjectBase* obj = objectOf(items.front()))
        start = QColor(obj->color[0], obj->color[1], obj->color[2], 255);
    const QColor chosen = QColorDialog::getColor(start, treeWidget);
    if (!chosen.isValid())
        return;
    const unsigned char rgb[3] = { static_cast<unsigned char>(chosen.red()),
        static_cast<unsigned char>(chosen.green()), static_cast<unsigned char>(chosen.blue()) };
    for (QTreeWidgetItem* item : items)
        if (CglObjectBase* obj = objectOf(item))
            obj->setColor(rgb);
}
