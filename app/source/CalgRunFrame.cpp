#include "CalgRunFrame.h"

#include "CprogressObject.h"
#include "Cthread.h"
#include "CthrowBase.h"
#include "CuiGLMainWindow.h"

#include <QCoreApplication>
#include <QDialog>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QProgressBar>
#include <QProgressDialog>
#include <QTimer>
#include <chrono>
#include <future>
#include <thread>

namespace {

QString shellText(const char* text)
{
    return QCoreApplication::translate("CuiGLMainWindow", text);
}

/// While it lives, refuses the user's input to one window: its widgets, floating docks, menus
/// and actions get no mouse, key, wheel, touch, drag or shortcut event, and a request to close
/// it is ignored. Dialogs (the progress dialog, message boxes) keep their input, also when the
/// window is their parent. Painting, timers and everything else go on. A disabled window would
/// refuse input too, but some runs keep the window enabled, and a disabled window can still be
/// closed.
class CinputBlock : public QObject
{
public:
    explicit CinputBlock(QWidget& window)
        : m_window(window)
    {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~CinputBlock() override { QCoreApplication::instance()->removeEventFilter(this); }
    CinputBlock(const CinputBlock&) = delete;
    CinputBlock& operator=(const CinputBlock&) = delete;

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::Close:
            if (receiver != &m_window)
                return false;
            event->ignore();
            return true;
        case QEvent::ShortcutOverride:
            if (!blocked(receiver))
                return false;
            // Taken by the receiver: no shortcut fires, and the key press that follows is
            // refused below.
            event->accept();
            return true;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Shortcut:
        case QEvent::ContextMenu:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TabletPress:
        case QEvent::TabletMove:
        case QEvent::TabletRelease:
            return blocked(receiver);
        default:
            return false;
        }
    }

private:
    /// The receiver belongs to the window (by its chain of parents) and not to a dialog in it.
    bool blocked(const QObject* receiver) const
    {
        for (const QObject* o = receiver; o; o = o->parent()) {
            if (o == &m_window)
                return true;
            if (qobject_cast<const QDialog*>(o))
                return false;
        }
        return false;
    }

    QWidget& m_window;
};

} // namespace

/// The run's progress dialog, which never shows once its run has ended. The toolkit starts a
/// show timer with every progress dialog and, with automatic reset off, nothing stops it: a run
/// that ended before its dialog was shown would see the dialog come up later, modal and at
/// 100 %, over the box the driver opened after the run.
class CalgRunFrame::Cdialog : public QProgressDialog
{
public:
    using QProgressDialog::QProgressDialog;
    /// Hides the dialog for good.
    void end()
    {
        m_ended = true;
        hide();
    }
    void setVisible(bool visible) override
    {
        if (!(visible && m_ended))
            QProgressDialog::setVisible(visible);
    }

private:
    bool m_ended = false;
};

