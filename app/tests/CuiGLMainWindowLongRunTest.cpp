// The long commands of the main window on clouds large enough that a tree over them takes a
// while to build: the window answers throughout, and a cancel at any moment ends the run.
#include "CglScnObject.h"
#include "CuiWgtDistance.h"
#include "CuiWgtFit.h"
#include "CuiWgtRegionDetect.h"
#include "CuiWgtRegistration.h"
#include "CuiWgtSmoothing.h"
#include "CuiWgtThinning.h"
#include "testClouds.h"
#include "testLogRecorder.h"
#include "testMainWindow.h"

#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <array>
#include <cstdio>
#include <fstream>

#include <gtest/gtest.h>

namespace {

using D = math::Cpoint3<double>;
using testMainWindow::TanswerProbe;
using testMainWindow::TcancelAt;
using testMainWindow::Tfrom;

constexpr int kPoints = 100000;

enum class Tcommand {
    registration,
    distances,
    smoothing,
    thinning,
    thinningScan,
    regions,
    fit,
    load,
    save,
};

const char* nameOf(Tcommand command)
{
    static const char* const names[] = { "registration", "distances", "smoothing", "thinning",
        "scan-data thinning", "regions", "fit", "loading", "saving" };
    return names[static_cast<int>(command)];
}

/// What a cancelled run must leave as it was: the points and colours of every cloud and the
/// texts of the command dock's labels (but its time label, which every run writes).
struct Tstate
{
    std::vector<std::vector<D>> points;
    std::vector<std::vector<std::array<unsigned char, 3>>> colours;
    QStringList labels;
};

class LongRuns : public testMainWindow::TwindowTest
{
protected:
    /// Puts the input of `command` into the scene, selects it and sets the dock's parameters.
    void prepare(Tcommand command)
    {
        auto cloud = testClouds::randomCloud<D>(kPoints, 89);
        switch (command) {
        case Tcommand::registration: {
            // Half as many points in each cloud: the view repaints both after every pass, and
            // that is slow in software OpenGL.
            cloud.resize(cloud.size() / 2);
            auto shifted = cloud;
            for (D& p : shifted)
                p.x += 0.05;
            addCloud(cloud);
            addCloud(shifted);
            select({ 0, 1 });
            window->wgtRegistration->spinBoxIterations->setValue(3);
            break;
        }
        case Tcommand::distances:
            addCloud(cloud);
            addCloud(testClouds::randomCloud<D>(kPoints, 90));
            select({ 0, 1 });
            break;
        case Tcommand::smoothing:
            oneCloud(cloud, *window->wgtSmoothing->lineEditRadius, "0.2");
            break;
        case Tcommand::thinning:
            oneCloud(cloud, *window->wgtThinning->lineEditRadius, "0.2");
            break;
        case Tcommand::thinningScan: {
            auto* scan = new CglScnObject;
            scan::CscanData::Tlines lines(100);
            for (std::size_t i = 0; i < cloud.size(); ++i)
                lines[i % lines.size()].push_back(cloud[i]);
            scan->scanData.scnVecData() = lines;
            scan->updateScanData();
            add(scan);
            select({ 0 });
            window->wgtThinning->lineEditRadius->setText("0.2");
            break;
        }
        case Tcommand::regions:
            oneCloud(cloud, *window->wgtRegionDetect->lineEditRadius, "0.05");
            break;
        case Tcommand::fit: {
            auto* cylinder = addCloud(cylinderPoints());
            for (std::size_t i = 0; i < cylinder->selectionMask.size(); ++i)
                cylinder->selectionMask[i] = true;
            select({ 0 });
            window->wgtFit->fitType = 2;
            break;
        }
        case Tcommand::load: {
            std::ofstream file(dir.file("gross.xyz"));
            char line[100];
            for (const D& p : cloud) {
                std::snprintf(line, sizeof line, "%f\t%f\t%f\n", p.x, p.y, p.z);
                file << line;
            }
            break;
        }
        case Tcommand::save:
            addCloud(cloud);
            select({ 0 });
            break;
        }
    }

    /// Adds `cloud`, selects it and writes `radius` into the dock's `field`.
    void oneCloud(const std::vector<D>& cloud, QLineEdit& field, const char* radius)
    {
        addCloud(cloud);
        select({ 0 });
        field.setText(radius);
    }

