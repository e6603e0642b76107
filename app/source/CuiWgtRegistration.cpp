#include "CuiWgtRegistration.h"

#include "appResources.h"
#include "radiusValidator.h"

CuiWgtRegistration::CuiWgtRegistration(const QString& title)
    : CuiDockWgt(title)
{
    initAppResources();
    setupUi(this);
    // Each validator belongs to the field it checks.
    installRadiusValidator(lineEditRadius, lineEditRadius);
    installRadiusValidator(lineEditTolerance, lineEditTolerance);
}
