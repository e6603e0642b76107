// The registration dock's command: ICP of the second selected cloud onto the first, run in the
// algorithm run frame, with the live figures in the dock and the transform in a box.
#include "CalgRunFrame.h"
#include "CalgThread.h"
#include "CglScene.h"
#include "CglView.h"
#include "CthrowBase.h"
#include "CuiGLMainWindow.h"
#include "CuiWgtRegistration.h"
#include "cloudClasses.h"

#include <QMessageBox>
#include <cstdio>

namespace {

// The six figures of the ICP's last recorded iteration into the dock.
template <class Ticp> void showFigures(CuiWgtRegistration& dock, const Ticp& icp)
{
    const auto g6 = [](const std::atomic<double>& v) {
        return QString::number(v.load(std::memory_order_relaxed), 'g', 6);
    };
    dock.labelMnDev->setText(g6(icp.minDist));
    dock.labelMxDev->setText(g6(icp.maxDist));
    dock.labelMDev->setText(g6(icp.meanDist));
    dock.labelSDev->setText(g6(icp.stdDev));
    dock.labelIt->setText(QString::number(icp.iterations.load(std::memory_order_relaxed)));
    dock.labelPairs->setText(QString::number(icp.pairCount.load(std::memory_order_relaxed)));
}

// "** R **", the rotation's rows, "** T **", the translation, "** S **", the scale; every value
// "%lf", the values of a row each followed by a tab.
QString transformText(const double r[9], const double t[3], double s)
{
    QString text = QStringLiteral("** R **");
    for (int i = 0; i < 9; ++i) {
        if (i % 3 == 0)
            text += QLatin1Char('\n');
        text += QString::asprintf("%lf\t", r[i]);
    }
    text += QStringLiteral("\n** T **\n");
    for (int i = 0; i < 3; ++i)
        text += QString::asprintf("%lf\t", t[i]);
    text += QStringLiteral("\n** S **\n");
    text += QString::asprintf("%lf\n", s);
    return text;
}

} // namespace

void CuiGLMainWindow::onActionCalcICP()
{
    try {
        const auto clouds = selectedCloudPair("Registrierung", nullptr);
        if (!clouds.first)
            return;
        CglObjectBase& first = *clouds.first;
        CglObjectBase& second = *clouds.second;
        const bool known = kora3D::withCloudClass(first, [&](auto& staticCloud) {
            using Tcloud = std::remove_reference_t<decltype(staticCloud)>;
            calcRegistration(staticCloud, static_cast<Tcloud&>(second));
        });
        if (!known)
            warn("Registrierung", "Datentyp(en) werden nicht unterstützt");
    } catch (const CthrowBase& e) {
        QMessageBox::critical(
            this, tr("ICP"), QString::fromStdString(e.getExtErrStr(true)), QMessageBox::Ok);
    } catch (...) {
        QMessageBox::critical(
            this, tr("Registrierung"), tr("Unbekannter Fehler!!"), QMessageBox::Ok);
    }
}

template <class T>
void CuiGLMainWindow::calcRegistration(
    CglObjPntsXYZ<T>& staticCloud, CglObjPntsXYZ<T>& dynamicCloud)
{
    CalgRunFrame frame(*this, CalgRunFrame::registration);
    CuiWgtRegistration& dock = *wgtRegistration;
    frame.keepLabels({ dock.labelStatic, dock.labelDynamic, dock.labelMnDev, dock.labelMxDev,
        dock.labelMDev, dock.labelSDev, dock.labelIt, dock.labelPairs });
    dock.labelStatic->setText(tr("static:  ") + QString::fromStdString(staticCloud.getName()));
    dock.labelDynamic->setText(tr("dynamic: ") + QString::fromStdString(dynamicCloud.getName()));

    auto& worker = frame.makeWorker<kora3D::CicpThread<T>>();
    auto& icp = worker.icp;
    std::printf("allowed threads: %d\n", numThreads);
    std::fflush(stdout);
    icp.useCentroids = dock.checkBoxCOG->isChecked();
    icp.useRotation = dock.checkBoxR->isChecked();
    icp.useTranslation = dock.checkBoxT->isChecked();
    icp.useScale = dock.checkBoxS->isChecked();
    worker.samples = static_cast<unsigned>(dock.spinBoxSamples->value());
    worker.iterations = static_cast<unsigned>(dock.spinBoxIterations->value());
    worker.tolerance = CalgRunFrame::readField(*dock.lineEditTolerance);
    worker.radius = CalgRunFrame::readField(*dock.lineEditRadius);
    icp.progress = progress;
    worker.progress = progress;
    for (QLabel* label : { dock.labelMnDev, dock.labelMxDev, dock.labelMDev, dock.labelSDev })
        label->setText(QString::number(-1.0, 'g', 6));
    dock.labelIt->setText(QString::number(-1));
    dock.labelPairs->setText(QString::number(-1));

    // The static cloud's tree is built on a helper thread while the window keeps answering; the
    // dialog shows the build and a cancel ends it (the tree watches `stopRequested`). The two
    // clouds are handed over in their order, and the thread count after them, as the static
    // centroid was always summed by the default team.
    icp.tree.progress = progress;
    const int threads = numThreads;
    const auto handOver = [&icp, &staticCloud, &dynamicCloud, threads] {
        icp.setStaticPoints(staticCloud.points);
        icp.setDynamicPoints(dynamicCloud.points);
        icp.threads = static_cast<unsigned>(threads);
    };
    frame.run(
        icp.stopRequested,
        [&] {
            glView->update();
            showFigures(dock, icp);
        },
        handOver);
    if (!frame.started()) {
        // Cancelled while the tree was built: nothing ran, nothing changes.
        frame.finish();
        dock.labelTime->setText(QString::fromStdString(frame.timeText()));
        frame.restoreLabels();
        return;
    }
    showFigures(dock, icp);
    double rotation[9];
    double translation[3];
    double scale = 1.0;
    icp.getTransform(rotation, translation, scale);
    // An ICP that ran out of pairs in its first iteration has not moved the cloud: its identity
    // transform is no result.
    const unsigned iterations = icp.iterations.load(std::memory_order_relaxed);
    const bool noPairs = !worker.converged && !frame.canceled() && !icp.useCentroids
        && (iterations == 0 || (iterations == 1 && icp.pairCount.load() < 3));
    frame.finish();
    dock.labelTime->setText(QString::fromStdString(frame.timeText()));

    dynamicCloud.calcObjParam();
    glView->scene.updateBoundingBox();
    glView->updateGL();
    if (frame.failed())
        frame.showError(tr("ICP"));
    else if (noPairs) {
        QMessageBox::warning(
            this, tr("Registrierung"), tr("ICP Fehler: keine Korrespondenzen!"), QMessageBox::Ok);
        return;
    }
    QMessageBox::information(
        this, tr("Registrierung"), transformText(rotation, translation, scale), QMessageBox::Ok);
}
