/*
 * Tests that drive CobjManager through a real CglScene and CuiWgtObjectTree dock. The fixture ties
 * the manager to both, counts its requestUpdate signals, and puts heap objects in through the
 * manager, which then appear as tree items and scene objects. Each test sets the tree's selection,
 * triggers context-menu actions by index, answers the modal dialogs they open through a zero-delay
 * timer, and then checks items, object state bits, scene extents and the info label. Picks are
 * acted out by setting state bits and emitting the scene's signals by hand.
 */
#include "CobjManager.h"

#include "CglObjectBase.h"
#include "CglScene.h"
#include "CuiWgtObjectTree.h"

#include <QAbstractButton>
#include <QApplication>
#include <QColorDialog>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QTimer>
#include <QTreeWidget>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// An object with a fixed box and info text that counts its destruction.
class CtestObject : public CglObjectBase
{
public:
    // The box is a cube from lo to hi on all three axes, so its x extent is what the tests check.
    // A null counter means the destruction is not counted.
    CtestObject(const std::string& name_, double lo, double hi, int* destroyed_ = nullptr)
        : destroyed(destroyed_)
    {
        name = name_;
        info = "info " + name_;
        minPoint = math::Cpoint3<double>(lo, lo, lo);
        maxPoint = math::Cpoint3<double>(hi, hi, hi);
    }
    // Lets a test count how many objects the manager or scene actually destroyed.
    ~CtestObject() override
    {
        if (destroyed)
            ++*destroyed;
    }
    void draw() override { }
    int* destroyed;
};

// A scene, the object-tree dock and its manager; `add` puts objects in through the manager.
class ObjManager : public ::testing::Test
{
protected:
    // Members are built in declaration order (scene, dock, manager), so the scene already exists
    // when the manager gets its address.
    ObjManager()
        : dock(QStringLiteral("Objektbaum"))
        , manager(&scene)
    {
        // From here on the manager fills dock.treeWidget and writes dock.labelInfo, which the
        // tests read back.
        manager.setTreeWidget(&dock);
        // The connection goes with the manager, a member of this fixture, so the captured this
        // never outlives it.
        QObject::connect(&manager, &CobjManager::requestUpdate, [this]() { ++updates; });
    }
    ~ObjManager() override { scene.clear(); }

    // The fixture never deletes the object itself; whoever destroys it bumps the shared destroyed
    // count.
    CtestObject* add(const std::string& name, double lo, double hi)
    {
        auto* obj = new CtestObject(name, lo, hi, &destroyed);
        manager.addObject(obj);
        return obj;
    }
    QTreeWidgetItem* item(int i) { return dock.treeWidget->topLevelItem(i); }
    // Clearing first makes rows replace the selection instead of adding to it.
    void select(std::initializer_list<int> rows)
    {
        dock.treeWidget->clearSelection();
        for (int i : rows)
            item(i)->setSelected(true);
    }
    // Runs a context-menu action (0 hide, 1 show, 2 delete, 3 colour).
    void trigger(int action) { manager.contextMenu->actions().at(action)->trigger(); }
    // Answers the next modal widget with `answer` once it is up.
    static void answerModal(std::function<void(QWidget*)> answer)
    {
        // A zero-delay shot only runs once an event loop turns, here the loop of the modal dialog
        // that the following trigger opens. answerModal must therefore be called before trigger,
        // and a failed ASSERT only leaves this lambda.
        QTimer::singleShot(0, [answer]() {
            QWidget* modal = QApplication::activeModalWidget();
            ASSERT_NE(modal, nullptr);
            answer(modal);
        });
    }
    // The image of an item's icon, to tell the shown and the hidden icon apart.
    static QImage iconImage(const QIcon& icon) { return icon.pixmap(32, 32).toImage(); }

    CglScene scene;
    CuiWgtObjectTree dock;
    CobjManager manager;
    int updates = 0;
    int destroyed = 0;
};

