#include "CglObjShapes.h"
#include "CglScnObject.h"
#include "Cthread.h"
#include "CuiWgtDistance.h"
#include "testMainWindow.h"

#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <thread>

#include <gtest/gtest.h>

namespace {

using F = math::Cpoint3<float>;
using CF = CglPointC<float, unsigned char>;
using testMainWindow::TcancelAt;
using testMainWindow::TdialogSampler;
using testMainWindow::Tfrom;
using testMainWindow::TthrowAt;

class Distances : public testMainWindow::TdockTest<CuiWgtDistance, &CuiGLMainWindow::wgtDistance>
{
protected:
    QStringList statistics() const
    {
        return { dock->labelMin->text(), dock->labelMax->text(), dock->labelMean->text(),
            dock->labelStdDev->text(), dock->labelPairs->text() };
    }
};

/// Waits (at most 5 s) until `done()` is true.
template <class F_> void awaitUntil(const F_& done)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

std::vector<F> line(std::initializer_list<double> xs)
{
    std::vector<F> points;
    for (double x : xs)
        points.emplace_back(static_cast<float>(x), 0.0f, 0.0f);
    return points;
}

/// n points on the x axis at first, first + step, ...
std::vector<F> line(int n, double first, double step)
{
    std::vector<F> points;
    for (int i = 0; i < n; ++i)
        points.emplace_back(static_cast<float>(first + i * step), 0.0f, 0.0f);
    return points;
}

TEST_F(Distances, TheSelectionIsCheckedFirst)
{
    addCloud(line({ 0, 1 })); // 0
    addCloud(line({ 0, 1 })); // 1
    addCloud(line({ 0, 1 })); // 2
    add(new CglObjSphere(math::Csphere3<double>(math::Cpoint3<double>(0, 0, 0), 1))); // 3
    add(new CglScnObject); // 4
    std::vector<CF> coloured(2);
    addCloud(coloured); // 5
    auto* hidden = addCloud(line({ 0, 1 })); // 6
    hidden->state &= static_cast<unsigned char>(~CglObjectBase::STATE_VISIBLE);
    expectSelectionWarnings("Abstände",
        {
            { "nothing", {}, "Keine Punktewolke ausgewählt!" },
            { "one cloud", { 0 }, "Bitte 2 Punktewolken auswählen!" },
            { "three clouds", { 0, 1, 2 }, "Bitte 2 Punktewolken auswählen!" },
            { "second hidden", { 0, 6 }, "Bitte 2 Punktewolken auswählen!" },
            { "a shape", { 0, 3 }, "Nicht genügend Punktewolken vorhanden!" },
            { "a scan object", { 4, 0 }, "Nicht genügend Punktewolken vorhanden!" },
            { "float and coloured", { 0, 5 }, "Objekt-Datentypen sind verschieden!" },
        });
    EXPECT_EQ(dock->labelSrc->text(), "n.a.");
    EXPECT_EQ(dock->labelTime->text(), "n.a.");
}

TEST_F(Distances, StatisticsAndColours)
{
    const Trgb blue { 0, 0, 255 }, red { 255, 0, 0 }, black { 0, 0, 0 };
    const struct
    {
        const char* name;
        std::vector<F> source;
        std::vector<F> destination;
        const char* field;
        const char* shownField;
        QStringList labels; // min, max, mean, deviation, pairs
        std::vector<Trgb> colours;
    } cases[] = {
        { "identical clouds", line({ 0, 1, 3 }), line({ 0, 1, 3 }), "", "0",
            { "0", "0", "0", "0", "3" }, { blue, blue, blue } },
        // The start value of the minimum and the first entry as maximum are no results.
        { "5 apart, at most 1", line({ 0, 1 }), line({ 6, 7 }), "1", "1",
            { "n.a.", "n.a.", "0", "0", "0" }, { black, black } },
        { "d and 2d", line({ 0 }), line({ 1.5, 3 }), "0.0", "0",
            { "1.5", "3", "2.25", QString::number(std::sqrt(2 * 0.75 * 0.75), 'g', 6), "2" },
            { blue, red } },
        { "a single pair", line({ 0 }), line({ 2 }), "2.50", "2.5", { "2", "2", "2", "0", "1" },
            { blue } },
        // The minimum starts above every distance, not at 1,000,000 (powers of two: exact in
        // float).
        { "beyond a million", line({ 0 }), line({ 2097152, 4194304 }), "", "0",
            { "2.09715e+06", "4.1943e+06", "3.14573e+06",
                QString::number(std::sqrt(2.0) * 1048576, 'g', 6), "2" },
            { blue, red } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int first = static_cast<int>(window->glView->scene.objects.size());
        auto* source = addCloud(c.source);
        auto* destination = addCloud(c.destination);
        select({ first, first + 1 });
        dock->lineEditRadius->setText(c.field);
        const auto boxes = run();
        EXPECT_TRUE(boxes.empty());
        EXPECT_EQ(dock->lineEditRadius->text(), c.shownField);
        EXPECT_EQ(statistics(), c.labels);
        EXPECT_EQ(dock->labelSrc->text(), "src: " + QString::fromStdString(source->name));
        EXPECT_EQ(dock->labelDst->text(), "dst: " + QString::fromStdString(destination->name));
        EXPECT_TRUE(
            QRegularExpression("^\\d+\\.\\d ms$").match(dock->labelTime->text()).hasMatch());
        ASSERT_EQ(destination->colors.size(), c.colours.size());
        for (std::size_t i = 0; i < c.colours.size(); ++i) {
            EXPECT_EQ(destination->colors[i].r, c.colours[i].r) << i;
            EXPECT_EQ(destination->colors[i].g, c.colours[i].g) << i;
            EXPECT_EQ(destination->colors[i].b, c.colours[i].b) << i;
        }
        EXPECT_TRUE(window->isEnabled());
        EXPECT_EQ(window->progressBar->value(), 0);
    }
}

// A failed run shows its box and leaves colours and statistics as they were. Step 1 once landed
// in the tree build (counted on a thread of its own) instead of the distance kernel: the
// thrower now counts the worker's steps only, from the worker's start.
TEST_F(Distances, AStoredWorkerErrorChangesNeitherColoursNorStatistics)
{
    addCloud(line({ 0, 1, 2 }));
    auto* destination = addCloud(line({ 0.5, 1.5, 2.5 }));
    select({ 0, 1 });
    for (QLabel* label :
        { dock->labelMin, dock->labelMax, dock->labelMean, dock->labelStdDev, dock->labelPairs })
        label->setText("alt");
    const unsigned char grey[3] = { 10, 20, 30 };
    destination->setColor(grey);
    TthrowAt thrower(1);
    window->progress->setHandler(&thrower);
    const auto boxes = run();
    window->progress->setHandler(nullptr);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "Abstände");
    EXPECT_EQ(boxes[0].icon, QMessageBox::Critical);
    EXPECT_TRUE(boxes[0].text.contains("injected")) << boxes[0].text.toStdString();
    EXPECT_EQ(statistics(), QStringList({ "alt", "alt", "alt", "alt", "alt" }));
    ASSERT_EQ(destination->colors.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(destination->colors[i].r, 10) << i;
        EXPECT_EQ(destination->colors[i].g, 20) << i;
        EXPECT_EQ(destination->colors[i].b, 30) << i;
    }
    EXPECT_TRUE(window->isEnabled());
}

// The dialog hid itself when the tree over the source was built (100 %) and came back only
// after its show delay, while the kernel counted again; meanwhile there was no cancel button.
// It stays shown, with its button, from the tree build through the kernel until the run ends.
// The run is held at its first step and at every 100 % while the dialog is sampled.
TEST_F(Distances, TheDialogStaysShownFromTheTreeBuildIntoTheKernel)
{
    addCloud(line(1000, 0, -1));
    addCloud(line(1000, 1, 1));
    select({ 0, 1 });
    struct Tholder : testMainWindow::TrunSteps
    {
        Tholder(TdialogSampler& dialogSampler, CprogressObject& runProgress)
            : TrunSteps(Tfrom::run)
            , sampler(dialogSampler)
            , progress(runProgress)
        {
        }
        void onStep(int step) override
        {
            if (step == 1 || progress.getProgress() >= 100) {
                ++holds;
                sampler.await();
            }
        }
        void onHook(CalgRunFrame& frame) override { sampler.watch(frame); }
        TdialogSampler& sampler;
        CprogressObject& progress;
        std::atomic<int> holds { 0 };
    };
    TdialogSampler sampler;
    Tholder holder(sampler, *window->progress);
    window->progress->setHandler(&holder);
    const auto boxes = run();
    window->progress->setHandler(nullptr);
    EXPECT_TRUE(boxes.empty());
    EXPECT_GE(holder.holds.load(), 3); // the first step, the tree's 100 %, the kernel's 100 %
    const auto shown = sampler.fromFirstShown();
    EXPECT_GE(shown.size(), 12u);
    for (std::size_t i = 0; i < shown.size(); ++i) {
        EXPECT_TRUE(shown[i].shown) << i;
        EXPECT_TRUE(shown[i].button) << i;
    }
    EXPECT_EQ(dock->labelPairs->text(), "1000");
}

// A cancel in the kernel left statistics and colours as they were. It shows what the kernel
// finished: the statistics and colours of the points measured, those not reached black (no
// partner). A cancel in the tree build, before any point is measured, changes nothing. The
// kernel runs on one thread, which measures in point order and is held at its 10th step (point
// 90) until the cancel: points 0 to 90 are finished, at distances 1 to 91.
TEST_F(Distances, ACancelInTheKernelShowsTheFinishedPoints)
{
    const Trgb grey { 10, 20, 30 };
    const double deviation = std::sqrt(2 * (45.0 * 46 * 91 / 6) / 90); // of 1 .. 91
    const struct
    {
        const char* name;
        int step;
        Tfrom from;
        QStringList labels; // min, max, mean, deviation, pairs
        std::size_t finished; ///< the points coloured by the ramp, from the first on
    } cases[] = {
        { "in the tree build", 1, Tfrom::run, { "alt", "alt", "alt", "alt", "alt" }, 0 },
        { "in the kernel", 10, Tfrom::worker,
            { "1", "91", "46", QString::number(deviation, 'g', 6), "91" }, 91 },
    };
    window->numThreads = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int first = static_cast<int>(window->glView->scene.objects.size());
        addCloud(line(1000, 0, -1));
        auto* destination = addCloud(line(1000, 1, 1));
        select({ first, first + 1 });
        for (QLabel* label : { dock->labelMin, dock->labelMax, dock->labelMean, dock->labelStdDev,
                 dock->labelPairs })
            label->setText("alt");
        const unsigned char greyBytes[3] = { grey.r, grey.g, grey.b };
        destination->setColor(greyBytes);
        TcancelAt cancel(c.step, c.from);
        window->progress->setHandler(&cancel);
        const auto boxes = run();
        window->progress->setHandler(nullptr);
        EXPECT_TRUE(cancel.reached);
        EXPECT_TRUE(boxes.empty());
        EXPECT_EQ(statistics(), c.labels);
        ASSERT_EQ(destination->colors.size(), 1000u);
        const auto same
            = [](const Trgb& a, const Trgb& b) { return a.r == b.r && a.g == b.g && a.b == b.b; };
        if (c.finished == 0) {
            for (std::size_t i = 0; i < 1000; ++i)
                EXPECT_TRUE(same(destination->colors[i], grey)) << i;
        } else {
            EXPECT_TRUE(same(destination->colors[0], Trgb { 0, 0, 255 }));
            EXPECT_TRUE(same(destination->colors[c.finished - 1], Trgb { 255, 0, 0 }));
            for (std::size_t i = c.finished; i < 1000; ++i)
                EXPECT_TRUE(same(destination->colors[i], Trgb { 0, 0, 0 })) << i;
        }
        EXPECT_TRUE(window->isEnabled());
        EXPECT_EQ(window->progressBar->value(), 0);
    }
}

