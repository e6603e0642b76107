#pragma once

#include "CstopWatch.h"

#include <QString>
#include <Qt>
#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <utility>

class Cthread;
class CprogressObject;
class CuiGLMainWindow;
class QLineEdit;
class QProgressBar;
class QProgressDialog;
class QTimer;
class QWidget;

/// The frame in which every algorithm driver of the main window runs its worker thread: it
/// times the run, owns the worker, resets the progress, starts the progress timer, disables the
/// window, shows a window-modal progress dialog, polls the worker until slot 0 ends, cancels it
/// on the dialog's request, fetches the error the worker stored, and then puts the window back
/// (worker destroyed, window enabled, timer stopped, bar and progress at 0).
///
/// A driver uses it in this order:
///
///     CalgRunFrame frame(*this, CalgRunFrame::smoothing);       // starts the stopwatch
///     auto& worker = frame.makeWorker<kora3D::CsmoothThread<T>>();
///     ... fill the worker ...
///     frame.run(worker.control.stop);                           // returns when slot 0 ended
///     ... read what must be read before the worker goes ...
///     frame.finish();                                           // worker gone, window back
///     dock->labelTime->setText(QString::fromStdString(frame.timeText()));
///     if (frame.failed()) { ... in-place updates only ...; frame.showError(tr("Glättung")); }
///     else if (!frame.canceled()) { ... apply the results ... }
///
/// The frame is also the guard of the run: when the driver leaves before `finish` (an
/// exception while the worker is built, started or polled), its destructor sets the abort flag
/// of a worker still running, destroys the worker and puts the window back. The dialog goes
/// before the stopwatch, which logs the run's time last. GUI thread only; one run per frame.
class CalgRunFrame
{
public:
    /// How one driver's run differs from the others'.
    struct Tvariant
    {
        const char* name; ///< the stopwatch's name, logged with the run's time
        bool resetProgress; ///< the progress object is reset before the start
        bool disableWindow; ///< the window is disabled during the run
        bool disableAfterStart; ///< ... only once slot 0 was started
        bool dialog; ///< a window-modal progress dialog that can cancel the run
        Qt::WindowType dialogType; ///< the dialog's window type
        unsigned sleepMs; ///< a pause in each pass of the wait loop (0: none)
        bool processEvents; ///< each pass processes all pending events
    };
    /// The drivers' variants: registration sleeps 10 ms and processes events in each pass,
    /// region detection processes events, distances, smoothing and point-cloud thinning rely on
    /// the dialog's own event processing, scan-data thinning has no dialog and sleeps 100 ms.
    static const Tvariant registration;
    static const Tvariant distances;
    static const Tvariant smoothing;
    static const Tvariant thinning;
    static const Tvariant thinningScan;
    static const Tvariant regions;

    /// What a run uses of the main window; none owned, all outliving the frame.
    struct Tshell
    {
        QWidget* window; ///< disabled during the run, parent of the dialog and the error box
        CprogressObject* progress; ///< the worker counts on it, the dialog shows it
        QTimer* progressTimer; ///< started with 0 ms for the run
        QProgressBar* progressBar; ///< set to 0 after the run
    };

    /// Starts the stopwatch `variant.name`; the window is not touched yet.
    CalgRunFrame(CuiGLMainWindow& window, const Tvariant& variant);
    CalgRunFrame(const Tshell& shell, const Tvariant& variant);
    /// The guard: a run that did not reach `finish` is stopped and cleaned up here.
    ~CalgRunFrame();
    CalgRunFrame(const CalgRunFrame&) = delete;
    CalgRunFrame& operator=(const CalgRunFrame&) = delete;

    /// Creates the run's worker (a `Cthread` with slot 0, not started), owned by the frame.
    template <class W, class... A> W& makeWorker(A&&... args)
    {
        auto worker = std::make_unique<W>(std::forward<A>(args)...);
        W& result = *worker;
        m_worker = std::move(worker);
        return result;
    }
    /// Runs the worker made by `makeWorker`: resets the progress (variant), starts the progress
    /// timer, disables the window (variant), creates the dialog, starts slot 0 and polls it
    /// until it ends. Each pass sets the dialog to the progress's percentage, handles a cancel
    /// (sets `abort`, then stops the slot, waiting for the algorithm to return), pauses and
    /// processes events (variant) and calls `pass` (the driver's own work, may be empty).
    /// `abort` is the flag the worker's algorithm polls. Throws what `Cthread::create` throws
    /// (the guard cleans up).
    void run(std::atomic<bool>& abort, const std::function<void()>& pass = {});
    /// After `run`: keeps the error the worker stored (`errThrow`), destroys the worker, enables
    /// the window, stops the progress timer and sets the bar and the progress to 0.
    void finish();

    /// True when the user cancelled the run in the dialog.
    bool canceled() const { return m_canceled; }
    /// True when the worker stored an error (known after `finish`).
    bool failed() const { return static_cast<bool>(m_error); }
    /// The stored error in a critical box titled `title`: the extended text of a `CthrowBase`,
    /// else "Unbekannter Fehler!!".
    void showError(const QString& title) const;
    /// The stopwatch's time so far ("12.3 ms").
    std::string timeText() { return m_watch.timeText(); }
    /// The progress dialog while the frame lives (null before `run` and without dialog).
    QProgressDialog* dialog() const { return m_dialog.get(); }
    /// The worker (null before `makeWorker` and after `finish`).
    Cthread* worker() const { return m_worker.get(); }
    /// The abort flag handed to `run` (null before).
    std::atomic<bool>* abortFlag() const { return m_abort; }
    /// The passes of the wait loop so far.
    int passes() const { return m_passes; }

    /// The box text of an exception: the extended text of a `CthrowBase`, else "Unbekannter
    /// Fehler!!" (translated in the main window's context).
    static QString errorText(const std::exception_ptr& error);
    /// Reads a number field of a dock with the decimal point (text that is no number gives 0)
    /// and writes it back as `QString::number(value, 'g', 6)`.
    static double readField(QLineEdit& field);

    /// Test seam (GUI thread): when set, called once after slot 0 was started (`passes()` 0)
    /// and at the start of every pass of the wait loop, so a test can cancel the dialog at a
    /// chosen step of the worker.
    static std::function<void(CalgRunFrame&)> testHook;

private:
    void restore();

    CstopWatch m_watch;
    const Tvariant& m_variant;
    Tshell m_shell;
    std::unique_ptr<Cthread> m_worker;
    std::unique_ptr<QProgressDialog> m_dialog;
    std::atomic<bool>* m_abort = nullptr;
    std::exception_ptr m_error;
    int m_passes = 0;
    bool m_canceled = false;
    bool m_restored = false;
};
