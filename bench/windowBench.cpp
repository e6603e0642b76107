// The workbench's commands as the user runs them: a shown main window (under an X server, e.g.
// xvfb-run -a), its dock's OK pressed, the run frame's wait loop on the GUI thread beside the
// worker, the time the dock shows afterwards. Registration of a 6k-point pair (35 iterations)
// and of a 1M-point pair (100k samples, 10 iterations), distances between two 1M-point clouds
// and smoothing of a 1M-point cloud, each on the idle machine (load 0) and beside a background
// load of twice as many busy threads as the machine has processors (load 1), which this program
// starts before the case and stops after it (and which stop by themselves after 10 minutes).
// Each run writes one line "window <case>, <load>: <ms> ms" with the time the dock shows; the
// runs use the OpenMP wait policy the program would use (see the line "OpenMP wait policy").
// A load this program does not make itself is named by TALVOR_BENCH_LOAD, which then stands
// for "idle" in the lines. bench/windowLoad.sh runs the cases both ways:
//   xvfb-run -a build/bin/talvor3d_bench --benchmark_filter=BM_Window
#include "CglObjPntsXYZ.h"
#include "CobjManager.h"
#include "CuiGLMainWindow.h"
#include "CuiWgtDistance.h"
#include "CuiWgtObjectTree.h"
#include "CuiWgtRegistration.h"
#include "CuiWgtSmoothing.h"
#include "cloudGenerator.h"
#include "ompWaitPolicy.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

namespace {

using TpointD = math::Cpoint3<double>;

QApplication& application()
{
    static int argc = 1;
    static char name[] = "talvor3d_bench";
    static char* argv[] = { name, nullptr };
    static QApplication* app = [] {
        auto* a = new QApplication(argc, argv);
        std::setlocale(LC_NUMERIC, "C");
        std::printf("OpenMP wait policy: %s\n", kora3D::ompWaitPolicy().c_str());
        return a;
    }();
    return *app;
}

// Twice as many threads as processors, each busy with arithmetic until the object goes or 10
// minutes have passed.
class CbackgroundLoad
{
public:
    explicit CbackgroundLoad(bool on)
    {
        if (!on)
            return;
        const unsigned n = 2 * std::max(1u, std::thread::hardware_concurrency());
        const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(10);
        for (unsigned i = 0; i < n; ++i)
            m_threads.emplace_back([this, end] {
                volatile double x = 1.0;
                while (!m_stop.load(std::memory_order_relaxed)
                    && std::chrono::steady_clock::now() < end)
                    for (int k = 0; k < 100000; ++k)
                        x = x * 1.0000001 + 1e-9;
            });
        // Let the scheduler see them all before the case starts.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    ~CbackgroundLoad()
    {
        m_stop.store(true);
        for (std::thread& t : m_threads)
            t.join();
    }
    CbackgroundLoad(const CbackgroundLoad&) = delete;
    CbackgroundLoad& operator=(const CbackgroundLoad&) = delete;
    unsigned threads() const { return static_cast<unsigned>(m_threads.size()); }

private:
    std::atomic<bool> m_stop { false };
    std::vector<std::thread> m_threads;
};

// Confirms every message box that comes up while it exists (the registration's transform box).
class CboxCloser
{
public:
    CboxCloser()
    {
        QObject::connect(&m_timer, &QTimer::timeout, [] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                box->accept();
        });
        m_timer.start(20);
    }

private:
    QTimer m_timer;
};

enum class Tcase { registration6k, registration1M, distances, smoothing };

const char* nameOf(Tcase c)
{
    static const char* const names[]
        = { "registration 6k pair", "registration 1M pair", "distances 1M", "smoothing 1M" };
    return names[static_cast<int>(c)];
}

const std::vector<TpointD>& surface(std::size_t n)
{
    static std::vector<TpointD> small, large;
    auto& cloud = n < 100000 ? small : large;
    if (cloud.size() != n)
        cloud = bench::scannedSurface<double>(n, bench::Torder::sorted);
    return cloud;
}

// One run of `which` in a new window; the time the dock shows, in milliseconds.
double runOnce(Tcase which)
{
    bench::CbenchDir dir;
    std::string directory = dir.file("");
    directory.pop_back();
    CuiGLMainWindow window(Qt::WindowFlags(), directory, "");
    window.show();
    QTest::qWaitForWindowExposed(&window);
    const auto add = [&window](std::vector<TpointD> points) {
        auto* cloud = new CglObjPntsXYZ<TpointD>;
        cloud->setPoints(points);
        window.objManager->addObject(cloud);
    };
    const auto select = [&window](std::initializer_list<int> indices) {
        QTreeWidget* tree = window.wgtObjectTree->treeWidget;
        tree->clearSelection();
        for (int i : indices)
            tree->topLevelItem(i)->setSelected(true);
    };
    QPushButton* ok = nullptr;
    QLabel* time = nullptr;
    switch (which) {
    case Tcase::registration6k:
    case Tcase::registration1M: {
        const bool small = which == Tcase::registration6k;
        const auto& fixed = surface(small ? 6000 : 1000000);
        add(fixed);
        add(bench::moved(fixed, bench::knownMotion()));
        select({ 0, 1 });
        CuiWgtRegistration& dock = *window.wgtRegistration;
        dock.spinBoxIterations->setValue(small ? 35 : 10);
        dock.spinBoxSamples->setValue(small ? 2000 : 100000);
        dock.lineEditTolerance->setText("0.0");
        ok = dock.btnOK;
        time = dock.labelTime;
        break;
    }
    case Tcase::distances: {
        const auto& fixed = surface(1000000);
        add(fixed);
        add(bench::moved(fixed, bench::knownMotion()));
        select({ 0, 1 });
        ok = window.wgtDistance->btnOK;
        time = window.wgtDistance->labelTime;
        break;
    }
    case Tcase::smoothing:
        add(surface(1000000));
        select({ 0 });
        window.wgtSmoothing->lineEditRadius->setText("8");
        ok = window.wgtSmoothing->btnOK;
        time = window.wgtSmoothing->labelTime;
        break;
    }
    QApplication::processEvents();
    {
        const CboxCloser closer;
        ok->click();
        QApplication::processEvents();
    }
    if (which == Tcase::registration6k || which == Tcase::registration1M)
        std::printf("  (iterations %s, pairs %s, mean deviation %s)\n",
            qPrintable(window.wgtRegistration->labelIt->text()),
            qPrintable(window.wgtRegistration->labelPairs->text()),
            qPrintable(window.wgtRegistration->labelMDev->text()));
    bool valid = false;
    const double ms = time->text().section(' ', 0, 0).toDouble(&valid);
    return valid ? ms : -1.0;
}

void BM_Window(benchmark::State& state)
{
    application();
    const auto which = static_cast<Tcase>(state.range(0));
    const CbackgroundLoad load(state.range(1) != 0);
    const char* outside = std::getenv("TALVOR_BENCH_LOAD");
    const std::string quiet = outside && *outside ? outside : "idle";
    const std::string loadText = load.threads() > 0
        ? "beside " + std::to_string(load.threads()) + " busy threads of its own"
        : quiet;
    for (auto _ : state) {
        const double ms = runOnce(which);
        std::printf("window %s, %s: %.1f ms\n", nameOf(which), loadText.c_str(), ms);
        std::fflush(stdout);
        state.SetIterationTime(ms / 1000.0);
    }
    state.SetLabel(std::string(nameOf(which)) + ", " + loadText);
}

} // namespace

BENCHMARK(BM_Window)
    ->ArgsProduct({ { 0, 1, 2, 3 }, { 0, 1 } })
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
