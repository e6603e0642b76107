#pragma once

// A shown main window for the tests of the algorithm commands, and the progress handlers that
// make a run fail or cancel at a chosen step of its worker.

#include "CalgRunFrame.h"
#include "CglObjPntsXYZC.h"
#include "CglScene.h"
#include "CglView.h"
#include "CobjManager.h"
#include "CprogressObject.h"
#include "CthrowBase.h"
#include "CuiGLMainWindow.h"
#include "CuiWgtObjectTree.h"
#include "testFiles.h"
#include "testModal.h"
#include "testProgress.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <atomic>
#include <chrono>
#include <initializer_list>
#include <memory>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace testMainWindow {

/// The scene object class of a cloud of points P: coloured points get the coloured cloud.
template <class P> struct TcloudOf
{
    using type = CglObjPntsXYZ<P>;
};
template <> struct TcloudOf<CglPointC<float, unsigned char>>
{
    using type = CglObjPntsXYZC<CglPointC<float, unsigned char>>;
};
template <> struct TcloudOf<CglPointC<double, unsigned char>>
{
    using type = CglObjPntsXYZC<CglPointC<double, unsigned char>>;
};

/// A main window over a temporary program directory, shown and exposed.
class TwindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window = std::make_unique<CuiGLMainWindow>(Qt::WindowFlags(), dir.path().string(), "");
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    void TearDown() override
    {
        window->progress->setHandler(nullptr);
        CalgRunFrame::testHook = nullptr;
    }
    /// Adds `object` to the scene through the object manager.
    template <class Tobject> Tobject* add(Tobject* object)
    {
        window->objManager->addObject(object);
        return object;
    }
    /// Adds a cloud of `points` (of the class `TcloudOf<P>`).
    template <class P> typename TcloudOf<P>::type* addCloud(std::vector<P> points)
    {
        auto* cloud = new typename TcloudOf<P>::type;
        cloud->setPoints(points);
        return add(cloud);
    }
    /// Selects the tree items of the scene objects with the given indices, in that order.
    void select(std::initializer_list<int> indices)
    {
        QTreeWidget* tree = window->wgtObjectTree->treeWidget;
        tree->clearSelection();
        for (int i : indices)
            tree->topLevelItem(i)->setSelected(true);
    }
    /// Hides the scene object with the given index through the object tree, as its menu does.
    void hide(int index)
    {
        select({ index });
        QMetaObject::invokeMethod(window->objManager, "hideSelectedObjects", Qt::DirectConnection);
    }
    /// Clicks `button`; the boxes that come up are recorded and confirmed.
    std::vector<testModal::Tbox> click(QAbstractButton* button)
    {
        testModal::CboxAnswerer answerer;
        button->click();
        QApplication::processEvents();
        return answerer.boxes;
    }
    testFiles::CtempDir dir;
    std::unique_ptr<CuiGLMainWindow> window;
};

/// Which progress steps of a run a handler counts.
enum class Tfrom {
    worker, ///< from the worker's start: the steps of a tree the driver builds first are left out
    run, ///< from the start of the run, such a tree included
};

/// A progress handler that counts the steps of one run from `from` on and hands each counted
/// step to `onStep`. It arms itself in the run frame's test hook on the GUI thread, before the
/// steps it counts can come, so its count does not depend on which thread reaches a step first.
/// A command without run frame (loading, saving) is armed by `arm` before it starts.
struct TrunSteps : CprogressObject::CprogressHandler
{
    explicit TrunSteps(Tfrom counted)
        : from(counted)
    {
        CalgRunFrame::testHook = [this](CalgRunFrame& frame) {
            abort = frame.abortFlag();
            if (from == Tfrom::run || frame.stage() != CalgRunFrame::Tstage::preparing)
                arm();
            onHook(frame);
        };
    }
    ~TrunSteps() override { CalgRunFrame::testHook = nullptr; }
    void changeProgress() override
    {
        if (armed.load())
            onStep(++steps);
    }
    void arm() { armed = true; }
    /// Runs on the thread that counted step `step` (1 for the first counted step).
    virtual void onStep(int step) = 0;
    /// Runs in every call of the frame's test hook, after the arming.
    virtual void onHook(CalgRunFrame&) { }

    Tfrom from;
    std::atomic<bool> armed { false };
    std::atomic<int> steps { 0 };
    std::atomic<std::atomic<bool>*> abort { nullptr }; ///< the run's abort flag, once known
};

