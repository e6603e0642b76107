// The library libtarkel_ompwait_0015.so: one constructor that chooses the OpenMP wait policy of a
// program before the OpenMP runtime reads it (see PompWaitPolicy.cpp for the whole mechanism).
//
// The runtime (libgomp) reads OMP_WAIT_POLICY and GOMP_SPINCOUNT once, in its own constructor.
// A variable set later is never read; one set earlier, before the C library's constructor, is
// lost when that constructor installs the environment the process was started with. So the
// variable is set here, in the constructor of a library that the dynamic loader initialises after
// the C library and before libgomp. The loader initialises every library after its dependencies,
// and otherwise (with either of glibc's two sorting algorithms) roughly in the reverse order of
// the breadth-first list of the program's dependencies. This library depends on nothing but the
// C library and enters that list only as a dependency of libtarkel_0015, which every library that
// uses OpenMP depends on and which is the last of the project's libraries on a program's link
// line: it comes after libgomp and after every library that needs libgomp, so its constructor
// runs first. (Named by the program itself, it would come earlier in the list and run after
// libgomp's.) The workbench's test of its starts (app/tests/ompWaitPolicyTest.cpp) checks the
// policy the runtime reports under both algorithms.
//
// Only programs that ask for it get the policy: they define the symbol tarkel_ompWaitPassive
// and export it (the workbench's core does, for every program that links it). A program that
// merely loads libtarkel_0015 keeps the runtime's default.
//
// Written without the C++ library, so that this library needs nothing but the C library.

#include <cstdlib>

extern "C" {

// Defined by a program that wants its OpenMP threads to sleep at once between parallel regions;
// null in every other program.
extern const char tarkel_ompWaitPassive __attribute__((weak));

// 1 once the constructor below has added OMP_WAIT_POLICY=passive to the environment; read (and
// the variable taken out again) by libtarkel_0015 when it starts, after the runtime.
__attribute__((visibility("default"))) int tarkel_ompWaitPolicyAdded = 0;
}

namespace {

__attribute__((constructor)) void addPassiveWaitPolicy()
{
    if (&tarkel_ompWaitPassive == nullptr)
        return;
    // The user's choice stands, whichever of the two variables he set.
    if (std::getenv("OMP_WAIT_POLICY") || std::getenv("GOMP_SPINCOUNT"))
        return;
    if (setenv("OMP_WAIT_POLICY", "passive", 0) == 0)
        tarkel_ompWaitPolicyAdded = 1;
}

} // namespace
