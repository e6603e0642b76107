/*
 * Dock whose radius field gets a validator once its form is built.
 */
#include "CuiWgtRegionDetect.h"

#include "appResources.h"
#include "radiusValidator.h"

CuiWgtRegionDetect::CuiWgtRegionDetect(const QString& title)
    : CuiDockWgt(title)
{
    initAppResources();
    setupUi(this);
    installRadiusValidator(lineEditRadius, this);
}
