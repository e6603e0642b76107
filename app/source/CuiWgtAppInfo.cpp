/*
 * Dialog whose form is built once the application resources are registered.
 */
#include "CuiWgtAppInfo.h"

#include "appResources.h"

CuiWgtAppInfo::CuiWgtAppInfo(QWidget* parent, Qt::WindowFlags flags)
    : QDialog(parent, flags)
{
    initAppResources();
    setupUi(this);
}

CuiWgtAppInfo::~CuiWgtAppInfo() = default;
