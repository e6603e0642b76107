#pragma once

#include "tarkel_0015_export.h"

/// The log's shared definitions: message types and the notification codes a log sink receives.
class TARKEL_EXPORT ClogDefs
{
public:
    /// The type of a log message. A sink's filter byte passes Info with bit 0 (value 1), Warning
    /// with bit 1 (2), Debug with bit 2 (4), Error and Critical with bit 3 (8).
    enum enLogType {
        LT_INFO = 0,
        LT_WARNING = 1,
        LT_DEBUG = 2, ///< never delivered to a sink
        LT_ERROR = 3,
        LT_CRITICAL = 4
    };

    /// The codes of `Cobserver::obsUpdate` that a sink installed with `Clog::installObserver`
    /// receives. With LN_MESSAGE the data pointer is the message, a `const Clog*`; the others
    /// carry no data.
    enum enLogNotify {
        LN_MESSAGE = 1, ///< a message to write
        LN_SUSPEND = 2, ///< keep lines back until LN_RESUME
        LN_RESUME = 3
    };
};
