#include "workbenchMain.h"

#include "CuiGLMainWindow.h"
#include "testFiles.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QProcess>
#include <QSplashScreen>
#include <QTimer>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include <gtest/gtest.h>

namespace {

char s_program[] = "Talvor3D_Wendra";

// "config.ini" beside the test program, removed before and after each test (the tests of this
// program hold a CTest resource lock on it).
class ConfigBesideProgram
{
public:
    ConfigBesideProgram() { std::filesystem::remove(path()); }
    ~ConfigBesideProgram() { std::filesystem::remove(path()); }
    static std::string path() { return std::string(TEST_BINARY_DIR) + "/config.ini"; }
};

// The top-level main window, once it exists.
CuiGLMainWindow* mainWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* window = qobject_cast<CuiGLMainWindow*>(w))
            return window;
    return nullptr;
}

// Runs `action` on the main window once it is shown and the splash has gone (start-up
// processes events before the window exists, while the splash paints and while it waits for the
// window); the timer belongs to the caller's scope.
void whenShown(QTimer& timer, const std::function<void(CuiGLMainWindow&)>& action)
{
    timer.setInterval(5);
    QObject::connect(&timer, &QTimer::timeout, [&timer, action]() {
        CuiGLMainWindow* window = mainWindow();
        if (!window || !window->isVisible())
            return;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<QSplashScreen*>(w) && w->isVisible())
                return;
        timer.stop();
        action(*window);
    });
    timer.start();
}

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
        QTimer::singleShot(0, [&]() {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            title = box->windowTitle();
            text = box->text();
            icon = box->icon();
            buttons = box->buttons().size();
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
        EXPECT_EQ(sse2Asked, c.openGL ? 1 : 0);
        EXPECT_EQ(mainWindow(), nullptr);
        EXPECT_FALSE(std::filesystem::exists(ConfigBesideProgram::path()));
    }
}

TEST(workbenchMain,
    StartsFromAnotherDirectoryWithTheFileArgumentAndWritesTheSettingsBesideTheProgram)
{
    ConfigBesideProgram config;
    testFiles::CtempDir elsewhere;
    const std::string oldDir = std::filesystem::current_path().string();
    std::filesystem::current_path(elsewhere.path());

    QStringList files;
    bool visible = false;
    QString title;
    QTimer timer;
    whenShown(timer, [&](CuiGLMainWindow& window) {
        files = window.fileList;
        visible = window.isVisible();
        title = window.windowTitle();
        window.close();
    });
    char first[] = "/daten/erste.xyz";
    char second[] = "/daten/zweite.xyz";
    char* argv[] = { s_program, first, second, nullptr };
    const int result = workbenchMain(
        *qApp, 3, argv, [] { return true; }, [] { return true; }, 0);
    std::filesystem::current_path(oldDir);

    EXPECT_EQ(result, 0);
    EXPECT_TRUE(visible);
    EXPECT_EQ(title, QStringLiteral("Talvor Wendra"));
    // Only the first argument is taken.
    EXPECT_TRUE(files.isEmpty() || files == QStringList { QStringLiteral("/daten/erste.xyz") });
    EXPECT_TRUE(std::filesystem::exists(ConfigBesideProgram::path()));
    EXPECT_FALSE(std::filesystem::exists(elsewhere.file("config.ini")));
    EXPECT_EQ(mainWindow(), nullptr);
}

// Qt takes the user's locale when the application is made; a German one writes decimal commas.
// Without the locale on the machine, the test compiles one into its own directory.
TEST(workbenchMain, NumbersKeepTheDecimalPointUnderADecimalCommaLocale)
{
    testFiles::CtempDir locales;
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) {
        QProcess localedef;
        localedef.start(QStringLiteral("localedef"),
            { QStringLiteral("-i"), QStringLiteral("de_DE"), QStringLiteral("-f"),
                QStringLiteral("UTF-8"), QString::fromStdString(locales.file("de_DE.UTF-8")) });
        localedef.waitForFinished(120000);
        setenv("LOCPATH", locales.path().c_str(), 1);
        if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
            GTEST_SKIP() << "no German locale, and localedef could not make one";
    }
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
        for (std::size_t at = file.find(what); at != std::string::npos;
             at = file.find(what, at + 1))
            ++n;
        return n;
    };
    EXPECT_EQ(count("$VER: Talvor Wendra 0.15.1.4 (Mar  8 2011) Talvor Wendra"), 1);
    EXPECT_EQ(count("$VER:"), 1);
}
