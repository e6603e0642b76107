// The main window's own commands: docks, settings, new scene, selection and picking,
// projection and standard views, progress, screenshot and the about box.
#include "CglView.h"
#include "Clog.h"
#include "CprogressObject.h"
#include "CthrowBase.h"
#include "Ctools.h"
#include "CuiDlgConfig.h"
#include "CuiGLMainWindow.h"
#include "CuiWgtAppInfo.h"
#include "CuiWgtDistance.h"
#include "CuiWgtFit.h"
#include "CuiWgtObjectTree.h"
#include "CuiWgtRegionDetect.h"
#include "CuiWgtRegistration.h"
#include "CuiWgtSmoothing.h"
#include "CuiWgtThinning.h"
#include "CversionInfo.h"

#include <GL/gl.h>
#include <QActionGroup>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QProgressBar>
#include <QStatusBar>
#include <QTimer>
#include <cstdio>

namespace {

// The about box's third line: the notice, ", " and the maker.
const char* const s_notice = "Alle Rechte bei den Talvor-Entwicklern";
const char* const s_maker = "Talvor Werkbank";

} // namespace

template <class F> void CuiGLMainWindow::guarded(F&& command)
{
    try {
        command();
    } catch (...) {
        reportError(tr("Talvor Wendra"));
    }
}

QString CuiGLMainWindow::appInfoText(const CversionInfo& version)
{
    const QString first = QString::asprintf("%s Version %d.%d.%d.%d (%s)",
        version.getName().c_str(), version.getRevision(), version.getBuild(), version.getMajor(),
        version.getMinor(), version.getDate().c_str());
    const QString two
        = QStringLiteral("%1\n%2 %3")
              .arg(first, QStringLiteral("Algorithmen Version"), QStringLiteral("1.4"));
    return two + QStringLiteral("\n") + QString::fromUtf8(s_notice) + QStringLiteral(", ")
        + QString::fromUtf8(s_maker);
}

void CuiGLMainWindow::onSelectionFinished()
{
    guarded([this] {
        std::printf("CuiGLMainWindow::onSelectionFinished()\n");
        std::fflush(stdout);
        for (QAction* action : selectionGroup->actions()) {
            action->setChecked(false);
            action->setEnabled(true);
        }
        statusBar()->showMessage(QString::asprintf(
            "Selektierte Punkte: %d", static_cast<int>(glView->selectedPoints())));
    });
}

void CuiGLMainWindow::updateProgressBar()
{
    guarded([this] {
        // While an operation runs (its timer ticks), a tick only shows the count: a run counts
        // 0 to 100 % more than once on the one progress object (a tree, then its kernel), and a
        // tick that reset it on finding the last phase's 100 % on the bar wiped the range the
        // next phase had just set. Once the operation has stopped the timer, a bar at 100 resets
        // the progress, which then reads 0.
        if (!progressTimer->isActive() && progressBar->value() >= 100)
            progress->reset();
        progressBar->setValue(static_cast<int>(progress->getProgress()));
    });
}

void CuiGLMainWindow::on_actionConfig_triggered()
{
    guarded([this] { dlgConfig->show(); });
}

void CuiGLMainWindow::onConfigChanged()
{
    guarded([this] {
        std::printf("onConfigChanged()\n");
        std::fflush(stdout);
        for (int k = 0; k < 3; ++k) {
            glView->bgColorTop[k] = dlgConfig->colorFG[k];
            glView->bgColorBottom[k] = dlgConfig->colorBG[k];
        }
        glView->pointSize = dlgConfig->ptSize;
        // A slot may run with no context current, or with another one.
        glView->makeCurrent();
        glPointSize(static_cast<float>(dlgConfig->ptSize));
        glView->scene.showAxes = dlgConfig->checkBoxCS->isChecked();
        glView->update();
    });
}

void CuiGLMainWindow::on_actionNew_triggered()
{
    guarded([this] {
        const auto answer
            = QMessageBox::question(this, tr("Bereinigen"), tr("Szene wirklich bereinigen?"),
                QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::NoButton);
        if (answer != QMessageBox::Ok)
            return;
        glView->scene.clear();
        wgtObjectTree->treeWidget->clear();
        wgtObjectTree->labelInfo->clear();
        glView->updateGL();
        loadCount = 0;
    });
}

void CuiGLMainWindow::showDock(QDockWidget* dock)
{
    if (dock != wgtObjectTree)
        tabifyDockWidget(wgtObjectTree, dock);
    dock->showNormal();
    dock->raise();
}

void CuiGLMainWindow::on_actionShowWgtICP_triggered()
{
    guarded([this] { showDock(wgtRegistration); });
}

void CuiGLMainWindow::on_actionShowWgtDist_triggered()
{
    guarded([this] { showDock(wgtDistance); });
}