// The suffix is two blanks and the object's position in adding order, so the second "A" becomes "A
// 2", not "A  1".
TEST_F(ObjManager, AddingNumbersTheNamesAndMakesTheFirstItemCurrent)
{
    CtestObject* a = add("A", 0, 1);
    CtestObject* b = add("B", 0, 2);
    CtestObject* a2 = add("A", 0, 3);
    const std::vector<std::pair<CtestObject*, std::string>> expected
        = { { a, "A  0" }, { b, "B  1" }, { a2, "A  2" } };
    ASSERT_EQ(dock.treeWidget->topLevelItemCount(), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(expected[i].first->getName(), expected[i].second);
        EXPECT_EQ(item(i)->text(0).toStdString(), expected[i].second);
        // Each item carries its object's pointer in Qt::UserRole; later tests rely on this to find
        // items by object.
        EXPECT_EQ(item(i)->data(0, Qt::UserRole).value<void*>(), expected[i].first);
        EXPECT_TRUE(item(i)->flags() & Qt::ItemIsEditable);
        EXPECT_FALSE(item(i)->icon(0).isNull());
    }
    EXPECT_EQ(dock.treeWidget->currentItem(), item(0));
    // The scene keeps the objects in the order they were added.
    EXPECT_EQ(std::vector<CglObjectBase*>(scene.objects.begin(), scene.objects.end()),
        (std::vector<CglObjectBase*> { a, b, a2 }));
    // The scene's extents follow every addition.
    EXPECT_EQ(scene.maxPoint.x, 3.0);
}

// A UTF-8 std::string name must reach the QString item text and come back unchanged.
TEST_F(ObjManager, NamesStayUtf8)
{
    CtestObject* obj = add("Flügel", 0, 1);
    EXPECT_EQ(item(0)->text(0), QStringLiteral("Flügel  0"));
    EXPECT_EQ(obj->getName(), "Flügel  0");
}

TEST_F(ObjManager, SelectingItemsSelectsTheirVisibleObjectsOnly)
{
    CtestObject* a = add("A", 0, 1);
    CtestObject* b = add("B", 0, 2);
    // Only the visible bit is cleared, behind the manager's back, so B keeps its tree item.
    b->state &= static_cast<unsigned char>(~CglObjectBase::STATE_VISIBLE);
    select({ 0 });
    EXPECT_TRUE(a->state & CglObjectBase::STATE_SELECTED);
    EXPECT_EQ(dock.labelInfo->text(), QStringLiteral("info A"));
    // A hidden object's item: the object stays unselected, its info text is still shown.
    select({ 1 });
    EXPECT_FALSE(a->state & CglObjectBase::STATE_SELECTED);
    EXPECT_FALSE(b->state & CglObjectBase::STATE_SELECTED);
    EXPECT_TRUE(manager.getSelectedObjects().empty());
    EXPECT_EQ(dock.labelInfo->text(), QStringLiteral("info B"));
    // Selecting asks for at least one redraw.
    EXPECT_GT(updates, 0);
}

// Extents: A spans 0..1, B 0..5, C -4..2, so with B and C hidden only A's 0..1 is left.
TEST_F(ObjManager, HidingAndShowingChangeExtentsSelectionAndIcons)
{
    add("A", 0, 1);
    CtestObject* b = add("B", 0, 5);
    CtestObject* c = add("C", -4, 2);
    const QImage shown = iconImage(item(0)->icon(0));
    select({ 1, 2 });
    EXPECT_EQ(manager.getSelectedObjects(), (std::list<CglObjectBase*> { b, c }));
    EXPECT_EQ(scene.maxPoint.x, 5.0);
    EXPECT_EQ(scene.minPoint.x, -4.0);

    // Hiding clears both the visible and the selected bits but leaves the tree items selected.
    trigger(0); // ausblenden
    EXPECT_TRUE(manager.getSelectedObjects().empty());
    EXPECT_TRUE(item(1)->isSelected());
    EXPECT_TRUE(item(2)->isSelected());
    for (CtestObject* obj : { b, c })
        EXPECT_FALSE(obj->state & (CglObjectBase::STATE_VISIBLE | CglObjectBase::STATE_SELECTED));
    EXPECT_EQ(scene.maxPoint.x, 1.0);
    EXPECT_EQ(scene.minPoint.x, 0.0);
    const QImage hidden = iconImage(item(1)->icon(0));
    // The hidden icon must differ from the shown one, while A's item keeps the shown icon.
    EXPECT_NE(hidden, shown);
    EXPECT_EQ(iconImage(item(0)->icon(0)), shown);

    // Because the items stayed selected, showing sets the selected bit again along with the
    // visible bit.
    trigger(1); // einblenden
    for (CtestObject* obj : { b, c })
        EXPECT_EQ(obj->state & (CglObjectBase::STATE_VISIBLE | CglObjectBase::STATE_SELECTED),
            CglObjectBase::STATE_VISIBLE | CglObjectBase::STATE_SELECTED);
    EXPECT_EQ(manager.getSelectedObjects(), (std::list<CglObjectBase*> { b, c }));
    EXPECT_EQ(scene.maxPoint.x, 5.0);
    EXPECT_EQ(iconImage(item(1)->icon(0)), shown);
}

