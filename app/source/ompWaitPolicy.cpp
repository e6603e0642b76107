#include "ompWaitPolicy.h"

#include "platform/PompWaitPolicy.h"

#include <cstdlib>

// Threads of an OpenMP team that wait for their next region, or at a region's end for the
// others, spin by default before they sleep: 300,000 rounds, milliseconds, whenever the
// process has no more OpenMP threads than processors. The kernels run many short regions; a
// registration runs several per iteration on its worker while the GUI thread repaints. On an
// idle machine the spinning only burns idle processors. On a busy one the process gets its
// share of the processors beside the other programs, the spinning threads use it up, and the
// thread with work waits for them at every region: a registration of two 6,000-point clouds
// in the window took seconds instead of a tenth of one. Threads that sleep at once cost a
// wake-up per region instead, which the kernels keep small by giving short loops a small team.
//
// The OpenMP runtime reads its policy once, before any code of the program runs; the platform
// layer sets it for programs that ask for it by the symbol below (platform/PompWaitPolicy.h).
// Every program that links this library asks: the library's link interface keeps and exports
// the symbol (see its CMake file), so the tests and benchmarks wait as the workbench does.

/// The request for passive waiting; the link keeps and exports it by this name.
extern "C" __attribute__((used, visibility("default"))) const char tarkel_ompWaitPassive = 1;

namespace kora3D {

std::string ompWaitPolicy()
{
    if (platform::ompPassiveWaitAdded())
        return "OMP_WAIT_POLICY=passive (the program's choice, not handed on)";
    for (const char* name : { "OMP_WAIT_POLICY", "GOMP_SPINCOUNT" })
        if (const char* value = std::getenv(name))
            return std::string(name) + "=" + value;
    return "default";
}

} // namespace kora3D
