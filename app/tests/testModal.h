#pragma once

// Answers the modal boxes that a command of the main window shows while it runs.

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <functional>
#include <vector>

namespace testModal {

struct Tbox
{
    QString title;
    QString text;
    QMessageBox::Icon icon;
};

/// While it lives, records every message box that becomes the active modal widget and closes it
/// with OK; `onBox` (when set) runs first, with the box still open.
class CboxAnswerer
{
public:
    CboxAnswerer()
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { answer(); });
        m_timer.start(5);
    }
    std::vector<Tbox> boxes;
    std::function<void(const Tbox&)> onBox;

private:
    void answer()
    {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        boxes.push_back({ box->windowTitle(), box->text(), box->icon() });
        if (onBox)
            onBox(boxes.back());
        box->button(QMessageBox::Ok)->click();
    }
    QTimer m_timer;
};

} // namespace testModal
