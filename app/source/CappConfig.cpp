#include "CappConfig.h"

#include "Clog.h"
#include "ClogCout.h"
#include "Cproperty_io.h"
#include "Ctools.h"

#include <QMainWindow>
#include <cerrno>
#include <climits>
#include <cstdlib>

namespace {

std::string configFile(const std::string& appDir)
{
    return appDir + "/config.ini";
}

} // namespace

CappConfig::CappConfig()
    : Cproperty(nullptr)
    , showConsole(false)
{
    prSetName("application", false);
    // Each token binds a key to its member, so reading fills the members and writing saves their
    // current values.
    appendToken("LoadPath", loadPath);
    appendToken("SavePath", savePath);
    appendToken("LoadFilter", loadFilter);
    appendToken("SaveFilter", saveFilter);
    appendToken("SaveSnapshot", saveSnapshot);
    appendToken("ShowConsole", showConsole);
    appendToken("MainWinGeometry", mainWinGeometry);
    appendToken("MainWinState", mainWinState);
}

CappConfig::~CappConfig() = default;

void CappConfig::start(const std::string& appDir, QMainWindow& window)
{
    try {
        // A missing or unreadable file only logs a warning and leaves the members as constructed,
        // with the console off.
        Cproperty_io(*this).read(configFile(appDir));
    } catch (...) {
        Clog(ClogDefs::LT_WARNING, 300) << "could not load properties!";
    }
    if (showConsole) {
        Ctools::con_init();
        ClogCout::install(0xFF);
        ClogCout::setBuffer(false, 1000);
    }
    // An empty value means no layout was stored, and the window keeps its own.
    if (!mainWinGeometry.empty())
        window.restoreGeometry(stringToByteArray(mainWinGeometry));
    if (!mainWinState.empty())
        window.restoreState(stringToByteArray(mainWinState), 0);
}

void CappConfig::takeLayout(const QMainWindow& window)
{
    mainWinGeometry = byteArrayToString(window.saveGeometry());
    mainWinState = byteArrayToString(window.saveState(0));
    // This lets `end` keep a layout taken while the window was shown, instead of taking one from
    // the hidden window.
    m_layoutTaken = true;
}

void CappConfig::end(const std::string& appDir, QMainWindow& window)
{
    // A window that is shown again after its close has a layout of its own again.
    if (!m_layoutTaken || window.isVisible())
        takeLayout(window);
    try {
        Cproperty_io(*this).write(configFile(appDir), false);
    } catch (...) {
        Clog(ClogDefs::LT_WARNING, 300) << "could not write properties!";
    }
}

bool CappConfig::canStore(const std::string& value)
{
    return value.find_first_of("]\n") == std::string::npos;
}

bool CappConfig::remember(std::string& member, const std::string& value)
{
    // A value containing ']' or a line break is refused; the member is left unchanged and false is
    // returned.
    if (!canStore(value))
        return false;
    member = value;
    return true;
}

std::string byteArrayToString(const QByteArray& bytes)
{
    std::string text;
    text.reserve(static_cast<std::size_t>(bytes.size()) * 4);
    for (const char byte : bytes) {
        // Each byte is written as a signed decimal followed by a space: 0xFF gives "-1 " and 0x41
        // gives "65 ".
        text += std::to_string(static_cast<int>(static_cast<signed char>(byte)));
        text += ' ';
    }
    return text;
}

QByteArray stringToByteArray(const std::string& text)
{
    QByteArray bytes;
    const char* p = text.c_str();
    for (;;) {
        char* end = nullptr;
        errno = 0;
        // `strtoll` skips leading whitespace, so the separating spaces need no handling, and the
        // end of the text stops the loop because nothing is parsed there.
        const long long value = std::strtoll(p, &end, 10);
        // The end, or a token that is no integer (an int, as the text was written).
        if (end == p || errno == ERANGE || value < INT_MIN || value > INT_MAX)
            break;
        // Only the low 8 bits are kept: "-1" and "255" both give 0xFF, and "300" gives 0x2C.
        bytes.append(static_cast<char>(static_cast<unsigned long long>(value) & 0xFF));
        p = end;
    }
    return bytes;
}
