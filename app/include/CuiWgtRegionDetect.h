#pragma once

#include "CuiDockWgt.h"
#include "ui_QuiWgtRegionDetect.h"

/// The region detection dock: the search radius, and the region count and time of the last run.
/// Everything else (meta-object, keys, shrinking) is the dock base's. GUI thread only.
class CuiWgtRegionDetect : public CuiDockWgt, public Ui::QuiWgtRegionDetect
{
public:
    /// A dock without parent, built from its form.
    explicit CuiWgtRegionDetect(const QString& title);
};
