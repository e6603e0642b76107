#pragma once

// Finding files by name for the translation maps. Internal to the library.

#include <string>

namespace core {

/// `path` made absolute against the working directory and normalised.
std::string absolutePath(const std::string& path);

/// The full path of a readable file found by `name`: as given, else in the program's directory,
/// else in the directories of PATH (split at ":"); "" when none is found.
std::string searchFile(const std::string& name);

} // namespace core
