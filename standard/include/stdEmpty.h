#pragma once

#include "tarkel_0015_export.h"

#include <string>

// The shared empty strings that throw sites pass as empty extra information. They keep the names
// every module of the system uses for them.
namespace std {
TARKEL_EXPORT extern const std::string c_empty;
TARKEL_EXPORT extern const std::wstring cw_empty;
} // namespace std
