/*
 * Tests the settings file that CappConfig reads in start and writes in end. The file holds an
 * "[application]" block of key lines, the window geometry and the tool-bar layout. When the file
 * cannot be read or written, CappConfig only logs a warning. Each test works in its own temporary
 * directory, so start reads whatever config.ini the test wrote there, and end writes the file
 * back. Failures reach the tests only through the log, which TlogRecorder collects and logged()
 * searches. The byte-array text helpers are checked on their own, as round trips.
 */
#include "CappConfig.h"

#include "Clog.h"
#include "testFiles.h"
#include "testLogRecorder.h"
#include "testLogSinks.h"

#include <QMainWindow>
#include <QToolBar>
#include <fstream>
#include <sstream>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Binary mode hands back the bytes as they are in the file, so CR LF written by a test and LF
// written by end both stay visible.
std::string readText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Binary mode writes "\r\n" as those two bytes on every platform, which the CR LF reading test
// relies on.
void writeText(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// True only for a warning with code LN_MESSAGE whose text matches exactly; an error or another
// code with the same text does not count.
bool logged(const TlogRecorder& log, const std::string& text)
{
    for (const auto& e : log.entries)
        if (e.code == ClogDefs::LN_MESSAGE && e.type == ClogDefs::LT_WARNING && e.text == text)
            return true;
    return false;
}

} // namespace

TEST(CappConfig, ByteTextRoundTrips)
{
    struct Tcase
    {
        std::vector<unsigned char> bytes;
        std::string text;
        bool encodes; // false: decoding only
    };
    // Each byte is written as a signed decimal number followed by a space, so 0x80 becomes "-128
    // ". Decoding skips whitespace and stops at the first word that is not an int, keeping what
    // came before. It keeps only the low byte of a larger number, so "256" gives 0x00.
    const std::vector<Tcase> cases = {
        { {}, "", true },
        { { 0x01, 0xD9, 0xD0, 0xCB }, "1 -39 -48 -53 ", true },
        { { 0x80 }, "-128 ", true },
        { { 0xFF }, "-1 ", true },
        { { 0x00, 0x7F }, "0 127 ", true },
        { { 0x01, 0x02 }, "1 2 x 3", false },
        { { 0x00 }, "256", false },
        { { 0x05 }, "  5\n\t", false },
        { {}, "x 1", false },
        // a number no int can hold is no integer
        { { 0x07 }, "7 99999999999 8", false },
    };
    for (const Tcase& c : cases) {
        SCOPED_TRACE(c.text);
        // The explicit length keeps a 0x00 byte inside the array instead of ending it there.
        const QByteArray bytes(
            reinterpret_cast<const char*>(c.bytes.data()), static_cast<int>(c.bytes.size()));
        // Decoding-only texts have stray words, odd whitespace or out-of-range numbers, so only
        // the round-trip cases compare the encoder's output.
        if (c.encodes) {
            EXPECT_EQ(byteArrayToString(bytes), c.text);
        }
        EXPECT_EQ(stringToByteArray(c.text), bytes);
    }
}

TEST(CappConfig, WritesItsBlockWithTheEightKeysInOrder)
{
    testFiles::CtempDir dir;
    TlogRecorder log;
    CappConfig config;
    EXPECT_FALSE(config.prIsRegistered());
    QMainWindow window;
    // The directory holds no config.ini yet, so start warns that it could not load and keeps the
    // defaults.
    config.start(dir.path().string(), window);
    EXPECT_TRUE(logged(log, "could not load properties!"));
    config.loadPath = "/daten/wolken";
    config.end(dir.path().string(), window);
    const std::string text = readText(dir.file("config.ini"));
    std::vector<std::string> keys;
    std::istringstream lines(text);
    std::string line;
    // The block header must be the very first line of the written file.
    std::getline(lines, line);
    EXPECT_EQ(line, "[application]");
    // The block ends at the first empty line, and the text before each line's '=' is its key.
    while (std::getline(lines, line) && !line.empty())
        keys.push_back(line.substr(0, line.find('=')));
    EXPECT_EQ(keys,
        (std::vector<std::string> { "LoadPath", "SavePath", "LoadFilter", "SaveFilter",
            "SaveSnapshot", "ShowConsole", "MainWinGeometry", "MainWinState" }));
    // Paths are written inside square brackets, while booleans are written as bare words.
    EXPECT_NE(text.find("LoadPath=[/daten/wolken]"), std::string::npos);
    EXPECT_NE(text.find("ShowConsole=False"), std::string::npos);
    EXPECT_FALSE(logged(log, "could not write properties!"));
}

TEST(CappConfig, KeepsOtherBlocksAndReadsCrLf)
{
    testFiles::CtempDir dir;
    // Another set's block (written with LF, as the writer writes) and this set's with CR LF.
    const std::string other = "[andere]\nWert=[1 2 3]\nText=[a=b]\n";
    // These keys come in another order than end writes them, and five are missing; start must
    // still read them.
    writeText(dir.file("config.ini"),
        other
            + "[application]\r\nLoadPath=[/a/b]\r\nSaveSnapshot=[/bilder]\r\n"
              "ShowConsole=False\r\nLoadFilter=[Scandaten (*.scn)]\r\n");
    CappConfig config;
    QMainWindow window;
    config.start(dir.path().string(), window);
    // The brackets and the trailing CR are both gone from the value that start read.
    EXPECT_EQ(config.loadPath, "/a/b");
    EXPECT_EQ(config.saveSnapshot, "/bilder");
    EXPECT_EQ(config.loadFilter, "Scandaten (*.scn)");
    EXPECT_FALSE(config.showConsole);
    config.end(dir.path().string(), window);
    const std::string text = readText(dir.file("config.ini"));
    // The other block is written back byte for byte, ahead of this one.
    EXPECT_EQ(text.substr(0, other.size()), other);
    EXPECT_NE(text.find("LoadPath=[/a/b]"), std::string::npos);
}

