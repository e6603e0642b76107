// Widget tests without OpenGL run on Qt's offscreen platform.
#include "qtTestEnvironment.h"

namespace {

const auto* const s_environment
    = ::testing::AddGlobalTestEnvironment(new CqtTestEnvironment("offscreen"));

} // namespace
