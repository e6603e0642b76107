/*
 * Shared empty narrow and wide strings, defined once for every user.
 */
#include "stdEmpty.h"

namespace std {
const std::string c_empty;
const std::wstring cw_empty;
} // namespace std
