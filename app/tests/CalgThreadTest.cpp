#include "CalgThread.h"

#include "CallocLimit.h"
#include "CprogressObject.h"
#include "CthrowKora3D.h"
#include "calcDistances.h"
#include "testClouds.h"
#include "testFiles.h"
#include "testLogTexts.h"
#include "testProgress.h"
#include "testThreads.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

using namespace kora3D;
using math::Cpoint3;
using testClouds::randomCloud;
using testThreads::exceptionLines;
using testThreads::run;

namespace {

using F = Cpoint3<float>;
using D = Cpoint3<double>;
using CF = CglPointC<float, unsigned char>;

} // namespace

TEST(CalgThread, EachThreadRunsItsKernelAsADriverFillsIt)
{
    const auto cloud = randomCloud<F>(300, 1);
    const auto moved = randomCloud<F>(200, 2);
    testProgress::TstepCounter counter;
    CprogressObject progress;
    progress.setHandler(&counter);
    {
        SCOPED_TRACE("distances");
        std::vector<float> distances;
        CdistThread<F, F> thread;
        EXPECT_EQ(processorCount(), thread.context.threads);
        thread.maxDist = 0;
        thread.cloud = &moved;
        thread.distances = &distances;
        thread.progress = &progress;
        thread.context.progress = &progress;
        thread.context.tree.progress = &progress;
        thread.context.tree.setPoints(cloud); // on the driver's thread, before the start
        run(thread);
        EXPECT_TRUE(thread.errCheck(0));
        TkdContext<F> reference;
        reference.tree.setPoints(cloud);
        std::vector<float> expected;
        calcDistances(reference, moved, expected, 0.0);
        EXPECT_EQ(expected, distances);
    }
    {
        SCOPED_TRACE("thinning");
        std::vector<F> input = cloud, output;
        CthinThread<F> thread;
        thread.radius = 1.0;
        thread.weight = 1.0;
        thread.input = &input;
        thread.output = &output;
        thread.progress = &progress;
        counter.steps = 0;
        run(thread);
        EXPECT_TRUE(thread.errCheck(0));
        EXPECT_TRUE(thread.context.tree.built);
        EXPECT_EQ(&progress, thread.context.tree.progress);
        EXPECT_GT(output.size(), 10u);
        EXPECT_LT(output.size(), input.size());
        EXPECT_GE(counter.steps, 200); // the build's 100 steps and the kernel's
    }
    {
        SCOPED_TRACE("regions");
        std::vector<std::int32_t> labels;
        std::uint32_t count = 0;
        CregionThread<CF> thread;
        EXPECT_EQ(processorCount(), thread.threads);
        const std::vector<CF> coloured(cloud.size(), CF(1, 1, 1));
        thread.input = &coloured;
        thread.labels = &labels;
        thread.count = &count;
        thread.radius = 0.5;
        run(thread);
        EXPECT_EQ(1u, count); // every point at one place
        EXPECT_EQ(std::vector<std::int32_t>(cloud.size(), 0), labels);
    }
    {
        SCOPED_TRACE("smoothing");
        // Two points 2 apart and a radius of 1.999998999: with ε it stays below 2, but as a
        // float it rounds up to 1.99999904632568, which with ε reaches the other point (the
        // double thread's does not, below).
        const std::vector<F> pair { { 0, 0, 0 }, { 2, 0, 0 } };
        std::vector<F> output;
        CsmoothThread<F> thread;
        EXPECT_EQ(processorCount(), thread.control.threads);
        thread.input = &pair;
        thread.output = &output;
        thread.radius = 1.999998999;
        run(thread);
        ASSERT_EQ(2u, output.size());
        EXPECT_EQ(1.0f, output[0].x);
        EXPECT_EQ(1.0f, output[1].x);
    }
    {
        SCOPED_TRACE("scan-line thinning");
        TscanLines lines(2);
        lines[0].push_back(D(0, 0, 0));
        lines[0].push_back(D(0.1, 0, 0));
        lines[1].push_back(D(5, 0, 0));
        CthinThreadSCN<D> thread;
        thread.lines = &lines;
        thread.radius = 0.5;
        run(thread);
        EXPECT_EQ(1u, lines[0].size());
        EXPECT_EQ(1u, lines[1].size());
    }
}

TEST(CalgThread, TheIcpThreadRegistersTheDynamicCloud)
{
    const auto fixed = randomCloud<D>(400, 6);
    std::vector<D> moving = fixed;
    for (D& p : moving)
        p.x += 0.05;
    CicpThread<D> thread;
    thread.icp.useScale = false;
    thread.icp.threads = 2;
    thread.icp.setStaticPoints(fixed);
    thread.icp.setDynamicPoints(moving);
    thread.iterations = 50;
    thread.radius = 0;
    thread.tolerance = 1e-9;
    run(thread);
    EXPECT_TRUE(thread.errCheck(0));
    EXPECT_GT(thread.icp.iterations.load(), 0u);
    double rotation[9], translation[3], scale = 0;
    thread.icp.getTransform(rotation, translation, scale);
    EXPECT_NEAR(-0.05, translation[0], 1e-9);
    EXPECT_NEAR(fixed[7].x, moving[7].x, 1e-9);
}

