/*
 * Tests the dock base. A dock docks only on the right, has a fixed 250-pixel width and only a
 * close feature, and shrinks its height back after a title or enabled change. It handles keys
 * itself: every key prints a line and goes no further, and Esc also opens a modal box asking for
 * confirmation.
 */
#include "CuiDockWgt.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <string>

#include <gtest/gtest.h>

namespace {

// A main window that counts the keys reaching it.
class CkeyWindow : public QMainWindow
{
public:
    // Counts the key presses that reach the window; a count of 0 shows that the dock swallowed
    // them.
    int keys = 0;

protected:
    void keyPressEvent(QKeyEvent*) override { ++keys; }
};

// A dock with some content, as a concrete dock fills itself from its form.
CuiDockWgt* makeDock(const QString& title)
{
    // The dock takes ownership of the content widget; the main window or the test deletes the
    // dock.
    auto* dock = new CuiDockWgt(title);
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->addWidget(new QLabel(QStringLiteral("Inhalt")));
    dock->setWidget(content);
    return dock;
}

} // namespace

TEST(CuiDockWgt, DocksRightOnlyWithAFixedWidthAndClosableOnly)
{
    CkeyWindow window;
    CuiDockWgt* dock = makeDock(QStringLiteral("Test"));
    window.addDockWidget(Qt::RightDockWidgetArea, dock);
    window.resize(800, 600);
    window.show();
    EXPECT_EQ(dock->allowedAreas(), Qt::RightDockWidgetArea);
    EXPECT_EQ(dock->features(), QDockWidget::DockWidgetClosable);
    EXPECT_FALSE(dock->isFloating());
    EXPECT_EQ(dock->minimumWidth(), 250);
    EXPECT_EQ(dock->maximumWidth(), 250);
    EXPECT_EQ(dock->width(), 250);
    EXPECT_EQ(dock->windowTitle(), QStringLiteral("Test"));
    EXPECT_FALSE(dock->isAreaAllowed(Qt::LeftDockWidgetArea));
    EXPECT_FALSE(dock->isAreaAllowed(Qt::TopDockWidgetArea));
    EXPECT_FALSE(dock->isAreaAllowed(Qt::BottomDockWidgetArea));
}

TEST(CuiDockWgt, ShrinksBackAfterATitleOrEnabledChange)
{
    // Shown on its own without a parent, which is why the test deletes it at the end.
    CuiDockWgt* dock = makeDock(QStringLiteral("Test"));
    dock->show();
    // The lowest height the dock's layout allows.
    const int smallest = dock->minimumSizeHint().height();
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(k);
        dock->resize(250, 700);
        ASSERT_EQ(dock->height(), 700);
        if (k == 0)
            dock->setWindowTitle(QStringLiteral("Neu"));
        else
            dock->setEnabled(false);
        // After the change the dock must shrink back from 700 to no more than its smallest height.
        EXPECT_LE(dock->height(), std::max(smallest, dock->minimumHeight()));
    }
    delete dock;
}

TEST(CuiDockWgt, ConsumesKeysAndAsksOnEsc)
{
    CkeyWindow window;
    CuiDockWgt* dock = makeDock(QStringLiteral("Test"));
    window.addDockWidget(Qt::RightDockWidgetArea, dock);
    window.show();
    testing::internal::CaptureStdout();
    QTest::keyClick(dock, Qt::Key_A);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "CuiDockWgt::key pressed\n");
    EXPECT_EQ(window.keys, 0);

    // The Esc box is modal: a timer answers it once it is up.
    QString caption, text;
    int buttons = 0;
    // The timer fires once the box's modal loop runs. It records the box and clicks Ok, the only
    // button.
    QTimer::singleShot(0, [&]() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        caption = box->windowTitle();
        text = box->text();
        buttons = box->buttons().size();
        EXPECT_EQ(box->defaultButton(), nullptr);
        // The box is a child of the dock and has no default button.
        EXPECT_EQ(box->parentWidget(), dock);
        box->button(QMessageBox::Ok)->click();
    });
    testing::internal::CaptureStdout();
    // Esc prints the ordinary key line first and then the Esc line.
    QTest::keyClick(dock, Qt::Key_Escape);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
        "CuiDockWgt::key pressed\nCuiDockWgt::ESC pressed\n");
    EXPECT_EQ(caption, QStringLiteral("Abbruch"));
    EXPECT_EQ(text, QStringLiteral("Wirklich unterbrechen?"));
    EXPECT_EQ(buttons, 1);
    EXPECT_EQ(window.keys, 0);
}