/// Keeps a cancelled run's abort flag set while it lives. A kernel clears its flag as it starts,
/// so a cancel that came just before is lost unless the flag is set again; the wait loop does so
/// in every pass, but while the GUI thread paints (seconds for millions of points in software
/// OpenGL) no pass comes and the kernel would run on.
struct CalgRunFrame::Tkeeper
{
    explicit Tkeeper(std::atomic<bool>& abort)
        : thread([this, &abort] {
            while (!ended.load()) {
                abort.store(true);
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        })
    {
    }
    ~Tkeeper()
    {
        ended = true;
        thread.join();
    }
    Tkeeper(const Tkeeper&) = delete;
    Tkeeper& operator=(const Tkeeper&) = delete;

    std::atomic<bool> ended { false };
    std::thread thread;
};

const int CalgRunFrame::pollMs = 20;

// name, reset, disable, after start, dialog, window type, pass length
const CalgRunFrame::Tvariant CalgRunFrame::registration
    = { "calcRegistration", true, true, false, true, Qt::Tool, 10 };
const CalgRunFrame::Tvariant CalgRunFrame::distances
    = { "calcDistances", true, false, false, true, Qt::SplashScreen, 0 };
const CalgRunFrame::Tvariant CalgRunFrame::smoothing
    = { "calcSmoothing", false, false, false, true, Qt::SplashScreen, 0 };
const CalgRunFrame::Tvariant CalgRunFrame::thinning
    = { "calcThinning", false, true, false, true, Qt::SplashScreen, 0 };
const CalgRunFrame::Tvariant CalgRunFrame::thinningScan
    = { "calcThinningSCN", false, true, true, false, Qt::Widget, 100 };
const CalgRunFrame::Tvariant CalgRunFrame::regions
    = { "calcRegions", true, true, false, true, Qt::SplashScreen, 0 };

std::function<void(CalgRunFrame&)> CalgRunFrame::testHook;

CalgRunFrame::CalgRunFrame(CuiGLMainWindow& window, const Tvariant& variant)
    : CalgRunFrame(
        Tshell { &window, window.progress, window.progressTimer, window.progressBar }, variant)
{
}

CalgRunFrame::CalgRunFrame(const Tshell& shell, const Tvariant& variant)
    : m_watch(variant.name)
    , m_variant(variant)
    , m_shell(shell)
{
}

CalgRunFrame::~CalgRunFrame()
{
    try {
        m_keeper.reset(); // it sets a flag of the worker
        if (m_worker && m_abort && m_worker->isRunning(0))
            m_abort->store(true); // else destroying the worker would wait for the whole run
        m_worker.reset();
        m_dialog.reset();
        if (!m_restored)
            restore();
    } catch (...) {
        // Nothing may leave a destructor that runs while an exception passes.
    }
}

void CalgRunFrame::run(std::atomic<bool>& abort, const std::function<void()>& pass,
    const std::function<void()>& prepare)
{
    Cthread& worker = *m_worker;
    m_abort = &abort;
    if (m_variant.resetProgress)
        m_shell.progress->reset();
    // Not 0 ms: a timer due at every idle moment would keep the waiting GUI thread busy.
    m_shell.progressTimer->start(pollMs);
    const auto disable = [this] {
        m_shell.window->setEnabled(false);
        m_shell.window->update();
    };
    if (m_variant.disableWindow && !m_variant.disableAfterStart)
        disable();
    if (m_variant.dialog) {
        m_dialog = std::make_unique<Cdialog>(shellText("Berechnung läuft..."),
            shellText("Abbrechen"), 0, 100, m_shell.window, m_variant.dialogType);
        m_dialog->setWindowModality(Qt::WindowModal);
        // A run can count 0 to 100 % more than once on the one progress object (a tree built
        // first, then the kernel). Reset and hidden at each 100 %, the dialog would vanish
        // between the phases, with its cancel button, until its show delay passed again: once
        // shown it stays until the run ends (`finish`) or the user cancels it.
        m_dialog->setAutoReset(false);
        m_dialog->setAutoClose(false);
    }
    // On every way out of here: the dialog is hidden for good, so that no box the driver shows
    // afterwards is covered by it, and the keeper of a cancel ends before the worker (which owns
    // the abort flag) can go.
    struct TrunEnd
    {
        CalgRunFrame& frame;
        QMetaObject::Connection cancel;
        ~TrunEnd()
        {
            QObject::disconnect(cancel);
            frame.m_keeper.reset();
            if (frame.m_dialog)
                frame.m_dialog->end();
        }
    } runEnd { *this, {} };
    // A cancel in the dialog (its button, Escape, its close) reaches the worker at once. Handled
    // in the next pass it came only after the repaint of what the hidden dialog uncovered, which
    // takes seconds for millions of points in software OpenGL, while the kernel ran on.
    if (m_dialog)
        runEnd.cancel = QObject::connect(
            m_dialog.get(), &QProgressDialog::canceled, m_dialog.get(),
            [this] {
                if (!m_canceled)
                    cancelRun();
            },
            Qt::DirectConnection);
    // The dialog becomes visible only after its minimum duration; until then nothing else
    // keeps the user away from a window that stays enabled.
    const CinputBlock block(*m_shell.window);
    const int passMs = m_variant.passMs > 0 ? static_cast<int>(m_variant.passMs) : pollMs;

    if (prepare) {
        m_stage = Tstage::preparing;
        if (testHook)
            testHook(*this);
        std::future<void> prepared = std::async(std::launch::async, prepare);
        try {
            while (prepared.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
                if (!m_canceled && cancelAsked())
                    cancelRun();
                waitEvents(passMs);
                if (testHook)
                    testHook(*this);
            }
        } catch (...) {
            abort.store(true); // the future's destructor waits for the helper
            throw;
        }
        prepared.get();
    }

    m_stage = Tstage::starting;
    if (testHook)
        testHook(*this);
    // A run cancelled before this point never starts its worker. (The dialog's value is first
    // set in the wait loop, as for a run without preparation.)
    if (!m_canceled && m_dialog && m_dialog->wasCanceled())
        cancelRun();
    if (m_canceled)
        return;
    if (worker.isRunning(0))
        worker.terminate(0);
    worker.create(0, false);
    m_started = true;
    m_stage = Tstage::running;
    if (m_variant.disableWindow && m_variant.disableAfterStart)
        disable();
    if (testHook)
        testHook(*this);
    while (worker.isRunning(0)) {
        ++m_passes;
        if (testHook)
            testHook(*this);
        if (m_canceled) {
            // Set again in every pass, as the keeper does between them: a kernel clears its
            // flag when it starts, so a cancel that came just between the worker's last look
            // and that clear is not lost.
            abort.store(true);
        } else if (cancelAsked()) {
            cancelRun(); // a cancel given by the dialog's `cancel` slot, not by its signal
        }
        waitEvents(passMs);
        if (pass)
            pass();
    }
}

void CalgRunFrame::cancelRun()
{
    // The algorithm polls the abort flag; the slot's stop flag is set as well, without waiting
    // for the slot here: the frame goes on handling events until the slot has ended.
    m_canceled = true;
    m_abort->store(true);
    if (m_started && m_worker) {
        m_worker->toKill(0).store(true);
        try {
            if (!m_keeper)
                m_keeper = std::make_unique<Tkeeper>(*m_abort);
        } catch (...) {
            // Without a thread the wait loop's passes still set the flag again.
        }
    }
}

QProgressDialog* CalgRunFrame::dialog() const
{
    return m_dialog.get();
}

bool CalgRunFrame::cancelAsked()
{
    if (!m_dialog)
        return false;
    // A cancelled dialog has hidden itself; a value set now would show it again.
    if (m_dialog->wasCanceled())
        return true;
    const int value = static_cast<int>(m_shell.progress->getProgress());
    // A phase that starts again at 0 must not start the show delay of a dialog not yet shown
    // once more; the dialog takes the phase's value as soon as it has counted a step.
    if (value != m_dialog->minimum() || m_dialog->isVisible()
        || m_dialog->value() <= m_dialog->minimum())
        m_dialog->setValue(value);
    return m_dialog->wasCanceled();
}

void CalgRunFrame::waitEvents(int ms)
{
    // The loop sleeps until an event comes and handles it at once; the timer ends the pass.
    QEventLoop loop;
    QTimer end;
    end.setSingleShot(true);
    QObject::connect(&end, &QTimer::timeout, &loop, &QEventLoop::quit);
    end.start(ms);
    loop.exec();
}

void CalgRunFrame::waitUntil(QWidget& window, const std::function<bool()>& done, int intervalMs)
{
    if (done())
        return;
    const CinputBlock block(window);
    do
        waitEvents(intervalMs);
    while (!done());
}

void CalgRunFrame::runAside(QWidget& window, const std::function<void()>& work)
{
    std::future<void> result = std::async(std::launch::async, work);
    waitUntil(window, [&result] {
        return result.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    });
    result.get();
}

void CalgRunFrame::keepLabels(std::initializer_list<QLabel*> labels)
{
    for (QLabel* label : labels)
        m_labels.emplace_back(label, label->text());
}

void CalgRunFrame::restoreLabels()
{
    for (const auto& kept : m_labels)
        kept.first->setText(kept.second);
}

void CalgRunFrame::finish()
{
    if (m_worker) {
        try {
            m_worker->errThrow(0);
        } catch (...) {
            m_error = std::current_exception();
        }
        m_worker.reset();
    }
    restore();
}

void CalgRunFrame::restore()
{
    m_restored = true;
    if (m_dialog)
        m_dialog->end(); // the run has ended
    m_shell.window->setEnabled(true);
    m_shell.window->update();
    m_shell.progressTimer->stop();
    m_shell.progressBar->setValue(100);
    if (m_shell.progressBar->value() >= 100)
        m_shell.progress->reset();
    m_shell.progressBar->setValue(static_cast<int>(m_shell.progress->getProgress()));
}

void CalgRunFrame::showError(const QString& title) const
{
    if (m_error)
        QMessageBox::critical(m_shell.window, title, errorText(m_error), QMessageBox::Ok);
}

QString CalgRunFrame::errorText(const std::exception_ptr& error)
{
    if (!error)
        return QString();
    try {
        std::rethrow_exception(error);
    } catch (const CthrowBase& e) {
        return QString::fromStdString(e.getExtErrStr(true));
    } catch (...) {
        return shellText("Unbekannter Fehler!!");
    }
}

double CalgRunFrame::readField(QLineEdit& field)
{
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    double value = c.toDouble(field.text().trimmed(), &ok);
    if (!ok)
        value = 0.0;
    field.setText(QString::number(value, 'g', 6));
    return value;
}
