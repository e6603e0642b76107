/*
 * Checks the object tree dock built from its form: the title, the tree and info box settings, the
 * fixed width from the dock base and the meta-object casts. It checks that the info box height and
 * the dock width hold when the main window is resized. It also checks that binding the dock to an
 * object manager renames the header and gives the manager the tree, the info label and a context
 * menu parented to the tree.
 */
#include "CuiWgtObjectTree.h"

#include "CglScene.h"
#include "CobjManager.h"

#include <QApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QMainWindow>
#include <QMenu>
#include <QTreeWidget>

#include <gtest/gtest.h>

TEST(CuiWgtObjectTree, KeepsItsTitleAndTheFormsWidgets)
{
    CuiWgtObjectTree dock(QStringLiteral("Objektbaum"));
    EXPECT_EQ(dock.windowTitle(), QStringLiteral("Objektbaum"));
    EXPECT_EQ(dock.objectName(), QStringLiteral("QuiWgtObjectTree"));
    EXPECT_EQ(dock.widget(), dock.dockWidgetContents);
    EXPECT_EQ(dock.treeWidget->headerItem()->text(0), QStringLiteral("1"));
    EXPECT_EQ(dock.treeWidget->contextMenuPolicy(), Qt::CustomContextMenu);
    EXPECT_EQ(dock.treeWidget->focusPolicy(), Qt::ClickFocus);
    EXPECT_EQ(dock.treeWidget->selectionMode(), QAbstractItemView::ExtendedSelection);
    EXPECT_EQ(dock.groupBox->title(), QStringLiteral("Objekt Information"));
    EXPECT_TRUE(dock.labelInfo->text().isEmpty());
    // The dock base's rules hold for the derived dock.
    EXPECT_EQ(dock.minimumWidth(), 250);
    EXPECT_EQ(dock.maximumWidth(), 250);
    EXPECT_EQ(dock.features(), QDockWidget::DockWidgetClosable);
    // Its meta-object answers for the dock and for the form part.
    EXPECT_EQ(dock.qt_metacast("CuiWgtObjectTree"), static_cast<void*>(&dock));
    EXPECT_EQ(dock.qt_metacast("Ui::QuiWgtObjectTree"),
        static_cast<void*>(static_cast<Ui::QuiWgtObjectTree*>(&dock)));
    EXPECT_NE(dock.qt_metacast("CuiDockWgt"), nullptr);
}

TEST(CuiWgtObjectTree, InfoBoxKeepsItsHeightWhenTheDockIsResized)
{
    QMainWindow window;
    // Created with new because the main window becomes the dock's parent through addDockWidget and
    // deletes it.
    auto* dock = new CuiWgtObjectTree(QStringLiteral("Objektbaum"));
    window.addDockWidget(Qt::RightDockWidgetArea, dock);
    // Sizes both larger and smaller than the first, to show that the 120 and 250 do not follow the
    // window.
    for (const QSize size : { QSize(735, 572), QSize(900, 1000), QSize(400, 300) }) {
        SCOPED_TRACE(size.height());
        window.resize(size);
        window.show();
        // Lets the layout settle before the sizes are read.
        QApplication::processEvents();
        EXPECT_EQ(dock->groupBox->height(), 120);
        EXPECT_EQ(dock->width(), 250);
    }
}

TEST(CuiWgtObjectTree, HeaderReadsObjekteOnceBound)
{
    CglScene scene;
    CuiWgtObjectTree dock(QStringLiteral("Objektbaum"));
    CobjManager manager(&scene);
    manager.setTreeWidget(&dock);
    EXPECT_EQ(dock.treeWidget->headerItem()->text(0), QStringLiteral("Objekte"));
    EXPECT_EQ(manager.treeWidget, dock.treeWidget);
    EXPECT_EQ(manager.labelInfo, dock.labelInfo);
    ASSERT_NE(manager.contextMenu, nullptr);
    EXPECT_EQ(manager.contextMenu->parent(), dock.treeWidget);
}
