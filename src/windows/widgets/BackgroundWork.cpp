#include "windows/widgets/BackgroundWork.h"

#include "engine/core/SqlError.h"
#include "engine/core/UnitDm.h"
#include "windows/widgets/Unit_Process.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QEventLoop>
#include <QPointer>
#include <QSet>
#include <QThread>
#include <QWidget>

#include <atomic>
#include <memory>
#include <mutex>

namespace {

// The windows whose work runs now (GUI thread only).
QSet<const QWidget *> &busyWindows()
{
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

// Carries the work's latest progress to the wait window: one event on its way at a time, so a
// fast worker never floods the event loop.
class ProgressRelay {
public:
    explicit ProgressRelay(TfrmProcess &wait) : m_wait(&wait) {}

    // On the work's thread.
    void tell(qint64 done, qint64 total, const QString &text)
    {
        std::lock_guard lock(m_mutex);
        m_done = done;
        m_total = total;
        m_text = text;
        if (m_posted)
            return;
        m_posted = true;
        // Dropped with the wait window should it go first.
        QMetaObject::invokeMethod(
            m_wait, [this] { show(); }, Qt::QueuedConnection);
    }

private:
    // On the GUI thread.
    void show()
    {
        qint64 done = 0;
        qint64 total = 0;
        QString text;
        {
            std::lock_guard lock(m_mutex);
            done = m_done;
            total = m_total;
            text = m_text;
            m_posted = false;
        }
        m_wait->showProgress(done, total, text);
    }

    TfrmProcess *m_wait;
    std::mutex m_mutex;
    qint64 m_done = 0;
    qint64 m_total = 0;
    QString m_text;
    bool m_posted = false;
};

WorkOutcome run(QWidget &window, const std::function<void(const WorkProgress &, const WorkStopped &)> &work,
                const QString &waitText)
{
    if (busyWindows().contains(&window))
        return WorkOutcome{WorkOutcome::State::Refused, QString()};
    busyWindows().insert(&window);
    const QPointer<QWidget> alive(&window);
    auto hold = std::make_unique<CloseHold>(window);
    const QPointer<QWidget> focus = window.focusWidget();
    const bool wasEnabled = window.isEnabled();
    window.setEnabled(false);

    // Written by the worker, read here only after it has finished.
    bool failed = false;
    QString failure;
    bool damaged = false;
    std::atomic<bool> workEnded{false};
    std::atomic<bool> stopRequested{false};
    const WorkStopped stopped = [&stopRequested] { return stopRequested.load(); };
    auto wait = std::make_unique<TfrmProcess>();
    ProgressRelay relay(*wait);
    const WorkProgress progress = [&relay](qint64 done, qint64 total, const QString &text) {
        relay.tell(done, total, text);
    };
    std::unique_ptr<QThread> thread(QThread::create([&] {
        try {
            work(progress, stopped);
        } catch (const SqlError &e) {
            failed = true;
            failure = e.message();
            damaged = e.kind() == SqlError::Kind::Damaged;
        } catch (const std::exception &e) {
            failed = true;
            failure = errorText(e);
        } catch (...) {
            failed = true;
            failure = QStringLiteral("未知错误");
        }
        workEnded = true;
    }));
    thread->setObjectName(QStringLiteral("BackgroundWork"));

    bool loopEnded = false;
    {
        wait->beginWait(waitText);
        QEventLoop loop;
        QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
        thread->start();
        loop.exec();
        // The program's event loop ending ends this one too, perhaps before the work: wait for
        // it, still running what it asks of this thread (the data module's connection is here).
        loopEnded = !workEnded;
        stopRequested = loopEnded;
        while (!thread->wait(QDeadlineTimer(50)))
            QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        wait->EndWait();
        wait.reset();
    }

    busyWindows().remove(&window);
    const bool closeRequested = hold->requested();
    hold.reset();
    if (!alive)
        return WorkOutcome{WorkOutcome::State::Abandoned, QString()};
    if (wasEnabled)
        window.setEnabled(true);
    if (focus && window.isActiveWindow())
        focus->setFocus();
    if (closeRequested) {
        window.close();
        return WorkOutcome{WorkOutcome::State::Abandoned, QString()};
    }
    if (loopEnded)
        return WorkOutcome{WorkOutcome::State::Abandoned, QString()};
    if (failed)
        return WorkOutcome{WorkOutcome::State::Failed, failure, damaged};
    return WorkOutcome{};
}

} // namespace

WorkOutcome RunInBackground(QWidget &window, const std::function<void()> &work, const QString &waitText)
{
    return run(
        window, [&](const WorkProgress &, const WorkStopped &) { work(); }, waitText);
}

WorkOutcome RunInBackground(QWidget &window, const std::function<void(const WorkProgress &, const WorkStopped &)> &work,
                            const QString &waitText)
{
    return run(window, work, waitText);
}

WorkOutcome RunInBackground(QWidget &window, const std::function<void(Tdm &)> &work, const QString &waitText)
{
    if (IsRunningInBackground(window))
        return WorkOutcome{WorkOutcome::State::Refused, QString()};
    Tdm *module = dm();
    if (!module)
        return WorkOutcome{WorkOutcome::State::Failed, QStringLiteral("数据库未连接")};
    Tdm::WorkerSetup setup;
    try {
        setup = module->workerSetup();
    } catch (const SqlError &e) {
        return WorkOutcome{WorkOutcome::State::Failed, e.message()};
    }
    QList<Tdm::Announcement> announced;
    const WorkOutcome outcome = run(
        window,
        [&](const WorkProgress &, const WorkStopped &) {
            const std::unique_ptr<Tdm> own = Tdm::openWorker(setup);
            try {
                work(*own);
            } catch (...) {
                announced = own->takeHeldAnnouncements(); // what it committed before the failure
                throw;
            }
            announced = own->takeHeldAnnouncements();
        },
        waitText);
    if (Tdm *gui = dm())
        for (const Tdm::Announcement &a : announced)
            gui->announceChange(a.table, a.keys);
    return outcome;
}

bool IsRunningInBackground(const QWidget &window)
{
    return busyWindows().contains(&window);
}
