// The smoothing dock's command: every point of one cloud replaced by the mean of its
// neighbourhood, run in the algorithm run frame.
#include "CalgRunFrame.h"
#include "CalgThread.h"
#include "CglScene.h"
#include "CglView.h"
#include "CobjManager.h"
#include "CuiGLMainWindow.h"
#include "CuiWgtSmoothing.h"
#include "cloudClasses.h"

#include <list>
#include <vector>

// Checks run in order (nothing selected, more than one object, not a point cloud) and each failure
// ends with a warning, so only a single selected point cloud reaches the smoothing.
void CuiGLMainWindow::onActionCalcSmoothing()
{
    try {
        const std::list<CglObjectBase*> selected = objManager->getSelectedObjects();
        if (selected.empty()) {
            warn("Glättung", "keine Punktewolke ausgewählt!");
            return;
        }
        if (selected.size() > 1) {
            warn("Glättung", "mehr als eine Punktewolke ausgewählt!");
            return;
        }
        CglObjectBase& object = *selected.front();
        if (object.kind != CglObjectBase::OBJ_POINTS) {
            warn("Glättung", "Datensatz kann nicht geglättet werden!");
            return;
        }
        // withCloudClass calls the lambda with the cloud as its concrete point type, and returns
        // false when the object's type has no cloud class, which leads to this warning.
        if (!kora3D::withCloudClass(object, [this](auto& cloud) { calcSmoothing(cloud); }))
            warn("Glättung", "Datentyp(en) werden nicht unterstützt");
    } catch (...) {
        // Any exception from the checks or the run is reported under the command's title instead
        // of leaving the slot.
        reportError(tr("Glättung"));
    }
}

// The worker reads the cloud's points and writes into a local vector, so the cloud itself is
// changed only after the result has been checked.
template <class T> void CuiGLMainWindow::calcSmoothing(CglObjPntsXYZ<T>& cloud)
{
    CalgRunFrame frame(*this, CalgRunFrame::smoothing);
    CuiWgtSmoothing& dock = *wgtSmoothing;
    std::vector<T> result;

    auto& worker = frame.makeWorker<kora3D::CsmoothThread<T>>();
    worker.input = &cloud.points;
    worker.output = &result;
    worker.radius = CalgRunFrame::readField(*dock.lineEditRadius);
    worker.progress = progress;
    worker.control.threads = numThreads;

    frame.run(worker.control.stop);
    frame.finish();
    // The elapsed time is shown for every run, including a failed or cancelled one.
    dock.labelTime->setText(QString::fromStdString(frame.timeText()));
    if (frame.failed()) {
        frame.showError(tr("Glättung"));
        return;
    }
    // Only a whole result replaces the points: a cancelled or short result would erase or
    // corrupt the cloud.
    if (frame.canceled() || result.empty() || result.size() != cloud.points.size())
        return;
    // After the points are replaced, the object's derived parameters, the object info, the scene's
    // bounding box and the view are refreshed.
    cloud.setPoints(result);
    cloud.calcObjParam();
    objManager->updateObjectInfo();
    glView->scene.updateBoundingBox();
    glView->updateGL();
}
