#pragma once

#include <functional>

class QApplication;

/// The workbench's start-up after the Qt application exists: numbers in the C locale, the
/// Plastique style (Fusion when that plug-in is missing), the refusals without OpenGL ("OpenGL")
/// or SSE2 ("SSE2 support"), which return -1, the splash for `splashMs` milliseconds, the main
/// window (with the first argument of `argv` as the file to load, which it then loads), an Info
/// line "OpenMP wait policy: ..." in the log once the window has read its settings (see
/// `kora3D::ompWaitPolicy`), and the event loop, whose result is returned once the window is gone. The checks are asked in that
/// order, the second only when the first passed. "config.ini" lives in the program's directory,
/// whatever the working directory.
int workbenchMain(QApplication& app, int argc, char** argv, const std::function<bool()>& hasOpenGL,
    const std::function<bool()>& hasSse2, unsigned long splashMs);
