#pragma once

#include "CappConfig.h"
#include "CcolorRamp.h"
#include "ui_QuiMainWindow.h"

#include <QMainWindow>
#include <QStringList>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

class CglObjectBase;
template <class T> class CglObjPntsXYZ;
class CglScnObject;
class CglView;
class CloadGuard;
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
class QCloseEvent;
class QDragEnterEvent;
class QDropEvent;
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
    /// Writes the settings and deletes the objects left in the scene.
    ~CuiGLMainWindow() override;

    /// A new, empty menu without parent: no menu for hiding tool bars and docks.
    QMenu* createPopupMenu() override;

    /// The program's version tag, as the program embeds it.
    static CversionInfo programVersion();
    /// The about box's three lines for `version`: name and the numbers in the order third,
    /// fourth, first, second with the date; the algorithms' version; the notice and the maker.
    static QString appInfoText(const CversionInfo& version);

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
    /// Accepts dragged file lists ("text/uri-list"); a move is refused.
    void dragEnterEvent(QDragEnterEvent* event) override;
    /// Loads the dropped regular files in their order without a dialog; a move is refused.
    void dropEvent(QDropEvent* event) override;
    /// Escape prints "main::ESC" and goes to the view (it breaks off a mouse selection); every
    /// other key is dropped.
    void keyPressEvent(QKeyEvent* e) override;
    /// An accepted close takes the window's geometry and tool-bar and dock layout for the
    /// settings, before a close through the window system hides the tool bars and docks.
    void closeEvent(QCloseEvent* event) override;

private slots:
    /// The view's mouse selection has ended: the four selection actions unchecked and enabled,
    /// "Selektierte Punkte: n" in the status bar.
    void onSelectionFinished();
    /// A progress tick: the bar shows the counter's percentage. Called with the progress timer
    /// stopped (at the end of an operation), a bar at 100 resets the counter first.
    void updateProgressBar();
    /// Shows the settings dialog (modeless; it is application-modal itself).
    void on_actionConfig_triggered();
    /// Copies the dialog's colours, point size and axis switch into the view and the scene.
    void onConfigChanged();
    /// Asks "Szene wirklich bereinigen?", then empties the scene, the tree and the info label
    /// and restarts the load colours.
    void on_actionNew_triggered();
    // Each puts its dock as a tab beside the object tree, wherever it was, and raises it.
    void on_actionShowWgtICP_triggered();
    void on_actionShowWgtDist_triggered();
    void on_actionShowWgtThin_triggered();
    void on_actionShowWgtFit_triggered();
    void on_actionShowWgtRegions_triggered();
    void on_actionShowWgtSmoothing_triggered();
    /// Shows and raises the object-tree dock.
    void on_actionObjTree_triggered();
    /// After a selection tool-bar action: the view takes the keyboard focus.
    void on_toolBarSelection_actionTriggered();
    void on_actionSelectPolygon_triggered();
    void on_actionSelectLasso_triggered();
    void on_actionSelectRect_triggered();
    /// Logs "picking active", unchecks the polygon action and switches picking with the action.
    void on_actionPick_triggered();
    /// After a viewing tool-bar action: the view takes the keyboard focus.
    void on_toolBarViewing_actionTriggered();
    void on_actionViewOrtho_triggered();
    void on_actionViewProjection_triggered();
    void on_actionViewFront_triggered();
    void on_actionViewBack_triggered();
    void on_actionViewLeft_triggered();
    void on_actionViewRight_triggered();
    void on_actionViewTop_triggered();
    void on_actionViewBottom_triggered();
    void on_actionFit2View_triggered();
    /// Saves the view's picture as BMP or PNG under a name the user chooses; a picture that
    /// cannot be saved gives a warning. "SaveSnapshot" becomes the name's directory.
    void on_actionScreenshot_triggered();
    /// The about box with the version text, run modally.
    void on_actionShowAppInfo_triggered();
    /// Opens the files of `fileList`, or those chosen in the dialog when it is empty, each in
    /// a reader thread, into new scene objects in the load colours; the window answers while a
    /// file is read (`CalgRunFrame::waitUntil`). Bad files give a warning and the next file
    /// follows; a failure ends the command with a critical box "Datei laden". A file that
    /// yields no point and a read that stopped at a line that does not parse also give a
    /// warning (the points before that line are kept), and a last line without a line break is
    /// read: otherwise a failed or partial load would look like a whole one, or lose a point.
    /// Always empties `fileList`.
    void on_actionLoadFile_triggered();
    /// Writes the selected clouds and scan data, in scene order, into one file chosen in the
    /// dialog (".xyz", ".xyzc" or ".scn"); the target is replaced only when every write
    /// succeeded. An unknown suffix gives a warning, a failure a critical box "Datei speichern".
    /// Every write runs off the GUI thread while the window answers.
    void on_actionSaveFile_triggered();

    /// The fit dock's OK: checks that a non-shape object is selected, disables the window and
    /// runs the chosen fit; shows the result and the elapsed time in the dock. The fit's
    /// computation runs on a helper thread while the disabled window answers. What a fit
    /// throws is shown in a critical box, and the window is enabled again.
    void onActionCalcFit();
    /// The registration dock's OK: checks that two shown point clouds of one class are selected
    /// and registers the second onto the first (`calcRegistration`). What the driver throws is
    /// shown in a critical box ("ICP" with the extended text of a system exception, else
    /// "Registrierung" / "Unbekannter Fehler!!").
    void onActionCalcICP();
    /// The thinning dock's OK: checks that one shown cloud or scan-data object is selected and
    /// thins it (`calcThinning`, `calcThinningSCN`). What they throw is shown in a critical box
    /// "Ausdünnung".
    void onActionCalcThin();
    /// The region detection dock's OK: checks that one shown point cloud is selected and colours
    /// its regions (`calcRegions`). What it throws is shown in a critical box
    /// "Regionenerkennung".
    void onActionCalcRegions();
    /// The distance dock's OK: checks that two shown point clouds of one class are selected and
    /// measures the last against the first (`calcDistances`). What the driver throws is shown in
    /// a critical box "Abstände".
    void onActionCalcDist();
    /// The smoothing dock's OK: checks that one shown point cloud is selected and smooths it
    /// (`calcSmoothing`). What the driver throws is shown in a critical box "Glättung".
    void onActionCalcSmoothing();

