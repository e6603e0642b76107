#include "CalgRunFrame.h"

#include "CprogressObject.h"
#include "Cthread.h"
#include "CthrowBase.h"
#include "testMainWindow.h"
#include "testModal.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <stdexcept>
#include <thread>

#include <gtest/gtest.h>

namespace {

using Clock = std::chrono::steady_clock;

// A worker whose steps, progress and failure the test sets: it counts `steps` steps on the
// progress object, fails at step `failAt` (1-based; 0 never) and, with `waitForAbort`, then
// waits (at most 10 s) until its abort flag is set. It polls only the abort flag.
class TtestWorker : public Cthread
{
public:
    TtestWorker()
        : Cthread(1, false, false)
    {
    }
    ~TtestWorker() override { terminateAll(); }

    CprogressObject* progress = nullptr;
    std::atomic<bool> abort { false };
    int steps = 3;
    /// How often the worker counts its `steps` from 0 to 100 % (a tree it builds, then its
    /// kernel).
    int phases = 1;
    /// Called on the worker's thread after every step.
    std::function<void()> afterStep;
    int failAt = 0;
    bool waitForAbort = false;
    /// When set, the worker waits (at most 5 s, progress unchanged) until it is true.
    const std::atomic<bool>* holdUntil = nullptr;
    /// How long the worker goes on after it saw the abort flag.
    std::chrono::milliseconds afterAbort { 0 };
    /// With `waitForAbort`: once the flag is seen, it is cleared as a kernel clears its flag
    /// when it starts, and the worker waits for it again.
    bool clearOnce = false;
    std::atomic<bool> sawAbort { false };
    std::atomic<int> done { 0 };

protected:
    void threadProc(int) override
    {
        for (int phase = 0; phase < phases; ++phase) {
            progress->initialize(static_cast<unsigned>(steps));
            for (int i = 1; i <= steps; ++i) {
                if (i == failAt)
                    throw CthrowBase(CthrowBase::ERR_ARG, "test worker");
                progress->increase();
                done = i;
                if (afterStep)
                    afterStep();
            }
        }
        if (holdUntil) {
            const auto end = Clock::now() + std::chrono::seconds(5);
            while (!holdUntil->load() && Clock::now() < end)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (!waitForAbort)
            return;
        const auto awaitAbort = [this] {
            const auto end = Clock::now() + std::chrono::seconds(10);
            while (!abort.load() && Clock::now() < end)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            return abort.load();
        };
        sawAbort = awaitAbort();
        if (clearOnce && sawAbort) {
            abort.store(false);
            sawAbort = awaitAbort();
        }
        std::this_thread::sleep_for(afterAbort);
    }
};

// A single-shot timer due `dueMs` after `start`: when it fired, and whether `running` was set
// then.
struct Tprobe
{
    void start(int dueMs)
    {
        clock.start();
        QTimer::singleShot(dueMs, [this] {
            firedMs = clock.elapsed();
            firedWhileRunning = running;
            fired = true;
        });
    }
    QElapsedTimer clock;
    std::atomic<bool> fired { false };
    qint64 firedMs = -1;
    bool running = false;
    bool firedWhileRunning = false;
};

class CalgRunFrameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window.show();
        bar.setRange(0, 100);
    }
    void TearDown() override { CalgRunFrame::testHook = nullptr; }

    // The window as every run must leave it.
    void expectRestored()
    {
        EXPECT_TRUE(window.isEnabled());
        EXPECT_FALSE(timer.isActive());
        EXPECT_EQ(bar.value(), 0);
        EXPECT_EQ(progress.getProgress(), 0.0f);
    }

    QWidget window;
    CprogressObject progress;
    QTimer timer;
    QProgressBar bar;
    CalgRunFrame::Tshell shell { &window, &progress, &timer, &bar };
};

