/*
 * Exercises the main window end to end: its start-up state, the actions of its menus and tool
 * bars, the settings file it writes on closing, progress display, screenshots and the info box.
 * The fixture builds a window over a temporary program directory, shows it and waits until it is
 * exposed, so OpenGL state and frame grabs are valid. Modal dialogs block inside their own event
 * loop, so `answerModal` and `answerBox` queue a zero-delay timer before the action is triggered,
 * and that timer handles the dialog from within its loop. Results are read from widgets, OpenGL
 * matrices, captured stdout, the log recorder and the written `config.ini`.
 */
#include "CuiGLMainWindow.h"

#include "CglObjPntsXYZ.h"
#include "CglView.h"
#include "CobjManager.h"
#include "CprogressObject.h"
#include "CuiDlgConfig.h"
#include "CuiWgtAppInfo.h"
#include "CuiWgtDistance.h"
#include "CuiWgtFit.h"
#include "CuiWgtObjectTree.h"
#include "CuiWgtRegionDetect.h"
#include "CuiWgtRegistration.h"
#include "CuiWgtSmoothing.h"
#include "CuiWgtThinning.h"
#include "CversionInfo.h"
#include "testFiles.h"
#include "testLogRecorder.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QProgressBar>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <utility>

#include <gtest/gtest.h>

namespace {

// A main window over a temporary program directory (no "config.ini" there at first).
class MainWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The temporary directory serves as the program directory, so the settings are read from
        // and written into it. The empty last argument means no file is loaded at start.
        window = std::make_unique<CuiGLMainWindow>(Qt::WindowFlags(), dir.path().string(), "");
        window->show();
        // OpenGL reads and frame grabs in the tests need a window that is really on screen, hence
        // the wait for exposure.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    testFiles::CtempDir dir;
    std::unique_ptr<CuiGLMainWindow> window;
};

int grey(QRgb p)
{
    // Integer mean of the three channels, used to compare background shades regardless of small
    // colour differences.
    return (qRed(p) + qGreen(p) + qBlue(p)) / 3;
}

// Answers the next modal widget once it is up.
void answerModal(std::function<void(QWidget*)> answer)
{
    // The zero-delay timer fires on the next event-loop pass, which happens inside the modal
    // dialog's own loop, so it must be queued before the action that opens the dialog. A failing
    // ASSERT returns only from this lambda.
    QTimer::singleShot(0, [answer]() {
        QWidget* modal = QApplication::activeModalWidget();
        ASSERT_NE(modal, nullptr);
        answer(modal);
    });
}

// Clicks `button` of the active message box and records its title and text.
void answerBox(
    QMessageBox::StandardButton button, QString* title = nullptr, QString* text = nullptr)
{
    answerModal([=](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        ASSERT_NE(box, nullptr);
        if (title)
            *title = box->windowTitle();
        if (text)
            *text = box->text();
        // Clicking the button closes the box and ends its modal loop, which lets the triggering
        // action return.
        box->button(button)->click();
    });
}

using Cloud = CglObjPntsXYZ<math::Cpoint3<float>>;

// A cloud of n × n points on the unit square (z 0), added through the object manager.
Cloud* addCloud(CuiGLMainWindow& w, int n)
{
    std::vector<math::Cpoint3<float>> points;
    // The division by n - 1 spreads the coordinates evenly from 0 to 1, so n must be at least 2; n
    // = 5 gives 0, 0.25, 0.5, 0.75 and 1 on each axis.
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            points.emplace_back(
                static_cast<float>(i) / (n - 1), static_cast<float>(j) / (n - 1), 0.0f);
    auto* cloud = new Cloud();
    cloud->setPoints(points);
    w.objManager->addObject(cloud);
    return cloud;
}

// The current OpenGL matrix `which` of the view.
std::vector<double> glMatrix(CglView& view, GLenum which)
{
    // Makes the view's context current so that `glGetDoublev` reads this view's matrix.
    view.makeCurrent();
    std::vector<double> m(16);
    glGetDoublev(which, m.data());
    return m;
}

