/*
 * Dock whose radius field gets a validator once its form is built.
 */
#include "CuiWgtSmoothing.h"

#include "appResources.h"
#include "radiusValidator.h"

CuiWgtSmoothing::CuiWgtSmoothing(const QString& title)
    : CuiDockWgt(title)
{
    initAppResources();
    setupUi(this);
    installRadiusValidator(lineEditRadius, this);
}