private:
    /// Runs the ICP of the registration dock in the run frame: `dynamicCloud` is moved onto
    /// `staticCloud` in place, the dock shows the live and final figures, and a box shows the
    /// accumulated transform (or the warning of an ICP that found no pairs and moved nothing).
    /// A stored worker error is shown in the "ICP" box; the cloud keeps the motion it made. The
    /// static cloud's tree is built on a helper thread in the run frame; a cancel during that
    /// build ends the run before the worker starts: no box, cloud and labels as they were.
    template <class T>
    void calcRegistration(CglObjPntsXYZ<T>& staticCloud, CglObjPntsXYZ<T>& dynamicCloud);
    /// Thins `cloud` in the run frame into a new point list, which replaces its points unless
    /// the run was cancelled or failed (a stored worker error is shown in the "Ausdünnung" box);
    /// the dock shows the counts and the time (a cancelled run leaves the counts as they were).
    template <class T> void calcThinning(CglObjPntsXYZ<T>& cloud);
    /// Thins the scan lines of `scan` in place in the run frame (no dialog, no cancel); the
    /// object is updated from its lines even after a stored worker error, which is then shown.
    void calcThinningSCN(CglScnObject& scan);
    /// Finds the regions of `cloud` in the run frame and colours each region along the hue ramp,
    /// also after a cancel once a region was found; the dock shows the count and the time. A
    /// run cancelled before its first region (while the worker built its tree) and a stored
    /// worker error (shown in the "Regionenerkennung" box) leave colours and count as they were.
    template <class T> void calcRegions(CglObjPntsXYZ<T>& cloud);
    /// Measures every point of `destination` against its nearest point of `source` (within the
    /// dock's largest distance), shows the statistics in the distance dock and colours
    /// `destination` from blue (near) to red (far), black where no partner was found. The
    /// source's tree is built on a helper thread in the run frame before the worker starts. A
    /// stored worker error shows the "Abstände" box and changes neither colours nor statistics;
    /// a cancelled run, in the tree build or in the kernel, changes neither and shows no box.
    template <class Ts, class Td>
    void calcDistances(CglObjPntsXYZ<Ts>& source, CglObjPntsXYZ<Td>& destination);
    /// Replaces every point of `cloud` by the mean of its neighbours within the dock's radius,
    /// unless the run was cancelled, failed (the "Glättung" box) or gave a result of another
    /// length.
    template <class T> void calcSmoothing(CglObjPntsXYZ<T>& cloud);
    /// A warning box of a tool: `title` and `text` translated, the single button Ok.
    void warn(const char* title, const char* text);
    /// The two selected objects (shown ones, in the tree's order) when they are point clouds of
    /// one class; else nulls after a warning under `title`: `emptyText` (when not null) for no
    /// object, "Bitte 2 Punktewolken auswählen!" for another count, "Nicht genügend
    /// Punktewolken vorhanden!" when one is no cloud, "Objekt-Datentypen sind verschieden!" for
    /// two classes.
    std::pair<CglObjectBase*, CglObjectBase*> selectedCloudPair(
        const char* title, const char* emptyText);
    /// The open command's work; `guard` restores the window however it ends.
    void loadFiles(CloadGuard& guard);
    /// The fit actions: each fits its shape to the selected points of the first selected object,
    /// adds the shape to the scene, clears the source's point selection and writes the
    /// parameters into `result` (left as it is when too few points are selected).
    void onActionFitPlane(QString& result);
    void onActionFitSphere(QString& result, int maxIter, bool weights);
    void onActionFitCone(QString& result, int maxIter, bool weights);
    void onActionFitCylinder(QString& result, int maxIter, bool weights);
    void onActionFitLine(QString& result);
    void onActionFitCircle(QString& result);
    /// Warns "zu wenig Punkte ausgewählt" under `caption` when `count` < `minimum`.
    bool tooFewPoints(std::size_t count, std::size_t minimum, const char* caption);
    /// Sets `text` as the shape's info, adds it to the scene, clears the source's point
    /// selection and redraws.
    void addFittedShape(CglObjectBase* shape, const QString& text);
    /// Tabifies `dock` with the object-tree dock, shows and raises it.
    void showDock(QDockWidget* dock);
    /// Sets the projection flag, reloads the projection and redraws.
    void setOrthographic(bool on);
    /// Runs `command`; what it throws goes to `reportError` under the window's title.
    template <class F> void guarded(F&& command);
    /// Inside a catch block: shows the exception in a critical box titled `title` (the extended
    /// text of a `CthrowBase`, which is also logged, else "Unbekannter Fehler!!").
    void reportError(const QString& title);
};
