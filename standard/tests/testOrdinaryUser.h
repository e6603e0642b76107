#pragma once

// Runs a check with an ordinary user's rights, for tests of what permissions allow: directly
// when the test runs as an ordinary user, else (as the super-user, whose rights the permission
// bits do not bind) in a child process that acts as user "nobody".

#include "platform/Psystem.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include <gtest/gtest.h>

namespace testOrdinaryUser {

/// The user and group id the child process acts as: "nobody" and "nogroup".
constexpr unsigned kNobody = 65534;

/// True when the test runs as the super-user (and `expectAsOrdinaryUser` starts a child).
inline bool isSuperUser()
{
    return platform::effectiveUserId() == 0;
}

/// Expects `check` to return "" (it returns what went wrong otherwise) when run with an
/// ordinary user's rights. In the child process `dir`, the test's own directory there, is removed
/// before the child ends, as no destructor runs in it; so the files `check` uses must be
/// reachable for "nobody" (set the permissions of `dir` accordingly).
inline void expectAsOrdinaryUser(
    const std::function<std::string()>& check, const std::filesystem::path& dir)
{
    if (!isSuperUser()) {
        EXPECT_EQ("", check());
        return;
    }
    EXPECT_EXIT(
        {
            int code = 3;
            std::string failure = "cannot act as user nobody";
            if (platform::actAsUser(kNobody, kNobody) == 0) {
                failure = check();
                code = failure.empty() ? 0 : 1;
            }
            platform::actAsUser(0, 0);
            std::error_code ec;
            std::filesystem::remove_all(dir, ec);
            if (code != 0)
                std::fprintf(stderr, "%s\n", failure.c_str());
            std::_Exit(code);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace testOrdinaryUser
