#include "support/FakeServerAgent.h"

#include <QHostAddress>
#include <QMap>
#include <QMutex>
#include <QMutexLocker>
#include <QSemaphore>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

class FakeServerAgent::Worker : public QThread {
public:
    void run() override
    {
        QTcpServer server;
        if (!server.listen(QHostAddress::LocalHost, 0)) {
            {
                QMutexLocker lock(&mutex);
                error = server.errorString();
            }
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
        ready.release();
        exec();
    }

    void serve(QTcpSocket &socket)
    {
        while (socket.canReadLine()) {
            QByteArray line = socket.readLine();
            line.chop(line.endsWith("\r\n") ? 2 : 1);
            QByteArray reply;
            {
                QMutexLocker lock(&mutex);
                received << line;
                if (silent)
                    continue;
                if (handler)
                    reply = handler(line);
                else if (answers.contains(line))
                    reply = answers.value(line) + QByteArrayLiteral("\r\n");
            }
            if (!reply.isEmpty())
                socket.write(reply);
        }
    }

    mutable QMutex mutex;
    QSemaphore ready;
    QString error;
    quint16 port = 0;
    int connections = 0;
    bool silent = false;
    Handler handler;
    QMap<QByteArray, QByteArray> answers;
    QList<QByteArray> received;
};

FakeServerAgent::FakeServerAgent() : m_worker(std::make_unique<Worker>()) {}

FakeServerAgent::~FakeServerAgent()
{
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

bool FakeServerAgent::start(QString *error)
{
    m_worker->start();
    m_worker->ready.acquire();
    QMutexLocker lock(&m_worker->mutex);
    if (m_worker->port == 0) {
        if (error)
            *error = m_worker->error;
        return false;
    }
    return true;
}

void FakeServerAgent::stop()
{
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