void CuiGLMainWindow::on_actionShowWgtThin_triggered()
{
    guarded([this] { showDock(wgtThinning); });
}

void CuiGLMainWindow::on_actionShowWgtFit_triggered()
{
    guarded([this] { showDock(wgtFit); });
}

void CuiGLMainWindow::on_actionShowWgtRegions_triggered()
{
    guarded([this] { showDock(wgtRegionDetect); });
}

void CuiGLMainWindow::on_actionShowWgtSmoothing_triggered()
{
    guarded([this] { showDock(wgtSmoothing); });
}

void CuiGLMainWindow::on_actionObjTree_triggered()
{
    guarded([this] {
        wgtObjectTree->showNormal();
        wgtObjectTree->raise();
    });
}

void CuiGLMainWindow::on_toolBarSelection_actionTriggered()
{
    guarded([this] { glView->setFocus(); });
}

void CuiGLMainWindow::on_actionSelectPolygon_triggered()
{
    guarded([this] { glView->setSelectionMode(0); });
}

void CuiGLMainWindow::on_actionSelectLasso_triggered()
{
    guarded([this] { glView->setSelectionMode(2); });
}

void CuiGLMainWindow::on_actionSelectRect_triggered()
{
    guarded([this] { glView->setSelectionMode(1); });
}

void CuiGLMainWindow::on_actionPick_triggered()
{
    guarded([this] {
        Clog(ClogDefs::LT_INFO, 200) << "picking active";
        actionSelectPolygon->setChecked(false);
        glView->setPickingMode(actionPick->isChecked());
    });
}

void CuiGLMainWindow::on_toolBarViewing_actionTriggered()
{
    guarded([this] { glView->setFocus(); });
}

void CuiGLMainWindow::setOrthographic(bool on)
{
    glView->orthographic = on;
    glView->makeCurrent();
    glView->setProjection();
    glView->updateGL();
}

void CuiGLMainWindow::on_actionViewOrtho_triggered()
{
    guarded([this] { setOrthographic(true); });
}

void CuiGLMainWindow::on_actionViewProjection_triggered()
{
    guarded([this] { setOrthographic(false); });
}

void CuiGLMainWindow::on_actionViewFront_triggered()
{
    guarded([this] { glView->setStandardView(1); });
}

void CuiGLMainWindow::on_actionViewBack_triggered()
{
    guarded([this] { glView->setStandardView(2); });
}

void CuiGLMainWindow::on_actionViewLeft_triggered()
{
    guarded([this] { glView->setStandardView(3); });
}

void CuiGLMainWindow::on_actionViewRight_triggered()
{
    guarded([this] { glView->setStandardView(4); });
}

void CuiGLMainWindow::on_actionViewTop_triggered()
{
    guarded([this] { glView->setStandardView(5); });
}

void CuiGLMainWindow::on_actionViewBottom_triggered()
{
    // Exactly the view's own bottom view: rotate −90° about x, then translate (0, d, 0).
    guarded([this] { glView->setStandardView(6); });
}

void CuiGLMainWindow::on_actionFit2View_triggered()
{
    guarded([this] { glView->setStandardView(0); });
}

void CuiGLMainWindow::on_actionScreenshot_triggered()
{
    guarded([this] {
        glView->repaint();
        const QImage image = glView->grabFrameBuffer(false);
        const QString name = QFileDialog::getSaveFileName(this, tr("Screenshot speichern"),
            QString::fromStdString(appConfig.saveSnapshot),
            QStringLiteral("Windows Bitmap (*.bmp);;Portable Network Graphics (*.png)"));
        if (name.isEmpty())
            return;
        if (!image.save(name, nullptr, 0)) {
            // An unknown suffix or an unwritable directory: say so instead of losing the
            // picture silently.
            CthrowBase error(CthrowBase::ERR_FILECREAT, std::string());
            error << QFile::encodeName(name).toStdString();
            QMessageBox::warning(this, tr("Screenshot speichern"),
                QString::fromStdString(error.getErrStr(false)), QMessageBox::Ok);
        }
        CappConfig::remember(appConfig.saveSnapshot,
            Ctools::fsPathFromName(QFile::encodeName(name).toStdString(), true));
    });
}

void CuiGLMainWindow::on_actionShowAppInfo_triggered()
{
    guarded([this] {
        // The box stays a hidden child of the window after it closed and goes with it.
        auto* box = new CuiWgtAppInfo(this, Qt::Tool);
        box->setWindowTitle(QStringLiteral("Talvor Wendra"));
        box->setPalette(QPalette(QColor(239, 239, 239, 255)));
        box->labelVersionInfo->setText(appInfoText(*versionInfo));
        box->exec();
    });
}
