#pragma once

// Answers the modal widgets that a command of the main window shows while it runs: message
// boxes are recorded and confirmed, file dialogs are filled in by the test (or cancelled).

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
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

/// While it lives, polls for the active modal widget. A message box with an OK button is recorded
/// in `boxes` and closed with OK once it has been open `keepOpenMs`, as a user reads it (its
/// event loop runs meanwhile); `onBox` (when set) runs first, with the box still open. A
/// question with Yes (a file dialog asking whether to replace a file) is counted in `questions`
/// and answered Yes. A file dialog is recorded and answered by `chooseFiles`, or cancelled when
/// that is empty.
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
    int keepOpenMs = 0;
    int questions = 0;
    int dialogs = 0;
    QString dialogTitle;
    QString dialogDirectory;
    QStringList dialogFilters;
    QString dialogFilter; ///< the filter selected when the dialog came up
    std::function<void(QFileDialog&)> chooseFiles;

private:
    void answer()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            if (!box->isVisible())
                return;
            if (box != m_open) {
                m_open = box;
                m_openFor.start();
            }
            if (m_openFor.elapsed() < keepOpenMs)
                return;
            if (QAbstractButton* ok = box->button(QMessageBox::Ok)) {
                boxes.push_back({ box->windowTitle(), box->text(), box->icon() });
                if (onBox)
                    onBox(boxes.back());
                ok->click();
            } else if (QAbstractButton* yes = box->button(QMessageBox::Yes)) {
                ++questions;
                yes->click();
            }
        } else if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
            if (dialog == m_answered)
                return; // its answer is on its way
            m_answered = dialog;
            ++dialogs;
            dialogTitle = dialog->windowTitle();
            dialogDirectory = dialog->directory().absolutePath();
            dialogFilters = dialog->nameFilters();
            dialogFilter = dialog->selectedNameFilter();
            if (chooseFiles) {
                chooseFiles(*dialog);
                // Queued: accepting may ask a question in a modal box of its own, which this
                // timer can answer only after its handler has returned.
                QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
            } else {
                static_cast<QDialog*>(dialog)->reject();
            }
        }
    }
    QTimer m_timer;
    QPointer<QFileDialog> m_answered;
    QPointer<QMessageBox> m_open; ///< the box seen last, open since `m_openFor`
    QElapsedTimer m_openFor;
};

} // namespace testModal
