/*
 * Carries termination signals from one sigwait() thread into the Qt event loop through a socket
 * pair. The waiter writes each signal number as one byte to one end; a QSocketNotifier on the
 * other end wakes the owning thread, which reads the byte and emits terminationRequested.
 * File-local atomics hold what the waiter, the static calls and the instance share: whether a
 * signal arrived, whether work was stopped, whether an instance exists and whether the waiter must
 * stop.
 */
#include "engine/core/TerminationSignals.h"

#include <QSocketNotifier>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace {

sigset_t terminationSet()
{
    sigset_t set;
    sigemptyset(&set);
    for (int signalNumber : {SIGTERM, SIGINT, SIGHUP})
        sigaddset(&set, signalNumber);
    return set;
}

std::atomic<bool> g_stopping{false};
std::atomic<bool> g_exists{false};
std::atomic<bool> g_arrived{false};
std::atomic<bool> g_workStopped{false};

} // namespace

void TerminationSignals::blockEarly()
{
    const sigset_t set = terminationSet();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

void TerminationSignals::endWithin(std::chrono::milliseconds limit)
{
    static std::atomic<bool> armed{false};
    // exchange lets only the first caller start the timer thread; later calls, one per further
    // signal included, start none.
    if (armed.exchange(true))
        return;
    std::thread([limit] {
        std::this_thread::sleep_for(limit);
        // _exit skips the flushing exit() would do, so buffered output is flushed by hand first.
        std::fflush(nullptr);
        ::_exit(kCutShortStatus);
    }).detach();
}

bool TerminationSignals::arrived()
{
    return g_arrived;
}

void TerminationSignals::noteWorkStopped()
{
    g_workStopped = true;
}

int TerminationSignals::exitStatus(int status)
{
    return g_workStopped ? kCutShortStatus : status;
}

TerminationSignals::TerminationSignals(QObject *parent) : QObject(parent)
{
    // Checked before any socket or thread is made, so a second construction throws without
    // touching the first one's.
    if (g_exists.exchange(true))
        throw std::logic_error("only one TerminationSignals per process");
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, m_sockets) != 0)
        throw std::runtime_error("socketpair failed");
    blockEarly(); // harmless when main() did it already
    m_notifier = new QSocketNotifier(m_sockets[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignals::readSignal);
    g_stopping = false;
    const int writeEnd = m_sockets[0];
    m_waiter = std::thread([writeEnd] {
        const sigset_t set = terminationSet();
        for (;;) {
            int signalNumber = 0;
            if (sigwait(&set, &signalNumber) != 0 || g_stopping)
                return;
            g_arrived = true;
            // A signal number fits in one byte; a failed write is ignored, while g_arrived has
            // already recorded the signal for arrived().
            const unsigned char byte = static_cast<unsigned char>(signalNumber);
            [[maybe_unused]] const ssize_t written = ::write(writeEnd, &byte, 1);
            // Not delivered at all while the GUI's thread waits on the engine.
            endWithin(kEndingLimit);
        }
    });
}

TerminationSignals::~TerminationSignals()
{
    // Set before the wake-up, so the waiter returns on this SIGTERM instead of treating it as a
    // request; pthread_kill aims at the waiter alone, whose sigwait() takes it despite the block.
    g_stopping = true;
    // NOLINTNEXTLINE(bugprone-bad-signal-to-kill-thread): blocked everywhere, it only ends the thread's sigwait()
    pthread_kill(m_waiter.native_handle(), SIGTERM);
    m_waiter.join();
    delete m_notifier;
    ::close(m_sockets[0]);
    ::close(m_sockets[1]);
    g_exists = false;
}

void TerminationSignals::readSignal()
{
    unsigned char byte = 0;
    // Each activation reads one byte, so several pending signals are delivered one per activation.
    if (::read(m_sockets[1], &byte, 1) != 1)
        return;
    m_received = true;
    emit terminationRequested(byte);
}
