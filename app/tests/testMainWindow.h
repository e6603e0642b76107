#pragma once

// A shown main window for the tests of the algorithm commands, and the progress handlers that
// make a run fail or cancel at a chosen step of its worker.

#include "CalgRunFrame.h"
#include "CglObjPntsXYZC.h"
#include "CobjManager.h"
#include "CprogressObject.h"
#include "CthrowBase.h"
#include "CuiGLMainWindow.h"
#include "CuiWgtObjectTree.h"
#include "testFiles.h"
#include "testModal.h"

#include <QApplication>
#include <QProgressDialog>
#include <QTest>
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

/// Blocks the worker at progress step `at` until the run's abort flag is set, and has the
/// frame's test hook cancel the dialog once that step is reached: a cancel at a chosen step.
struct TcancelAt : CprogressObject::CprogressHandler
{
    explicit TcancelAt(int step)
        : at(step)
    {
        CalgRunFrame::testHook = [this](CalgRunFrame& frame) {
            abort = frame.abortFlag();
            if (reached && frame.dialog() && !frame.dialog()->wasCanceled())
                frame.dialog()->cancel();
        };
    }
    ~TcancelAt() override { CalgRunFrame::testHook = nullptr; }
    void changeProgress() override
    {
        if (++steps != at)
            return;
        reached = true;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!(abort.load() && abort.load()->load()) && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    int at;
    std::atomic<int> steps { 0 };
    std::atomic<bool> reached { false };
    std::atomic<std::atomic<bool>*> abort { nullptr };
};

/// Throws from the worker's thread at progress step `at`: an error the worker stores.
struct TthrowAt : CprogressObject::CprogressHandler
{
    explicit TthrowAt(int step)
        : at(step)
    {
    }
    void changeProgress() override
    {
        if (++steps == at)
            throw CthrowBase(CthrowBase::ERR_ARG, "injected");
    }
    int at;
    std::atomic<int> steps { 0 };
};

} // namespace testMainWindow
