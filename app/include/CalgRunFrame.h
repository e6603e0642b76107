#pragma once

#include "CstopWatch.h"

#include <QString>
#include <Qt>
#include <atomic>
#include <exception>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class Cthread;
class CprogressObject;
class CuiGLMainWindow;
class QLabel;
class QLineEdit;
class QProgressBar;
class QProgressDialog;
class QTimer;
class QWidget;

/// The frame in which every algorithm driver of the main window runs its worker thread: it
/// times the run, owns the worker, resets the progress, starts the progress timer, disables the
/// window, shows a window-modal progress dialog, waits for the worker until slot 0 ends, cancels
/// it on the dialog's request, fetches the error the worker stored, and then puts the window back
/// (worker destroyed, window enabled, timer stopped, bar and progress at 0).
///
/// While it waits, the GUI thread handles the window's events as they come (painting, timers,
/// the dialog) and asks the worker every `pollMs` (or the variant's pause): the window answers
/// from the moment the run starts, whatever the worker reports, without spinning a core. User
/// input to the window, its docks, menus and shortcuts, drops and a request to close it are
/// refused meanwhile (the dialog and message boxes still take theirs), so no second command
/// starts and the window does not go while a run uses it. `waitUntil` and `runAside` give the
/// same waiting to the commands that run no worker of this kind (loading, saving, fits).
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
/// Work that must be complete before the worker starts (a search tree over a reference cloud)
/// is handed to `run` as `prepare`: it runs on a helper thread once the dialog exists, and a
/// cancel meanwhile means the worker is never started.
///
/// The frame is also the guard of the run: when the driver leaves before `finish` (an
/// exception while the worker is built, started or polled), its destructor sets the abort flag
/// of a worker still running, destroys the worker and puts the window back. The dialog goes
/// before the stopwatch, which logs the run's time last. GUI thread only; one run per frame.
///
/// The dialog belongs to the run: it is hidden for good when `run` returns, so no box the driver
/// shows afterwards is covered by it, and a click on its "Abbrechen" stops the run at once.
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
        /// the length of one pass of the wait loop in ms, events handled throughout (0: `pollMs`)
        unsigned passMs;
    };
    /// The drivers' variants: a pass of registration lasts 10 ms (the view is repainted and the
    /// live figures shown after each), scan-data thinning has no dialog and asks the worker
    /// every 100 ms, the others every `pollMs`.
    static const Tvariant registration;
    static const Tvariant distances;
    static const Tvariant smoothing;
    static const Tvariant thinning;
    static const Tvariant thinningScan;
    static const Tvariant regions;

    /// How often a waiting GUI thread asks whether the awaited work has ended, in ms; the
    /// window's events are handled as they come in between. Also the progress timer's interval
    /// while something runs.
    static const int pollMs;

    /// Where a run is; the test hook can tell the steps apart.
    enum class Tstage {
        preparing, ///< `prepare` runs on its helper thread
        starting, ///< everything before the worker's start is done; slot 0 is started next
        running, ///< slot 0 was started
    };

    /// What a run uses of the main window; none owned, all outliving the frame.
    struct Tshell
    {
        QWidget* window; ///< disabled during the run, parent of the dialog and the error box
        CprogressObject* progress; ///< the worker counts on it, the dialog shows it
        QTimer* progressTimer; ///< started with `pollMs` for the run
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
    /// timer, disables the window (variant), creates the dialog, runs `prepare` (when given) on a
    /// helper thread and waits for it, then starts slot 0 and waits until it ends. The dialog
    /// shows itself after the toolkit's show delay and, once shown, stays shown through every
    /// phase of the run (a tree, then the kernel, each counting to 100 %); a cancel hides it for
    /// good, and so does the run's end however `run` is left: a dialog not yet shown then never
    /// shows. A cancel in the dialog (its button, Escape, its close) sets `abort` and the slot's
    /// stop flag at once, before the GUI thread handles anything else (such as the repaint of
    /// what the hidden dialog uncovered); the frame goes on handling events until the algorithm
    /// has seen the flag and returned. Each pass sets the dialog to the progress's percentage,
    /// takes a cancel given by the dialog's `cancel` slot alone, waits one pass long while
    /// handling events and then calls `pass` (the driver's own work, may be empty). `abort` is
    /// the flag the worker's algorithm polls; hand it to a tree that `prepare` builds, so that a
    /// cancel ends the build early. A cancel during `prepare` leaves the worker unstarted
    /// (`started()` false). Throws what `prepare` throws (after it ended) and what
    /// `Cthread::create` throws (the guard cleans up).
    void run(std::atomic<bool>& abort, const std::function<void()>& pass = {},
        const std::function<void()>& prepare = {});
    /// After `run`: keeps the error the worker stored (`errThrow`), destroys the worker, enables
    /// the window, stops the progress timer and sets the bar and the progress to 0.
    void finish();

    /// True when the user cancelled the run in the dialog.
    bool canceled() const { return m_canceled; }
    /// True once slot 0 was started (false after a cancel during `prepare`).
    bool started() const { return m_started; }
    /// Where the run is (see `Tstage`).
    Tstage stage() const { return m_stage; }
    /// Remembers the texts of `labels` (dock labels the driver fills before the run), so that
    /// `restoreLabels` can put them back when the run leaves no result.
    void keepLabels(std::initializer_list<QLabel*> labels);
    /// Puts back the texts remembered by `keepLabels`.
    void restoreLabels();
    /// True when the worker stored an error (known after `finish`).
    bool failed() const { return static_cast<bool>(m_error); }
    /// The stored error in a critical box titled `title`: the extended text of a `CthrowBase`,
    /// else "Unbekannter Fehler!!".
    void showError(const QString& title) const;
    /// The stopwatch's time so far ("12.3 ms").
    std::string timeText() { return m_watch.timeText(); }
    /// The progress dialog while the frame lives (null before `run` and without dialog).
    QProgressDialog* dialog() const;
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

    /// Waits on the GUI thread until `done()` is true: `window`'s events are handled as they
    /// come and `done` is asked every `intervalMs`; input to `window` (and its docks, menus and
    /// shortcuts) is refused and a request to close it ignored meanwhile. Returns at once when
    /// `done()` is true at the start.
    static void waitUntil(
        QWidget& window, const std::function<bool()>& done, int intervalMs = pollMs);
    /// Runs `work` on a helper thread while the GUI thread waits as in `waitUntil`, and throws
    /// here what `work` threw. `work` must not touch widgets.
    static void runAside(QWidget& window, const std::function<void()>& work);

    /// Test seam (GUI thread): when set, called before `prepare` starts and after every pass
    /// of waiting for it (`Tstage::preparing`), once just before slot 0 is started
    /// (`Tstage::starting`; a cancel given there still keeps the worker from starting),
    /// once after it was started (`Tstage::running`, `passes()` 0) and at the start of every
    /// pass of the wait loop, so a test can count the worker's steps from its start or cancel
    /// the dialog at a chosen step.
    static std::function<void(CalgRunFrame&)> testHook;

private:
    class Cdialog;
    struct Tkeeper;

    void restore();
    /// Records the cancel and sets the run's abort flag, and once the worker was started the
    /// slot's stop flag; a helper thread then keeps the abort flag set until `run` returns.
    void cancelRun();
    /// Sets the dialog to the progress and reports whether the user cancelled it; a cancelled
    /// dialog is left as the cancel left it (hidden).
    bool cancelAsked();
    /// One pass of waiting: handles events for `ms`.
    static void waitEvents(int ms);

    CstopWatch m_watch;
    const Tvariant& m_variant;
    Tshell m_shell;
    std::unique_ptr<Cthread> m_worker;
    std::unique_ptr<Cdialog> m_dialog;
    std::unique_ptr<Tkeeper>
        m_keeper; ///< keeps the abort flag set after a cancel while `run` waits
    std::atomic<bool>* m_abort = nullptr;
    std::exception_ptr m_error;
    std::vector<std::pair<QLabel*, QString>> m_labels;
    int m_passes = 0;
    Tstage m_stage = Tstage::preparing;
    bool m_canceled = false;
    bool m_started = false;
    bool m_restored = false;
};
