/*
 * A dock for the right area, fixed at 250 pixels wide, that the user can close but not move or
 * float. It resizes to 0×0 when created, when its floating state changes and on every change
 * event, so its size comes from the width limits and the layout's minimum. Escape opens a question
 * box.
 */
#include "CuiDockWgt.h"

#include <QKeyEvent>
#include <QMessageBox>
#include <cstdio>

CuiDockWgt::CuiDockWgt(const QString& title)
    : QDockWidget(title, nullptr, Qt::WindowFlags())
{
    setAllowedAreas(Qt::RightDockWidgetArea);
    setMinimumWidth(250);
    setMaximumWidth(250);
    setFloating(false);
    setFeatures(QDockWidget::DockWidgetClosable);
    resize(0, 0);
    ensurePolished();
    setWindowTitle(title);
    connect(this, &QDockWidget::topLevelChanged, this, &CuiDockWgt::adjustSize);
}

CuiDockWgt::~CuiDockWgt() = default;

void CuiDockWgt::adjustSize(bool)
{
    resize(0, 0);
}

void CuiDockWgt::changeEvent(QEvent*)
{
    resize(0, 0);
}

void CuiDockWgt::keyPressEvent(QKeyEvent* e)
{
    std::printf("CuiDockWgt::key pressed\n");
    if (e->key() == Qt::Key_Escape) {
        std::printf("CuiDockWgt::ESC pressed\n");
        std::fflush(stdout);
        QMessageBox box(QMessageBox::Question, tr("Abbruch"), tr("Wirklich unterbrechen?"),
            QMessageBox::Ok, this);
        box.setDefaultButton(static_cast<QPushButton*>(nullptr));
        box.exec();
    }
    std::fflush(stdout);
    // Accepting the event keeps every key press from passing on to the parent.
    e->accept();
}
