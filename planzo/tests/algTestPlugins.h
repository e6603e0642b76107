#pragma once

// The algorithm test plug-ins (planzo/tests/plugins) and their ".xalg" descriptions
// (tests/data/xalg), laid out in temporary folders as each test needs them, and a guard that
// leaves the plug-in manager as the test found it.

#include "CalgPluginManager.h"
#include "testFiles.h"

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

namespace algTest {

/// The built test plug-in `name` ("alg_test.so").
inline std::string pluginLibrary(const std::string& name)
{
    return std::string(TEST_PLUGIN_DIR) + "/" + name;
}

/// The description fixture `name` ("alg_test.xalg").
inline std::string xalgFixture(const std::string& name)
{
    return std::string(TEST_DATA_DIR) + "/xalg/" + name;
}

/// Copies `from` to `to`, creating the folders on the way.
inline void copyFile(const std::string& from, const std::string& to)
{
    std::filesystem::create_directories(std::filesystem::path(to).parent_path());
    testFiles::writeBytes(to, testFiles::readBytes(from));
}

/// A temporary folder holding descriptions and plug-in copies.
class TpluginFolder
{
public:
    /// Copies the description fixture `xalg` into the folder (under `as`, when given) and the
    /// libraries `libraries` beside it; returns the description's path.
    std::string add(const std::string& xalg, std::initializer_list<const char*> libraries,
        const std::string& as = std::string())
    {
        const std::string target = dir.file(as.empty() ? xalg : as);
        copyFile(xalgFixture(xalg), target);
        for (const char* library : libraries)
            copyFile(pluginLibrary(library), dir.file(library));
        return target;
    }
    /// The good plug-in, "alg_test.xalg" beside "alg_test.so".
    std::string addGood() { return add("alg_test.xalg", { "alg_test.so" }); }

    testFiles::CtempDir dir;
};

/// A new node of algorithm `alg` of the good plug-in ("TestAlgorithms"), owned by the caller.
inline alg::CalgNode* createTestAlg(const std::string& alg)
{
    return alg::TheAlgPluginManager::Instance().createAlg(alg, "TestAlgorithms");
}

/// Unregisters every plug-in and restores the release mode when a test ends.
class TmanagerReset
{
public:
    TmanagerReset() = default;
    ~TmanagerReset()
    {
        alg::CalgPluginManager& manager = alg::TheAlgPluginManager::Instance();
        manager.unregisterPlugins();
        manager.setReleaseMode(true);
    }
    TmanagerReset(const TmanagerReset&) = delete;
    TmanagerReset& operator=(const TmanagerReset&) = delete;
};

} // namespace algTest
