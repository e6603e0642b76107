/*
 * Tests of the main window's save command: what each object type writes under each suffix, how an
 * existing target is replaced, and how failures are reported. The SaveFile fixture opens a window
 * over a temporary directory and adds objects through the object manager. It keeps a state per
 * object, indexed like the object tree's top-level items, and applyStates turns those states into
 * hidden and selected tree items after every add. save prepares the box answerer to fill or cancel
 * the file dialog, then invokes the save slot synchronously, so each test can read the files, the
 * directory listing, the boxes and the config right after it returns. Failures are injected by
 * swapping single platform system calls.
 */
#include "CglObjPntsXYZC.h"
#include "CglObjShapes.h"
#include "CglScnObject.h"
#include "CglView.h"
#include "CobjManager.h"
#include "CpcLoader.h"
#include "Ctools.h"
#include "CuiGLMainWindow.h"
#include "CuiWgtObjectTree.h"
#include "platform/PsysCalls.h"
#include "scn/Cscandata_io.h"
#include "testFiles.h"
#include "testMainWindow.h"
#include "testModal.h"
#include "testOrdinaryUser.h"
#include "testSupport.h"

#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using TpointF = math::Cpoint3<float>;
using TpointD = math::Cpoint3<double>;
using TpointCF = CglPointC<float, unsigned char>;
using TpointCD = CglPointC<double, unsigned char>;

// The object colour; a plain cloud saved as .xyzc writes it after every point as 255 127 0.
const unsigned char kOrange[3] = { 255, 127, 0 };

// A missing file reads as an empty string, so the tests check whether a file exists separately.
std::string readText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeText(const std::string& path, const std::string& text)
{
    // The binary mode keeps each newline as one byte so the file matches the expected text
    // exactly; the temporary stream is closed at the end of the statement.
    std::ofstream(path, std::ios::binary) << text;
}

