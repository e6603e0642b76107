#include "CuiWgtObjectTree.h"

CuiWgtObjectTree::CuiWgtObjectTree(const QString& title)
    : CuiDockWgt(title)
{
    setupUi(this);
    // The form's texts have replaced the title.
    setWindowTitle(title);
}
