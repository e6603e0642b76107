#pragma once

#include "ui_QuiWgtAppInfo.h"

#include <QDialog>

/// The about box: the splash image, the version text and a close button, from its form. The
/// main window fills the version text and runs the box modally. GUI thread only.
class CuiWgtAppInfo : public QDialog, public Ui::QuiWgtAppInfo
{
public:
    CuiWgtAppInfo(QWidget* parent, Qt::WindowFlags flags);
    ~CuiWgtAppInfo() override;
};
