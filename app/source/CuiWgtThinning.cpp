/*
 * Dock whose radius field gets a validator once its form is built.
 */
#include "CuiWgtThinning.h"

#include "appResources.h"
#include "radiusValidator.h"

CuiWgtThinning::CuiWgtThinning(const QString& title)
    : CuiDockWgt(title)
{
    initAppResources();
    setupUi(this);
    installRadiusValidator(lineEditRadius, this);
}
