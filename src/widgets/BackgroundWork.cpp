/*
 * Runs a piece of work on a thread of its own and reports how it ended as a WorkOutcome. While the
 * work runs, its window waits disabled behind a wait dialog and a nested event loop. A set of busy
 * windows refuses a second run for the same window, and an event filter holds back a close until
 * the work has ended. The Tdm overload gives the worker a module opened from the GUI module's
 * setup. Once the thread is over, it replays on the GUI module the change announcements the worker
 * held back.
 */
#include "widgets/BackgroundWork.h"

#include "core/SqlError.h"
#include "core/UnitDm.h"
#include "widgets/Unit_Process.h"

#include <QEvent>
#include <QEventLoop>
#include <QPointer>
#include <QSet>
#include <QThread>
#include <QWidget>

#include <memory>

namespace {

// The windows whose work runs now (GUI thread only).
QSet<const QWidget *> &busyWindows()
{
    // Keyed by address only: the pointers are compared and never followed.
    static QSet<const QWidget *> windows;
    return windows;
}

// Holds back a close of the window while its work runs: the work still uses what the window
// owns. The window is closed once the work has ended.
class CloseHold : public QObject {
public:
    explicit CloseHold(QWidget &window) : m_window(&window) { window.installEventFilter(this); }
    ~CloseHold() override
    {
        if (m_window)
            m_window->removeEventFilter(this);
    }
    bool requested() const { return m_requested; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // ignore() keeps the window open and returning true stops delivery; every other event
        // passes on.
        if (watched == m_window && event->type() == QEvent::Close) {
            m_requested = true;
            event->ignore();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QPointer<QWidget> m_window;
    bool m_requested = false;
};

WorkOutcome run(QWidget &window, const std::function<void()> &work, const QString &waitText)
{
    if (busyWindows().contains(&window))
        return WorkOutcome{WorkOutcome::State::Refused, QString()};
    busyWindows().insert(&window);
    // Goes null if the window is destroyed inside the nested loop, which is checked before the
    // window is touched again.
    const QPointer<QWidget> alive(&window);
    auto hold = std::make_unique<CloseHold>(window);
    const QPointer<QWidget> focus = window.focusWidget();
    // Saved before disabling, so a window that was already disabled stays disabled afterwards.
    const bool wasEnabled = window.isEnabled();
    window.setEnabled(false);

    // Written by the worker, read here only after it has finished.
    bool failed = false;
    QString failure;
    // The worker writes failed and failure through references to this frame. Every exception is
    // turned into a message there, so none leaves the thread.
    std::unique_ptr<QThread> thread(QThread::create([&] {
        try {
            work();
        } catch (const SqlError &e) {
            failed = true;
            failure = e.message();
        } catch (const std::exception &e) {
            failed = true;
            failure = QString::fromStdString(e.what());
        } catch (...) {
            failed = true;
            failure = QStringLiteral("未知错误");
        }
    }));
    thread->setObjectName(QStringLiteral("BackgroundWork"));

    bool loopEnded = false;
    {
        TfrmProcess wait;
        wait.beginWait(waitText);
        QEventLoop loop;
        // Queued, since finished is emitted in the worker thread; it is connected before start so
        // an early finish still ends the loop.
        QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
        thread->start();
        loop.exec();
        // The program's event loop ending ends this one too, perhaps before the work: wait for it.
        loopEnded = !thread->isFinished();
        thread->wait();
        wait.EndWait();
    }

    busyWindows().remove(&window);
    // Read before the hold is destroyed, so the later close() is no longer swallowed.
    const bool closeRequested = hold->requested();
    hold.reset();
    if (!alive)
        return WorkOutcome{WorkOutcome::State::Abandoned, QString()};
    if (wasEnabled)
        window.setEnabled(true);
    if (focus && window.isActiveWindow())
        focus->setFocus();
    // A close that was held back is carried out now, and the result counts as Abandoned even when
    // the work succeeded.
    if (closeRequested) {
        window.close();
        return WorkOutcome{WorkOutcome::State::Abandoned, QString()};
    }
    if (loopEnded)
        return WorkOutcome{WorkOutcome::State::Abandoned, QString()};
    if (failed)
        return WorkOutcome{WorkOutcome::State::Failed, failure};
    return WorkOutcome{};
}

} // namespace

WorkOutcome RunInBackground(QWidget &window, const std::function<void()> &work, const QString &waitText)
{
    return run(window, work, waitText);
}

WorkOutcome RunInBackground(QWidget &window, const std::function<void(Tdm &)> &work, const QString &waitText)
{
    // Checked before workerSetup, so a busy window costs no database call.
    if (IsRunningInBackground(window))
        return WorkOutcome{WorkOutcome::State::Refused, QString()};
    Tdm *module = dm();
    if (!module)
        return WorkOutcome{WorkOutcome::State::Failed, QStringLiteral("数据库未连接")};
    Tdm::WorkerSetup setup;
    try {
        // Taken here on the GUI thread; only the setup crosses to the worker, which opens and
        // frees its own module from it.
        setup = module->workerSetup();
    } catch (const SqlError &e) {
        return WorkOutcome{WorkOutcome::State::Failed, e.message()};
    }
    QList<Tdm::Announcement> announced;
    const WorkOutcome outcome = run(
        window,
        [&] {
            const std::unique_ptr<Tdm> own = Tdm::openWorker(setup);
            try {
                work(*own);
            } catch (...) {
                // Taken before rethrowing, so the changes committed before the failure are still
                // announced.
                announced = own->takeHeldAnnouncements(); // what it committed before the failure
                throw;
            }
            announced = own->takeHeldAnnouncements();
        },
        waitText);
    // Replayed on this thread after run returns, whatever the outcome. A Refused run never ran the
    // lambda, so nothing is replayed then.
    if (Tdm *gui = dm())
        for (const Tdm::Announcement &a : announced)
            gui->announceChange(a.table, a.keys);
    return outcome;
}

bool IsRunningInBackground(const QWidget &window)
{
    return busyWindows().contains(&window);
}