/// Blocks at step `at` until the run's abort flag is set (at most 10 s), and has the frame's
/// test hook cancel the dialog once that step is reached: a cancel at a chosen step.
struct TcancelAt : TrunSteps
{
    explicit TcancelAt(int step, Tfrom counted = Tfrom::worker)
        : TrunSteps(counted)
        , at(step)
    {
    }
    void onStep(int step) override
    {
        if (step != at)
            return;
        reached = true;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!(abort.load() && abort.load()->load()) && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    void onHook(CalgRunFrame& frame) override
    {
        if (reached && frame.dialog() && !frame.dialog()->wasCanceled())
            frame.dialog()->cancel();
    }
    int at;
    std::atomic<bool> reached { false };
};

/// Throws `CthrowBase` ERR_ARG "injected" at the worker's step `at`: an error the worker stores.
struct TthrowAt : TrunSteps
{
    explicit TthrowAt(int step)
        : TrunSteps(Tfrom::worker)
        , at(step)
    {
    }
    void onStep(int step) override
    {
        if (step == at)
            throw CthrowBase(CthrowBase::ERR_ARG, "injected");
    }
    int at;
};

/// Measures whether the window answers during a command: a single-shot timer due `dueMs` after
/// `start`, started just before the command. The command's work is held at the run's step 1
/// (from the run's start, so in a tree built before the worker where there is one) until the
/// timer has fired, at most 5 s: the command is still running when the timer is due.
struct TanswerProbe : TrunSteps
{
    TanswerProbe()
        : TrunSteps(Tfrom::run)
    {
    }
    void onStep(int step) override
    {
        if (step == 1)
            hold();
    }
    /// Holds the calling thread until the timer has fired (at most 5 s).
    void hold()
    {
        held = true;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!fired.load() && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    /// Starts the timer; `running` is true until `stop`.
    void start(int dueMs = 50)
    {
        running = true;
        clock.start();
        QTimer::singleShot(dueMs, [this] {
            firedMs = clock.elapsed();
            firedWhileRunning = running;
            fired = true;
        });
    }
    void stop() { running = false; }
    QElapsedTimer clock;
    std::atomic<bool> fired { false };
    std::atomic<bool> held { false };
    qint64 firedMs = -1;
    bool running = false;
    bool firedWhileRunning = false;
};

/// Samples the progress dialog of a run every 20 ms on the GUI thread (whenever it handles
/// events), from the run's first test hook until the dialog goes. `watch` in the frame's test
/// hook takes the dialog and lets it show at its first value instead of after the toolkit's
/// show delay; `await` lets a worker hold its step until the GUI thread has sampled a while.
struct TdialogSampler
{
    struct Tsample
    {
        bool shown; ///< the dialog was visible
        bool button; ///< ... and its cancel button too
        bool afterCancel; ///< taken after `canceled` was set
    };
    TdialogSampler()
    {
        QObject::connect(&timer, &QTimer::timeout, [this] {
            if (dialog) {
                const auto* button = dialog->findChild<QPushButton*>();
                samples.push_back(
                    { dialog->isVisible(), button && button->isVisible(), canceled.load() });
            }
            ++ticks;
        });
        timer.start(20);
    }
    /// For the frame's test hook: takes the run's dialog (once) and sets its show delay to 0.
    void watch(CalgRunFrame& frame)
    {
        if (dialog || !frame.dialog())
            return;
        dialog = frame.dialog();
        dialog->setMinimumDuration(0);
    }
    /// Waits (on a thread other than the GUI thread) until `count` more samples were due, at
    /// most 5 s.
    void await(int count = 5) const
    {
        const int until = ticks.load() + count;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (ticks.load() < until && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    /// The samples from the first one that found the dialog shown: every one must find it
    /// shown with its cancel button, else the dialog went away during the run. Empty when the
    /// dialog was never seen.
    std::vector<Tsample> fromFirstShown() const
    {
        auto first = samples.begin();
        while (first != samples.end() && !first->shown)
            ++first;
        return { first, samples.end() };
    }
    /// How many samples after the cancel found the dialog shown.
    int shownAfterCancel() const
    {
        int n = 0;
        for (const Tsample& s : samples)
            n += s.afterCancel && s.shown;
        return n;
    }

    QTimer timer;
    QPointer<QProgressDialog> dialog;
    std::vector<Tsample> samples;
    std::atomic<int> ticks { 0 };
    std::atomic<bool> canceled { false };
};

/// Asserts that `boxes` is one warning titled `title` with `text`.
inline void expectOneWarning(
    const std::vector<testModal::Tbox>& boxes, const char* title, const char* text)
{
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, QString::fromUtf8(title));
    EXPECT_EQ(boxes[0].text, QString::fromUtf8(text));
    EXPECT_EQ(boxes[0].icon, QMessageBox::Warning);
}

/// A shown main window and one of its docks, whose OK `run` clicks.
template <class Tdock, Tdock* CuiGLMainWindow::*member> class TdockTest : public TwindowTest
{
protected:
    void SetUp() override
    {
        TwindowTest::SetUp();
        dock = window.get()->*member;
    }
    /// Clicks the dock's OK; the boxes that come up are recorded and confirmed.
    std::vector<testModal::Tbox> run() { return click(dock->btnOK); }
    struct TselectionCase
    {
        const char* name;
        std::initializer_list<int> selection; ///< scene indices, selected in this order
        const char* text; ///< the warning
    };
    /// For each case: selects, clicks OK and expects the case's warning titled `title`.
    void expectSelectionWarnings(const char* title, std::initializer_list<TselectionCase> cases)
    {
        for (const TselectionCase& c : cases) {
            SCOPED_TRACE(c.name);
            select(c.selection);
            expectOneWarning(run(), title, c.text);
        }
    }
    Tdock* dock = nullptr;
};

} // namespace testMainWindow
