#include "CalgRunFrame.h"

#include "CprogressObject.h"
#include "Cthread.h"
#include "CthrowBase.h"
#include "testModal.h"

#include <QLineEdit>
#include <QProgressBar>
#include <QProgressDialog>
#include <QTimer>
#include <QWidget>
#include <atomic>
#include <chrono>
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
    int failAt = 0;
    bool waitForAbort = false;
    std::atomic<bool> sawAbort { false };
    std::atomic<int> done { 0 };

protected:
    void threadProc(int) override
    {
        progress->initialize(static_cast<unsigned>(steps));
        for (int i = 1; i <= steps; ++i) {
            if (i == failAt)
                throw CthrowBase(CthrowBase::ERR_ARG, "test worker");
            progress->increase();
            done = i;
        }
        if (!waitForAbort)
            return;
        const auto end = Clock::now() + std::chrono::seconds(10);
        while (!abort.load() && Clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        sawAbort = abort.load();
    }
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
    EXPECT_EQ(frame.passes(), 1); // the stop call returned only after the worker had ended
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
