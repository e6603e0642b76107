#include "CalgRunFrame.h"

#include "CprogressObject.h"
#include "Cthread.h"
#include "CthrowBase.h"
#include "CuiGLMainWindow.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QProgressBar>
#include <QProgressDialog>
#include <QTimer>
#include <chrono>
#include <thread>

namespace {

QString shellText(const char* text)
{
    return QCoreApplication::translate("CuiGLMainWindow", text);
}

} // namespace

// name, reset, disable, after start, dialog, window type, sleep, events
const CalgRunFrame::Tvariant CalgRunFrame::registration
    = { "calcRegistration", true, true, false, true, Qt::Tool, 10, true };
const CalgRunFrame::Tvariant CalgRunFrame::distances
    = { "calcDistances", true, false, false, true, Qt::SplashScreen, 0, false };
const CalgRunFrame::Tvariant CalgRunFrame::smoothing
    = { "calcSmoothing", false, false, false, true, Qt::SplashScreen, 0, false };
const CalgRunFrame::Tvariant CalgRunFrame::thinning
    = { "calcThinning", false, true, false, true, Qt::SplashScreen, 0, false };
const CalgRunFrame::Tvariant CalgRunFrame::thinningScan
    = { "calcThinningSCN", false, true, true, false, Qt::Widget, 100, true };
const CalgRunFrame::Tvariant CalgRunFrame::regions
    = { "calcRegions", true, true, false, true, Qt::SplashScreen, 0, true };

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

void CalgRunFrame::run(std::atomic<bool>& abort, const std::function<void()>& pass)
{
    Cthread& worker = *m_worker;
    m_abort = &abort;
    if (m_variant.resetProgress)
        m_shell.progress->reset();
    m_shell.progressTimer->start(0);
    const auto disable = [this] {
        m_shell.window->setEnabled(false);
        m_shell.window->update();
    };
    if (m_variant.disableWindow && !m_variant.disableAfterStart)
        disable();
    if (m_variant.dialog) {
        m_dialog = std::make_unique<QProgressDialog>(shellText("Berechnung läuft..."),
            shellText("Abbrechen"), 0, 100, m_shell.window, m_variant.dialogType);
        m_dialog->setWindowModality(Qt::WindowModal);
    }
    if (worker.isRunning(0))
        worker.terminate(0);
    worker.create(0, false);
    if (m_variant.disableWindow && m_variant.disableAfterStart)
        disable();
    if (testHook)
        testHook(*this);
    while (worker.isRunning(0)) {
        ++m_passes;
        if (testHook)
            testHook(*this);
        if (m_dialog) {
            // Asked before the value is set as well: setting the maximum resets the dialog and
            // with it the cancel flag, which would lose a cancel of a worker at 100 %.
            const bool canceledBefore = m_dialog->wasCanceled();
            m_dialog->setValue(static_cast<int>(m_shell.progress->getProgress()));
            if (canceledBefore || m_dialog->wasCanceled()) {
                // Kept here: the registration's final setValue(100) resets the cancel flag.
                m_canceled = true;
                abort.store(true);
                if (worker.isRunning(0))
                    worker.terminate(0);
            }
        }
        if (m_variant.sleepMs > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(m_variant.sleepMs));
        if (m_variant.processEvents)
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (pass)
            pass();
    }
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
