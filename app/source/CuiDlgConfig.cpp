/*
 * A settings dialog that holds a foreground colour and a background colour as RGB triples in 0..1,
 * plus a point size, and shows the two colours in swatch frames. Each change emits configChanged:
 * a picked colour, a new spin box value, the axes check box toggled, or OK. Listeners read
 * colorFG, colorBG, ptSize and the check box straight from the dialog. A cancelled colour dialog
 * changes nothing and emits nothing.
 */
#include "CuiDlgConfig.h"

#include <QColorDialog>

CuiDlgConfig::CuiDlgConfig(QWidget* parent)
    : QDialog(parent, Qt::Tool)
    , colorFG { 0.9, 0.9, 0.9 }
    , colorBG { 0.5, 0.5, 0.5 }
    , ptSize(1.0)
{
    setupUi(this);
    paintSwatch(frameBG, colorBG);
    paintSwatch(frameFG, colorFG);
    connect(btnOK, &QPushButton::clicked, this, &CuiDlgConfig::configChanged);
    connect(toolBtnFG, &QToolButton::clicked, this, &CuiDlgConfig::showColorDlgFG);
    connect(toolBtnBG, &QToolButton::clicked, this, &CuiDlgConfig::showColorDlgBG);
    connect(spinBoxPtSz, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
        &CuiDlgConfig::changePtSize);
    connect(checkBoxCS, &QCheckBox::stateChanged, this, &CuiDlgConfig::showCS);
}

CuiDlgConfig::~CuiDlgConfig() = default;

void CuiDlgConfig::paintSwatch(QFrame* frame, const double rgb[3])
{
    QPalette palette = frame->palette();
    // Each channel is scaled by 255 and truncated, so 0.9 gives 229.5, stored as 229.
    palette.setColor(QPalette::Window,
        QColor(static_cast<int>(rgb[0] * 255.0), static_cast<int>(rgb[1] * 255.0),
            static_cast<int>(rgb[2] * 255.0), 255));
    frame->setPalette(palette);
}

bool CuiDlgConfig::pickColor(double rgb[3], QFrame* frame)
{
    // The dialog opens on white, not on the current colour, and has no parent.
    const QColor chosen = QColorDialog::getColor(Qt::white, nullptr);
    // A cancelled dialog returns an invalid colour, which would read as black.
    if (!chosen.isValid())
        return false;
    rgb[0] = chosen.red() / 255.0;
    rgb[1] = chosen.green() / 255.0;
    rgb[2] = chosen.blue() / 255.0;
    paintSwatch(frame, rgb);
    return true;
}

void CuiDlgConfig::showColorDlgFG(bool)
{
    if (pickColor(colorFG, frameFG))
        emit configChanged();
}

void CuiDlgConfig::showColorDlgBG(bool)
{
    if (pickColor(colorBG, frameBG))
        emit configChanged();
}

void CuiDlgConfig::changePtSize(double sz)
{
    ptSize = sz;
    emit configChanged();
}

void CuiDlgConfig::showCS(int)
{
    emit configChanged();
}
