#include "CuiGLMainWindow.h"

#include "CalgRunFrame.h"
#include "CglObjectBase.h"
#include "CglView.h"
#include "CobjManager.h"
#include "CprogressObject.h"
#include "CuiDlgConfig.h"
#include "CuiWgtDistance.h"
#include "CuiWgtFit.h"
#include "CuiWgtObjectTree.h"
#include "CuiWgtRegionDetect.h"
#include "CuiWgtRegistration.h"
#include "CuiWgtSmoothing.h"
#include "CuiWgtThinning.h"
#include "CversionInfo.h"
#include "appResources.h"

#include <QActionGroup>
#include <QCloseEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QMessageBox>
#include <QProgressBar>
#include <QStatusBar>
#include <QTimer>
#include <cstdio>
#include <list>
#include <omp.h>
#include <typeinfo>

#ifndef TALVOR_PROGRAM_TAG
#error "TALVOR_PROGRAM_TAG (the program's tag without its marker) comes from the build"
#endif

CversionInfo CuiGLMainWindow::programVersion()
{
    // The marker is composed at run time, so the program's only copy of its tag is the one the
    // build embeds.
    return CversionInfo(std::string(CversionInfo::getVerId()) + " " TALVOR_PROGRAM_TAG);
}

CuiGLMainWindow::CuiGLMainWindow(
    Qt::WindowFlags flags, const std::string& appDir_, const std::string& fileToLoad)
    : QMainWindow(nullptr, flags)
    , appDir(appDir_)
    , numThreads(omp_get_num_procs())
{
    initAppResources();
    if (!fileToLoad.empty())
        fileList.append(QFile::decodeName(fileToLoad.c_str()));
    setupUi(this);
    setDockOptions(QMainWindow::VerticalTabs);
    versionInfo = new CversionInfo(programVersion());
    setWindowTitle(QStringLiteral("Talvor Wendra"));
    appConfig.start(appDir, *this);

    glView = new CglView(this);
    auto* grid = new QGridLayout(glFrame);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    grid->addWidget(glView);
    connect(glView, &CglView::selectionFinished, this, &CuiGLMainWindow::onSelectionFinished);

    dlgConfig = new CuiDlgConfig(this);
    connect(dlgConfig, &CuiDlgConfig::configChanged, this, &CuiGLMainWindow::onConfigChanged);
    for (int k = 0; k < 3; ++k) {
        glView->bgColorTop[k] = dlgConfig->colorFG[k];
        glView->bgColorBottom[k] = dlgConfig->colorBG[k];
    }

    progress = new CprogressObject();
    progress->reset();
    progressTimer = new QTimer(this);
    // Not 0 ms, which the timer would fire at every idle moment of a waiting GUI thread.
    progressTimer->setInterval(CalgRunFrame::pollMs);
    connect(progressTimer, &QTimer::timeout, this, &CuiGLMainWindow::updateProgressBar);
    progressBar = new QProgressBar(this);
    progressBar->setObjectName(QStringLiteral("progressBar"));
    progressBar->setMinimumSize(250, 15);
    progressBar->setMaximumSize(250, 15);
    progressBar->setMinimum(0);
    progressBar->setValue(0);
    statusBar()->addPermanentWidget(progressBar, 0);

    wgtThinning = new CuiWgtThinning(tr("Ausdünnung"));
    wgtRegistration = new CuiWgtRegistration(tr("Registrierung"));
    wgtObjectTree = new CuiWgtObjectTree(tr("Objektbaum"));
    wgtDistance = new CuiWgtDistance(tr("Abstände"));
    wgtFit = new CuiWgtFit(tr("Geometrienapproximation"));
    wgtRegionDetect = new CuiWgtRegionDetect(tr("Regionenerkennung"));
    wgtSmoothing = new CuiWgtSmoothing(tr("Glättung"));
    objManager = new CobjManager(&glView->scene);
    objManager->setTreeWidget(wgtObjectTree);
    connect(objManager, &CobjManager::requestUpdate, glView, &CglView::updateGL);
    connect(wgtFit->btnOK, &QPushButton::clicked, this, &CuiGLMainWindow::onActionCalcFit);
    connect(wgtRegistration->btnOK, &QPushButton::clicked, this, &CuiGLMainWindow::onActionCalcICP);
    connect(wgtThinning->btnOK, &QPushButton::clicked, this, &CuiGLMainWindow::onActionCalcThin);
    connect(wgtRegionDetect->btnOK, &QPushButton::clicked, this,
        &CuiGLMainWindow::onActionCalcRegions);
    connect(wgtDistance->btnOK, &QPushButton::clicked, this, &CuiGLMainWindow::onActionCalcDist);
    connect(
        wgtSmoothing->btnOK, &QPushButton::clicked, this, &CuiGLMainWindow::onActionCalcSmoothing);
    addDockWidget(Qt::RightDockWidgetArea, wgtObjectTree);

    menuExtras->menuAction()->setVisible(false);
    selectionGroup = new QActionGroup(this);
    for (QAction* a : { actionPick, actionSelectPolygon, actionSelectLasso, actionSelectRect })
        selectionGroup->addAction(a);
    selectionGroup->setExclusive(true);
    auto* projectionGroup = new QActionGroup(this);
    projectionGroup->addAction(actionViewOrtho);
    projectionGroup->addAction(actionViewProjection);
    projectionGroup->setExclusive(true);
    if (glView->orthographic)
        actionViewOrtho->setChecked(true);
    else
        actionViewProjection->setChecked(true);

    colorRamp.steps = 8;
    loadCount = 0;
    ensurePolished();
    actionConfig->setVisible(false);
    actionSaveFile->setEnabled(false);
}

