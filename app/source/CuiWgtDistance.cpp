/*
 * Dock whose radius field gets a validator once its form is built.
 */
#include "CuiWgtDistance.h"

#include "appResources.h"
#include "radiusValidator.h"

CuiWgtDistance::CuiWgtDistance(const QString& title)
    : CuiDockWgt(title)
{
    initAppResources();
    setupUi(this);
    installRadiusValidator(lineEditRadius, this);
}
