#pragma once

#include <QByteArray>
#include <QString>

class QIODevice;

#include <functional>
#include <memory>
#include <stdexcept>

class QTcpSocket;

// A failed exchange with the server-side account-set manager; the message is shown as it stands.
class ServerAgentError : public std::runtime_error {
public:
    explicit ServerAgentError(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

// How long the client waits for the manager to accept a connection and to answer; a server-side
// backup ("bak") may take as long as copying a large account set does.
struct ServerAgentTimeouts {
    int connectMs = 10000;
    int readMs = 30000;
    int backupMs = 600000;
};

// Client of the account-set manager that runs on a server machine: one TCP connection per
// exchange, text lines ended by CR LF. Every wait has a time-out, so a silent or unreachable
// manager ends in an error instead of a hung window; while waiting, the window still paints but
// takes no input.
class ServerAgentClient {
public:
    static constexpr quint16 kPort = 9290;

    using Timeouts = ServerAgentTimeouts;

    explicit ServerAgentClient(QString host, quint16 port = kPort, Timeouts timeouts = {});
    ~ServerAgentClient();
    ServerAgentClient(const ServerAgentClient &) = delete;
    ServerAgentClient &operator=(const ServerAgentClient &) = delete;

    const QString &host() const { return m_host; }
    quint16 port() const { return m_port; }
    const Timeouts &timeouts() const { return m_timeouts; }

    // Blocks of a download: the size of the connection's receive buffer.
    static constexpr qint64 kBlockSize = 32768;
    using Progress = std::function<void(qint64 received, qint64 total)>;

    // The exchanges: one connection each, closed when it ends, also by an error. Each throws
    // ServerAgentError with a message that can be shown as it stands.

    // "dir": the server's data folder as the manager names it (ending with a path separator).
    QString dir();
    // "bak" + set name: the manager backs the set up on the server and answers one line for the
    // operator, within the backup time-out. The exchange ends with "END".
    QString bak(const QString &setName);
    // "DBK" + set name: the set's ".fbz" stream, written to target unchanged. The manager answers
    // its length N; then each block is asked for by a line with the count received so far ("0"
    // first) and is min(N - received, kBlockSize) bytes. Progress is told after each block. A
    // length of 0 or one that is not a decimal number is an error. The exchange ends with "END",
    // also after an error while the connection still stands. Returns N.
    qint64 downloadBackup(const QString &setName, QIODevice &target, const Progress &progress = {});

    // Building blocks of an exchange. Each throws ServerAgentError; a failed read or send leaves
    // the connection to whoever ends the exchange, a failed open() closes it.
    void open();
    void close();
    bool isOpen() const;
    // Sends the bytes followed by CR LF.
    void sendLine(const QByteArray &line);
    // One received line without its LF (and a CR before it). readMs < 0 uses the client's
    // read time-out.
    QByteArray readLine(int readMs = -1);
    // Exactly count bytes (after anything a readLine left buffered).
    QByteArray readBytes(qint64 count, int readMs = -1);

private:
    // Runs the event loop, without user input, until ready() or the time-out; false on time-out.
    bool waitUntil(const std::function<bool()> &ready, int timeoutMs);
    [[noreturn]] void fail(const QString &message);
    QString endpoint() const;
    // Ends an exchange: "END" when asked for and the connection still stands, then closes.
    void endExchange(bool sendEnd) noexcept;

    QString m_host;
    quint16 m_port;
    Timeouts m_timeouts;
    std::unique_ptr<QTcpSocket> m_socket;
};
