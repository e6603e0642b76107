#include "CatExitPool.h"

#include "CallocNoTrack.h"
#include "CthrowBase.h"
#include "Ctools.h"
#include "platform/Pprocess.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <new>
#include <omp.h>
#include <utility>
#include <vector>

namespace core {

namespace {

using Titem = std::pair<CatExitPool::Tfunction, std::int32_t>;
using Titems = std::vector<Titem, CallocNoTrack<Titem>>;

// The pool's state lives on the C heap (never the tracked heap): the tracker itself registers
// here. The mutex is never destroyed, so a registration racing with the end stays guarded.
Titems* s_items = nullptr;
std::mutex* s_mutex = nullptr;
std::once_flag s_once;
std::atomic<bool> s_run{false};
std::atomic<bool> s_done{false};

void runPool()
{
    // Registered with std::atexit: runs once, when the process ends or the library is unloaded,
    // after the static objects constructed after the registration have been destroyed.
    s_run.store(true);
    for (;;) {
        Titem item;
        {
            std::lock_guard<std::mutex> lock(*s_mutex);
            if (s_items->empty()) {
                s_done.store(true);
                break;
            }
            item = s_items->back();
            s_items->pop_back();
        }
        try {
            item.first();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "Exit clean-up (priority %d) failed: %s\n",
                         static_cast<int>(item.second), e.what());
        } catch (...) {
            std::fprintf(stderr, "Exit clean-up (priority %d) failed\n", static_cast<int>(item.second));
        }
    }
    std::lock_guard<std::mutex> lock(*s_mutex);
    s_items->~Titems();
    std::free(s_items);
    s_items = nullptr;
}

} // namespace

void CatExitPool::initOnce()
{
    void* itemsMem = std::malloc(sizeof(Titems));
    if (!itemsMem)
        throwBadAlloc(sizeof(Titems));
    void* mutexMem = std::malloc(sizeof(std::mutex));
    if (!mutexMem) {
        std::free(itemsMem);
        throwBadAlloc(sizeof(std::mutex));
    }
    s_items = new (itemsMem) Titems();
    s_mutex = new (mutexMem) std::mutex();
    if (std::atexit(&runPool) != 0) {
        std::fprintf(stderr, "The exit pool could not register its runner.\n");
    }
}

bool CatExitPool::init()
{
    std::call_once(s_once, &CatExitPool::initOnce);
    return !s_done.load();
}

void CatExitPool::atExit()
{
    runPool();
}

bool CatExitPool::atExit(Tfunction function, std::int32_t priority)
{
    if (!init())
        return false;
    std::lock_guard<std::mutex> lock(*s_mutex);
    if (s_done.load() || !s_items)
        return false;
    // Kept in descending priority; a new item goes behind the items of equal priority, so the
    // runner (which takes from the back) calls the one registered last first.
    auto it = s_items->begin();
    while (it != s_items->end() && it->second >= priority)
        ++it;
    s_items->insert(it, Titem(function, priority));
    return true;
}

bool CatExitPool::exitRunning()
{
    return s_run.load();
}

bool CatExitPool::exitDone()
{
    return s_done.load();
}

void initEnvironment()
{
    static std::atomic<bool> s_initialised{false};
    if (s_initialised.exchange(true))
        return;
    omp_set_dynamic(1);
    CatExitPool::init();
    // A write to a pipe or socket whose reader has gone fails with EPIPE instead of ending the
    // program.
    platform::ignoreBrokenPipe();
    // The program, working and temporary directories as they are at load.
    Ctools::staticData();
}

namespace {
// Runs among the library's static initialisers, so the pool's runner is registered at load.
struct CinitAtLoad
{
    CinitAtLoad() { initEnvironment(); }
} s_initAtLoad;
} // namespace

} // namespace core
