#pragma once

#include "CuiDockWgt.h"
#include "ui_QuiWgtThinning.h"

/// The thinning dock: radius, smallest neighbour count and smoothing switch, and the point
/// counts and time of the last run.
/// Everything else (meta-object, keys, shrinking) is the dock base's. GUI thread only.
class CuiWgtThinning : public CuiDockWgt, public Ui::QuiWgtThinning
{
public:
    /// A dock without parent, built from its form.
    explicit CuiWgtThinning(const QString& title);
};
