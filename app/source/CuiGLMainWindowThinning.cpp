// The thinning dock's command: the one selected cloud thinned in a worker thread of the run
// frame into a new point list, or the scan lines of a scan-data object thinned in place.
#include "CalgRunFrame.h"
#include "CalgThread.h"
#include "CglScene.h"
#include "CglScnObject.h"
#include "CglView.h"
#include "CobjManager.h"
#include "CuiGLMainWindow.h"
#include "CuiWgtThinning.h"
#include "cloudClasses.h"

#include <QMessageBox>
#include <list>
#include <typeinfo>
#include <vector>

namespace {

std::size_t pointCount(const scan::CscanData::Tlines& lines)
{
    std::size_t n = 0;
    for (const auto& line : lines)
        n += line.size();
    return n;
}

} // namespace

void CuiGLMainWindow::onActionCalcThin()
{
    try {
        const std::list<CglObjectBase*> selected = objManager->getSelectedObjects();
        if (selected.empty()) {
            warn("Ausdünnung", "keine Punktewolke ausgewählt!");
            return;
        }
        if (selected.size() > 1) {
            warn("Ausdünnung", "Mehr als eine Punktewolke ausgewählt!");
            return;
        }
        CglObjectBase& object = *selected.front();
        if (object.kind != CglObjectBase::OBJ_POINTS && object.kind != CglObjectBase::OBJ_SCAN) {
            warn("Ausdünnng", "Datentyp kann nicht ausgedünnt werden!");
            return;
        }
        const bool known
            = kora3D::withCloudClass(object, [this](auto& cloud) { calcThinning(cloud); });
        if (known)
            return;
        if (object.kind == CglObjectBase::OBJ_SCAN && typeid(object) == typeid(CglScnObject))
            calcThinningSCN(static_cast<CglScnObject&>(object));
        else
            warn("Ausdünnung", "Datentyp(en) werden nicht unterstützt");
    } catch (...) {
        reportError(tr("Ausdünnung"));
    }
}

template <class T> void CuiGLMainWindow::calcThinning(CglObjPntsXYZ<T>& cloud)
{
    CalgRunFrame frame(*this, CalgRunFrame::thinning);
    CuiWgtThinning& dock = *wgtThinning;
    std::vector<T> result;
    auto& worker = frame.makeWorker<kora3D::CthinThread<T>>();
    worker.input = &cloud.points;
    worker.output = &result;
    worker.weight = dock.checkBoxSmooth->isChecked() ? 1.0 : 0.0;
    worker.minNeighbours = static_cast<unsigned int>(dock.spinBoxNeighbors->value());
    worker.radius = CalgRunFrame::readField(*dock.lineEditRadius);
    worker.progress = progress;
    worker.context.threads = numThreads;
    frame.keepLabels({ dock.labelPtsIn });
    dock.labelPtsIn->setText(QString::number(cloud.points.size()));

    frame.run(worker.context.stop);
    frame.finish();
    dock.labelTime->setText(QString::fromStdString(frame.timeText()));
    // A failed or cancelled run leaves the cloud as it was: its result is incomplete.
    if (frame.failed()) {
        frame.showError(tr("Ausdünnung"));
        return;
    }
    if (frame.canceled()) {
        frame.restoreLabels();
        return;
    }
    cloud.setPoints(result);
    dock.labelPtsOut->setText(QString::number(cloud.points.size()));
    objManager->updateObjectInfo();
    glView->scene.updateBoundingBox();
    glView->updateGL();
}

void CuiGLMainWindow::calcThinningSCN(CglScnObject& scan)
{
    CalgRunFrame frame(*this, CalgRunFrame::thinningScan);
    CuiWgtThinning& dock = *wgtThinning;
    scan::CscanData::Tlines& lines = scan.scanData.scnVecData();
    auto& worker = frame.makeWorker<kora3D::CthinThreadSCN<math::Cpoint3<double>>>();
    // The worker edits the lines in place without the scan data's lock: the main window is
    // disabled for the whole run, so no other command reaches them meanwhile.
    worker.lines = &lines;
    worker.radius = CalgRunFrame::readField(*dock.lineEditRadius);
    worker.progress = progress;
    dock.labelPtsIn->setText(QString::number(pointCount(lines)));

    frame.run(worker.stop);
    frame.finish();
    dock.labelTime->setText(QString::fromStdString(frame.timeText()));
    // The lines were changed in place, also by a run that failed: the object follows them.
    dock.labelPtsOut->setText(QString::number(pointCount(lines)));
    scan.updateScanData();
    objManager->updateObjectInfo();
    glView->scene.updateBoundingBox();
    glView->updateGL();
    if (frame.failed())
        frame.showError(tr("Ausdünnung"));
}
