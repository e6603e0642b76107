#include "ompWaitPolicy.h"

#include "platform/Psystem.h"

#include <cstdlib>
#include <cstring>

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
// The OpenMP runtime reads its policy from the environment once, in its own constructor, which
// runs before any constructor or `main` of the program. Only the program's pre-initialisation
// functions run earlier, but before the C library has taken over the environment, which
// discards any variable set there. So when the user has set neither OMP_WAIT_POLICY nor
// GOMP_SPINCOUNT, the pre-initialisation function below starts the program anew with
// OMP_WAIT_POLICY=passive added (the same process, arguments and file; the new start finds
// the variable and goes on). If that start fails, the program goes on with the default policy.
// Every program that links this library runs it: the library's link interface keeps the
// entry (see its CMake file), so the tests and benchmarks wait as the workbench does. A
// debugger follows the new start; under valgrind, set OMP_WAIT_POLICY yourself, as valgrind
// does not follow it by default.

namespace {

int s_restartError = 0;

bool isSet(char** envp, const char* prefix)
{
    const std::size_t length = std::strlen(prefix);
    for (char** entry = envp; entry && *entry; ++entry)
        if (std::strncmp(*entry, prefix, length) == 0)
            return true;
    return false;
}

void restartWithPassiveWaiting(int, char** argv, char** envp)
{
    if (isSet(envp, "OMP_WAIT_POLICY=") || isSet(envp, "GOMP_SPINCOUNT="))
        return;
    static char entry[] = "OMP_WAIT_POLICY=passive";
    s_restartError = platform::restartProgram(argv, envp, entry);
}

} // namespace

using TpreinitFunction = void (*)(int, char**, char**);

/// The program's pre-initialisation entry; the link keeps it by this name.
extern "C" __attribute__((used, section(".preinit_array")))
const TpreinitFunction talvor3d_ompWaitPolicyEntry
    = &restartWithPassiveWaiting;

namespace kora3D {

std::string ompWaitPolicy()
{
    for (const char* name : { "OMP_WAIT_POLICY", "GOMP_SPINCOUNT" })
        if (const char* value = std::getenv(name))
            return std::string(name) + "=" + value;
    if (s_restartError != 0)
        return "default (the new start with OMP_WAIT_POLICY=passive failed: "
            + platform::errorText(s_restartError) + ")";
    return "default";
}

} // namespace kora3D
