#include "platform/PompWaitPolicy.h"

#include <cstdlib>

// libtarkel_ompwait_0015 (PompWaitStart.cpp) adds OMP_WAIT_POLICY=passive in its constructor,
// which runs before the OpenMP runtime's. This library depends on both, so its constructors run
// after both: the runtime has read the variable by then, and it is taken out of the environment
// again, first of all this library's constructors and before the program's own code, so that
// neither the program nor the programs it starts see a setting the user never made.

extern "C" int tarkel_ompWaitPolicyAdded;

namespace platform {

namespace {

bool s_added = false;

__attribute__((constructor(101))) void takeBackPassiveWaitPolicy()
{
    if (tarkel_ompWaitPolicyAdded == 0)
        return;
    s_added = true;
    unsetenv("OMP_WAIT_POLICY");
}

} // namespace

bool ompPassiveWaitAdded()
{
    return s_added;
}

} // namespace platform
