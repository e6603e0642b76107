#pragma once

#include "CuiDockWgt.h"
#include "ui_QuiWgtDistance.h"

/// The distance dock (shown as "Abstandsbestimmung"): the two clouds, the largest distance,
/// the statistics of the last run and the colour bar of the distances.
/// Everything else (meta-object, keys, shrinking) is the dock base's. GUI thread only.
class CuiWgtDistance : public CuiDockWgt, public Ui::QuiWgtDistance
{
public:
    /// A dock without parent, built from its form.
    explicit CuiWgtDistance(const QString& title);
};