// A normal, a cancelled and a failed run all end with the window restored; during the run the
// window is disabled and the timer runs.
TEST_F(CalgRunFrameTest, EveryRunRestoresTheWindow)
{
    const struct
    {
        const char* name;
        int failAt;
        bool cancel;
    } cases[] = { { "normal", 0, false }, { "cancelled", 0, true }, { "failed", 2, false } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bool disabledDuringRun = false;
        bool timerDuringRun = false;
        CalgRunFrame::testHook = [&](CalgRunFrame& frame) {
            disabledDuringRun = !window.isEnabled();
            timerDuringRun = timer.isActive();
            if (c.cancel && frame.passes() == 1)
                frame.dialog()->cancel();
        };
        CalgRunFrame frame(shell, CalgRunFrame::regions);
        auto& worker = frame.makeWorker<TtestWorker>();
        worker.progress = &progress;
        worker.failAt = c.failAt;
        worker.waitForAbort = c.cancel;
        frame.run(worker.abort);
        EXPECT_TRUE(disabledDuringRun);
        EXPECT_TRUE(timerDuringRun);
        frame.finish();
        EXPECT_EQ(frame.worker(), nullptr);
        EXPECT_EQ(frame.canceled(), c.cancel);
        EXPECT_EQ(frame.failed(), c.failAt != 0);
        expectRestored();
    }
}

// The abort flag is set before the slot is stopped: the worker polls only that flag, so a
// terminate without it would wait for the worker's 10 s bound. The cancel comes when the
// progress reads 100 %, where setting the dialog's value resets its cancel flag: that cancel
// is not lost.
TEST_F(CalgRunFrameTest, CancelSetsTheAbortFlagBeforeStoppingTheSlot)
{
    TtestWorker* running = nullptr;
    CalgRunFrame::testHook = [&running](CalgRunFrame& frame) {
        if (frame.passes() != 1)
            return;
        const auto end = Clock::now() + std::chrono::seconds(10);
        while (running->done < running->steps && Clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        frame.dialog()->cancel();
    };
    CalgRunFrame frame(shell, CalgRunFrame::smoothing);
    auto& worker = frame.makeWorker<TtestWorker>();
    running = &worker;
    worker.progress = &progress;
    worker.waitForAbort = true;
    const auto start = Clock::now();
    frame.run(worker.abort);
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(5));
    EXPECT_TRUE(worker.sawAbort);
    EXPECT_FALSE(worker.isRunning(0));
    EXPECT_TRUE(frame.canceled());
    frame.finish();
    expectRestored();
}

