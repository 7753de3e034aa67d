/*
 * Runs a QTcpServer and its event loop in a Worker thread. The agent's setters write the script
 * (fixed answers, handler, silence, backups) under the Worker's mutex, and serve reads those same
 * fields under that mutex for each line. start blocks on the semaphore until the thread has either
 * a port or an error. Each received line is recorded and then answered by the first rule that
 * matches: a "DBK" request for a known backup, a block request on the download that connection
 * started, the handler, or a fixed answer.
 */
#include "support/FakeServerAgent.h"

#include <QHostAddress>
#include <QMap>
#include <QMutex>
#include <QMutexLocker>
#include <QSemaphore>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <algorithm>

class FakeServerAgent::Worker : public QThread {
public:
    void run() override
    {
        QTcpServer server;
        // Port 0 lets the system choose a free port, which start then reads back.
        if (!server.listen(QHostAddress::LocalHost, 0)) {
            {
                QMutexLocker lock(&mutex);
                error = server.errorString();
            }
            // Releases the semaphore even on failure, so start returns instead of blocking
            // forever.
            ready.release();
            return;
        }
        {
            QMutexLocker lock(&mutex);
            port = server.serverPort();
        }
        QObject::connect(&server, &QTcpServer::newConnection, &server, [this, &server] {
            while (QTcpSocket *socket = server.nextPendingConnection()) {
                {
                    QMutexLocker lock(&mutex);
                    ++connections;
                }
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { serve(*socket); });
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
        // Released only after the port is stored, so start never reads a port of zero from a
        // server that did start.
        ready.release();
        exec();
    }

    struct Backup {
        QByteArray stream;
        qint64 hangUpAt = -1;
    };
    static constexpr qint64 kBlock = 32768;

    void serve(QTcpSocket &socket)
    {
        // Handles every complete line that is waiting. A partial line stays buffered until the
        // next readyRead.
        while (socket.state() == QAbstractSocket::ConnectedState && socket.canReadLine()) {
            QByteArray line = socket.readLine();
            line.chop(line.endsWith("\r\n") ? 2 : 1);
            QByteArray reply;
            bool hangUp = false;
            {
                QMutexLocker lock(&mutex);
                received << line;
                // A silent agent still records the line. Leaving the block releases the lock
                // before the next line.
                if (silent)
                    continue;
                // The download a connection is serving, by the "DBK" line that started it.
                const QByteArray serving = socket.property("serving").toByteArray();
                bool isCount = false;
                const qint64 offset = line.toLongLong(&isCount);
                if (line.startsWith("DBK") && backups.contains(line.mid(3))) {
                    socket.setProperty("serving", line.mid(3));
                    reply = QByteArray::number(backups.value(line.mid(3)).stream.size()) + QByteArrayLiteral("\r\n");
                } else if (!serving.isEmpty() && isCount) {
                    const Backup &backup = backups[serving];
                    reply = backup.stream.mid(offset, kBlock);
                    // With hangUpAt 40000, offset 32768 would send 32768 bytes. The reply is cut
                    // to 7232 bytes and the connection closed. The max keeps offsets past hangUpAt
                    // from going negative.
                    if (backup.hangUpAt >= 0 && offset + reply.size() >= backup.hangUpAt) {
                        reply.truncate(std::max<qint64>(0, backup.hangUpAt - offset));
                        hangUp = true;
                    }
                } else if (handler) {
                    reply = handler(line);
                } else if (answers.contains(line)) {
                    reply = answers.value(line) + QByteArrayLiteral("\r\n");
                }
            }
            // Writes outside the lock, using the reply built inside it.
            if (!reply.isEmpty())
                socket.write(reply);
            if (hangUp) {
                socket.flush();
                socket.disconnectFromHost();
                return;
            }
        }
    }

    // The mutex is mutable so the const getters can lock it.
    mutable QMutex mutex;
    QSemaphore ready;
    QString error;
    quint16 port = 0;
    int connections = 0;
    bool silent = false;
    Handler handler;
    QMap<QByteArray, QByteArray> answers;
    QMap<QByteArray, Backup> backups;
    QList<QByteArray> received;
};

FakeServerAgent::FakeServerAgent() : m_worker(std::make_unique<Worker>()) {}

FakeServerAgent::~FakeServerAgent()
{
    // Stops the thread here, in the destructor body, before m_worker and its QTcpServer state are
    // destroyed.
    stop();
}

void FakeServerAgent::answerLine(const QByteArray &command, const QByteArray &reply)
{
    QMutexLocker lock(&m_worker->mutex);
    m_worker->answers.insert(command, reply);
}

void FakeServerAgent::setHandler(Handler handler)
{
    QMutexLocker lock(&m_worker->mutex);
    m_worker->handler = std::move(handler);
}

void FakeServerAgent::setSilent(bool silent)
{
    QMutexLocker lock(&m_worker->mutex);
    m_worker->silent = silent;
}

void FakeServerAgent::serveBackup(const QByteArray &setName, const QByteArray &stream, qint64 hangUpAt)
{
    QMutexLocker lock(&m_worker->mutex);
    m_worker->backups.insert(setName, Worker::Backup{stream, hangUpAt});
}

bool FakeServerAgent::start(QString *error)
{
    m_worker->start();
    m_worker->ready.acquire();
    QMutexLocker lock(&m_worker->mutex);
    // A port still at 0 after the thread signalled readiness means listen failed.
    if (m_worker->port == 0) {
        if (error)
            *error = m_worker->error;
        return false;
    }
    return true;
}

void FakeServerAgent::stop()
{
    // Does nothing if the agent was never started or has already stopped.
    if (!m_worker->isRunning())
        return;
    m_worker->quit();
    m_worker->wait();
}

quint16 FakeServerAgent::port() const
{
    QMutexLocker lock(&m_worker->mutex);
    return m_worker->port;
}

QList<QByteArray> FakeServerAgent::received() const
{
    QMutexLocker lock(&m_worker->mutex);
    return m_worker->received;
}

int FakeServerAgent::connections() const
{
    QMutexLocker lock(&m_worker->mutex);
    return m_worker->connections;
}