    /// Runs `command` (the dock's OK, or the load or save command) to its end; returns the
    /// boxes that came up.
    std::vector<testModal::Tbox> start(Tcommand command)
    {
        switch (command) {
        case Tcommand::registration:
            return click(window->wgtRegistration->btnOK); // its transform box included
        case Tcommand::distances:
            return click(window->wgtDistance->btnOK);
        case Tcommand::smoothing:
            return click(window->wgtSmoothing->btnOK);
        case Tcommand::thinning:
        case Tcommand::thinningScan:
            return click(window->wgtThinning->btnOK);
        case Tcommand::regions:
            return click(window->wgtRegionDetect->btnOK);
        case Tcommand::fit:
            return click(window->wgtFit->btnOK);
        case Tcommand::load: {
            testModal::CboxAnswerer answerer;
            window->fileList = QStringList { QString::fromStdString(dir.file("gross.xyz")) };
            QMetaObject::invokeMethod(
                window.get(), "on_actionLoadFile_triggered", Qt::DirectConnection);
            return answerer.boxes;
        }
        case Tcommand::save: {
            testModal::CboxAnswerer answerer;
            const QString path = QString::fromStdString(dir.file("kopie.xyz"));
            answerer.chooseFiles = [path](QFileDialog& d) {
                d.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(path);
            };
            QMetaObject::invokeMethod(
                window.get(), "on_actionSaveFile_triggered", Qt::DirectConnection);
            return answerer.boxes;
        }
        }
        return {};
    }

    Tstate state(Tcommand command) const
    {
        Tstate s;
        for (CglObjectBase* object : window->glView->scene.objects) {
            auto* cloud = dynamic_cast<CglObjPntsXYZ<D>*>(object);
            if (!cloud)
                continue;
            s.points.push_back(cloud->points);
            s.colours.emplace_back();
            for (const Trgb& c : cloud->colors)
                s.colours.back().push_back({ c.r, c.g, c.b });
        }
        QWidget* docks[] = { window->wgtRegistration, window->wgtDistance, window->wgtSmoothing,
            window->wgtThinning, window->wgtThinning, window->wgtRegionDetect };
        if (static_cast<std::size_t>(command) < std::size(docks))
            for (QLabel* label : docks[static_cast<int>(command)]->findChildren<QLabel*>())
                if (label->objectName() != QStringLiteral("labelTime"))
                    s.labels << label->objectName() + ": " + label->text();
        return s;
    }