// Sends a left-button drag across the view (widget coordinates).
void drag(QWidget& view, QPoint from, QPoint to)
{
    const auto send = [&view](QEvent::Type type, QPoint p, Qt::MouseButton button,
                          Qt::MouseButtons held) {
        QMouseEvent e(type, QPointF(p), QPointF(view.mapToGlobal(p)), button, held, Qt::NoModifier);
        QApplication::sendEvent(&view, &e);
    };
    send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    // A move at the midpoint while the button is held, so the selection tool sees a drag and not
    // just a click.
    send(QEvent::MouseMove, (from + to) / 2, Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
}

} // namespace

TEST_F(MainWindow, FirstStartShowsTheFormTheViewAndTheObjectTree)
{
    CuiGLMainWindow& w = *window;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Talvor Wendra"));
    EXPECT_EQ(w.objectName(), QStringLiteral("QuiMainWindow"));
    EXPECT_EQ(w.glView->parentWidget(), w.glFrame);
    EXPECT_EQ(w.centralWidget(), w.centralwidget);
    // The form's size; the window may only grow past it to its layout's minimum.
    EXPECT_GE(w.width(), 735);
    EXPECT_GE(w.height(), 572);

    EXPECT_TRUE(w.menuFile->menuAction()->isVisible());
    EXPECT_TRUE(w.menuTools->menuAction()->isVisible());
    EXPECT_TRUE(w.menuInfo->menuAction()->isVisible());
    // The extras menu exists but its menu action is hidden on first start.
    EXPECT_FALSE(w.menuExtras->menuAction()->isVisible());
    EXPECT_EQ(w.menuFile->title(), QStringLiteral("Datei"));
    EXPECT_EQ(w.menuTools->title(), QStringLiteral("Algorithmen"));

    EXPECT_EQ(w.toolBarArea(w.toolBarMain), Qt::TopToolBarArea);
    EXPECT_EQ(w.toolBarArea(w.toolBarSelection), Qt::LeftToolBarArea);
    EXPECT_EQ(w.toolBarArea(w.toolBarViewing), Qt::LeftToolBarArea);
    EXPECT_EQ(w.dockWidgetArea(w.wgtObjectTree), Qt::RightDockWidgetArea);
    EXPECT_TRUE(w.wgtObjectTree->isVisible());
    EXPECT_EQ(w.wgtObjectTree->windowTitle(), QStringLiteral("Objektbaum"));
    for (QDockWidget* dock : std::initializer_list<QDockWidget*> { w.wgtThinning, w.wgtRegistration,
             w.wgtDistance, w.wgtFit, w.wgtRegionDetect, w.wgtSmoothing }) {
        SCOPED_TRACE(dock->windowTitle().toStdString());
        EXPECT_FALSE(dock->isVisible());
    }

    EXPECT_FALSE(w.actionSaveFile->isEnabled());
    // The configuration action is hidden, not merely disabled.
    EXPECT_FALSE(w.actionConfig->isVisible());
    EXPECT_TRUE(w.glView->orthographic);
    EXPECT_TRUE(w.actionViewOrtho->isChecked());
    EXPECT_FALSE(w.actionViewProjection->isChecked());
    EXPECT_EQ(w.colorRamp.steps, 8u);
    EXPECT_EQ(w.loadCount, 0u);
    EXPECT_GE(w.numThreads, 1);
    // Equality with `VerticalTabs` alone means that no other dock option is set.
    EXPECT_EQ(w.dockOptions(), QMainWindow::VerticalTabs);
    EXPECT_EQ(w.progressBar->minimumSize(), QSize(250, 15));
    EXPECT_EQ(w.progressBar->maximumSize(), QSize(250, 15));
    EXPECT_FALSE(w.progressTimer->isActive());

    // No menu to hide tool bars and docks.
    std::unique_ptr<QMenu> popup(w.createPopupMenu());
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->actions().isEmpty());
    // The popup has no parent, so the `unique_ptr` owns it and deletes it.
    EXPECT_EQ(popup->parent(), nullptr);

    // The selection actions are one exclusive group.
    w.actionSelectPolygon->trigger();
    w.actionSelectRect->trigger();
    EXPECT_FALSE(w.actionSelectPolygon->isChecked());
    EXPECT_TRUE(w.actionSelectRect->isChecked());
}

