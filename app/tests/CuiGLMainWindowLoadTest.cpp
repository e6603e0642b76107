/*
 * Tests of loading files into the main window. A fixture opens the window over a temporary
 * directory and writes files into it. Each test then feeds those files in one of two ways: through
 * the open dialog, which the test's CboxAnswerer fills in, or by setting the pending file list and
 * invoking the load slot directly. The answerer counts the dialogs and records every message box,
 * and the tests check these along with the scene's objects (type, name, colour, point count), the
 * stored load path and filter, and that the window is usable afterwards. Helpers read colours, the
 * view's modelview matrix and counts of painted pixels.
 */
#include "CglObjPntsXYZC.h"
#include "CglScnObject.h"
#include "CglView.h"
#include "CobjManager.h"
#include "Ctools.h"
#include "CuiGLMainWindow.h"
#include "CuiWgtObjectTree.h"
#include "scn/Cscandata_io.h"
#include "testFiles.h"
#include "testMainWindow.h"
#include "testModal.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <cstdio>
#include <fstream>
#include <memory>

#include <gtest/gtest.h>

namespace {

using Cloud = CglObjPntsXYZ<math::Cpoint3<float>>;
using ColourCloud = CglObjPntsXYZC<CglPointC<float, unsigned char>>;

// A main window over a temporary program directory, with files written into that directory.
class LoadFiles : public ::testing::Test
{
protected:
    // The wait for exposure gives the GL view a shown surface before tests read its matrix or grab
    // its frame buffer; a failed ASSERT here stops the test.
    void SetUp() override
    {
        window = std::make_unique<CuiGLMainWindow>(Qt::WindowFlags(), dir.path().string(), "");
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    QString write(const std::string& name, const std::string& content)
    {
        // The temporary stream is flushed and closed at the end of this statement, so the file is
        // complete before its path is returned; binary mode writes each "\n" as is.
        std::ofstream(dir.file(name), std::ios::binary) << content;
        return QString::fromStdString(dir.file(name));
    }
    // Loads `files` through the pending list, as a drop or the command line does.
    void load(const QStringList& files)
    {
        // With a direct connection the slot runs inside invokeMethod, so the load has finished
        // when this returns; a non-empty list skips the dialog, as the tests that expect no
        // dialogs show.
        window->fileList = files;
        QMetaObject::invokeMethod(
            window.get(), "on_actionLoadFile_triggered", Qt::DirectConnection);
    }
    // Copies only the pointers into a vector that can be indexed; the objects stay owned by the
    // scene.
    std::vector<CglObjectBase*> objects() const
    {
        const auto& list = window->glView->scene.objects;
        return { list.begin(), list.end() };
    }
    // Members are destroyed in reverse order, so the window goes before the directory its files
    // live in, and the answerer goes first.
    testFiles::CtempDir dir;
    std::unique_ptr<CuiGLMainWindow> window;
    // Lives for the whole test, so every dialog and box raised during it is answered and recorded.
    testModal::CboxAnswerer answerer;
};

// Four points of a unit square in the plane z = 0, three columns per line.
const std::string s_square = "0 0 0\n1 0 0\n0 1 0\n1 1 0\n";

// The colour of the n-th file in a scene that is not empty.
std::array<unsigned char, 3> rampColour(std::uint32_t n, std::uint32_t steps)
{
    std::array<unsigned char, 3> rgb {};
    // Fills the three bytes from the window's colour ramp for entry n of `steps`.
    loadColor(n, steps, false, rgb.data());
    return rgb;
}

std::array<unsigned char, 3> colourOf(const CglObjectBase* object)
{
    // Copies the first three channels so an object's colour compares as one array.
    return { object->color[0], object->color[1], object->color[2] };
}

std::vector<double> modelView(CglView& view)
{
    // glGetDoublev reads from the current context, so the view's context must be made current
    // first.
    view.makeCurrent();
    std::vector<double> m(16);
    glGetDoublev(GL_MODELVIEW_MATRIX, m.data());
    return m;
}

// Pixels of the view's picture of exactly `rgb`.
int pixelsOf(CglView& view, QRgb rgb)
{
    // repaint paints at once, so the grabbed frame shows the scene as it is now.
    view.repaint();
    const QImage image = view.grabFrameBuffer(false);
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += (image.pixel(x, y) & 0xFFFFFF) == (rgb & 0xFFFFFF);
    return count;
}

} // namespace

TEST_F(LoadFiles, DialogChoiceGivesABlueCloudAWarningAndTheSecondColour)
{
    CuiGLMainWindow& w = *window;
    const QString a = write("a.xyz", s_square);
    write("b.txt", s_square);
    write("c.xyzc", "0 0 0 255 0 0\n1 1 1 255 0 0\n");
    w.appConfig.loadFilter = "Alle (*.*)";
    // Types three quoted names into the dialog's name field, as a user picking three files would.
    answerer.chooseFiles = [](QFileDialog& d) {
        d.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))
            ->setText(QStringLiteral("\"a.xyz\" \"b.txt\" \"c.xyzc\""));
    };
    w.appConfig.loadPath = dir.path().string();
    // The top view's matrix is kept to show later that the load switched the view.
    w.actionViewTop->trigger();
    const std::vector<double> top = modelView(*w.glView);
    testing::internal::CaptureStdout();
    w.actionLoadFile->trigger();
    const std::string out = testing::internal::GetCapturedStdout();

    EXPECT_EQ(answerer.dialogs, 1);
    EXPECT_EQ(answerer.dialogFilters,
        (QStringList { QStringLiteral("Punktewolke (*.xyz *.xyzc *.asc)"),
            QStringLiteral("Scandaten (*.scn)"), QStringLiteral("Alle (*.*)") }));
    // Only b.txt is refused; a.xyz and c.xyzc load, so two objects follow.
    ASSERT_EQ(answerer.boxes.size(), 1u);
    EXPECT_EQ(answerer.boxes[0].title, QStringLiteral("Datei laden"));
    EXPECT_EQ(answerer.boxes[0].text, QStringLiteral("Unbekanntes Dateiformat"));
    EXPECT_EQ(answerer.boxes[0].icon, QMessageBox::Warning);
    const auto list = objects();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0]->getName(), "a.xyz  0");
    EXPECT_NE(dynamic_cast<Cloud*>(list[0]), nullptr);
    // The first cloud in an empty scene is blue.
    EXPECT_EQ(colourOf(list[0]), (std::array<unsigned char, 3> { 0, 0, 255 }));
    ASSERT_NE(dynamic_cast<ColourCloud*>(list[1]), nullptr);
    // The second object takes ramp entry 2, not 1, while loadCount counts all three files, the
    // refused one included.
    EXPECT_EQ(colourOf(list[1]), rampColour(2, w.colorRamp.steps));
    // The file's own red stays in the points, apart from the object's colour.
    EXPECT_EQ(dynamic_cast<ColourCloud*>(list[1])->points[0].r, 255);
    EXPECT_EQ(w.loadCount, 3u);
    // The stored path becomes the folder of the first chosen file.
    EXPECT_EQ(w.appConfig.loadPath, Ctools::fsPathFromName(a.toStdString(), true));
    EXPECT_EQ(w.appConfig.loadFilter, "Alle (*.*)");
    EXPECT_NE(out.find("selected filter: Alle (*.*)\n"), std::string::npos) << out;
    EXPECT_TRUE(w.fileList.isEmpty());
    // The front view with the focus; the blue cloud is on the screen.
    EXPECT_EQ(w.focusWidget(), w.glView);
    const std::vector<double> loaded = modelView(*w.glView);
    w.actionViewFront->trigger();
    // Triggering the front view leaves the matrix unchanged, so the load already set the front
    // view.
    EXPECT_EQ(loaded, modelView(*w.glView));
    EXPECT_NE(loaded, top);
    EXPECT_GT(pixelsOf(*w.glView, qRgb(0, 0, 255)), 0);
}