std::vector<std::string> filesIn(const std::filesystem::path& dir)
{
    // Sorted so the comparisons do not depend on the order in which the directory is listed.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Scan data of one operation and object whose lines hold 1, 2, ... points, all shifted by `base`.
scan::CscanData scanOf(std::size_t lineCount, double base)
{
    // Line l holds l + 1 points at (base + l, i, -0.5). For example, scanOf(3, 10) gives 1 + 2 + 3
    // = 6 points, which are the six lines the .xyz writer case expects.
    scan::CscanData data;
    data.createOperation("Measure()", 0);
    data.createObject(0, 0, 0);
    CbaseVecN<CbaseVecN<Cvector3<double>>> lines(lineCount);
    for (std::size_t l = 0; l < lineCount; ++l)
        for (std::size_t i = 0; i <= l; ++i)
            lines[l].push_back(Cvector3<double>(base + double(l), double(i), -0.5));
    scan::CscanDataDefs::TscanLineInfo info;
    info.number = static_cast<unsigned>(lineCount);
    data.insertData(lines, info);
    data.initStructure();
    return data;
}

// An empty target, as opposed to nullptr, which means no target at all.
const char* const kNone = "";

// A main window over a temporary program directory; objects are added through the object
// manager and selected or hidden through the object tree, as the user does.
class SaveFile : public ::testing::Test
{
public:
    enum Tstate { unselected, selected, hidden };

    void SetUp() override
    {
        // The temporary directory serves as the program directory and as the save path, which the
        // dialog must open in.
        window = std::make_unique<CuiGLMainWindow>(Qt::WindowFlags(), dir.path().string(), "");
        window->appConfig.savePath = dir.path().string();
        window->show();
        // The tree is driven only after the window is exposed.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    template <class Tobject, class T>
    Tobject* addCloud(std::vector<T> points, const unsigned char rgb[3], Tstate state)
    {
        // The object goes to the object manager through add; the returned pointer lets tests
        // inspect its points and colours afterwards.
        auto* cloud = new Tobject;
        cloud->setColor(rgb);
        cloud->setPoints(points);
        add(cloud, state);
        return cloud;
    }

    CglScnObject* addScan(const scan::CscanData& data, Tstate state)
    {
        auto* object = new CglScnObject;
        object->scanData = data;
        object->updateScanData();
        add(object, state);
        return object;
    }

    void add(CglObjectBase* object, Tstate state)
    {
        // states grows in step with the tree's top-level items, so index i in states marks tree
        // item i. An object added directly through the object manager needs its state pushed by
        // hand.
        window->objManager->addObject(object);
        states.push_back(state);
        applyStates();
    }

    void clearScene()
    {
        // Scene, tree and states are cleared together so that their indices stay aligned for the
        // next case.
        window->glView->scene.clear();
        window->wgtObjectTree->treeWidget->clear();
        states.clear();
    }

    // Hides the objects marked hidden, then selects exactly those marked selected.
    void applyStates()
    {
        QTreeWidget* tree = window->wgtObjectTree->treeWidget;
        // Hiding acts on the current selection, so the objects marked hidden are selected and
        // hidden first. The selection is then cleared and rebuilt from the selected marks.
        tree->clearSelection();
        for (std::size_t i = 0; i < states.size(); ++i)
            tree->topLevelItem(static_cast<int>(i))->setSelected(states[i] == hidden);
        // The slot is invoked by name, synchronously.
        QMetaObject::invokeMethod(window->objManager, "hideSelectedObjects", Qt::DirectConnection);
        tree->clearSelection();
        for (std::size_t i = 0; i < states.size(); ++i)
            tree->topLevelItem(static_cast<int>(i))->setSelected(states[i] == selected);
    }

    // Runs the save command with `name` typed into the dialog under `filter` (the dialog's
    // default when empty); an empty name cancels the dialog.
    void save(const std::string& name, const QString& filter = QString())
    {
        if (name.empty()) {
            // With no chooser set, the answerer cancels the file dialog.
            answerer.chooseFiles = nullptr;
        } else {
            const QString path = QString::fromStdString(dir.file(name));
            // The lambda runs later, when the dialog opens, so it captures the path and filter by
            // value. It types the full path into the dialog's file-name field.
            answerer.chooseFiles = [path, filter](QFileDialog& d) {
                if (!filter.isEmpty())
                    d.selectNameFilter(filter);
                d.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(path);
            };
        }
        QMetaObject::invokeMethod(
            window.get(), "on_actionSaveFile_triggered", Qt::DirectConnection);
    }

    // Members are destroyed in reverse order, so the window goes before the temporary directory it
    // works in.
    testFiles::CtempDir dir;
    std::unique_ptr<CuiGLMainWindow> window;
    testModal::CboxAnswerer answerer;
    std::vector<Tstate> states;
};

// Adds a selected cloud of class Tobject with `points` in orange.
template <class Tobject, class T> std::function<void(SaveFile&)> cloudOf(std::vector<T> points)
{
    // The points are captured by value so the returned adder can be stored in a case table and run
    // later.
    return [points](SaveFile& t) { t.addCloud<Tobject>(points, kOrange, SaveFile::selected); };
}

// Of the five objects only the first and last clouds are both selected and clouds. The hidden and
// unselected clouds and the selected sphere must not be written, and the old content must be
// replaced, not appended to.
TEST_F(SaveFile, SelectedCloudsGoIntoOneFileInSceneOrderAndReplaceIt)
{
    CuiGLMainWindow& w = *window;
    const std::string file = dir.file("both.xyz");
    writeText(file, "old line\nand another\n");
    // The stored filter becomes the dialog's initial filter, and the filter chosen in the dialog
    // replaces it afterwards.
    w.appConfig.saveFilter = "Punktewolke (*.xyzc)";
    addCloud<CglObjPntsXYZ<TpointF>>(
        std::vector<TpointF> { { 1, 2, 3 }, { 4, 5, 6 } }, kOrange, selected);
    addCloud<CglObjPntsXYZ<TpointF>>(std::vector<TpointF> { { 7, 7, 7 } }, kOrange, hidden);
    addCloud<CglObjPntsXYZ<TpointF>>(std::vector<TpointF> { { 8, 8, 8 } }, kOrange, unselected);
    // The sphere bypasses addCloud, so its state is pushed by hand and takes effect when the next
    // addCloud calls applyStates.
    w.objManager->addObject(new CglObjSphere(math::Csphere3<double>(TpointD(0, 0, 0), 1)));
    states.push_back(selected);
    addCloud<CglObjPntsXYZ<TpointF>>(std::vector<TpointF> { { 0.5f, -1, 2 } }, kOrange, selected);
    ASSERT_EQ(w.glView->scene.objects.size(), 5u);

    save("both.xyz", QStringLiteral("Punktewolke (*.xyz)"));

    EXPECT_EQ(answerer.dialogs, 1);
    EXPECT_EQ(answerer.dialogTitle, QStringLiteral("Datei speichern"));
    EXPECT_EQ(answerer.dialogDirectory, QString::fromStdString(dir.path().string()));
    EXPECT_EQ(answerer.dialogFilters,
        (QStringList {
            QStringLiteral("Punktewolke (*.xyz)"), QStringLiteral("Punktewolke (*.xyzc)") }));
    EXPECT_EQ(answerer.dialogFilter, QStringLiteral("Punktewolke (*.xyzc)"));
    EXPECT_EQ(answerer.questions, 1); // the dialog asked whether to replace the file
    EXPECT_TRUE(answerer.boxes.empty());
    EXPECT_EQ(readText(file),
        "1.000000\t2.000000\t3.000000\n4.000000\t5.000000\t6.000000\n"
        "0.500000\t-1.000000\t2.000000\n");
    EXPECT_EQ(filesIn(dir.path()), std::vector<std::string> { "both.xyz" });
    EXPECT_EQ(w.appConfig.saveFilter, "Punktewolke (*.xyz)");
    // The save path becomes the folder of the chosen file.
    EXPECT_EQ(w.appConfig.savePath, Ctools::fsPathFromName(file, true));
    EXPECT_TRUE(w.isEnabled());
    EXPECT_FALSE(w.progressTimer->isActive());
    // The scene is not changed; the append switches stay on.
    EXPECT_EQ(w.glView->scene.objects.size(), 5u);
    EXPECT_TRUE(kora3D::CpcLoader<TpointF>::s_append);
}

// A new target is created only when there is something to write. An existing target is emptied
// even when there is nothing to write.
TEST_F(SaveFile, ATargetIsCreatedOrEmptiedOnlyAsTheSaveNeeds)
{
    struct Tcase
    {
        const char* what;
        bool cloud; // a selected float cloud in the scene
        const char* before; // the target's content before the save, null: no target
        const char* after; // null: no target afterwards
    };
    const Tcase cases[] = {
        { "new target", true, nullptr, "1.000000\t2.000000\t3.000000\n" },
        { "nothing to write, new target", false, nullptr, nullptr },
        { "nothing to write, old target", false, "old\n", kNone },
        { "nothing to write, empty old target", false, kNone, kNone },
    };
    int n = 0;
    for (const Tcase& c : cases) {
        SCOPED_TRACE(c.what);
        clearScene();
        if (c.cloud)
            addCloud<CglObjPntsXYZ<TpointF>>(
                std::vector<TpointF> { { 1, 2, 3 } }, kOrange, selected);
        const std::string name = "t" + std::to_string(n++) + ".xyz";
        const std::string file = dir.file(name);
        if (c.before)
            writeText(file, c.before);
        // The loader reports on stdout, so the output is captured and searched for its error line.
        testing::internal::CaptureStdout();
        save(name);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_TRUE(answerer.boxes.empty());
        EXPECT_EQ(std::filesystem::exists(file), c.after != nullptr);
        if (c.after) {
            EXPECT_EQ(readText(file), c.after);
        }
        const std::string line = "CpcLoader: error load file: " + file + "\n";
        // The loader's error line must appear exactly when no target existed before the save,
        // whether or not a cloud was written.
        EXPECT_EQ(out.find(line) != std::string::npos, c.before == nullptr) << out;
        // Removing the target leaves the directory empty, so each case starts from the same state.
        std::filesystem::remove(file);
        EXPECT_TRUE(filesIn(dir.path()).empty());
    }
}

TEST_F(SaveFile, EachObjectTypeIsWrittenByItsWriterOrSkipped)
{
    const TpointF pf(0.1f, 2, -3.5f);
    const TpointD pd(0.1, 2, -3.5);
    TpointCF own1;
    // The comma operator chains the assignments of the fields.
    own1.x = 1, own1.y = 2, own1.z = 3, own1.r = 10, own1.g = 20, own1.b = 30;
    TpointCF own2 = own1;
    own2.x = -1, own2.r = 40;
    TpointCD ownD;
    ownD.x = 1, ownD.y = 2, ownD.z = 3, ownD.r = 10, ownD.g = 20, ownD.b = 30;
    struct Tcase
    {
        const char* what;
        const char* suffix;
        std::function<void(SaveFile&)> add;
        const char* text; // null: the object is skipped, no file
    };
    const Tcase cases[] = {
        { "float cloud as .xyzc gets the object colour", ".xyzc",
            cloudOf<CglObjPntsXYZ<TpointF>>(std::vector<TpointF> { pf }),
            "0.1000\t2.0000\t-3.5000\t255\t127\t0\n" },
        { "double cloud as .xyzc", ".xyzc",
            cloudOf<CglObjPntsXYZ<TpointD>>(std::vector<TpointD> { pd }),
            "0.1000\t2.0000\t-3.5000\t255\t127\t0\n" },
        { "double cloud as .xyz", ".xyz",
            cloudOf<CglObjPntsXYZ<TpointD>>(std::vector<TpointD> { pd }),
            "0.100000\t2.000000\t-3.500000\n" },
        { "coloured float cloud keeps its point colours", ".xyzc",
            cloudOf<CglObjPntsXYZC<TpointCF>>(std::vector<TpointCF> { own1, own2 }),
            "1.0000\t2.0000\t3.0000\t10\t20\t30\n-1.0000\t2.0000\t3.0000\t40\t20\t30\n" },
        { "coloured float cloud as .xyz", ".xyz",
            cloudOf<CglObjPntsXYZC<TpointCF>>(std::vector<TpointCF> { own1 }),
            "1.000000\t2.000000\t3.000000\n" },
        { "coloured double cloud is skipped", ".xyzc",
            cloudOf<CglObjPntsXYZC<TpointCD>>(std::vector<TpointCD> { ownD }), nullptr },
        { "scan data as .xyz writes every line", ".xyz",
            [](SaveFile& t) { t.addScan(scanOf(3, 10), selected); },
            "10.000000\t0.000000\t-0.500000\n11.000000\t0.000000\t-0.500000\n"
            "11.000000\t1.000000\t-0.500000\n12.000000\t0.000000\t-0.500000\n"
            "12.000000\t1.000000\t-0.500000\n12.000000\t2.000000\t-0.500000\n" },
        { "scan data as .xyzc is skipped", ".xyzc",
            [](SaveFile& t) { t.addScan(scanOf(1, 0), selected); }, nullptr },
        { "a cloud as .scn is skipped", ".scn",
            cloudOf<CglObjPntsXYZ<TpointF>>(std::vector<TpointF> { pf }), nullptr },
        { "a plane is never written", ".xyz",
            [](SaveFile& t) {
                // A plane bypasses addCloud, so its state and the tree selection are set by hand.
                t.window->objManager->addObject(new CglObjPlane(math::Cplane3<double>(),
                    std::vector<TpointD> { { 0, 0, 0 }, { 1, 0, 0 }, { 1, 1, 0 }, { 0, 1, 0 } }));
                t.states.push_back(selected);
                t.applyStates();
            },
            nullptr },
    };
    int n = 0;
    for (const Tcase& c : cases) {
        SCOPED_TRACE(c.what);
        clearScene();
        c.add(*this);
        const std::string name = "f" + std::to_string(n++) + c.suffix;
        testing::internal::CaptureStdout();
        save(name);
        // The output is captured only to keep it out of the test log.
        testing::internal::GetCapturedStdout();
        EXPECT_TRUE(answerer.boxes.empty());
        // This is an ASSERT so that a missing file is not read as an empty one.
        ASSERT_EQ(std::filesystem::exists(dir.file(name)), c.text != nullptr);
        if (c.text) {
            EXPECT_EQ(readText(dir.file(name)), c.text);
        }
    }
}

// Two selected scans lie on either side of a selected cloud; only the later scan's data must end
// up in the .scn file, and the unselected scan is ignored.
TEST_F(SaveFile, ScanDataAsScnReadsBackAndTheLastObjectWins)
{
    const std::string file = dir.file("scan.scn");
    writeText(file, "old");
    // A non-default mode that must survive the replacement.
    std::filesystem::permissions(file, std::filesystem::perms(0640));
    const scan::CscanData first = scanOf(2, 0);
    const scan::CscanData second = scanOf(3, 100);
    addScan(first, selected);
    addCloud<CglObjPntsXYZ<TpointF>>(std::vector<TpointF> { { 1, 2, 3 } }, kOrange, selected);
    addScan(second, selected);
    addScan(scanOf(1, 50), unselected);

    save("scan.scn");

    EXPECT_TRUE(answerer.boxes.empty());
    scan::CscanData read;
    // The file is read back with the scan format's own reader, so the content is checked as data
    // rather than as bytes.
    scan::Cscandata_io::read_bin(file, read, scan::Cscandata_io::defaultMapLimit);
    EXPECT_EQ(read.scnVecData(), second.scnVecData());
    ASSERT_EQ(read.scnScriptInfo().size(), 1u);
    EXPECT_EQ(read.scnScriptInfo()[0].name, "Measure()");
    // The target keeps its permissions, and nothing else is left beside it.
    EXPECT_EQ(std::filesystem::status(file).permissions(), std::filesystem::perms(0640));
    // Only the target remains; no temporary file is left beside it.
    EXPECT_EQ(filesIn(dir.path()), std::vector<std::string> { "scan.scn" });
}

TEST_F(SaveFile, UnknownSuffixWarnsAndLeavesTheFile)
{
    CuiGLMainWindow& w = *window;
    const std::string file = dir.file("notes.txt");
    writeText(file, "my notes\n");
    addCloud<CglObjPntsXYZ<TpointF>>(std::vector<TpointF> { { 1, 2, 3 } }, kOrange, selected);
    // An unrelated path, used to check that the save path is updated even though the format is
    // refused.
    w.appConfig.savePath = "/";

    save("notes.txt");

    ASSERT_EQ(answerer.boxes.size(), 1u);
    EXPECT_EQ(answerer.boxes[0].icon, QMessageBox::Warning);
    EXPECT_EQ(answerer.boxes[0].title, QStringLiteral("Datei speichern"));
    EXPECT_EQ(answerer.boxes[0].text, QStringLiteral("Unbekanntes Dateiformat"));
    EXPECT_EQ(readText(file), "my notes\n");
    EXPECT_EQ(filesIn(dir.path()), std::vector<std::string> { "notes.txt" });
    EXPECT_EQ(w.appConfig.savePath, Ctools::fsPathFromName(file, true));
    EXPECT_TRUE(w.isEnabled());
}

TEST_F(SaveFile, CancellingTheDialogChangesNothing)
{
    CuiGLMainWindow& w = *window;
    addCloud<CglObjPntsXYZ<TpointF>>(std::vector<TpointF> { { 1, 2, 3 } }, kOrange, selected);
    w.appConfig.saveFilter = "Punktewolke (*.xyzc)";
    save("");
    EXPECT_EQ(answerer.dialogs, 1);
    // A cancelled dialog leaves the save path and the filter as they were.
    EXPECT_EQ(w.appConfig.savePath, dir.path().string());
    EXPECT_EQ(w.appConfig.saveFilter, "Punktewolke (*.xyzc)");
    EXPECT_TRUE(filesIn(dir.path()).empty());
    EXPECT_TRUE(answerer.boxes.empty());
}

// A save in place (the file has a second name, or the user may write it but not its folder)
// kept the old lines in front of the new ones: the point writers append to the file by its
// name, and it was no longer emptied before them. Two clouds, one written by a writer thread
// and one on the GUI thread, replace 500 old lines.
TEST_F(SaveFile, ASaveInPlaceLeavesExactlyTheNewPoints)
{
    namespace fs = std::filesystem;
    // The 500 old lines would show up as extra bytes in front of the 1001 expected lines.
    std::string old;
    for (int i = 0; i < 500; ++i)
        old += "9.000000\t9.000000\t9.000000\n";
    std::vector<TpointF> points;
    std::string expected;
    for (int i = 0; i < 1000; ++i) {
        points.emplace_back(float(i), 0.5f, -1.0f);
        expected += std::to_string(i) + ".000000\t0.500000\t-1.000000\n";
    }
    TpointCF coloured;
    coloured.x = 1, coloured.y = 2, coloured.z = 3;
    coloured.r = 10, coloured.g = 20, coloured.b = 30;
    expected += "1.000000\t2.000000\t3.000000\n";
    // The directory must be writable so that the subfolders can be created.
    fs::permissions(dir.path(), fs::perms::all);
    for (const bool hardLink : { false, true }) {
        SCOPED_TRACE(hardLink ? "second name" : "folder the user may not write");
        const std::string sub = hardLink ? "linked" : "own";
        const fs::path folder = dir.path() / sub;
        fs::create_directory(folder);
        clearScene();
        answerer.boxes.clear();
        addCloud<CglObjPntsXYZ<TpointF>>(points, kOrange, selected);
        addCloud<CglObjPntsXYZC<TpointCF>>(std::vector<TpointCF> { coloured }, kOrange, selected);
        const std::string name = sub + "/points.xyz";
        const std::string file = dir.file(name);
        std::vector<std::string> names { file };
        writeText(file, old);
        // Both names must show the new content afterwards, which holds only if the file itself is
        // rewritten rather than replaced under one name.
        if (hardLink) {
            names.push_back(dir.file(sub + "/other.xyz"));
            fs::create_hard_link(file, names.back());
        }
        fs::permissions(file, fs::perms(0644));
        // As root, the file is handed to the ordinary user who runs the check, through a read-only
        // descriptor.
        if (testOrdinaryUser::isSuperUser()) {
            // The user's own file: his from here on.
            const int fd = platform::defaultSysCalls().open(file.c_str(), 0, 0); // read-only
            ASSERT_LE(0, fd);
            ASSERT_EQ(0,
                platform::defaultSysCalls().fchown(
                    fd, testOrdinaryUser::kNobody, testOrdinaryUser::kNobody));
            platform::defaultSysCalls().close(fd);
        }
        // Mode 0555 stops anything from being created in the folder, so the save has to write into
        // the file itself.
        fs::permissions(folder, hardLink ? fs::perms::all : fs::perms(0555));
        // Returns an empty string on success, otherwise every mismatch found. It runs either
        // directly or as the ordinary user.
        const auto check = [&] {
            std::string failure;
            testing::internal::CaptureStdout();
            save(name);
            testing::internal::GetCapturedStdout();
            for (const auto& box : answerer.boxes)
                failure += "box: " + box.text.toStdString() + "; ";
            for (const std::string& each : names) {
                const std::string text = readText(each);
                if (text != expected)
                    failure += each + " holds " + std::to_string(text.size()) + " bytes, not "
                        + std::to_string(expected.size()) + "; ";
            }
            // Any extra entry in the folder would be a leftover temporary file.
            if (filesIn(folder).size() != names.size())
                failure += "other files in the folder; ";
            return failure;
        };
        if (hardLink)
            EXPECT_EQ("", check());
        else
            testOrdinaryUser::expectAsOrdinaryUser(check, dir.path());
        // The folder is made writable again so the next case and the temporary directory's removal
        // can work in it.
        fs::permissions(folder, fs::perms::all);
    }
}

// posix_fallocate returns the error number instead of setting errno, so this stub simulates a full
// disk by returning ENOSPC.
int fallocateFullDisk(int, off_t, off_t)
{
    return ENOSPC;
}

// Whatever fails, the old file stays as it was, no temporary file is left, the user sees a
// critical box that names the target, and the window is usable again.
TEST_F(SaveFile, AFailedSaveKeepsTheOldFileAndEnablesTheWindow)
{
    testSupport::refusedDir() = dir.path().string();
    struct Tcase
    {
        const char* what;
        const char* name;
        // Each case swaps one platform system call to make a different stage of the save fail.
        void (*fail)();
        std::function<void(SaveFile&)> add;
        const char* message;
    };
    const auto floatCloud = cloudOf<CglObjPntsXYZ<TpointF>>(std::vector<TpointF> { { 1, 2, 3 } });
    TpointCF p;
    p.x = p.y = p.z = 1;
    p.r = p.g = p.b = 9;
    const Tcase cases[] = {
        { "unwritable directory", "a.xyz",
            [] { platform::sysCalls().open = &testSupport::openRefused; }, floatCloud,
            "konnte nicht angelegt werden" },
        { "disk full in the writer thread", "b.xyz",
            [] { platform::sysCalls().write = &testSupport::writeFullDisk; }, floatCloud,
            "konnte nicht geschrieben werden" },
        { "disk full in the GUI-thread writer", "c.xyzc",
            [] { platform::sysCalls().write = &testSupport::writeFullDisk; },
            cloudOf<CglObjPntsXYZC<TpointCF>>(std::vector<TpointCF> { p }),
            "konnte nicht geschrieben werden" },
        { "disk full for scan data", "d.scn",
            [] { platform::sysCalls().posix_fallocate = &fallocateFullDisk; },
            [](SaveFile& t) { t.addScan(scanOf(2, 0), selected); },
            "konnte nicht geschrieben werden" },
    };
    for (const Tcase& c : cases) {
        SCOPED_TRACE(c.what);
        clearScene();
        c.add(*this);
        const std::string file = dir.file(c.name);
        writeText(file, "old\n");
        // A failed save must leave the save path at this value.
        window->appConfig.savePath = "/before";
        answerer.boxes.clear();
        testing::internal::CaptureStdout();
        {
            // The calls swapped by fail are in effect only inside this block, for the lifetime of
            // restore.
            const testSupport::CsysCallsRestore restore;
            c.fail();
            save(c.name);
        }
        testing::internal::GetCapturedStdout();
        ASSERT_EQ(answerer.boxes.size(), 1u);
        EXPECT_EQ(answerer.boxes[0].icon, QMessageBox::Critical);
        EXPECT_EQ(answerer.boxes[0].title, QStringLiteral("Datei speichern"));
        const QString text = answerer.boxes[0].text;
        EXPECT_NE(text.indexOf(QString::fromUtf8(c.message)), -1) << text.toStdString();
        EXPECT_NE(text.indexOf(QString::fromStdString(file)), -1) << text.toStdString();
        // The temporary file beside the target is no name the user chose.
        EXPECT_EQ(text.indexOf(QStringLiteral(".~")), -1) << text.toStdString();
        EXPECT_EQ(readText(file), "old\n");
        // Only the target is left, with its old content.
        EXPECT_EQ(filesIn(dir.path()), std::vector<std::string> { c.name });
        EXPECT_TRUE(window->isEnabled());
        EXPECT_FALSE(window->progressTimer->isActive());
        EXPECT_EQ(window->appConfig.savePath, "/before");
        std::filesystem::remove(file);
    }
}

// The save waited for its writer threads by handling events without a pause, and its writers
// without a thread blocked the window: a core spun or the window froze for the whole write. A
// writer thread and a writer of coloured points, each held for about 300 ms, are awaited with
// the window answering and the progress timer firing a few dozen times at most.
TEST_F(SaveFile, WritesAreAwaitedWithTheWindowAnsweringAndWithoutSpinning)
{
    const struct
    {
        const char* name;
        bool coloured;
    } cases[] = { { "writer thread", false }, { "coloured points", true } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        clearScene();
        if (c.coloured)
            addCloud<CglObjPntsXYZC<TpointCF>>(
                std::vector<TpointCF>(3, TpointCF(1, 2, 3)), kOrange, selected);
        else
            addCloud<CglObjPntsXYZ<TpointF>>(
                std::vector<TpointF>(3, TpointF(1, 2, 3)), kOrange, selected);
        int ticks = 0;
        // The connection is kept so it can be removed after the case; the tick count shows whether
        // the wait loop spun.
        const auto tick
            = QObject::connect(window->progressTimer, &QTimer::timeout, [&ticks] { ++ticks; });
        testMainWindow::TanswerProbe probe;
        // The probe holds each writer step about 300 ms and records whether the window answered
        // while it was held.
        probe.arm(); // the save has no run frame: only the writer's steps come
        window->progress->setHandler(&probe);
        probe.start(300);
        save(std::string(c.name) + ".xyz");
        probe.stop();
        window->progress->setHandler(nullptr);
        QObject::disconnect(tick);
        EXPECT_TRUE(probe.held);
        EXPECT_TRUE(probe.firedWhileRunning);
        EXPECT_LT(probe.firedMs, 1500);
        // Printed to the log so the tick count of each run can be seen.
        std::printf("progress timer ticks in a write of %lld ms: %d\n",
            static_cast<long long>(probe.firedMs), ticks);
        // A wait that spun on events would fire the timer far more often than 60 times in about
        // 300 ms.
        EXPECT_LE(ticks, 60);
        EXPECT_EQ(readText(dir.file(std::string(c.name) + ".xyz")),
            "1.000000\t2.000000\t3.000000\n1.000000\t2.000000\t3.000000\n"
            "1.000000\t2.000000\t3.000000\n");
    }
}

} // namespace
