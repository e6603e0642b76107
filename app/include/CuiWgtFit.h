#pragma once

#include "CuiDockWgt.h"
#include "ui_QuiWgtFit.h"

/// The fit dock (shown as "Geometrieapproximation"): six exclusive shape buttons that choose
/// `fitType`, the iteration limit and outlier weighting of the iterative fits (shown for
/// cylinder, sphere and cone only) and the result of the last fit. GUI thread only.
class CuiWgtFit : public CuiDockWgt, public Ui::QuiWgtFit
{
    Q_OBJECT

public:
    /// A dock without parent, no shape chosen, the parameters hidden.
    explicit CuiWgtFit(const QString& title);

    /// The chosen shape: 0 none, 1 plane, 2 cylinder, 3 sphere, 4 cone, 5 circle, 6 line.
    int fitType;

    // The buttons reach their slots through the form's connection by name, once per click.
private slots:
    void on_btnPlane_clicked();
    void on_btnCylinder_clicked();
    void on_btnSphere_clicked();
    void on_btnCone_clicked();
    void on_btnCircle_clicked();
    void on_btnLine_clicked();

private:
    /// Chooses `type` and shows the parameters for the iterative fits only.
    void choose(int type, bool withParameters);
};