TEST(CappConfig, TheNextStartRestoresTheGeometryAndToolBars)
{
    testFiles::CtempDir dir;
    {
        CappConfig config;
        QMainWindow window;
        // QMainWindow saves and restores tool-bar positions by object name, so the bar needs one.
        // The window takes ownership of the bar.
        auto* bar = new QToolBar(QStringLiteral("leiste"));
        bar->setObjectName(QStringLiteral("leiste"));
        window.addToolBar(Qt::LeftToolBarArea, bar);
        window.setGeometry(40, 60, 512, 384);
        window.show();
        config.start(dir.path().string(), window);
        config.end(dir.path().string(), window);
        // end records the geometry and the state as byte arrays, and both must come out filled.
        EXPECT_FALSE(config.mainWinGeometry.empty());
        EXPECT_FALSE(config.mainWinState.empty());
    }
    CappConfig config;
    QMainWindow window;
    auto* bar = new QToolBar(QStringLiteral("leiste"));
    bar->setObjectName(QStringLiteral("leiste"));
    window.addToolBar(Qt::TopToolBarArea, bar);
    // A different size and area here show that start, not the construction, brings back 512 by 384
    // and the left area.
    window.resize(200, 100);
    config.start(dir.path().string(), window);
    EXPECT_EQ(window.size(), QSize(512, 384));
    EXPECT_EQ(window.toolBarArea(bar), Qt::LeftToolBarArea);
}

// The layout taken when the window is closed is written, even when its tool bars are hidden
// afterwards (as a close through the window system does); a window shown again gives its own.
TEST(CappConfig, WritesTheLayoutTakenAtTheCloseUnlessTheWindowIsShownAgain)
{
    const auto withBar = [](QMainWindow& window) {
        auto* bar = new QToolBar(QStringLiteral("leiste"));
        bar->setObjectName(QStringLiteral("leiste"));
        window.addToolBar(Qt::LeftToolBarArea, bar);
        return bar;
    };
    for (const bool shownAgain : { false, true }) {
        SCOPED_TRACE(shownAgain ? "shown again" : "closed");
        testFiles::CtempDir dir;
        {
            CappConfig config;
            QMainWindow window;
            QToolBar* bar = withBar(window);
            window.show();
            // takeLayout records the layout while the bar is still visible. Hiding the window and
            // then the bar acts like a close through the window system.
            config.takeLayout(window);
            window.hide();
            bar->hide();
            // A window shown again makes end take the layout anew, with the bar hidden, so the
            // restored bar is hidden. Otherwise end writes the layout taken before.
            if (shownAgain)
                window.show();
            config.end(dir.path().string(), window);
        }
        CappConfig config;
        QMainWindow window;
        QToolBar* bar = withBar(window);
        config.start(dir.path().string(), window);
        EXPECT_EQ(bar->isHidden(), shownAgain);
    }
}

TEST(CappConfig, AnUnwritableFileIsOnlyLogged)
{
    testFiles::CtempDir dir;
    TlogRecorder log;
    CappConfig config;
    QMainWindow window;
    // The path names a directory that does not exist, so config.ini can be neither read nor
    // written. Both failures stay warnings and nothing throws.
    const std::string missing = dir.file("fehlt");
    config.start(missing, window);
    config.end(missing, window);
    EXPECT_TRUE(logged(log, "could not load properties!"));
    EXPECT_TRUE(logged(log, "could not write properties!"));
}

// A directory the file cannot hold is not remembered, so the whole write at exit still works.
TEST(CappConfig, RemembersOnlyWhatTheFileCanHold)
{
    testFiles::CtempDir dir;
    TlogRecorder log;
    CappConfig config;
    QMainWindow window;
    config.start(dir.path().string(), window);
    // remember stores the value and returns true only when the text fits the file's bracketed line
    // format.
    EXPECT_TRUE(CappConfig::remember(config.saveSnapshot, "/bilder/alt"));
    // A ']' or a newline would clash with the closing bracket or the line end. remember refuses
    // both, and the old value stays.
    for (const char* bad : { "/bilder]neu", "/bilder\nneu" }) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(CappConfig::remember(config.saveSnapshot, bad));
        EXPECT_EQ(config.saveSnapshot, "/bilder/alt");
    }
    config.end(dir.path().string(), window);
    EXPECT_FALSE(logged(log, "could not write properties!"));
    EXPECT_NE(
        readText(dir.file("config.ini")).find("SaveSnapshot=[/bilder/alt]"), std::string::npos);
}

TEST(CappConfigDeathTest, ShowConsoleSendsEveryMessageTypeToStandardOutput)
{
    testFiles::CtempDir dir;
    // The file's only setting turns the console on. std::_Exit ends the child without running
    // destructors. The exit code is 0 only when showConsole was read as true and all three message
    // types reached standard output.
    writeText(dir.file("config.ini"), "[application]\nShowConsole=True\n");
    // The console sink stays installed for the rest of the process: a child of its own.
    EXPECT_EXIT(
        {
            testLogSinks::TcoutCapture out;
            CappConfig config;
            QMainWindow window;
            config.start(dir.path().string(), window);
            Clog(ClogDefs::LT_INFO, 200) << "eine Info";
            Clog(ClogDefs::LT_WARNING, 300) << "eine Warnung";
            Clog(ClogDefs::LT_ERROR, 400) << "ein Fehler";
            const std::string text = out.str();
            const bool all = config.showConsole && text.find("eine Info") != std::string::npos
                && text.find("eine Warnung") != std::string::npos
                && text.find("ein Fehler") != std::string::npos;
            std::_Exit(all ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}