// The confirmation box is parented to the tree widget and has Ok and Cancel; Cancel must leave
// items, scene objects and the destruction count alone.
TEST_F(ObjManager, DeletingAsksFirstAndCancelChangesNothing)
{
    add("A", 0, 1);
    add("B", 0, 5);
    add("C", -4, 2);
    select({ 1, 2 });
    QString title, text;
    answerModal([&](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        ASSERT_NE(box, nullptr);
        title = box->windowTitle();
        text = box->text();
        EXPECT_EQ(box->parentWidget(), dock.treeWidget);
        EXPECT_NE(box->button(QMessageBox::Ok), nullptr);
        box->button(QMessageBox::Cancel)->click();
    });
    // trigger blocks in the box's modal loop until the queued answer clicks Cancel.
    trigger(2);
    EXPECT_EQ(title, QStringLiteral("Löschen"));
    EXPECT_EQ(text, QStringLiteral("Objekt(e) wirklich löschen?"));
    EXPECT_EQ(dock.treeWidget->topLevelItemCount(), 3);
    EXPECT_EQ(scene.objects.size(), 3u);
    EXPECT_EQ(destroyed, 0);
}

// Rows 1 and 3 are B and D. The survivors keep their old suffixes ("C  2"), and the extents come
// only from A (0..1) and C (-4..2), so D's -9..9 is gone.
TEST_F(ObjManager, DeletingTwoObjectsKeepsTheOthersAndRecomputesTheExtents)
{
    CtestObject* a = add("A", 0, 1);
    add("B", 0, 5);
    CtestObject* c = add("C", -4, 2);
    add("D", -9, 9);
    select({ 1, 3 });
    answerModal(
        [](QWidget* w) { qobject_cast<QMessageBox*>(w)->button(QMessageBox::Ok)->click(); });
    trigger(2);
    EXPECT_EQ(destroyed, 2);
    ASSERT_EQ(dock.treeWidget->topLevelItemCount(), 2);
    EXPECT_EQ(item(0)->text(0), QStringLiteral("A  0"));
    EXPECT_EQ(item(1)->text(0), QStringLiteral("C  2"));
    EXPECT_EQ(std::vector<CglObjectBase*>(scene.objects.begin(), scene.objects.end()),
        (std::vector<CglObjectBase*> { a, c }));
    // After deleting, the first item is current again.
    EXPECT_EQ(dock.treeWidget->currentItem(), item(0));
    EXPECT_EQ(scene.minPoint.x, -4.0);
    EXPECT_EQ(scene.maxPoint.x, 2.0);
}

// Picks find their item by the object, so an item the user renamed still follows its object.
TEST_F(ObjManager, APickSelectsTheItemAlsoAfterARename)
{
    CtestObject* a = add("A", 0, 1);
    CtestObject* b = add("B", 0, 2);
    CtestObject* c = add("C", 0, 3);
    // Only the item text changes; the object's own name stays "B  1".
    item(1)->setText(0, QStringLiteral("umbenannt"));
    select({ 0, 2 });
    // Clear every selected bit first, then set only B's, as a view pick would leave them.
    for (CtestObject* obj : { a, b, c })
        obj->state &= static_cast<unsigned char>(~CglObjectBase::STATE_SELECTED);
    b->state |= CglObjectBase::STATE_SELECTED; // what the view's pick leaves behind
    // The manager mirrors the objects' selected bits into the tree's selection and shows the info
    // of the selected object.
    emit scene.selectionChanged();
    EXPECT_FALSE(item(0)->isSelected());
    EXPECT_TRUE(item(1)->isSelected());
    EXPECT_FALSE(item(2)->isSelected());
    EXPECT_EQ(manager.getSelectedObjects(), std::list<CglObjectBase*> { b });
    EXPECT_EQ(dock.labelInfo->text(), QStringLiteral("info B"));

    // A pick that hit nothing unselects every item.
    b->state &= static_cast<unsigned char>(~CglObjectBase::STATE_SELECTED);
    emit scene.selectionChanged();
    EXPECT_TRUE(dock.treeWidget->selectedItems().isEmpty());
    EXPECT_TRUE(manager.getSelectedObjects().empty());
}