CuiGLMainWindow::~CuiGLMainWindow()
{
    appConfig.end(appDir, *this);
    // The manager before the view whose scene it watches.
    delete objManager;
    objManager = nullptr;
    // The scene's destructor leaves its objects alone, so the window that filled the scene
    // empties it while the view still lives; otherwise every closed window leaks its objects.
    glView->scene.clear();
    delete progress;
    delete versionInfo;
    // Docks that never entered the window are no Qt children of it.
    for (QDockWidget* dock : std::initializer_list<QDockWidget*> { wgtThinning, wgtRegistration,
             wgtObjectTree, wgtDistance, wgtFit, wgtRegionDetect, wgtSmoothing })
        if (dock && dock->parent() != this)
            delete dock;
}

QMenu* CuiGLMainWindow::createPopupMenu()
{
    return new QMenu();
}

void CuiGLMainWindow::keyPressEvent(QKeyEvent* e)
{
    try {
        if (e->key() == Qt::Key_Escape) {
            std::printf("main::ESC\n");
            std::fflush(stdout);
            QCoreApplication::sendEvent(glView, e);
        }
    } catch (...) {
        reportError(tr("Talvor Wendra"));
    }
}

void CuiGLMainWindow::closeEvent(QCloseEvent* event)
{
    QMainWindow::closeEvent(event);
    // The close box's close goes on to destroy the native windows (the view is one, so the
    // tool bars and docks have their own too), and that hides each of them: the layout is
    // taken now, as the user sees it, for both the close box and "Beenden".
    if (event->isAccepted())
        appConfig.takeLayout(*this);
}

void CuiGLMainWindow::reportError(const QString& title)
{
    QMessageBox::critical(
        this, title, CalgRunFrame::errorText(std::current_exception()), QMessageBox::Ok);
}

void CuiGLMainWindow::warn(const char* title, const char* text)
{
    QMessageBox::warning(this, tr(title), tr(text), QMessageBox::Ok);
}

std::pair<CglObjectBase*, CglObjectBase*> CuiGLMainWindow::selectedCloudPair(
    const char* title, const char* emptyText)
{
    const std::list<CglObjectBase*> selected = objManager->getSelectedObjects();
    if (selected.empty() && emptyText) {
        warn(title, emptyText);
        return {};
    }
    if (selected.size() != 2) {
        warn(title, "Bitte 2 Punktewolken auswählen!");
        return {};
    }
    CglObjectBase* first = selected.front();
    CglObjectBase* second = selected.back();
    if (first->kind != CglObjectBase::OBJ_POINTS || second->kind != CglObjectBase::OBJ_POINTS) {
        warn(title, "Nicht genügend Punktewolken vorhanden!");
        return {};
    }
    if (typeid(*first) != typeid(*second)) {
        warn(title, "Objekt-Datentypen sind verschieden!");
        return {};
    }
    return { first, second };
}
