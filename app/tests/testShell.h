#pragma once

// Start-up tests of the workbench: "config.ini" beside the test program, the main window once
// start-up has made it, and an action run on it once it is shown.

#include "CuiGLMainWindow.h"

#include <QApplication>
#include <QSplashScreen>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <string>

namespace testShell {

/// "config.ini" beside the test program, removed before and after each test (the test programs
/// that start the workbench hold a CTest resource lock on it).
class ConfigBesideProgram
{
public:
    ConfigBesideProgram() { std::filesystem::remove(path()); }
    ~ConfigBesideProgram() { std::filesystem::remove(path()); }
    static std::string path() { return std::string(TEST_BINARY_DIR) + "/config.ini"; }
};

/// The top-level main window, once it exists.
inline CuiGLMainWindow* mainWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* window = qobject_cast<CuiGLMainWindow*>(w))
            return window;
    return nullptr;
}

/// Runs `action` on the main window once it is shown and the splash has gone (start-up
/// processes events before the window exists, while the splash paints and while it waits for the
/// window); the timer belongs to the caller's scope.
inline void whenShown(QTimer& timer, const std::function<void(CuiGLMainWindow&)>& action)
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

} // namespace testShell