// The status bar's tick reset the shared progress whenever it found the bar at 100 %: a tick
// after the tree's 100 % that came once the kernel had set its range wiped the kernel's count,
// and dialog and bar showed 0 % through the whole kernel (in most runs on large clouds). One run
// is held at that interleaving (the tree's 100 % on the bar when the kernel starts, the kernel
// held at its first step until the ticks came), one runs freely; in each the kernel is held at
// 60 % and at 90 % for five of the frame's passes, and the dialog and the bar must show it.
TEST_F(Distances, TheProgressMovesThroughTheKernel)
{
    struct Tsampler : testMainWindow::TrunSteps
    {
        Tsampler(CuiGLMainWindow& mainWindow, bool wipeOrder)
            : TrunSteps(Tfrom::worker)
            , window(mainWindow)
            , heldAtStart(wipeOrder)
        {
        }
        void onStep(int step) override
        {
            if (step == 1 && heldAtStart) {
                atFirstStep = true;
                awaitPasses(5);
            }
            for (const int late : { 60, 90 })
                if (step == late) {
                    lateStep = late;
                    awaitPasses(5);
                    lateStep = 0;
                }
        }
        void awaitPasses(int count) const
        {
            const int until = passes.load() + count;
            awaitUntil([&] { return passes.load() >= until; });
        }
        void onHook(CalgRunFrame& frame) override
        {
            if (frame.stage() == CalgRunFrame::Tstage::starting && heldAtStart) {
                // The tree is complete, and the last tick showed its 100 %.
                window.progressBar->setValue(100);
            } else if (frame.stage() == CalgRunFrame::Tstage::running && frame.passes() == 0
                && heldAtStart) {
                // No tick before the kernel has set its range and counted its first step.
                awaitUntil([this] { return atFirstStep.load(); });
            } else if (frame.passes() > 0) {
                if (const int late = lateStep.load()) {
                    // The last sample of the hold: the earlier ones may show the step before.
                    dialogAt[late] = frame.dialog()->value();
                    barAt[late] = window.progressBar->value();
                }
                ++passes;
            }
        }
        CuiGLMainWindow& window;
        bool heldAtStart;
        std::atomic<bool> atFirstStep { false };
        std::atomic<int> lateStep { 0 };
        std::atomic<int> passes { 0 };
        std::map<int, int> dialogAt, barAt;
    };
    window->numThreads = 1;
    for (const bool wipeOrder : { true, false }) {
        SCOPED_TRACE(wipeOrder ? "a tick after the kernel set its range" : "free");
        const int first = static_cast<int>(window->glView->scene.objects.size());
        addCloud(line(1000, 0, -1));
        addCloud(line(1000, 1, 1));
        select({ first, first + 1 });
        Tsampler sampler(*window, wipeOrder);
        window->progress->setHandler(&sampler);
        const auto boxes = run();
        window->progress->setHandler(nullptr);
        EXPECT_TRUE(boxes.empty());
        EXPECT_EQ(sampler.atFirstStep.load(), wipeOrder);
        for (const int late : { 60, 90 }) {
            SCOPED_TRACE(late);
            EXPECT_EQ(sampler.dialogAt[late], late);
            EXPECT_EQ(sampler.barAt[late], late);
        }
        EXPECT_EQ(dock->labelPairs->text(), "1000");
    }
}