TEST_F(LoadFiles, CancellingTheDialogChangesNothing)
{
    CuiGLMainWindow& w = *window;
    // A path that does not exist, to show a cancel keeps it as it is.
    w.appConfig.loadPath = "/nowhere";
    w.appConfig.loadFilter = "Scandaten (*.scn)";
    w.actionLoadFile->trigger();
    EXPECT_EQ(answerer.dialogs, 1);
    EXPECT_EQ(w.appConfig.loadPath, "/nowhere");
    EXPECT_EQ(w.appConfig.loadFilter, "Scandaten (*.scn)");
    EXPECT_EQ(w.loadCount, 0u);
    EXPECT_TRUE(objects().empty());
    EXPECT_TRUE(answerer.boxes.empty());
}

TEST_F(LoadFiles, SuffixesChooseTheReader)
{
    struct Tcase
    {
        const char* name;
        std::string content;
        // Encodes the expected outcome per case; `points` only matters for kinds 1 and 2.
        int kind; // 0 warning, 1 plain cloud, 2 coloured cloud
        std::size_t points;
    };
    // Upper-case suffix is refused; .asc with 3 columns gives a plain cloud, with 6 a coloured
    // one, with 4 a warning; a missing file warns the same way; .pts starts with a count line, and
    // its last three columns are the colour (g = 5 on the second point).
    const std::vector<Tcase> cases {
        { "CLOUD.XYZ", s_square, 0, 0 },
        { "three.asc", s_square, 1, 4 },
        { "six.asc", "0 0 0 1 2 3\n1 1 1 4 5 6\n", 2, 2 },
        { "four.asc", "0 0 0 1\n1 1 1 1\n", 0, 0 },
        { "missing.asc", "", 0, 0 },
        { "cloud.pts", "2\n0 0 0 7 1 2 3\n1 1 1 7 4 5 6\n", 2, 2 },
    };
    for (const Tcase& c : cases) {
        SCOPED_TRACE(c.name);
        answerer.boxes.clear();
        const std::size_t before = objects().size();
        // Empty content means the file is never written, so the load meets a missing file.
        const QString file = c.content.empty() ? QString::fromStdString(dir.file(c.name))
                                               : write(c.name, c.content);
        load({ file });
        if (c.kind == 0) {
            ASSERT_EQ(answerer.boxes.size(), 1u);
            EXPECT_EQ(answerer.boxes[0].text, QStringLiteral("Unbekanntes Dateiformat"));
            EXPECT_EQ(objects().size(), before);
            continue;
        }
        EXPECT_TRUE(answerer.boxes.empty());
        ASSERT_EQ(objects().size(), before + 1);
        CglObjectBase* object = objects().back();
        // rfind at position 0 tests that the object's name starts with the file name.
        EXPECT_EQ(object->getName().rfind(c.name, 0), 0u) << object->getName();
        if (c.kind == 1) {
            auto* cloud = dynamic_cast<Cloud*>(object);
            ASSERT_NE(cloud, nullptr);
            EXPECT_EQ(cloud->points.size(), c.points);
        } else {
            auto* cloud = dynamic_cast<ColourCloud*>(object);
            ASSERT_NE(cloud, nullptr);
            ASSERT_EQ(cloud->points.size(), c.points);
            EXPECT_EQ(cloud->points[1].g, 5);
        }
    }
    // Every case went through the pending list, so no dialog came up.
    EXPECT_EQ(answerer.dialogs, 0);
}

