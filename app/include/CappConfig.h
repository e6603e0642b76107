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
    /// Takes the window's geometry and state into their byte texts now, as the window is being
    /// closed: a close through the window system then destroys the native windows, which hides
    /// every tool bar and dock, so taking them later would store a layout the user never saw.
    void takeLayout(const QMainWindow& window);
    /// Writes the set into "config.ini" in `appDir`, keeping the file's other blocks; logs "could
    /// not write properties!" on failure. The window's geometry and state are those `takeLayout`
    /// took when the window was last closed; a window still shown (or never closed) gives them
    /// now.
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

private:
    /// `takeLayout` has taken the layout of the closed window.
    bool m_layoutTaken = false;
};

/// Each byte as a signed 8-bit number in decimal followed by one blank ("" for no bytes).
std::string byteArrayToString(const QByteArray& bytes);
/// Decimal integers separated by white space, each as one byte (its low eight bits), up to the
/// end or the first token that is no integer.
QByteArray stringToByteArray(const std::string& text);