TEST_F(CalgRunFrameTest, AWorkerThatEndsBeforeTheFirstPollLeavesTheDialogUnset)
{
    CalgRunFrame::testHook = [](CalgRunFrame& frame) {
        if (frame.passes() != 0)
            return;
        const auto end = Clock::now() + std::chrono::seconds(10);
        while (frame.worker()->isRunning(0) && Clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };
    CalgRunFrame frame(shell, CalgRunFrame::distances);
    auto& worker = frame.makeWorker<TtestWorker>();
    worker.progress = &progress;
    frame.run(worker.abort);
    EXPECT_EQ(worker.done, 3);
    EXPECT_EQ(frame.passes(), 0);
    ASSERT_NE(frame.dialog(), nullptr);
    EXPECT_EQ(frame.dialog()->value(), -1);
    EXPECT_EQ(frame.dialog()->windowModality(), Qt::WindowModal);
    EXPECT_EQ(frame.dialog()->labelText(), "Berechnung läuft...");
    frame.finish();
    expectRestored();
}

// The dialog of a run that ended before the dialog was shown showed itself at the end of its show
// delay, over the box the driver opened after the run: nothing stopped its show timer. Whatever
// the variant and however the run ended, the dialog of an ended run stays hidden; its show
// delay is cut to 100 ms here and the test waits three times as long after the run.
TEST_F(CalgRunFrameTest, TheDialogOfAnEndedRunNeverShows)
{
    const CalgRunFrame::Tvariant* variants[]
        = { &CalgRunFrame::registration, &CalgRunFrame::distances, &CalgRunFrame::smoothing,
              &CalgRunFrame::thinning, &CalgRunFrame::regions };
    for (const CalgRunFrame::Tvariant* variant : variants)
        for (const int failAt : { 0, 2 }) {
            SCOPED_TRACE(std::string(variant->name) + (failAt ? ", failed" : ", whole"));
            CalgRunFrame::testHook = [](CalgRunFrame& frame) {
                if (frame.stage() == CalgRunFrame::Tstage::starting) {
                    frame.dialog()->setMinimumDuration(100);
                    frame.dialog()->setValue(0); // restarts the show delay
                } else if (frame.passes() == 0) {
                    const auto end = Clock::now() + std::chrono::seconds(10);
                    while (frame.worker()->isRunning(0) && Clock::now() < end)
                        std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
            };
            CalgRunFrame frame(shell, *variant);
            auto& worker = frame.makeWorker<TtestWorker>();
            worker.progress = &progress;
            worker.failAt = failAt;
            frame.run(worker.abort);
            frame.finish();
            EXPECT_EQ(frame.failed(), failAt != 0);
            const QPointer<QProgressDialog> dialog = frame.dialog();
            QTest::qWait(300);
            ASSERT_FALSE(dialog.isNull());
            EXPECT_FALSE(dialog->isVisible());
            expectRestored();
        }
}

// An exception that leaves the driver, before the start or while the worker runs: the guard
// stops the worker through its abort flag and restores the window.
TEST_F(CalgRunFrameTest, TheGuardCleansUpWhenTheDriverThrows)
{
    for (const bool running : { false, true }) {
        SCOPED_TRACE(running ? "while running" : "while building");
        TtestWorker* seen = nullptr;
        bool worker10sBound = false;
        const auto start = Clock::now();
        try {
            CalgRunFrame frame(shell, CalgRunFrame::thinning);
            auto& worker = frame.makeWorker<TtestWorker>();
            seen = &worker;
            worker.progress = &progress;
            worker.waitForAbort = true;
            if (!running)
                throw CthrowBase(CthrowBase::ERR_ARG, "building");
            frame.run(worker.abort, [] { throw std::runtime_error("pass"); });
            ADD_FAILURE() << "the pass did not throw";
        } catch (const CthrowBase&) {
            EXPECT_FALSE(running);
        } catch (const std::runtime_error&) {
            EXPECT_TRUE(running);
        }
        worker10sBound = Clock::now() - start >= std::chrono::seconds(10);
        EXPECT_NE(seen, nullptr);
        EXPECT_FALSE(worker10sBound);
        expectRestored();
    }
}

TEST_F(CalgRunFrameTest, AStoredErrorIsShownUnderTheDriversTitle)
{
    testModal::CboxAnswerer answerer;
    CalgRunFrame frame(shell, CalgRunFrame::smoothing);
    auto& worker = frame.makeWorker<TtestWorker>();
    worker.progress = &progress;
    worker.failAt = 1;
    frame.run(worker.abort);
    EXPECT_FALSE(frame.failed()); // known only once the worker is gone
    frame.finish();
    ASSERT_TRUE(frame.failed());
    frame.showError(QStringLiteral("Glättung"));
    ASSERT_EQ(answerer.boxes.size(), 1u);
    EXPECT_EQ(answerer.boxes[0].title, "Glättung");
    EXPECT_EQ(answerer.boxes[0].icon, QMessageBox::Critical);
    EXPECT_TRUE(answerer.boxes[0].text.contains("test worker"))
        << answerer.boxes[0].text.toStdString();
    expectRestored();
}

// Scan-data thinning has no dialog and disables the window only once the worker runs.
TEST_F(CalgRunFrameTest, ScanThinningRunsWithoutDialog)
{
    bool disabledAtStart = false;
    CalgRunFrame::testHook = [&](CalgRunFrame& frame) {
        if (frame.passes() == 0)
            disabledAtStart = !window.isEnabled();
    };
    CalgRunFrame frame(shell, CalgRunFrame::thinningScan);
    auto& worker = frame.makeWorker<TtestWorker>();
    worker.progress = &progress;
    frame.run(worker.abort);
    EXPECT_EQ(frame.dialog(), nullptr);
    EXPECT_TRUE(disabledAtStart);
    frame.finish();
    EXPECT_FALSE(frame.canceled());
    expectRestored();
}

// The window froze while the worker's progress stood still: only the dialog's own event
// processing ran, and only for a changed value of a dialog already shown. Every variant now
// handles events throughout; a timer due 50 ms into the run fires while the worker still waits
// for it.
TEST_F(CalgRunFrameTest, TheWindowAnswersWhileTheProgressStandsStill)
{
    const CalgRunFrame::Tvariant* variants[]
        = { &CalgRunFrame::registration, &CalgRunFrame::distances, &CalgRunFrame::smoothing,
              &CalgRunFrame::thinning, &CalgRunFrame::thinningScan, &CalgRunFrame::regions };
    for (const CalgRunFrame::Tvariant* variant : variants) {
        SCOPED_TRACE(variant->name);
        Tprobe probe;
        CalgRunFrame frame(shell, *variant);
        auto& worker = frame.makeWorker<TtestWorker>();
        worker.progress = &progress;
        worker.holdUntil = &probe.fired;
        probe.running = true;
        probe.start(50);
        frame.run(worker.abort);
        probe.running = false;
        frame.finish();
        std::printf("%s: a timer due after 50 ms fired after %lld ms\n", variant->name,
            static_cast<long long>(probe.firedMs));
        EXPECT_TRUE(probe.firedWhileRunning);
        EXPECT_LT(probe.firedMs, 1500);
        expectRestored();
    }
}

// Waiting does not spin: in a run of about 300 ms the frame asks the worker a few dozen times at
// most (it asked as often as it could before), and the progress timer is not due at every idle
// moment.
TEST_F(CalgRunFrameTest, WaitingSleepsBetweenThePolls)
{
    Tprobe probe;
    CalgRunFrame frame(shell, CalgRunFrame::regions);
    auto& worker = frame.makeWorker<TtestWorker>();
    worker.progress = &progress;
    worker.holdUntil = &probe.fired;
    int timerInterval = -1;
    CalgRunFrame::testHook = [&](CalgRunFrame&) { timerInterval = timer.interval(); };
    probe.start(300);
    frame.run(worker.abort);
    frame.finish();
    std::printf("passes in %lld ms: %d\n", static_cast<long long>(probe.firedMs), frame.passes());
    EXPECT_LE(frame.passes(), 60);
    EXPECT_GE(timerInterval, 10);
}

// A cancel must not block the window until the algorithm has returned: the frame goes on
// handling events while a cancelled worker ends.
TEST_F(CalgRunFrameTest, TheWindowAnswersWhileACancelledWorkerEnds)
{
    Tprobe probe;
    CalgRunFrame::testHook = [&](CalgRunFrame& frame) {
        if (frame.passes() == 1) {
            frame.dialog()->cancel();
            probe.running = true;
            probe.start(50);
        }
    };
    CalgRunFrame frame(shell, CalgRunFrame::distances);
    auto& worker = frame.makeWorker<TtestWorker>();
    worker.progress = &progress;
    worker.waitForAbort = true;
    worker.afterAbort = std::chrono::milliseconds(1000);
    frame.run(worker.abort);
    probe.running = false;
    EXPECT_TRUE(worker.sawAbort);
    EXPECT_TRUE(frame.canceled());
    EXPECT_TRUE(probe.firedWhileRunning);
    EXPECT_FALSE(worker.isRunning(0));
    frame.finish();
    expectRestored();
}

// A kernel clears its stop flag when it starts: a cancel that came just before that clear was
// lost, and the run went on to its end.
TEST_F(CalgRunFrameTest, ACancelClearedByAStartingKernelIsGivenAgain)
{
    CalgRunFrame::testHook = [&](CalgRunFrame& frame) {
        if (frame.passes() == 1)
            frame.dialog()->cancel();
    };
    CalgRunFrame frame(shell, CalgRunFrame::smoothing);
    auto& worker = frame.makeWorker<TtestWorker>();
    worker.progress = &progress;
    worker.waitForAbort = true;
    worker.clearOnce = true;
    frame.run(worker.abort);
    EXPECT_TRUE(worker.sawAbort);
    EXPECT_TRUE(frame.canceled());
    frame.finish();
    expectRestored();
}

// A cancel that came just before the starting kernel cleared its flag was given again only in
// the frame's next pass; while the GUI thread painted for seconds (a large cloud in software
// OpenGL) the kernel ran on to its end. Here the GUI thread is busy for up to 5 s right after
// the click (the dialog's signal), and the worker must end meanwhile.
TEST_F(CalgRunFrameTest, ACancelClearedByAStartingKernelHoldsWhileTheGuiThreadIsBusy)
{
    bool endedWhileBusy = false;
    CalgRunFrame::testHook = [&](CalgRunFrame& frame) {
        if (frame.passes() != 1)
            return;
        emit frame.dialog()->canceled();
        const auto end = Clock::now() + std::chrono::seconds(5);
        while (frame.worker()->isRunning(0) && Clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        endedWhileBusy = !frame.worker()->isRunning(0);
    };
    CalgRunFrame frame(shell, CalgRunFrame::distances);
    auto& worker = frame.makeWorker<TtestWorker>();
    worker.progress = &progress;
    worker.waitForAbort = true;
    worker.clearOnce = true;
    frame.run(worker.abort);
    EXPECT_TRUE(worker.sawAbort);
    EXPECT_TRUE(frame.canceled());
    EXPECT_TRUE(endedWhileBusy);
    frame.finish();
    expectRestored();
}

// Work the worker needs first runs on a helper thread once the dialog exists, with the window
// answering; it is complete before the worker starts, and its failure leaves `run` after it
// ended. A cancel during it hands the abort flag to it and keeps the worker from starting.
TEST_F(CalgRunFrameTest, PreparationRunsAsideBeforeTheWorker)
{
    const std::thread::id gui = std::this_thread::get_id();
    const struct
    {
        const char* name;
        bool cancel;
        bool fail;
    } cases[]
        = { { "whole", false, false }, { "cancelled", true, false }, { "failed", false, true } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Tprobe probe;
        std::atomic<bool> dialogAtStart { false };
        std::atomic<bool> asideThread { false };
        std::atomic<bool> sawAbort { false };
        int workerDoneAtStart = -1;
        bool threw = false;
        {
            CalgRunFrame frame(shell, CalgRunFrame::distances);
            auto& worker = frame.makeWorker<TtestWorker>();
            worker.progress = &progress;
            CalgRunFrame::testHook = [&](CalgRunFrame& f) {
                if (f.stage() == CalgRunFrame::Tstage::preparing && probe.fired && c.cancel)
                    f.dialog()->cancel();
                if (f.stage() == CalgRunFrame::Tstage::starting)
                    workerDoneAtStart = worker.done;
            };
            const auto prepare = [&] {
                dialogAtStart = frame.dialog() != nullptr;
                asideThread = std::this_thread::get_id() != gui;
                const auto end = Clock::now() + std::chrono::seconds(5);
                while (!probe.fired && Clock::now() < end)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                if (c.cancel) {
                    while (!worker.abort && Clock::now() < end)
                        std::this_thread::sleep_for(std::chrono::milliseconds(1));
                    sawAbort = worker.abort.load();
                }
                if (c.fail)
                    throw CthrowBase(CthrowBase::ERR_ARG, "prepare");
            };
            probe.running = true;
            probe.start(50);
            try {
                frame.run(worker.abort, {}, prepare);
            } catch (const CthrowBase&) {
                threw = true;
            }
            probe.running = false;
            EXPECT_TRUE(dialogAtStart);
            EXPECT_TRUE(asideThread);
            EXPECT_TRUE(probe.firedWhileRunning);
            EXPECT_LT(probe.firedMs, 1500);
            EXPECT_EQ(threw, c.fail);
            EXPECT_EQ(frame.canceled(), c.cancel);
            EXPECT_EQ(sawAbort, c.cancel);
            EXPECT_EQ(frame.started(), !c.cancel && !c.fail);
            EXPECT_EQ(worker.done, frame.started() ? 3 : 0);
            if (frame.started()) {
                EXPECT_EQ(workerDoneAtStart, 0);
            }
            if (!threw)
                frame.finish();
        }
        expectRestored();
    }
}

// A cancel given just before the worker's start keeps it from starting.
TEST_F(CalgRunFrameTest, ACancelBeforeTheStartKeepsTheWorkerUnstarted)
{
    CalgRunFrame::testHook = [](CalgRunFrame& frame) {
        if (frame.stage() == CalgRunFrame::Tstage::starting)
            frame.dialog()->cancel();
    };
    CalgRunFrame frame(shell, CalgRunFrame::smoothing);
    auto& worker = frame.makeWorker<TtestWorker>();
    worker.progress = &progress;
    frame.run(worker.abort);
    EXPECT_TRUE(frame.canceled());
    EXPECT_FALSE(frame.started());
    EXPECT_TRUE(worker.abort);
    EXPECT_EQ(worker.done, 0);
    frame.finish();
    EXPECT_FALSE(frame.failed());
    expectRestored();
}

// While a run waits, the window's own input is refused (a click on its button, a request to
// close it), so no second command starts and the window does not go; a dialog of the window
// keeps its input. Afterwards the window takes input again.
TEST_F(CalgRunFrameTest, TheWindowRefusesInputWhileARunWaits)
{
    auto* button = new QPushButton(QStringLiteral("noch ein Lauf"), &window);
    button->show();
    auto* dialogButton = new QPushButton(QStringLiteral("im Dialog"));
    int clicks = 0;
    int dialogClicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&clicks] { ++clicks; });
    QObject::connect(dialogButton, &QPushButton::clicked, [&dialogClicks] { ++dialogClicks; });
    bool closed = true;
    CalgRunFrame::testHook = [&](CalgRunFrame& frame) {
        if (frame.passes() != 1)
            return;
        QDialog* dialog = frame.dialog();
        dialogButton->setParent(dialog);
        dialogButton->show();
        QTest::mouseClick(button, Qt::LeftButton);
        QTest::mouseClick(dialogButton, Qt::LeftButton);
        closed = window.close();
        frame.dialog()->cancel();
    };
    CalgRunFrame frame(shell, CalgRunFrame::smoothing); // keeps the window enabled
    auto& worker = frame.makeWorker<TtestWorker>();
    worker.progress = &progress;
    worker.waitForAbort = true;
    frame.run(worker.abort);
    frame.finish();
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(dialogClicks, 1);
    EXPECT_FALSE(closed);
    EXPECT_TRUE(window.isVisible());
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
}

// The dialog reset and hid itself whenever the progress reached 100 %: between a tree built
// first (before the worker or by it) and the kernel it was gone, with its cancel button, until
// its show delay had passed again. Once shown it stays through every phase until the run ends.
TEST_F(CalgRunFrameTest, TheShownDialogStaysUntilTheRunEnds)
{
    const struct
    {
        const char* name;
        bool prepared; ///< a tree built before the worker, else by the worker
        int phases; ///< of the worker
    } cases[] = { { "tree before the worker", true, 1 }, { "tree in the worker", false, 2 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testMainWindow::TdialogSampler sampler;
        CalgRunFrame::testHook = [&sampler](CalgRunFrame& frame) { sampler.watch(frame); };
        CalgRunFrame frame(shell, CalgRunFrame::distances);
        auto& worker = frame.makeWorker<TtestWorker>();
        worker.progress = &progress;
        worker.steps = 2;
        worker.phases = c.phases;
        worker.afterStep = [&sampler] { sampler.await(); }; // at 50 and 100 % of each phase
        std::function<void()> prepare;
        if (c.prepared)
            prepare = [&] {
                progress.initialize(2);
                for (int i = 0; i < 2; ++i) {
                    progress.increase();
                    sampler.await();
                }
            };
        frame.run(worker.abort, {}, prepare);
        const auto shown = sampler.fromFirstShown();
        frame.finish();
        EXPECT_FALSE(frame.dialog()->isVisible()); // the run has ended
        EXPECT_GE(shown.size(), 10u);
        for (std::size_t i = 0; i < shown.size(); ++i) {
            EXPECT_TRUE(shown[i].shown) << i;
            EXPECT_TRUE(shown[i].button) << i;
        }
        expectRestored();
    }
}

// A cancel hid the dialog, and the frame then set the dialog's value, which showed it again
// until the run ended. A cancelled dialog stays hidden, whether the cancel comes while the
// worker runs or while the preparation does.
TEST_F(CalgRunFrameTest, ACancelledDialogStaysHidden)
{
    for (const bool preparing : { false, true }) {
        SCOPED_TRACE(preparing ? "while preparing" : "while running");
        testMainWindow::TdialogSampler sampler;
        const auto stage
            = preparing ? CalgRunFrame::Tstage::preparing : CalgRunFrame::Tstage::running;
        CalgRunFrame::testHook = [&sampler, stage](CalgRunFrame& frame) {
            sampler.watch(frame);
            if (!sampler.canceled && frame.stage() == stage && frame.dialog()->isVisible()) {
                frame.dialog()->cancel();
                sampler.canceled = true;
            }
        };
        const auto awaitCancel = [&sampler] {
            const auto end = Clock::now() + std::chrono::seconds(5);
            while (!sampler.canceled && Clock::now() < end)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            sampler.await(10); // the frame goes on passing after the cancel
        };
        CalgRunFrame frame(shell, CalgRunFrame::regions);
        auto& worker = frame.makeWorker<TtestWorker>();
        worker.progress = &progress;
        worker.steps = 2;
        worker.afterStep = [&worker, &awaitCancel] {
            if (worker.done == 1)
                awaitCancel(); // at 50 %
        };
        std::function<void()> prepare;
        if (preparing)
            prepare = [&] {
                progress.initialize(2);
                progress.increase();
                awaitCancel();
            };
        frame.run(worker.abort, {}, prepare);
        frame.finish();
        EXPECT_TRUE(sampler.canceled);
        EXPECT_TRUE(frame.canceled());
        int afterCancel = 0;
        for (const auto& sample : sampler.samples)
            afterCancel += sample.afterCancel;
        EXPECT_GE(afterCancel, 5);
        EXPECT_EQ(sampler.shownAfterCancel(), 0);
        expectRestored();
    }
}

TEST(CalgRunFrame, ReadFieldUsesTheDecimalPointAndNormalises)
{
    const struct
    {
        const char* text;
        double value;
        const char* shown;
    } cases[] = { { "0.0", 0.0, "0" }, { "2.50", 2.5, "2.5" }, { "", 0.0, "0" },
        { "abc", 0.0, "0" }, { "1,5", 0.0, "0" }, { "1234567.5", 1234567.5, "1.23457e+06" } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        QLineEdit field(QString::fromLatin1(c.text));
        EXPECT_EQ(CalgRunFrame::readField(field), c.value);
        EXPECT_EQ(field.text(), c.shown);
    }
}

} // namespace
