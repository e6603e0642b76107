#pragma once

#include "CalgData.h"

namespace alg {

/// The process-wide data factory: one creator per data item class under its key (kind, element
/// type). All 44 classes are registered once, before the factory gives its first answer. The
/// factory lives in this library alone; other modules reach it through these functions (and
/// through `CalgDataContainer`). Safe to call from several threads.
class PLANZO_EXPORT CalgDataFactory
{
public:
    CalgDataFactory() = delete;

    /// A new default item of the class registered for `key`; the caller owns it. Throws a
    /// `std::exception` whose `what()` is "Unknown Type" for a key without a class, and
    /// `std::logic_error` ("Dead Reference Detected") when called after the factory was
    /// destroyed at process exit.
    static CalgData* create(const CalgData::Ckey& key);
    /// True when a class is registered for `key`.
    static bool isRegistered(const CalgData::Ckey& key);
};

} // namespace alg