TEST_F(MainWindow, TheViewShowsTheSettingsDialogsGradient)
{
    // The view's gradient at start: 0.9 at the top and 0.5 at the bottom, which the frame check
    // below expects.
    EXPECT_EQ(window->glView->bgColorTop[0], 0.9);
    EXPECT_EQ(window->glView->bgColorBottom[0], 0.5);
    window->glView->updateGL();
    const QImage frame = window->glView->grabFrameBuffer();
    ASSERT_FALSE(frame.isNull());
    const int x = frame.width() / 2;
    // 0.9 × 255 ≈ 229 at the top row and 0.5 × 255 ≈ 127 at the bottom row, within 3 for rounding.
    EXPECT_NEAR(grey(frame.pixel(x, 1)), 229, 3);
    EXPECT_NEAR(grey(frame.pixel(x, frame.height() - 2)), 127, 3);
    // The quarter-height pixel must be lighter than the three-quarter-height one, so the shade
    // changes from top to bottom.
    EXPECT_GT(
        grey(frame.pixel(x, frame.height() / 4)), grey(frame.pixel(x, frame.height() * 3 / 4)));
}

TEST_F(MainWindow, EscapeReachesTheViewAndOtherKeysDoNothing)
{
    // Puts the view into selection mode, so Escape has a state to leave.
    window->glView->setSelectionMode(0);
    ASSERT_TRUE(window->glView->mode & CglView::MODE_SELECT);
    testing::internal::CaptureStdout();
    QTest::keyClick(window.get(), Qt::Key_A);
    // Any key other than Escape prints nothing and leaves the mode untouched.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_TRUE(window->glView->mode & CglView::MODE_SELECT);
    testing::internal::CaptureStdout();
    QTest::keyClick(window.get(), Qt::Key_Escape);
    const std::string out = testing::internal::GetCapturedStdout();
    // `rfind(..., 0) == 0` is a prefix test. The window reports the key first and the view after
    // it; the view then returns to navigation.
    EXPECT_EQ(out.rfind("main::ESC\nglView::ESC pressed\n", 0), 0u) << out;
    EXPECT_EQ(window->glView->mode, CglView::MODE_NAVIGATE);
}

TEST_F(MainWindow, VersionComesFromTheProgramsTag)
{
    const CversionInfo& v = *window->versionInfo;
    EXPECT_TRUE(v.isValid());
    EXPECT_EQ(v.getName(), "Talvor Wendra");
    EXPECT_EQ(v.getMajor(), 0);
    EXPECT_EQ(v.getMinor(), 15);
    EXPECT_EQ(v.getRevision(), 1);
    EXPECT_EQ(v.getBuild(), 4);
    EXPECT_EQ(v.getDate(), "Mar  8 2011");
    EXPECT_EQ(v.getComment(), "Talvor Wendra");
}

TEST_F(MainWindow, ClosingWritesTheSettingsBesideTheProgram)
{
    window->setGeometry(30, 40, 1000, 700);
    // Lets the geometry change take effect before the size is read.
    QApplication::processEvents();
    const QSize size = window->size();
    // Destroying the window writes `config.ini` into the program directory.
    window.reset();
    std::ifstream in(dir.file("config.ini"));
    std::stringstream text;
    text << in.rdbuf();
    // The file must begin with the "[application]" section.
    EXPECT_EQ(text.str().rfind("[application]\n", 0), 0u);
    EXPECT_NE(text.str().find("MainWinGeometry=[1 -39 -48 -53 "), std::string::npos);

    // The next start restores the geometry.
    CuiGLMainWindow again(Qt::WindowFlags(), dir.path().string(), "");
    // Compared with the size read after the events were processed, since the window may differ
    // from the 1000 × 700 that was asked for.
    EXPECT_EQ(again.size(), size);
}

