#pragma once

#include "CappConfig.h"
#include "CcolorRamp.h"
#include "ui_QuiMainWindow.h"

#include <QMainWindow>
#include <QStringList>
#include <cstdint>
#include <string>

class CglView;
class CobjManager;
class CprogressObject;
class CuiDlgConfig;
class CuiWgtDistance;
class CuiWgtFit;
class CuiWgtObjectTree;
class CuiWgtRegionDetect;
class CuiWgtRegistration;
class CuiWgtSmoothing;
class CuiWgtThinning;
class CversionInfo;
class QActionGroup;
class QProgressBar;
class QTimer;

/// The workbench's main window: the menus, tool bars and status bar of its form, the OpenGL view
/// of the scene in its centre, the settings dialog, the object-tree dock and the six algorithm
/// docks, the object manager, the progress counter and bar of long operations, and the
/// application settings, read from "config.ini" when the window is built and written back when
/// it goes. Every slot and event handler catches what it calls and reports it in one critical
/// box (`reportError`). GUI thread only.
class CuiGLMainWindow : public QMainWindow, public Ui::QuiMainWindow
{
    Q_OBJECT

public:
    /// Builds the window. `appDir` is the program's directory (no final "/"), where
    /// "config.ini" lives; a non-empty `fileToLoad` goes into `fileList`.
    CuiGLMainWindow(
        Qt::WindowFlags flags, const std::string& appDir, const std::string& fileToLoad);
    /// Writes the settings; the scene's objects are not deleted.
    ~CuiGLMainWindow() override;

    /// A new, empty menu without parent: no menu for hiding tool bars and docks.
    QMenu* createPopupMenu() override;

    /// The program's version tag, as the program embeds it.
    static CversionInfo programVersion();

    CuiDlgConfig* dlgConfig = nullptr;
    CglView* glView = nullptr;
    CversionInfo* versionInfo = nullptr;
    QTimer* progressTimer = nullptr;
    CprogressObject* progress = nullptr;
    QProgressBar* progressBar = nullptr;
    /// Files that the open command loads without a dialog.
    QStringList fileList;
    std::string appDir;
    CappConfig appConfig;
    CuiWgtThinning* wgtThinning = nullptr;
    CuiWgtRegistration* wgtRegistration = nullptr;
    CuiWgtObjectTree* wgtObjectTree = nullptr;
    CuiWgtDistance* wgtDistance = nullptr;
    CuiWgtFit* wgtFit = nullptr;
    CuiWgtRegionDetect* wgtRegionDetect = nullptr;
    CuiWgtSmoothing* wgtSmoothing = nullptr;
    CobjManager* objManager = nullptr;
    QActionGroup* selectionGroup = nullptr;
    /// The number of processors, handed to the algorithms' workers.
    int numThreads = 1;
    CcolorRamp colorRamp;
    /// Point files loaded since the start or the last new scene.
    std::uint32_t loadCount = 0;

protected:
    /// Escape prints "main::ESC" and goes to the view (it breaks off a mouse selection); every
    /// other key is dropped.
    void keyPressEvent(QKeyEvent* e) override;

private:
    /// Inside a catch block: shows the exception in a critical box titled `title` (the extended
    /// text of a `CthrowBase`, which is also logged, else "Unbekannter Fehler!!").
    void reportError(const QString& title);
};
