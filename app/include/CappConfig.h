#pragma once

#include "Cproperty.h"

#include <QByteArray>
#include <string>

class QMainWindow;

/// The workbench's persistent settings, the property set "application" in "config.ini" in the
/// program's directory: the directories and filters last used by the open, save and screenshot
/// dialogs, whether log output goes to the console, and the main window's geometry and tool-bar
/// layout. The main window owns one, reads it once when it is built (`start`) and writes it once
/// when it goes (`end`); in between only memory changes. The set is not registered: it is
/// reached through its owner only. GUI thread only.
class CappConfig : public Cproperty
{
public:
    /// Empty texts, no console; the eight items in their file order.
    CappConfig();
    ~CappConfig() override;

    /// Reads "config.ini" in `appDir` (logs "could not load properties!" on failure and keeps
    /// the values), sends every log message unbuffered to standard output when `showConsole`,
    /// and restores the window's geometry and state from their byte texts.
    void start(const std::string& appDir, QMainWindow& window);
    /// Takes the window's geometry and state and writes the set into "config.ini" in `appDir`,
    /// keeping the file's other blocks; logs "could not write properties!" on failure.
    void end(const std::string& appDir, QMainWindow& window);

    /// True when the configuration file can hold `value`: its string items have no escapes, so
    /// a "]" or a line feed cannot be written.
    static bool canStore(const std::string& value);
    /// Sets `member` to `value` when the file can hold it; otherwise `member` keeps its value, so
    /// that the next write of the whole set does not fail. Returns whether it was set.
    static bool remember(std::string& member, const std::string& value);

    std::string loadPath;
    std::string savePath;
    std::string loadFilter;
    std::string saveFilter;
    std::string saveSnapshot;
    bool showConsole;
    std::string mainWinGeometry;
    std::string mainWinState;
};

/// Each byte as a signed 8-bit number in decimal followed by one blank ("" for no bytes).
std::string byteArrayToString(const QByteArray& bytes);
/// Decimal integers separated by white space, each as one byte (its low eight bits), up to the
/// end or the first token that is no integer.
QByteArray stringToByteArray(const std::string& text);