// A close through the window's close button destroyed the native windows, which hid every tool
// bar and dock, and the destructor stored that: every later start showed no tool bar.
TEST_F(MainWindow, EitherWayOfClosingKeepsTheToolBarsForTheNextStart)
{
    const auto closeBox = [](CuiGLMainWindow& w) {
        // What the window system's close request does: the close event goes to the native window.
        QCloseEvent close;
        // Sending the event to the native window handle follows the same path as the window
        // system's close button.
        QApplication::sendEvent(w.windowHandle(), &close);
        EXPECT_TRUE(close.isAccepted());
    };
    const auto quitAction = [](CuiGLMainWindow& w) { w.actionQuit->trigger(); };
    const std::pair<const char*, std::function<void(CuiGLMainWindow&)>> ways[]
        = { { "close box", closeBox }, { "Beenden", quitAction } };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.first);
        // Deletes the settings so that each way of closing starts from defaults; a missing file is
        // ignored.
        std::remove(dir.file("config.ini").c_str());
        // The first pass uses the fixture's window; later passes need a new one because the
        // previous pass destroyed it.
        if (!window) {
            window = std::make_unique<CuiGLMainWindow>(Qt::WindowFlags(), dir.path().string(), "");
            window->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        }
        way.second(*window);
        QApplication::processEvents();
        EXPECT_FALSE(window->isVisible());
        // Destroying the window writes the settings that the second window reads.
        window.reset();

        CuiGLMainWindow again(Qt::WindowFlags(), dir.path().string(), "");
        again.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&again));
        for (QWidget* bar : std::initializer_list<QWidget*> { again.toolBarMain,
                 again.toolBarSelection, again.toolBarViewing, again.wgtObjectTree }) {
            SCOPED_TRACE(bar->objectName().toStdString());
            EXPECT_TRUE(bar->isVisible());
        }
        EXPECT_EQ(again.toolBarArea(again.toolBarSelection), Qt::LeftToolBarArea);
        EXPECT_EQ(again.dockWidgetArea(again.wgtObjectTree), Qt::RightDockWidgetArea);
    }
}

// Closing the window used to leave the objects of its scene undeleted.
TEST_F(MainWindow, ClosingDeletesTheObjectsOfTheScene)
{
    struct Tcounted : Cloud
    {
        // Holds a reference to the test's counter, which outlives every cloud; the destructor
        // counts each deletion.
        explicit Tcounted(int& deleted)
            : deleted(deleted)
        {
        }
        ~Tcounted() override { ++deleted; }
        int& deleted;
    };
    int deleted = 0;
    for (int i = 0; i < 2; ++i) {
        auto* cloud = new Tcounted(deleted);
        std::vector<math::Cpoint3<float>> points { { 0, 0, 0 }, { 1, 1, float(i) } };
        cloud->setPoints(points);
        window->objManager->addObject(cloud);
    }
    // Both clouds are in the scene, so a count of 2 after destruction means the window deleted
    // them.
    ASSERT_EQ(window->glView->scene.objects.size(), 2u);
    window.reset();
    EXPECT_EQ(deleted, 2);
}

// Point files with coordinates near 1e308 (beyond single precision, so infinite in the loaded
// cloud) showed "nan" or 0 for every extent in the object tree's info.
TEST_F(MainWindow, TheInfoOfALoadedCloudShowsExtentsBeyondSinglePrecisionAsInf)
{
    const struct
    {
        const char* text;
        const char* info;
    } cases[] = {
        { "1e308 1e308 1e308\n0.9e308 0.95e308 0.92e308\n",
            "points: 2\ndx: inf\ndy: inf\ndz: inf" },
        { "1e308 1 1\n-1e308 2 2\n0 1.5 1\n", "points: 3\ndx: inf\ndy: 1.000000\ndz: 1.000000" },
    };
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // A separate file per case; `index` also marks the tree row that the loaded cloud is
        // expected to take.
        const std::string file = dir.file("wolke" + std::to_string(index) + ".xyz");
        // The temporary stream is flushed and closed at the end of this statement, before the load
        // reads the file.
        std::ofstream(file) << c.text;
        // The file is supplied through `fileList` before the load action is triggered.
        window->fileList = QStringList { QFile::decodeName(file.c_str()) };
        window->actionLoadFile->trigger();
        QTreeWidget* tree = window->wgtObjectTree->treeWidget;
        ASSERT_EQ(tree->topLevelItemCount(), index + 1);
        // Clears the selection so that the info label shows only the newly selected cloud.
        tree->clearSelection();
        tree->topLevelItem(index++)->setSelected(true);
        EXPECT_EQ(window->wgtObjectTree->labelInfo->text().toStdString(), c.info);
    }
}

TEST(MainWindowStart, AFileArgumentIsInTheLoadListBeforeTheWindowIsShown)
{
    testFiles::CtempDir dir;
    CuiGLMainWindow window(Qt::WindowFlags(), dir.path().string(), "/daten/wolke.xyz");
    // The window is only constructed, never shown, yet the argument is already in the load list.
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.fileList, QStringList { QStringLiteral("/daten/wolke.xyz") });
}