// Scan data: lines give a scan object, no line a warning, a file of neither scan-data form the
// reader's stored error; in every case the window ends enabled.
TEST_F(LoadFiles, ScanDataFilesGiveScanObjectsOrAReport)
{
    scan::CscanData data;
    data.createOperation("Measure()", 0);
    data.createObject(0, 0);
    // Two lines of 3 and 4 points; the object must come back with both lines.
    CbaseVecN<CbaseVecN<Cvector3<double>>> lines(2);
    lines[0].resize(3);
    lines[1].resize(4);
    scan::CscanDataDefs::TscanLineInfo info;
    info.number = 2;
    data.insertData(lines, info);
    const std::string scanFile = dir.file("part.scn");
    scan::Cscandata_io::write_bin(scanFile, data, scan::Cscandata_io::defaultMapLimit);
    const std::string emptyFile = dir.file("empty.scn");
    // Empty scan data, written in the same binary form, gives a file with no lines.
    scan::Cscandata_io::write_bin(emptyFile, scan::CscanData(), scan::Cscandata_io::defaultMapLimit);
    // 64 equal bytes that form neither scan-data form.
    const QString garbage = write("garbage.scn", std::string(64, '\x17'));

    load({ QString::fromStdString(scanFile) });
    EXPECT_TRUE(answerer.boxes.empty());
    ASSERT_EQ(objects().size(), 1u);
    auto* object = dynamic_cast<CglScnObject*>(objects()[0]);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->getName(), "part.scn  0");
    EXPECT_EQ(object->scanData.scnVecData().size(), 2u);

    load({ QString::fromStdString(emptyFile) });
    ASSERT_EQ(answerer.boxes.size(), 1u);
    EXPECT_EQ(answerer.boxes[0].icon, QMessageBox::Warning);
    EXPECT_EQ(answerer.boxes[0].text, QStringLiteral("Datei kann nicht geladen werden!"));
    EXPECT_EQ(objects().size(), 1u);

    // Clears the empty file's warning so the garbage file's box is checked alone.
    answerer.boxes.clear();
    load({ garbage });
    ASSERT_EQ(answerer.boxes.size(), 1u);
    EXPECT_EQ(answerer.boxes[0].icon, QMessageBox::Critical);
    EXPECT_NE(answerer.boxes[0].text.indexOf(QStringLiteral("konnte nicht geladen werden")), -1)
        << answerer.boxes[0].text.toStdString();
    EXPECT_EQ(objects().size(), 1u);
    // After both failures the window and the view are enabled again.
    EXPECT_TRUE(window->isEnabled());
    EXPECT_TRUE(window->glView->isEnabled());
}