// The ICP's stop flag, set at its second progress step (one step per iteration here), ends the
// run before its next iteration.
TEST(CalgThread, AStopEndsTheIcpRun)
{
    const auto fixed = randomCloud<F>(300, 7);
    std::vector<F> moving = fixed;
    for (F& p : moving)
        p.y += 0.3f;
    CicpThread<F> thread;
    CprogressObject progress;
    testProgress::TstopAt stopAt(thread.icp.stopRequested, 2);
    progress.setHandler(&stopAt);
    thread.icp.progress = &progress;
    thread.icp.setStaticPoints(fixed);
    thread.icp.setDynamicPoints(moving);
    thread.iterations = 50;
    thread.tolerance = 0;
    thread.create(0, false);
    thread.terminate(0);
    EXPECT_FALSE(thread.isRunning(0));
    EXPECT_EQ(2, stopAt.steps);
    EXPECT_LE(thread.icp.iterations.load(), 2u);
}

// The double smoothing thread hands the radius on unrounded.
TEST(CalgThread, OnlyTheFloatSmoothingRoundsTheRadius)
{
    const std::vector<D> pair { { 0, 0, 0 }, { 2, 0, 0 } };
    std::vector<D> output;
    CsmoothThread<D> thread;
    thread.input = &pair;
    thread.output = &output;
    thread.radius = 1.999998999;
    run(thread);
    ASSERT_EQ(2u, output.size());
    EXPECT_EQ(0.0, output[0].x);
    EXPECT_EQ(2.0, output[1].x);
}

// A stop flag set at a chosen progress step ends the kernel; terminate(0) returns and the
// partial results are the kernel's.
TEST(CalgThread, AStopEndsTheKernelAndTerminateReturns)
{
    const auto cloud = randomCloud<D>(60, 3);
    {
        SCOPED_TRACE("thinning: the output is emptied");
        std::vector<D> input = cloud, output { D(1, 1, 1) };
        CthinThread<D> thread;
        CprogressObject progress;
        testProgress::TstopAt stopAt(thread.context.stop, 90); // 60 build steps, then 30
        progress.setHandler(&stopAt);
        thread.progress = &progress;
        thread.input = &input;
        thread.output = &output;
        thread.radius = 0.5;
        thread.create(0, false);
        thread.terminate(0);
        EXPECT_FALSE(thread.isRunning(0));
        EXPECT_TRUE(output.empty());
        EXPECT_EQ(90, stopAt.steps);
    }
    {
        SCOPED_TRACE("smoothing: later entries stay invalid");
        std::vector<D> output;
        CsmoothThread<D> thread;
        CprogressObject progress;
        testProgress::TstopAt stopAt(thread.control.stop, 10);
        progress.setHandler(&stopAt);
        thread.progress = &progress;
        thread.input = &cloud;
        thread.output = &output;
        thread.control.threads = 1;
        thread.radius = 1.0;
        run(thread);
        thread.terminate(0);
        ASSERT_EQ(60u, output.size());
        EXPECT_TRUE(std::isnan(output[30].x));
        EXPECT_FALSE(std::isnan(output[5].x));
    }
}

namespace {

// When a test cancels a run: before its start, or while the run builds its tree (as the build
// logs the size of its pool, on the worker's thread).
enum class Tcancel { beforeStart, inTreeBuild };

// Runs the thread with its stop flag set at `when`: no error is stored or logged, and a run
// cancelled before its start logs nothing at all (not even a kernel's stopwatch).
void runCancelled(CalgThread& thread, std::atomic<bool>& stop, Tcancel when)
{
    TlogRecorder log;
    if (when == Tcancel::beforeStart)
        stop = true;
    else
        log.onMessage = [&stop](const Clog* message) {
            if (message->text().rfind("MemMan working for", 0) == 0)
                stop = true;
        };
    run(thread);
    EXPECT_TRUE(stop.load());
    EXPECT_TRUE(thread.errCheck(0));
    EXPECT_TRUE(testLog::texts(log, ClogDefs::LT_ERROR).empty());
    if (when == Tcancel::beforeStart) {
        EXPECT_TRUE(log.entries.empty());
    }
}

} // namespace

