// The region detection dock's command: the one selected cloud split into regions by a worker
// thread of the run frame, each region shown in its colour of the hue ramp.
#include "CalgRunFrame.h"
#include "CalgThread.h"
#include "CcolorRamp.h"
#include "CglScene.h"
#include "CglView.h"
#include "CobjManager.h"
#include "CuiGLMainWindow.h"
#include "CuiWgtRegionDetect.h"
#include "cloudClasses.h"

#include <QMessageBox>
#include <cstdint>
#include <list>
#include <vector>

void CuiGLMainWindow::onActionCalcRegions()
{
    try {
        const std::list<CglObjectBase*> selected = objManager->getSelectedObjects();
        if (selected.empty()) {
            warn("Regionenerkennung", "keine Punktewolke ausgewählt!");
            return;
        }
        if (selected.size() != 1) {
            warn("Regionenerkennung", "mehr als eine Punktewolke ausgewählt!");
            return;
        }
        CglObjectBase& object = *selected.front();
        if (object.kind != CglObjectBase::OBJ_POINTS) {
            warn("Regionenerkennung", "Datentyp kann nicht verarbeitet werden!");
            return;
        }
        if (!kora3D::withCloudClass(object, [this](auto& cloud) { calcRegions(cloud); }))
            warn("Regionenerkennung", "Datentyp(en) werden nicht unterstützt");
    } catch (...) {
        reportError(tr("Regionenerkennung"));
    }
}

template <class T> void CuiGLMainWindow::calcRegions(CglObjPntsXYZ<T>& cloud)
{
    CalgRunFrame frame(*this, CalgRunFrame::regions);
    CuiWgtRegionDetect& dock = *wgtRegionDetect;
    std::vector<std::int32_t> labels;
    std::uint32_t count = 0;
    auto& worker = frame.makeWorker<kora3D::CregionThread<T>>();
    worker.input = &cloud.points;
    worker.labels = &labels;
    worker.count = &count;
    worker.radius = CalgRunFrame::readField(*dock.lineEditRadius);
    worker.progress = progress;
    worker.threads = numThreads;

    frame.run(worker.stop);
    frame.finish();
    dock.labelTime->setText(QString::fromStdString(frame.timeText()));
    // A failed run leaves the colours and the count as they were.
    if (frame.failed()) {
        frame.showError(tr("Regionenerkennung"));
        return;
    }
    // A run cancelled before the first region opened (while the worker built its tree) found
    // nothing: colours and count stay as they were.
    if (frame.canceled() && count == 0)
        return;
    // After a later cancel: points no region reached have label 0. A label list cut short by
    // the cancel counts as 0 for the points beyond it.
    std::vector<Trgb> colours(cloud.points.size(), Trgb { 0, 0, 0 });
    for (std::size_t i = 0; i < colours.size(); ++i) {
        const double label = i < labels.size() ? double(labels[i]) : 0.0;
        double rgb[3];
        CcolorRamp::valueToRGB(count > 0 ? label / double(count) : 0.0, rgb);
        colours[i] = Trgb { static_cast<unsigned char>(rgb[0] * 255.0),
            static_cast<unsigned char>(rgb[1] * 255.0),
            static_cast<unsigned char>(rgb[2] * 255.0) };
    }
    cloud.setColors(colours);
    dock.labelRegions->setText(QString::number(count));
    glView->scene.updateBoundingBox();
    glView->updateGL();
}