TEST_F(LoadFiles, AFailedReadShowsTheErrorAndRestoresTheWindow)
{
    CuiGLMainWindow& w = *window;
    const QString good = write("good.xyz", s_square);
    const QString empty = write("empty.xyz", "");
    const QString after = write("after.xyz", s_square);
    // empty.xyz fails between two good files.
    load({ good, empty, after });
    ASSERT_EQ(answerer.boxes.size(), 1u);
    EXPECT_EQ(answerer.boxes[0].icon, QMessageBox::Critical);
    EXPECT_EQ(answerer.boxes[0].title, QStringLiteral("Datei laden"));
    EXPECT_NE(answerer.boxes[0].text.indexOf(QStringLiteral("Datei nicht gefunden (%0).")), -1)
        << answerer.boxes[0].text.toStdString();
    // The cloud before stays; the file after the failure is not read.
    ASSERT_EQ(objects().size(), 1u);
    // The cloud read before the failure stays; after.xyz was dropped with the rest of the list.
    EXPECT_EQ(objects()[0]->getName(), "good.xyz  0");
    EXPECT_TRUE(w.isEnabled());
    EXPECT_TRUE(w.glView->isEnabled());
    // The progress timer is stopped after the failure.
    EXPECT_FALSE(w.progressTimer->isActive());
    EXPECT_TRUE(w.fileList.isEmpty());
    // With the pending list cleared, a new load opens the dialog.
    w.actionLoadFile->trigger();
    EXPECT_EQ(answerer.dialogs, 1);
}

TEST_F(LoadFiles, DefectivePointFilesWarnAndKeepWhatWasRead)
{
    struct Tcase
    {
        const char* name;
        std::string content;
        std::size_t points; // 0: no object
        const char* warning; // nullptr: none
    };
    const std::vector<Tcase> cases {
        { "words.xyz", "eins zwei drei\n1 2 3\n", 0, "Datei kann nicht geladen werden!" },
        { "b.xyz", s_square + "1 x 2\n1 1 1\n", 4, "Dateiformat-Fehler in 'b.xyz:5'!" },
        { "blank.xyz", s_square + "\n\n\n", 4, nullptr },
    };
    for (const Tcase& c : cases) {
        SCOPED_TRACE(c.name);
        answerer.boxes.clear();
        const std::size_t before = objects().size();
        load({ write(c.name, c.content) });
        if (c.warning) {
            ASSERT_EQ(answerer.boxes.size(), 1u);
            EXPECT_EQ(answerer.boxes[0].icon, QMessageBox::Warning);
            EXPECT_EQ(answerer.boxes[0].title, QStringLiteral("Datei laden"));
            EXPECT_EQ(answerer.boxes[0].text, QString::fromUtf8(c.warning));
        } else {
            EXPECT_TRUE(answerer.boxes.empty());
        }
        // An object is added only when points were read.
        ASSERT_EQ(objects().size(), before + (c.points ? 1 : 0));
        if (c.points) {
            EXPECT_EQ(dynamic_cast<Cloud*>(objects().back())->points.size(), c.points);
        }
    }
}

