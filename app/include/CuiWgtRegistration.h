#pragma once

#include "CuiDockWgt.h"
#include "ui_QuiWgtRegistration.h"

/// The registration dock: the two clouds, the search radius and centroid option, the ICP
/// parameters and the results of the last run.
/// Everything else (meta-object, keys, shrinking) is the dock base's. GUI thread only.
class CuiWgtRegistration : public CuiDockWgt, public Ui::QuiWgtRegistration
{
public:
    /// A dock without parent, built from its form.
    explicit CuiWgtRegistration(const QString& title);
};
