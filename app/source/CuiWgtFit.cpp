#include "CuiWgtFit.h"

#include "appResources.h"

CuiWgtFit::CuiWgtFit(const QString& title)
    : CuiDockWgt(title)
    , fitType(0)
{
    initAppResources();
    // setupUi connects every button's clicked() to its on_..._clicked() slot by name; a second,
    // explicit connection would run each slot twice per click.
    setupUi(this);
    groupBoxParam->hide();
}

void CuiWgtFit::choose(int type, bool withParameters)
{
    fitType = type;
    groupBoxParam->setVisible(withParameters);
}

void CuiWgtFit::on_btnPlane_clicked()
{
    choose(1, false);
}

void CuiWgtFit::on_btnCylinder_clicked()
{
    choose(2, true);
}

void CuiWgtFit::on_btnSphere_clicked()
{
    choose(3, true);
}

void CuiWgtFit::on_btnCone_clicked()
{
    choose(4, true);
}

void CuiWgtFit::on_btnCircle_clicked()
{
    choose(5, false);
}

void CuiWgtFit::on_btnLine_clicked()
{
    choose(6, false);
}
