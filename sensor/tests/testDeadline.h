#pragma once

// Bounded waits for the tests of the serial line and the telegram protocol: a read that never
// ends (a broken loop, a lost time-out) fails the test within seconds, with a message that says
// what was waited for, instead of hanging until CTest ends the program.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <string>
#include <utility>

#include <gtest/gtest.h>

namespace testDeadline {

/// Far beyond every time-out the tests give a line (at most a few seconds), far below CTest's.
constexpr std::chrono::seconds kLimit { 10 };

/// Runs `call` on a thread of its own and returns its result or rethrows its exception. When
/// `call` has not ended after `limit`, the process ends at once as failed, with a message that
/// names the test and `what` it waited for: the call still works on the test's objects, so the
/// test can neither go on nor tear them down.
template <typename Tcall>
auto within(const std::string& what, Tcall&& call, std::chrono::milliseconds limit = kLimit)
{
    auto task = std::async(std::launch::async, std::forward<Tcall>(call));
    if (task.wait_for(limit) != std::future_status::ready) {
        const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
        std::fprintf(stderr, "%s.%s: %s did not end within %lld ms\n",
            test ? test->test_suite_name() : "?", test ? test->name() : "?", what.c_str(),
            static_cast<long long>(limit.count()));
        std::fflush(stdout);
        std::fflush(stderr);
        std::_Exit(EXIT_FAILURE);
    }
    return task.get();
}

} // namespace testDeadline