    /// Points on a cylinder of radius 2 about the z axis, height 10, with a little noise: its
    /// iterative fit takes long enough to be seen.
    static std::vector<D> cylinderPoints()
    {
        std::mt19937 random(7);
        std::uniform_real_distribution<double> angle(0, 6.283185307179586);
        std::uniform_real_distribution<double> height(0, 10);
        std::normal_distribution<double> noise(0, 0.01);
        std::vector<D> points;
        for (int i = 0; i < kPoints; ++i) {
            const double a = angle(random);
            const double r = 2 + noise(random);
            points.emplace_back(r * std::cos(a), r * std::sin(a), height(random));
        }
        return points;
    }
};

void expectSameState(const Tstate& before, const Tstate& after)
{
    EXPECT_EQ(after.labels.join('\n').toStdString(), before.labels.join('\n').toStdString());
    ASSERT_EQ(after.points.size(), before.points.size());
    for (std::size_t k = 0; k < before.points.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_TRUE(after.points[k] == before.points[k]);
        EXPECT_TRUE(after.colours[k] == before.colours[k]);
    }
}

// The window froze at the start of a long run: nothing was painted and no input taken while a
// tree was built (on the GUI thread before the dialog, or by the worker while its progress stood
// still), until the dialog showed itself after seconds. Every long command now handles the
// window's events from the moment OK is pressed: a timer due 50 ms after OK fires while the
// command's work is held at its first progress step (inside the tree a driver builds first
// where there is one; the fit, which counts no progress, at its first log line).
TEST_F(LongRuns, TheWindowAnswersFromTheStart)
{
    for (const Tcommand command : { Tcommand::registration, Tcommand::distances,
             Tcommand::smoothing, Tcommand::thinning, Tcommand::thinningScan, Tcommand::regions,
             Tcommand::fit, Tcommand::load, Tcommand::save }) {
        SCOPED_TRACE(nameOf(command));
        SetUp();
        prepare(command);
        TanswerProbe probe;
        window->progress->setHandler(&probe);
        if (command == Tcommand::load || command == Tcommand::save)
            probe.arm(); // no run frame: only the reader's or the writer's steps come
        // The fit counts no progress: it is held at its first log line.
        TlogRecorder log;
        if (command == Tcommand::fit)
            log.onMessage = [&probe](const Clog* message) {
                if (message->text().rfind("fitting cylinder", 0) == 0)
                    probe.hold();
            };
        probe.start(50);
        const auto boxes = start(command);
        probe.stop();
        window->progress->setHandler(nullptr);
        std::printf("%s: a timer due 50 ms after OK fired after %lld ms\n", nameOf(command),
            static_cast<long long>(probe.firedMs));
        for (const auto& box : boxes)
            EXPECT_EQ(box.icon, QMessageBox::Information) << box.text.toStdString();
        EXPECT_EQ(boxes.size(), command == Tcommand::registration ? 1u : 0u);
        EXPECT_TRUE(probe.held);
        EXPECT_TRUE(probe.firedWhileRunning);
        EXPECT_LT(probe.firedMs, 1500);
        EXPECT_TRUE(window->isEnabled());
        TearDown();
    }
}

// A cancel during the tree build was lost (the kernel cleared the flag when it started) and the
// whole run went on. A cancel while the tree is built and one while the kernel runs both end
// the run without an error box; a cancel in the tree build leaves every cloud and the dock's
// labels as they were, and so does a cancel in the kernels of smoothing and thinning.
// Registration, distances and region detection keep what their kernel had reached (the motion
// of finished iterations, the distances measured, the regions found). Smoothing and region
// detection build their tree in the worker without progress steps: their cancel comes right
// after the start, while the worker builds it.
TEST_F(LongRuns, ACancelInTheTreeBuildOrTheKernelEndsTheRun)
{
    const struct
    {
        Tcommand command;
        const char* phase;
        int step; ///< the step the cancel comes at (0: right after the worker's start)
        Tfrom from;
        bool keepsWhatItReached;
    } cases[] = {
        { Tcommand::registration, "tree", 10, Tfrom::run, false },
        { Tcommand::registration, "kernel", 1, Tfrom::worker, true },
        { Tcommand::distances, "tree", 10, Tfrom::run, false },
        { Tcommand::distances, "kernel", 10, Tfrom::worker, true },
        { Tcommand::smoothing, "tree", 0, Tfrom::worker, false },
        { Tcommand::smoothing, "kernel", 10, Tfrom::worker, false },
        { Tcommand::thinning, "tree", 10, Tfrom::worker, false },
        { Tcommand::thinning, "kernel", 110, Tfrom::worker, false },
        { Tcommand::regions, "tree", 0, Tfrom::worker, false },
        { Tcommand::regions, "kernel", 10, Tfrom::worker, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(nameOf(c.command)) + ", " + c.phase);
        SetUp();
        prepare(c.command);
        const Tstate before = state(c.command);
        std::unique_ptr<TcancelAt> cancel;
        if (c.step > 0) {
            cancel = std::make_unique<TcancelAt>(c.step, c.from);
            window->progress->setHandler(cancel.get());
        } else {
            CalgRunFrame::testHook = [](CalgRunFrame& frame) {
                if (frame.stage() == CalgRunFrame::Tstage::running && frame.passes() == 0)
                    frame.dialog()->cancel();
            };
        }
        QElapsedTimer clock;
        clock.start();
        const auto boxes = start(c.command);
        std::printf("%s, cancel in the %s: the command ended after %lld ms\n", nameOf(c.command),
            c.phase, static_cast<long long>(clock.elapsed()));
        window->progress->setHandler(nullptr);
        CalgRunFrame::testHook = nullptr;
        if (cancel) {
            EXPECT_TRUE(cancel->reached);
        }
        for (const auto& box : boxes)
            EXPECT_NE(box.icon, QMessageBox::Critical) << box.text.toStdString();
        if (c.command == Tcommand::registration && !c.keepsWhatItReached) {
            EXPECT_TRUE(boxes.empty());
        }
        if (!c.keepsWhatItReached)
            expectSameState(before, state(c.command));
        EXPECT_TRUE(window->isEnabled());
        EXPECT_EQ(window->progressBar->value(), 0);
        TearDown();
    }
}

} // namespace