// "Abbrechen" reached the worker only in the frame's next pass, after the GUI thread had painted
// what hiding the dialog uncovered; with millions of points in software OpenGL that took
// seconds, and the kernel ran on meanwhile (a click at 52 % kept 69 %). The kernel is held at
// 30 % while the cancel button is clicked; the view's repaint after the click, made at once,
// lasts as long as the worker runs (a scene object whose draw waits for it, at most 5 s). The
// share of pairs kept is the share the dialog showed at the click.
TEST_F(Distances, ACancelClickStopsTheKernelBeforeTheRepaint)
{
    struct TslowObject : CglObjectBase
    {
        void draw() override
        {
            if (!waitFor)
                return;
            ++slowDraws;
            awaitUntil([this] { return !waitFor->isRunning(0); });
        }
        Cthread* waitFor = nullptr; ///< the worker the next draws wait for
        int slowDraws = 0;
    };
    struct Tclicker : testMainWindow::TrunSteps
    {
        Tclicker(CuiGLMainWindow& mainWindow, TslowObject& slowObject)
            : TrunSteps(Tfrom::worker)
            , window(mainWindow)
            , slow(slowObject)
        {
        }
        void onStep(int step) override
        {
            if (step < 30)
                return;
            reached = true;
            awaitUntil([this] { return released.load(); });
        }
        void onHook(CalgRunFrame& frame) override
        {
            QProgressDialog* dialog = frame.dialog();
            if (!dialog)
                return;
            dialog->setMinimumDuration(0);
            if (clickDue || !reached || !dialog->isVisible())
                return;
            // The click comes in the frame's wait for events, as the user's does.
            clickDue = true;
            Cthread* worker = frame.worker();
            QTimer::singleShot(0, dialog, [this, dialog, worker] {
                shown = dialog->value();
                QTest::mouseClick(dialog->findChild<QPushButton*>(), Qt::LeftButton);
                released = true;
                slow.waitFor = worker;
                window.glView->repaint();
                slow.waitFor = nullptr;
            });
        }
        CuiGLMainWindow& window;
        TslowObject& slow;
        std::atomic<bool> reached { false };
        std::atomic<bool> released { false };
        bool clickDue = false;
        int shown = -1;
    };
    constexpr int kPoints = 200000;
    addCloud(line(kPoints, 0, -1));
    addCloud(line(kPoints, 1, 1));
    auto* slow = add(new TslowObject);
    slow->minPoint = math::Cpoint3<double>(0, 0, 0);
    slow->maxPoint = math::Cpoint3<double>(1, 1, 1);
    select({ 0, 1 });
    window->numThreads = 2;
    Tclicker clicker(*window, *slow);
    window->progress->setHandler(&clicker);
    const auto boxes = run();
    window->progress->setHandler(nullptr);
    clicker.released = true;
    EXPECT_TRUE(boxes.empty());
    ASSERT_TRUE(clicker.clickDue);
    EXPECT_GE(slow->slowDraws, 1);
    const double kept = 100.0 * dock->labelPairs->text().toDouble() / kPoints;
    std::printf("shown at the click: %d %%, kept: %.1f %%\n", clicker.shown, kept);
    EXPECT_GE(clicker.shown, 30);
    EXPECT_NEAR(kept, clicker.shown, 3.0);
}

} // namespace