// Each kernel clears its stop flag when it starts, so a cancel given before the start, or while
// the run still built its tree, was lost: the build went on to its end and the kernel ran. Now
// the build stops, no kernel runs, and every result stays as it was.
TEST(CalgThread, ACancelBeforeTheStartOrDuringTheTreeBuildRunsNoKernel)
{
    const auto cloud = randomCloud<D>(5000, 8);
    for (const Tcancel when : { Tcancel::beforeStart, Tcancel::inTreeBuild }) {
        SCOPED_TRACE(when == Tcancel::beforeStart ? "before the start" : "in the tree build");
        {
            SCOPED_TRACE("thinning");
            std::vector<D> input = cloud, output { D(1, 2, 3) };
            CthinThread<D> thread;
            testProgress::TstepCounter counter;
            CprogressObject progress;
            progress.setHandler(&counter);
            thread.progress = &progress;
            thread.radius = 0.5;
            thread.input = &input;
            thread.output = &output;
            runCancelled(thread, thread.context.stop, when);
            EXPECT_FALSE(thread.context.tree.built);
            ASSERT_EQ(1u, output.size());
            EXPECT_EQ(3.0, output[0].z);
            EXPECT_EQ(0, counter.steps); // neither a leaf of the build nor a step of the kernel
        }
        {
            SCOPED_TRACE("scan-line thinning");
            TscanLines lines(2);
            lines[0].assign(cloud.begin(), cloud.begin() + 2000);
            lines[1].assign(cloud.begin() + 2000, cloud.end());
            CthinThreadSCN<D> thread;
            thread.lines = &lines;
            thread.radius = 0.5;
            runCancelled(thread, thread.stop, when);
            EXPECT_EQ(2000u, lines[0].size());
            EXPECT_EQ(3000u, lines[1].size());
        }
        {
            SCOPED_TRACE("regions");
            std::vector<std::int32_t> labels { 5 };
            std::uint32_t count = 9;
            CregionThread<D> thread;
            thread.input = &cloud;
            thread.labels = &labels;
            thread.count = &count;
            thread.radius = 0.1;
            runCancelled(thread, thread.stop, when);
            EXPECT_EQ(9u, count);
            EXPECT_EQ(std::vector<std::int32_t> { 5 }, labels);
        }
        {
            SCOPED_TRACE("smoothing");
            std::vector<D> output;
            CsmoothThread<D> thread;
            thread.input = &cloud;
            thread.output = &output;
            thread.radius = 0.1;
            runCancelled(thread, thread.control.stop, when);
            EXPECT_TRUE(output.empty());
        }
    }
    // The drivers build the trees of these two before the start.
    {
        SCOPED_TRACE("distances");
        std::vector<double> distances(cloud.size(), 7.0);
        CdistThread<D, D> thread;
        thread.context.tree.setPoints(cloud);
        thread.cloud = &cloud;
        thread.distances = &distances;
        runCancelled(thread, thread.context.stop, Tcancel::beforeStart);
        EXPECT_EQ(std::vector<double>(cloud.size(), 7.0), distances);
    }
    {
        SCOPED_TRACE("registration");
        std::vector<D> moving = cloud;
        for (D& p : moving)
            p.x += 0.05;
        CicpThread<D> thread;
        thread.icp.setStaticPoints(cloud);
        thread.icp.setDynamicPoints(moving);
        thread.iterations = 20;
        runCancelled(thread, thread.icp.stopRequested, Tcancel::beforeStart);
        EXPECT_EQ(0u, thread.icp.iterations.load());
        EXPECT_EQ(cloud[3].x + 0.05, moving[3].x);
    }
}

TEST(CalgThread, DeletingAnIdleOrEndedThreadReturnsAtOnce)
{
    const auto start = std::chrono::steady_clock::now();
    {
        auto idle = std::make_unique<CregionThread<F>>();
    }
    {
        const auto cloud = randomCloud<F>(20, 4);
        std::vector<std::int32_t> labels;
        std::uint32_t count = 0;
        auto ended = std::make_unique<CregionThread<F>>();
        ended->input = &cloud;
        ended->labels = &labels;
        ended->count = &count;
        run(*ended);
        ended.reset();
        EXPECT_EQ(20u, labels.size());
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

namespace {

// Throws a foreign exception from the kernel's first progress step.
struct CthrowingHandler : CprogressObject::CprogressHandler
{
    void changeProgress() override { throw std::runtime_error("handler failed"); }
};

} // namespace

TEST(CalgThread, AKernelsExceptionIsLoggedOnceAndRethrownWithItsType)
{
    const auto cloud = randomCloud<F>(50, 5);
    std::vector<std::int32_t> labels;
    std::uint32_t count = 0;
    {
        SCOPED_TRACE("a tree that cannot be built");
        TlogRecorder log;
        CregionThread<F> thread;
        thread.input = &cloud;
        thread.labels = &labels;
        thread.count = &count;
        {
            const CallocLimit::Cscope limit(0, 1); // the records pass, the pool does not
            run(thread);
        }
        EXPECT_EQ(1u, exceptionLines(log));
        testFiles::expectThrow<CthrowKora3D>(
            [&] { thread.errThrow(0); }, CthrowKora3D::ERR_MEMORY_ALLOC, "setPoints");
    }
    {
        SCOPED_TRACE("a foreign exception");
        TlogRecorder log;
        CthrowingHandler handler;
        CprogressObject progress;
        progress.setHandler(&handler);
        CregionThread<F> thread;
        thread.input = &cloud;
        thread.labels = &labels;
        thread.count = &count;
        thread.progress = &progress;
        run(thread);
        EXPECT_EQ(1u, exceptionLines(log, "Systemexception in Thread "));
        testFiles::expectThrow<CthrowBase>([&] { thread.errThrow(0); }, 1);
    }
}