TEST_F(MainWindow, ProjectionActionsAreAnExclusivePairThatReloadTheProjection)
{
    CuiGLMainWindow& w = *window;
    w.actionViewProjection->trigger();
    EXPECT_FALSE(w.glView->orthographic);
    EXPECT_FALSE(w.actionViewOrtho->isChecked());
    // Element 15 of the projection matrix is 0 for a perspective projection and 1 for an
    // orthographic one.
    EXPECT_EQ(glMatrix(*w.glView, GL_PROJECTION_MATRIX)[15], 0.0); // perspective
    w.actionViewOrtho->trigger();
    EXPECT_TRUE(w.glView->orthographic);
    EXPECT_FALSE(w.actionViewProjection->isChecked());
    EXPECT_EQ(glMatrix(*w.glView, GL_PROJECTION_MATRIX)[15], 1.0);
}

TEST_F(MainWindow, ViewActionsSetTheStandardViewsAndGiveTheViewTheFocus)
{
    CuiGLMainWindow& w = *window;
    addCloud(w, 5);
    // The focus is checked as the window's focus child (`focusWidget`), which `setFocus` sets
    // whether or not the window is active: X activation is shared by every test window on the
    // one virtual X server of a parallel run, and another test can take it at any moment.
    struct Tcase
    {
        QAction* action;
        int view;
    };
    for (const Tcase& c : { Tcase { w.actionViewFront, 1 }, Tcase { w.actionViewBack, 2 },
             Tcase { w.actionViewLeft, 3 }, Tcase { w.actionViewRight, 4 },
             Tcase { w.actionViewTop, 5 }, Tcase { w.actionViewBottom, 6 },
             Tcase { w.actionFit2View, 0 } }) {
        SCOPED_TRACE(c.view);
        // The reference: the view's own standard view from the same start (fit to view keeps
        // the rotation it starts from).
        const int start = c.view == 1 ? 2 : 1;
        w.glView->setStandardView(start);
        w.glView->setStandardView(c.view);
        const std::vector<double> expected = glMatrix(*w.glView, GL_MODELVIEW_MATRIX);
        // Returns to the start view, so the matrix compared next comes from the click alone.
        w.glView->setStandardView(start);
        // Moves the focus away from the view, so that the check after the click shows the action
        // moving it back.
        w.wgtObjectTree->treeWidget->setFocus();
        ASSERT_EQ(w.focusWidget(), w.wgtObjectTree->treeWidget);
        testing::internal::CaptureStdout();
        QTest::mouseClick(w.toolBarViewing->widgetForAction(c.action), Qt::LeftButton);
        const std::string out = testing::internal::GetCapturedStdout();
        // The 5 × 5 cloud covers the unit square at z 0, hence the printed extents 1, 1 and 0.
        EXPECT_EQ(out.rfind("dx: 1.000000, dy: 1.000000, dz: 0.000000\n", 0), 0u) << out;
        const std::vector<double> got = glMatrix(*w.glView, GL_MODELVIEW_MATRIX);
        for (int k = 0; k < 16; ++k)
            EXPECT_NEAR(got[k], expected[k], 1e-9) << k;
        EXPECT_EQ(w.focusWidget(), w.glView);
    }
}

TEST_F(MainWindow, NewAsksAndClearsSceneTreeAndLoadCount)
{
    CuiGLMainWindow& w = *window;
    addCloud(w, 3);
    addCloud(w, 4);
    w.loadCount = 5;
    w.wgtObjectTree->labelInfo->setText(QStringLiteral("info"));
    QString title, text;
    // Cancel must leave the scene, the tree and the load count as they were.
    answerBox(QMessageBox::Cancel, &title, &text);
    w.actionNew->trigger();
    EXPECT_EQ(title, QStringLiteral("Bereinigen"));
    EXPECT_EQ(text, QStringLiteral("Szene wirklich bereinigen?"));
    EXPECT_EQ(w.glView->scene.objects.size(), 2u);
    EXPECT_EQ(w.wgtObjectTree->treeWidget->topLevelItemCount(), 2);
    EXPECT_EQ(w.loadCount, 5u);

    // Ok clears the scene and the tree, empties the info label and resets the load count.
    answerBox(QMessageBox::Ok);
    w.actionNew->trigger();
    EXPECT_TRUE(w.glView->scene.objects.empty());
    EXPECT_EQ(w.wgtObjectTree->treeWidget->topLevelItemCount(), 0);
    EXPECT_TRUE(w.wgtObjectTree->labelInfo->text().isEmpty());
    EXPECT_EQ(w.loadCount, 0u);
}

