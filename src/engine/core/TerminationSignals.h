#pragma once

#include <QObject>

#include <chrono>
#include <thread>

class QSocketNotifier;

// Turns SIGTERM, SIGINT and SIGHUP (a desktop logout or shutdown, Ctrl+C, a closed terminal) into
// a Qt signal delivered by the event loop, so that the program ends through its normal exit
// path: windows closed, connections closed, nothing half-written.
//
// The signals are blocked in every thread of the process and taken by one thread of this class
// with sigwait(). So no handler ever interrupts a thread: the embedded Firebird engine installs
// handlers of its own that shut it down and leave the program running on dead connections, and
// a signal landing on one of its threads would break its waits. blockEarly() must run first in
// main(), before any other thread exists, so that every thread inherits the block.
//
// Once a signal is taken the process ends within kEndingLimit all the same: the embedded engine
// can wait for good on a damaged file, in a call nothing can cancel, and the normal exit path
// would wait with it. Such a forced end, and an end that stopped work the user asked for before
// it was done (a backup), exit with kCutShortStatus: a session's end or a script that started the
// program must not take it for a clean end.
class TerminationSignals : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::seconds kEndingLimit{15};
    static constexpr int kCutShortStatus = 1;

    static void blockEarly();
    // Ends the process (exit code kCutShortStatus, no destructors run) once limit has passed,
    // should it still run then. For the program's own end too, which closes the engine's
    // connections. The first call counts.
    static void endWithin(std::chrono::milliseconds limit);

    // Whether a termination signal has arrived, on any thread and before the event loop has
    // delivered it: long work on the GUI thread or off it stops on it.
    static bool arrived();
    // Work was stopped part-way because the program is ending: the program then exits with
    // kCutShortStatus instead of status (exitStatus).
    static void noteWorkStopped();
    static int exitStatus(int status);

    // One per process, made after blockEarly() and the application object.
    explicit TerminationSignals(QObject *parent = nullptr);
    ~TerminationSignals() override;

    // Whether a termination signal has arrived (and been delivered by the event loop).
    bool received() const { return m_received; }

signals:
    void terminationRequested(int signalNumber);

private:
    void readSignal();

    int m_sockets[2] = {-1, -1};
    QSocketNotifier *m_notifier = nullptr;
    std::thread m_waiter;
    bool m_received = false;
};
