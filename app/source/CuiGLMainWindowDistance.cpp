// The distance dock's command: the distance of every point of the destination cloud to the
// nearest point of the source cloud, run in the algorithm run frame, with the statistics in the
// dock and the destination coloured by distance.
#include "CalgRunFrame.h"
#include "CalgThread.h"
#include "CcolorRamp.h"
#include "CglView.h"
#include "CuiGLMainWindow.h"
#include "CuiWgtDistance.h"
#include "cloudClasses.h"

#include <cmath>
#include <limits>
#include <vector>

namespace {

struct Tstatistics
{
    double min = std::numeric_limits<double>::infinity();
    double max = 0;
    double mean = 0;
    double deviation = 0; ///< sample standard deviation
    std::size_t pairs = 0;
};

// The statistics of the entries >= 0 (an entry below 0 found no partner) and one colour per
// entry: the ramp from blue (min) to red (max), black without partner.
template <class S>
Tstatistics distanceStatistics(const std::vector<S>& distances, std::vector<Trgb>& colors)
{
    Tstatistics st;
    st.max = static_cast<double>(distances.front());
    for (const S entry : distances) {
        const double d = static_cast<double>(entry);
        if (!(d >= 0))
            continue;
        if (d < st.min)
            st.min = d;
        if (d > st.max)
            st.max = d;
    }
    const double range = st.max == st.min ? 1.0 : st.max - st.min;
    double sum = 0;
    colors.assign(distances.size(), Trgb { 0, 0, 0 });
    for (std::size_t i = 0; i < distances.size(); ++i) {
        const double d = static_cast<double>(distances[i]);
        if (!(d >= 0))
            continue;
        double rgb[3];
        CcolorRamp::valueToRGB((d - st.min) / range, rgb);
        colors[i] = Trgb { static_cast<unsigned char>(rgb[0] * 255),
            static_cast<unsigned char>(rgb[1] * 255), static_cast<unsigned char>(rgb[2] * 255) };
        sum += d;
        ++st.pairs;
    }
    if (st.pairs > 0)
        st.mean = sum / static_cast<double>(st.pairs);
    if (st.pairs > 1) {
        double squares = 0;
        for (const S entry : distances) {
            const double d = static_cast<double>(entry);
            if (d >= 0)
                squares += (d - st.mean) * (d - st.mean);
        }
        st.deviation = std::sqrt(squares / static_cast<double>(st.pairs - 1));
    }
    return st;
}

} // namespace

void CuiGLMainWindow::onActionCalcDist()
{
    try {
        // The first object is the source, the last the destination.
        const auto clouds = selectedCloudPair("Abstände", "Keine Punktewolke ausgewählt!");
        if (!clouds.first)
            return;
        CglObjectBase& source = *clouds.first;
        CglObjectBase& destination = *clouds.second;
        const bool known = kora3D::withCloudClass(source, [&](auto& sourceCloud) {
            using Tcloud = std::remove_reference_t<decltype(sourceCloud)>;
            calcDistances(sourceCloud, static_cast<Tcloud&>(destination));
        });
        if (!known)
            warn("Abstände", "Datentyp(en) werden nicht unterstützt");
    } catch (...) {
        reportError(tr("Abstände"));
    }
}

template <class Ts, class Td>
void CuiGLMainWindow::calcDistances(CglObjPntsXYZ<Ts>& source, CglObjPntsXYZ<Td>& destination)
{
    using S = kora3D::TkdCoord<Ts>;
    CalgRunFrame frame(*this, CalgRunFrame::distances);
    CuiWgtDistance& dock = *wgtDistance;
    frame.keepLabels({ dock.labelSrc, dock.labelDst });
    dock.labelSrc->setText(tr("src: ") + QString::fromStdString(source.getName()));
    dock.labelDst->setText(tr("dst: ") + QString::fromStdString(destination.getName()));
    std::vector<S> distances(destination.points.size(), S(-1));

    auto& worker = frame.makeWorker<kora3D::CdistThread<Ts, Td>>();
    worker.progress = progress;
    worker.context.progress = progress;
    worker.context.tree.progress = progress;
    worker.context.threads = numThreads;
    worker.cloud = &destination.points;
    worker.distances = &distances;
    worker.maxDist = CalgRunFrame::readField(*dock.lineEditRadius);

    // The tree refers to the source points. It is built on a helper thread while the window
    // keeps answering, and is complete before the worker starts; a cancel ends the build (the
    // tree watches the context's stop flag).
    auto& tree = worker.context.tree;
    frame.run(worker.context.stop, {}, [&tree, &source] { tree.setPoints(source.points); });
    frame.finish();
    dock.labelTime->setText(QString::fromStdString(frame.timeText()));
    if (frame.failed()) {
        // Distances of a failed run are no result: colours and statistics stay as they were.
        frame.showError(tr("Abstände"));
        return;
    }
    if (!frame.started()) {
        // Cancelled while the tree was built: no point was measured, nothing changes.
        frame.restoreLabels();
        return;
    }
    // A run cancelled in the kernel shows what it finished: the points it had not reached keep
    // -1, as points without partner, and the statistics and colours cover the finished ones.
    if (distances.empty())
        return;
    std::vector<Trgb> colors;
    const Tstatistics st = distanceStatistics(distances, colors);
    destination.setColors(colors);
    const auto g6 = [](double v) { return QString::number(v, 'g', 6); };
    if (st.pairs > 0) {
        dock.labelMin->setText(g6(st.min));
        dock.labelMax->setText(g6(st.max));
    } else {
        // No partner at all: there is no smallest or largest distance to show.
        dock.labelMin->setText(QStringLiteral("n.a."));
        dock.labelMax->setText(QStringLiteral("n.a."));
    }
    dock.labelMean->setText(g6(st.mean));
    dock.labelStdDev->setText(g6(st.deviation));
    dock.labelPairs->setText(QString::number(st.pairs));
    glView->updateGL();
}
