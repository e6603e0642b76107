#pragma once

#include <QDockWidget>

class QEvent;
class QKeyEvent;

/// The common base of the workbench's dock widgets: docks only in the right area, a fixed width
/// of 250 pixels, closable but neither movable nor floatable, shrinks to its smallest size on
/// every change, and consumes every key pressed inside it (Esc shows a question box). A concrete
/// dock derives from it and from its designer form and runs the form's `setupUi` on itself.
/// GUI thread only.
class CuiDockWgt : public QDockWidget
{
    Q_OBJECT

public:
    /// A dock without parent titled `title`, set up as described above.
    explicit CuiDockWgt(const QString& title);
    ~CuiDockWgt() override;

protected:
    /// Prints "CuiDockWgt::key pressed" for every key; on Esc also "CuiDockWgt::ESC pressed" and
    /// shows the modal box "Abbruch" / "Wirklich unterbrechen?" (OK only; nothing is stopped:
    /// no computation runs while a dock has the keyboard). Keys never reach the parent.
    void keyPressEvent(QKeyEvent* e) override;
    /// Shrinks the dock to its smallest size on every change event.
    void changeEvent(QEvent* e) override;

private slots:
    /// Shrinks the dock to its smallest size, whatever `a` is.
    void adjustSize(bool a);
};