TEST_F(MainWindow, SelectionActionsStartTheToolsAndAFinishedSelectionResetsThem)
{
    CuiGLMainWindow& w = *window;
    struct Tcase
    {
        QAction* action;
        CMouseSelection* tool;
    };
    for (const Tcase& c : { Tcase { w.actionSelectPolygon, &w.glView->polygonTool },
             Tcase { w.actionSelectLasso, &w.glView->lassoTool },
             Tcase { w.actionSelectRect, &w.glView->rectangleTool } }) {
        SCOPED_TRACE(c.action->objectName().toStdString());
        c.action->trigger();
        EXPECT_TRUE(c.action->isChecked());
        EXPECT_EQ(w.glView->mode, CglView::MODE_SELECT);
        EXPECT_EQ(w.glView->currentTool, c.tool);
    }
    // A rectangle over an empty scene encloses nothing.
    const QRect area = w.glView->rect();
    testing::internal::CaptureStdout();
    // Inset by 5 pixels so that the press lands inside the view.
    drag(*w.glView, area.topLeft() + QPoint(5, 5), area.bottomRight() - QPoint(5, 5));
    EXPECT_NE(
        testing::internal::GetCapturedStdout().find("CuiGLMainWindow::onSelectionFinished()\n"),
        std::string::npos);
    // After a finished selection every selection action is unchecked and enabled again.
    for (QAction* a :
        { w.actionPick, w.actionSelectPolygon, w.actionSelectLasso, w.actionSelectRect }) {
        EXPECT_FALSE(a->isChecked());
        EXPECT_TRUE(a->isEnabled());
    }
    EXPECT_EQ(w.statusBar()->currentMessage(), QStringLiteral("Selektierte Punkte: 0"));

    // Over a cloud, the real count (the points the rectangle holds on screen).
    Cloud* cloud = addCloud(w, 6);
    w.actionViewFront->trigger();
    w.actionSelectRect->trigger();
    drag(*w.glView, area.topLeft() + QPoint(2, 2), area.bottomRight() - QPoint(2, 2));
    // Only a nonzero count is required, not all 36; the status bar and the view must agree with
    // the cloud's own count.
    ASSERT_GT(cloud->selectedCount, 0u);
    EXPECT_EQ(w.glView->selectedPoints(), cloud->selectedCount);
    EXPECT_EQ(w.statusBar()->currentMessage(),
        QStringLiteral("Selektierte Punkte: %1").arg(cloud->selectedCount));
    EXPECT_FALSE(w.actionSelectRect->isChecked());
}

TEST_F(MainWindow, PickLogsUnchecksThePolygonAndFollowsItsAction)
{
    CuiGLMainWindow& w = *window;
    TlogRecorder log;
    // Checking the polygon first shows that Pick unchecks it.
    w.actionSelectPolygon->setChecked(true);
    w.actionPick->trigger();
    EXPECT_TRUE(w.actionPick->isChecked());
    EXPECT_FALSE(w.actionSelectPolygon->isChecked());
    EXPECT_TRUE(w.glView->pickingActive);
    bool logged = false;
    for (const auto& e : log.entries)
        logged |= e.code == ClogDefs::LN_MESSAGE && e.type == ClogDefs::LT_INFO
            && e.text == "picking active";
    EXPECT_TRUE(logged);
}