TEST_F(ObjManager, ObjectInfoShowsTheLastSelectedObjectOrLeavesTheLabel)
{
    CtestObject* a = add("A", 0, 1);
    CtestObject* b = add("B", 0, 2);
    // With no selected item, updateObjectInfo keeps whatever the label held.
    dock.treeWidget->clearSelection();
    dock.labelInfo->setText(QStringLiteral("vorher"));
    manager.updateObjectInfo();
    EXPECT_EQ(dock.labelInfo->text(), QStringLiteral("vorher"));
    a->state |= CglObjectBase::STATE_SELECTED;
    b->state |= CglObjectBase::STATE_SELECTED;
    b->setInfo("neu");
    // With A and B both selected, objectChanged refreshes the label with B's info, the later one
    // in scene order.
    emit scene.objectChanged();
    EXPECT_EQ(dock.labelInfo->text(), QStringLiteral("neu"));
}

// A menu request with nothing selected opens nothing; the action order checked at the end is the
// one trigger's indices assume.
TEST_F(ObjManager, ContextMenuOpensOnlyWithASelection)
{
    add("A", 0, 1);
    dock.show();
    dock.treeWidget->clearSelection();
    emit dock.treeWidget->customContextMenuRequested(QPoint(5, 5));
    EXPECT_FALSE(manager.contextMenu->isVisible());
    select({ 0 });
    emit dock.treeWidget->customContextMenuRequested(QPoint(5, 5));
    EXPECT_TRUE(manager.contextMenu->isVisible());
    // Hidden again so the open popup does not linger.
    manager.contextMenu->hide();
    QStringList texts;
    for (const QAction* action : manager.contextMenu->actions())
        texts << action->text();
    EXPECT_EQ(texts,
        (QStringList { QStringLiteral("ausblenden"), QStringLiteral("einblenden"),
            QStringLiteral("entfernen"), QStringLiteral("Objektfarbe ändern") }));
    EXPECT_EQ(manager.contextMenu->title(), QStringLiteral("Kontextmenü"));
}

TEST_F(ObjManager, RecolouringTakesTheChosenColourAndCancelKeepsTheOld)
{
    CtestObject* a = add("A", 0, 1);
    CtestObject* b = add("B", 0, 2);
    // A starts green and B keeps its default colour.
    const unsigned char green[3] = { 0, 200, 0 };
    a->setColor(green);
    select({ 0, 1 });
    struct Tcase
    {
        bool accept;
        QColor expected;
    };
    // The first pass rejects, so A stays green; the second accepts red. Both passes expect the
    // dialog to start at A's green, since the first pass changed nothing.
    for (const Tcase& t : { Tcase { false, QColor(0, 200, 0) }, Tcase { true, Qt::red } }) {
        SCOPED_TRACE(t.accept);
        QColor start;
        answerModal([&](QWidget* w) {
            auto* dialog = qobject_cast<QColorDialog*>(w);
            ASSERT_NE(dialog, nullptr);
            start = dialog->currentColor();
            dialog->setCurrentColor(Qt::red);
            if (t.accept)
                dialog->accept();
            else
                dialog->reject();
        });
        const int before = updates;
        trigger(3);
        EXPECT_EQ(start, QColor(0, 200, 0));
        EXPECT_EQ(QColor(a->color[0], a->color[1], a->color[2]), t.expected);
        // Recolouring, taken or cancelled, sends no requestUpdate signal.
        EXPECT_EQ(updates, before);
    }
    // An accepted colour goes to every selected object, so B turns red as well.
    EXPECT_EQ(QColor(b->color[0], b->color[1], b->color[2]), QColor(Qt::red));
}

} // namespace
