#pragma once

#include <QObject>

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
class TerminationSignals : public QObject {
    Q_OBJECT
public:
    static void blockEarly();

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