TEST_F(MainWindow, ShowDockActionsPutTheDocksAsTabsBesideTheTree)
{
    CuiGLMainWindow& w = *window;
    struct Tcase
    {
        QAction* action;
        QDockWidget* dock;
    };
    for (const Tcase& c : { Tcase { w.actionShowWgtICP, w.wgtRegistration },
             Tcase { w.actionShowWgtDist, w.wgtDistance },
             Tcase { w.actionShowWgtThin, w.wgtThinning }, Tcase { w.actionShowWgtFit, w.wgtFit },
             Tcase { w.actionShowWgtRegions, w.wgtRegionDetect },
             Tcase { w.actionShowWgtSmoothing, w.wgtSmoothing } }) {
        SCOPED_TRACE(c.dock->windowTitle().toStdString());
        // The second round runs after `removeDockWidget` and shows that the action docks the
        // widget again beside the tree.
        for (int round = 0; round < 2; ++round) {
            c.action->trigger();
            QApplication::processEvents();
            EXPECT_TRUE(c.dock->isVisible());
            EXPECT_EQ(w.dockWidgetArea(c.dock), Qt::RightDockWidgetArea);
            EXPECT_TRUE(w.tabifiedDockWidgets(w.wgtObjectTree).contains(c.dock));
            // Moved away: the action puts it back beside the tree.
            w.removeDockWidget(c.dock);
        }
    }
    w.wgtObjectTree->hide();
    // The object tree action shows the hidden tree again.
    w.actionObjTree->trigger();
    EXPECT_TRUE(w.wgtObjectTree->isVisible());
}

TEST_F(MainWindow, ProgressTicksFollowTheCounterAndResetAtHundred)
{
    CuiGLMainWindow& w = *window;
    // Four steps with one counted: 1/4 gives 25. The timer's signal is invoked directly, so each
    // tick runs synchronously.
    w.progress->initialize(4);
    w.progress->increase();
    QMetaObject::invokeMethod(w.progressTimer, "timeout");
    EXPECT_EQ(w.progressBar->value(), 25);
    for (int k = 0; k < 3; ++k)
        w.progress->increase();
    QMetaObject::invokeMethod(w.progressTimer, "timeout");
    // 4/4 gives 100.
    EXPECT_EQ(w.progressBar->value(), 100);
    // The tick that finds the bar at 100 resets the counter and shows 0.
    QMetaObject::invokeMethod(w.progressTimer, "timeout");
    EXPECT_EQ(w.progressBar->value(), 0);
    EXPECT_EQ(w.progress->getProgress(), 0.0f);
}

// A tick that found the bar at 100 % reset the progress also while a run counted a second phase
// on it: the kernel's count, set up after the tree's 100 % was shown, read 0 to its end. While
// the timer runs a tick only shows the count; the reset belongs to the end of the run.
TEST_F(MainWindow, ATickDuringARunKeepsTheNextPhasesCount)
{
    CuiGLMainWindow& w = *window;
    // An active timer is what marks a run as in progress; the long interval leaves the ticking to
    // the test.
    w.progressTimer->start(1000); // a run is on; the ticks below are the test's
    w.progress->initialize(1);
    w.progress->increase();
    QMetaObject::invokeMethod(w.progressTimer, "timeout");
    EXPECT_EQ(w.progressBar->value(), 100);
    // Re-initialising for the next phase must not be undone by the earlier 100: 1/4 reads 25 and
    // 2/4 reads 50.
    w.progress->initialize(4); // the next phase
    w.progress->increase();
    QMetaObject::invokeMethod(w.progressTimer, "timeout");
    EXPECT_EQ(w.progressBar->value(), 25);
    w.progress->increase();
    QMetaObject::invokeMethod(w.progressTimer, "timeout");
    EXPECT_EQ(w.progressBar->value(), 50);
    w.progressTimer->stop();
}

TEST_F(MainWindow, ScreenshotsAreSavedAsPngAndBmpAndAFailedSaveWarns)
{
    CuiGLMainWindow& w = *window;
    struct Tcase
    {
        const char* name;
        bool saved;
    };
    for (const Tcase& c :
        { Tcase { "x.png", true }, Tcase { "x.bmp", true }, Tcase { "ohne", false } }) {
        SCOPED_TRACE(c.name);
        const QString path = QString::fromStdString(dir.file(c.name));
        QString warningTitle, warningText;
        answerModal([&](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Screenshot speichern"));
            EXPECT_EQ(dialog->nameFilters(),
                (QStringList { QStringLiteral("Windows Bitmap (*.bmp)"),
                    QStringLiteral("Portable Network Graphics (*.png)") }));
            if (!c.saved)
                answerBox(QMessageBox::Ok, &warningTitle, &warningText);
            dialog->selectFile(path);
            // Calls `accept` through `QDialog`'s public interface; the virtual call still reaches
            // the file dialog's override.
            static_cast<QDialog*>(dialog)->accept();
        });
        w.actionScreenshot->trigger();
        const QImage image(path);
        if (c.saved) {
            ASSERT_FALSE(image.isNull());
            // The saved image has the size of the view and shows the same 229/127 gradient.
            EXPECT_EQ(image.size(), w.glView->size());
            EXPECT_NEAR(grey(image.pixel(image.width() / 2, 1)), 229, 3);
            EXPECT_NEAR(grey(image.pixel(image.width() / 2, image.height() - 2)), 127, 3);
            EXPECT_TRUE(warningTitle.isEmpty());
        } else {
            EXPECT_TRUE(image.isNull());
            EXPECT_EQ(warningTitle, QStringLiteral("Screenshot speichern"));
            EXPECT_EQ(
                warningText, QStringLiteral("Datei '%1' konnte nicht angelegt werden!").arg(path));
        }
        // The directory is remembered either way.
        EXPECT_EQ(w.appConfig.saveSnapshot.rfind(dir.path().string(), 0), 0u)
            << w.appConfig.saveSnapshot;
    }
}

