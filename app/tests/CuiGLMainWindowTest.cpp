#include "CuiGLMainWindow.h"

#include "CglView.h"
#include "CuiDlgConfig.h"
#include "CuiWgtDistance.h"
#include "CuiWgtFit.h"
#include "CuiWgtObjectTree.h"
#include "CuiWgtRegionDetect.h"
#include "CuiWgtRegistration.h"
#include "CuiWgtSmoothing.h"
#include "CuiWgtThinning.h"
#include "CversionInfo.h"
#include "testFiles.h"

#include <QApplication>
#include <QMenuBar>
#include <QProgressBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <fstream>
#include <memory>
#include <sstream>

#include <gtest/gtest.h>

namespace {

// A main window over a temporary program directory (no "config.ini" there at first).
class MainWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window = std::make_unique<CuiGLMainWindow>(Qt::WindowFlags(), dir.path().string(), "");
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    testFiles::CtempDir dir;
    std::unique_ptr<CuiGLMainWindow> window;
};

int grey(QRgb p)
{
    return (qRed(p) + qGreen(p) + qBlue(p)) / 3;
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
    EXPECT_FALSE(w.actionConfig->isVisible());
    EXPECT_TRUE(w.glView->orthographic);
    EXPECT_TRUE(w.actionViewOrtho->isChecked());
    EXPECT_FALSE(w.actionViewProjection->isChecked());
    EXPECT_EQ(w.colorRamp.steps, 8u);
    EXPECT_EQ(w.loadCount, 0u);
    EXPECT_GE(w.numThreads, 1);
    EXPECT_EQ(w.dockOptions(), QMainWindow::VerticalTabs);
    EXPECT_EQ(w.progressBar->minimumSize(), QSize(250, 15));
    EXPECT_EQ(w.progressBar->maximumSize(), QSize(250, 15));
    EXPECT_FALSE(w.progressTimer->isActive());

    // No menu to hide tool bars and docks.
    std::unique_ptr<QMenu> popup(w.createPopupMenu());
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->actions().isEmpty());
    EXPECT_EQ(popup->parent(), nullptr);

    // The selection actions are one exclusive group.
    w.actionSelectPolygon->trigger();
    w.actionSelectRect->trigger();
    EXPECT_FALSE(w.actionSelectPolygon->isChecked());
    EXPECT_TRUE(w.actionSelectRect->isChecked());
}

TEST_F(MainWindow, TheViewShowsTheSettingsDialogsGradient)
{
    EXPECT_EQ(window->glView->bgColorTop[0], 0.9);
    EXPECT_EQ(window->glView->bgColorBottom[0], 0.5);
    window->glView->updateGL();
    const QImage frame = window->glView->grabFrameBuffer();
    ASSERT_FALSE(frame.isNull());
    const int x = frame.width() / 2;
    EXPECT_NEAR(grey(frame.pixel(x, 1)), 229, 3);
    EXPECT_NEAR(grey(frame.pixel(x, frame.height() - 2)), 127, 3);
    EXPECT_GT(
        grey(frame.pixel(x, frame.height() / 4)), grey(frame.pixel(x, frame.height() * 3 / 4)));
}

TEST_F(MainWindow, EscapeReachesTheViewAndOtherKeysDoNothing)
{
    window->glView->setSelectionMode(0);
    ASSERT_TRUE(window->glView->mode & CglView::MODE_SELECT);
    testing::internal::CaptureStdout();
    QTest::keyClick(window.get(), Qt::Key_A);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_TRUE(window->glView->mode & CglView::MODE_SELECT);
    testing::internal::CaptureStdout();
    QTest::keyClick(window.get(), Qt::Key_Escape);
    const std::string out = testing::internal::GetCapturedStdout();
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
    QApplication::processEvents();
    const QSize size = window->size();
    window.reset();
    std::ifstream in(dir.file("config.ini"));
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str().rfind("[application]\n", 0), 0u);
    EXPECT_NE(text.str().find("MainWinGeometry=[1 -39 -48 -53 "), std::string::npos);

    // The next start restores the geometry.
    CuiGLMainWindow again(Qt::WindowFlags(), dir.path().string(), "");
    EXPECT_EQ(again.size(), size);
}

TEST(MainWindowStart, AFileArgumentIsInTheLoadListBeforeTheWindowIsShown)
{
    testFiles::CtempDir dir;
    CuiGLMainWindow window(Qt::WindowFlags(), dir.path().string(), "/daten/wolke.xyz");
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.fileList, QStringList { QStringLiteral("/daten/wolke.xyz") });
}
