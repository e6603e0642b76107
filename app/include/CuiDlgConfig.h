#pragma once

#include "ui_QuiDlgConfig.h"

#include <QDialog>

/// The renderer settings dialog "Einstellungen": the two colours of the view's background
/// gradient, the point size and the coordinate-system switch (the state of `checkBoxCS`). It
/// keeps the values and announces every change with `configChanged()`; the main window copies
/// them into the view and the scene. GUI thread only.
class CuiDlgConfig : public QDialog, public Ui::QuiDlgConfig
{
    Q_OBJECT

public:
    /// A tool window of `parent`: foreground (0.9, 0.9, 0.9), background (0.5, 0.5, 0.5), point
    /// size 1, swatches painted, the controls connected.
    explicit CuiDlgConfig(QWidget* parent);
    ~CuiDlgConfig() override;

    /// The upper colour of the view's background (red, green, blue in [0, 1]).
    double colorFG[3];
    /// The lower colour of the view's background.
    double colorBG[3];
    double ptSize;

signals:
    void configChanged();

public slots:
    /// Asks for the foreground colour (starting from white); a cancelled dialog changes nothing.
    void showColorDlgFG(bool);
    /// Asks for the background colour (starting from white); a cancelled dialog changes nothing.
    void showColorDlgBG(bool);
    void changePtSize(double sz);
    void showCS(int state);

private:
    /// Paints `frame` in `rgb` (components times 255, truncated).
    static void paintSwatch(QFrame* frame, const double rgb[3]);
    /// Asks for a colour into `rgb` and repaints `frame`; false when the user cancelled.
    bool pickColor(double rgb[3], QFrame* frame);
};