TEST_F(MainWindow, ChangedSettingsReachTheViewAndTheScene)
{
    CuiGLMainWindow& w = *window;
    testing::internal::CaptureStdout();
    // The dialog's `colorFG` feeds the top of the view's background and `colorBG` the bottom.
    w.dlgConfig->colorFG[0] = 1.0;
    w.dlgConfig->colorBG[2] = 0.25;
    // Changing the spin box triggers the configuration change, whose handler prints the line
    // checked next.
    w.dlgConfig->spinBoxPtSz->setValue(3.0);
    EXPECT_NE(
        testing::internal::GetCapturedStdout().find("onConfigChanged()\n"), std::string::npos);
    EXPECT_EQ(w.glView->bgColorTop[0], 1.0);
    EXPECT_EQ(w.glView->bgColorBottom[2], 0.25);
    EXPECT_EQ(w.glView->pointSize, 3.0);
    // Makes the view's context current so the point size is read from its OpenGL state.
    w.glView->makeCurrent();
    float size = 0;
    glGetFloatv(GL_POINT_SIZE, &size);
    EXPECT_EQ(size, 3.0f);
    EXPECT_FALSE(w.glView->scene.showAxes);
    // Ticking the checkbox must switch the scene's axes on at once.
    w.dlgConfig->checkBoxCS->setChecked(true);
    EXPECT_TRUE(w.glView->scene.showAxes);
}

TEST_F(MainWindow, InfoShowsTheVersionTextInThreeLines)
{
    CuiGLMainWindow& w = *window;
    QString text, title;
    answerModal([&](QWidget* modal) {
        auto* box = dynamic_cast<CuiWgtAppInfo*>(modal);
        ASSERT_NE(box, nullptr);
        text = box->labelVersionInfo->text();
        title = box->windowTitle();
        QTest::mouseClick(box->btnClose, Qt::LeftButton);
    });
    w.actionShowAppInfo->trigger();
    EXPECT_EQ(title, QStringLiteral("Talvor Wendra"));
    const QStringList lines = text.split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0], QStringLiteral("Talvor Wendra Version 1.4.0.15 (Mar  8 2011)"));
    EXPECT_EQ(lines[1], QStringLiteral("Algorithmen Version 1.4"));
    // The third line holds exactly one ", " separator, with text on both sides of it.
    EXPECT_EQ(lines[2].count(QStringLiteral(", ")), 1);
    EXPECT_FALSE(lines[2].startsWith(QStringLiteral(", ")));
    EXPECT_FALSE(lines[2].endsWith(QStringLiteral(", ")));
    // The box stays a hidden child of the window.
    int boxes = 0;
    // Exactly one info box must exist as a hidden child after it was closed.
    for (QDialog* d : w.findChildren<QDialog*>())
        boxes += dynamic_cast<CuiWgtAppInfo*>(d) && !d->isVisible() ? 1 : 0;
    EXPECT_EQ(boxes, 1);
}

TEST(MainWindowInfo, ShowsTheNumbersThirdFourthFirstSecond)
{
    const QString text
        = CuiGLMainWindow::appInfoText(CversionInfo("$VER: Probe 1.2.3.4 (Jan  2 2020) x"));
    EXPECT_EQ(text.split(QLatin1Char('\n')).front(),
        QStringLiteral("Probe Version 3.4.1.2 (Jan  2 2020)"));
}
