#pragma once

#include <QString>

#include <functional>

class QWidget;
class Tdm;

// How work run off the GUI thread ended.
struct WorkOutcome {
    enum class State {
        Done,      // the work ran to its end
        Failed,    // it threw; failure holds the message
        Refused,   // the window was already running work: nothing was started
        Abandoned, // the window was closed or the program's event loop ended meanwhile: the
                   // result is for nobody, and nothing was shown
    };
    State state = State::Done;
    QString failure;
    // Failed on a file the engine cannot read as a database (SqlError::Kind::Damaged).
    bool damaged = false;

    bool done() const { return state == State::Done; }
    bool failed() const { return state == State::Failed; }
};

// Runs long work on a thread of its own while the GUI's event loop goes on: the wait window
// (with waitText, or its own text) is shown and painted, and the window's controls are disabled
// until the work ends. A window runs one such work at a time; a second start is Refused.
//
// The database work gets a data module of its own (Tdm::openWorker: the account set dm() is
// connected to, opened with the same parameters on the worker thread and closed there), so it
// reads what is committed; the tables it announces as changed are announced on dm() once it has
// ended. The work must touch no widget and not dm(), and share with the caller only what the
// caller leaves alone while it waits (e.g. a copy of the query to run, the variable to fill).
//
// A close of the window meanwhile is held until the work has ended; the window then closes and
// the outcome is Abandoned. When the program's event loop ends meanwhile, the work is waited for
// and the outcome is Abandoned as well. Messages are the caller's to show, after the return.
WorkOutcome RunInBackground(QWidget &window, const std::function<void(Tdm &)> &work,
                            const QString &waitText = QString());
// The same for work that needs no database (reading a file).
WorkOutcome RunInBackground(QWidget &window, const std::function<void()> &work, const QString &waitText = QString());

// Tells the wait window how far the work is (a bar below the text, replaced by text unless it is
// blank); called on the work's thread, shown on the GUI thread.
using WorkProgress = std::function<void(qint64 done, qint64 total, const QString &text)>;
// Whether the work is for nobody any more (the program's event loop ended: a termination signal),
// so that work that waits on something it can end (a helper process) ends early.
using WorkStopped = std::function<bool()>;
// The same for work that tells its progress and can stop early.
WorkOutcome RunInBackground(QWidget &window, const std::function<void(const WorkProgress &, const WorkStopped &)> &work,
                            const QString &waitText = QString());

// The window runs work started by RunInBackground.
bool IsRunningInBackground(const QWidget &window);
