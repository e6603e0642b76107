#pragma once

#include "CuiDockWgt.h"
#include "ui_QuiWgtSmoothing.h"

/// The smoothing dock: the smoothing radius and the time of the last run.
/// Everything else (meta-object, keys, shrinking) is the dock base's. GUI thread only.
class CuiWgtSmoothing : public CuiDockWgt, public Ui::QuiWgtSmoothing
{
public:
    /// A dock without parent, built from its form.
    explicit CuiWgtSmoothing(const QString& title);
};