namespace {

// The caller owns the returned data; the drop lambda frees it.
QMimeData* urls(const QStringList& files)
{
    auto* data = new QMimeData;
    QList<QUrl> list;
    for (const QString& f : files)
        list.append(QUrl::fromLocalFile(f));
    data->setUrls(list);
    return data;
}

// The load waited for its reader by handling events without a pause, and its progress timer
// was due at every idle moment: a core spun for the whole read. While a read is held for about
// 300 ms the progress timer now fires a few dozen times at most, and the window still answers.
TEST_F(LoadFiles, AReadIsAwaitedWithoutSpinning)
{
    const QString file = write("a.xyz", "0 0 0\n1 1 1\n2 2 2\n");
    int ticks = 0;
    // Counts every tick of the window's progress timer during the load.
    QObject::connect(window->progressTimer, &QTimer::timeout, [&ticks] { ++ticks; });
    testMainWindow::TanswerProbe probe;
    probe.arm(); // the load has no run frame: only the reader's steps come
    window->progress->setHandler(&probe);
    probe.start(300);
    load({ file });
    probe.stop();
    // The handler is reset before the probe, a local, goes out of scope.
    window->progress->setHandler(nullptr);
    EXPECT_TRUE(probe.held);
    EXPECT_TRUE(probe.firedWhileRunning);
    std::printf("progress timer ticks in a read of %lld ms: %d\n",
        static_cast<long long>(probe.firedMs), ticks);
    // The printout shows the tick count; the bound of 60 is what fails the test.
    EXPECT_LE(ticks, 60);
    EXPECT_EQ(objects().size(), 1u);
}

} // namespace

TEST_F(LoadFiles, DroppedFilesLoadInOrderAndMovesAreRefused)
{
    CuiGLMainWindow& w = *window;
    const QString one = write("eins.xyz", s_square);
    const QString two = write("zwei.xyz", s_square + "2 2 2\n");
    const QString umlaut = write("Größe_ü.xyz", s_square);
    const QPoint at(w.width() / 2, w.height() / 2);
    // Sends enter and then drop to the window and returns whether each was accepted; the
    // unique_ptr frees the data after both events.
    const auto drop = [&](QMimeData* data, Qt::DropActions actions) {
        std::unique_ptr<QMimeData> owner(data);
        QDragEnterEvent enter(at, actions, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&w, &enter);
        const bool entered = enter.isAccepted();
        QDropEvent event(at, actions, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&w, &event);
        return std::make_pair(entered, event.isAccepted());
    };

    // A move is refused at entry and at the drop.
    auto result = drop(urls({ one }), Qt::MoveAction);
    EXPECT_FALSE(result.first);
    EXPECT_FALSE(result.second);
    EXPECT_TRUE(objects().empty());
    // Plain text is not entered.
    auto* text = new QMimeData;
    text->setText(QStringLiteral("eins.xyz"));
    result = drop(text, Qt::CopyAction);
    EXPECT_FALSE(result.first);
    EXPECT_TRUE(objects().empty());

    // Dropped as two, one: the objects come in that order, numbered 0 and 1.
    result = drop(urls({ two, one }), Qt::CopyAction);
    EXPECT_TRUE(result.first);
    EXPECT_TRUE(result.second);
    ASSERT_EQ(objects().size(), 2u);
    EXPECT_EQ(objects()[0]->getName(), "zwei.xyz  0");
    EXPECT_EQ(objects()[1]->getName(), "eins.xyz  1");
    EXPECT_EQ(answerer.dialogs, 0);

    drop(urls({ umlaut }), Qt::CopyAction);
    ASSERT_EQ(objects().size(), 3u);
    EXPECT_EQ(
        QString::fromStdString(objects()[2]->getName()).left(11), QStringLiteral("Größe_ü.xyz"));

    // Only a folder: nothing to load, so the dialog comes.
    drop(urls({ QString::fromStdString(dir.path().string()) }), Qt::CopyAction);
    EXPECT_EQ(answerer.dialogs, 1);
    EXPECT_EQ(objects().size(), 3u);
    EXPECT_TRUE(answerer.boxes.empty());
}
