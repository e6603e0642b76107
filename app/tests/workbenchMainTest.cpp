/*
 * Runs workbenchMain end to end on the shared application, with config.ini beside the test program
 * removed before and after each case by ConfigBesideProgram. workbenchMain blocks until start-up
 * is refused or the window closes, so each test queues its checks on a timer before the call. A
 * refusal box is read and confirmed from a zero-delay timer, and a shown window is inspected and
 * closed through whenShown, which lets the call return. The last test does not start the program;
 * it reads the built binary's bytes.
 */
#include "workbenchMain.h"

#include "CglObjectBase.h"
#include "CglView.h"
#include "CuiGLMainWindow.h"
#include "testFiles.h"
#include "testLocale.h"
#include "testShell.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

namespace {

// A writable array because argv entries are char*; it is argv[0] of every call.
char s_program[] = "Talvor3D_Wendra";

using testShell::ConfigBesideProgram;
using testShell::mainWindow;
using testShell::whenShown;

} // namespace

TEST(workbenchMain, RefusesWithoutOpenGlOrSse2)
{
    struct Tcase
    {
        bool openGL, sse2;
        const char* title;
        const char* text;
        QMessageBox::Icon icon;
    };
    // One case lacks OpenGL and one has OpenGL but lacks SSE2; the icon differs between them.
    for (const Tcase& c : { Tcase { false, false, "OpenGL", "This system does not support OpenGL.",
                                QMessageBox::Information },
             Tcase { true, false, "SSE2 support", "This CPU does not support SSE2 instructions.",
                 QMessageBox::Critical } }) {
        SCOPED_TRACE(c.title);
        ConfigBesideProgram config;
        int sse2Asked = 0;
        QString title, text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        int buttons = 0;
        // The zero-delay timer fires in the refusal box's own event loop, so the box is the active
        // modal widget; clicking OK is what lets workbenchMain return.
        QTimer::singleShot(0, [&]() {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            title = box->windowTitle();
            text = box->text();
            icon = box->icon();
            buttons = box->buttons().size();
            // The box has no parent because no main window exists yet.
            EXPECT_EQ(box->parentWidget(), nullptr);
            box->button(QMessageBox::Ok)->click();
        });
        char* argv[] = { s_program, nullptr };
        const int result = workbenchMain(
            *qApp, 1, argv, [&] { return c.openGL; },
            [&] {
                ++sse2Asked;
                return c.sse2;
            },
            0);
        EXPECT_EQ(result, -1);
        EXPECT_EQ(title, QString::fromLatin1(c.title));
        EXPECT_EQ(text, QString::fromLatin1(c.text));
        EXPECT_EQ(icon, c.icon);
        EXPECT_EQ(buttons, 1);
        // SSE2 is asked only after OpenGL is found: 0 asks without OpenGL, 1 with it.
        EXPECT_EQ(sse2Asked, c.openGL ? 1 : 0);
        EXPECT_EQ(mainWindow(), nullptr);
        // A refused start leaves no settings file behind.
        EXPECT_FALSE(std::filesystem::exists(ConfigBesideProgram::path()));
    }
}

TEST(workbenchMain,
    StartsFromAnotherDirectoryWithTheFileArgumentAndWritesTheSettingsBesideTheProgram)
{
    ConfigBesideProgram config;
    testFiles::CtempDir elsewhere;
    const std::string oldDir = std::filesystem::current_path().string();
    // Running from another directory shows that the relative file argument resolves against it,
    // while config.ini still goes to TEST_BINARY_DIR.
    std::filesystem::current_path(elsewhere.path());

    std::ofstream(elsewhere.file("erste.xyz")) << "0 0 0\n1 1 1\n";
    QStringList files;
    std::vector<std::string> loaded;
    bool visible = false;
    QString title;
    QTimer timer;
    whenShown(timer, [&](CuiGLMainWindow& window) {
        files = window.fileList;
        for (const CglObjectBase* object : window.glView->scene.objects)
            loaded.push_back(object->getName());
        visible = window.isVisible();
        title = window.windowTitle();
        window.close();
    });
    char first[] = "erste.xyz";
    char second[] = "/daten/zweite.xyz";
    char* argv[] = { s_program, first, second, nullptr };
    // argc 3 passes both file arguments; the expectations below show the second is ignored.
    const int result = workbenchMain(
        *qApp, 3, argv, [] { return true; }, [] { return true; }, 0);
    // Restored right after the call, so later tests run in the original directory whatever the
    // expectations find.
    std::filesystem::current_path(oldDir);

    EXPECT_EQ(result, 0);
    EXPECT_TRUE(visible);
    EXPECT_EQ(title, QStringLiteral("Talvor Wendra"));
    // Only the first argument is taken, and loaded once the window is up.
    EXPECT_TRUE(files.isEmpty());
    EXPECT_EQ(loaded, std::vector<std::string> { "erste.xyz  0" });
    EXPECT_TRUE(std::filesystem::exists(ConfigBesideProgram::path()));
    EXPECT_FALSE(std::filesystem::exists(elsewhere.file("config.ini")));
    // Closing the window ends the call and leaves no main window among the top-level widgets.
    EXPECT_EQ(mainWindow(), nullptr);
}

// Qt takes the user's locale when the application is made; a German one writes decimal commas.
// Without the locale on the machine, the test compiles one into its own directory.
TEST(workbenchMain, NumbersKeepTheDecimalPointUnderADecimalCommaLocale)
{
    const testLocale::CdecimalComma german;
    // The snprintf check proves the locale really writes "1,500000", so "1.500000" printed inside
    // the running window shows start-up restored the decimal point.
    ASSERT_NE(nullptr, std::setlocale(LC_ALL, german.name()));
    char before[32];
    std::snprintf(before, sizeof before, "%lf", 1.5);
    ASSERT_STREQ(before, "1,500000");

    ConfigBesideProgram config;
    std::string printed;
    QTimer timer;
    whenShown(timer, [&](CuiGLMainWindow& window) {
        char text[32];
        std::snprintf(text, sizeof text, "%lf", 1.5);
        printed = text;
        window.close();
    });
    char* argv[] = { s_program, nullptr };
    workbenchMain(
        *qApp, 1, argv, [] { return true; }, [] { return true; }, 0);
    // Reset so the comma locale does not leak into later tests.
    std::setlocale(LC_ALL, "C");
    EXPECT_EQ(printed, "1.500000");
}

TEST(workbenchMain, TheProgramEmbedsItsTagExactlyOnce)
{
    std::ifstream in(std::string(TEST_BINARY_DIR) + "/Talvor3D_Wendra", std::ios::binary);
    ASSERT_TRUE(in);
    std::stringstream bytes;
    bytes << in.rdbuf();
    const std::string file = bytes.str();
    const auto count = [&file](const std::string& what) {
        int n = 0;
        // Searching again from at + 1 also counts overlapping occurrences.
        for (std::size_t at = file.find(what); at != std::string::npos;
             at = file.find(what, at + 1))
            ++n;
        return n;
    };
    EXPECT_EQ(count("$VER: Talvor Wendra 0.15.1.4 (Mar  8 2011) Talvor Wendra"), 1);
    // No second tag may appear anywhere in the binary, not even a differing one.
    EXPECT_EQ(count("$VER:"), 1);
}
