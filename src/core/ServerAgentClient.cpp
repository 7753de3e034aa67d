/*
 * Talks to the server's account-set manager over TCP, one line per message. A request opens a
 * socket, writes lines ending in CR LF, and reads lines or fixed byte counts. Each wait runs a
 * nested event loop that ignores user input until the socket is ready or the timeout expires. Any
 * failure closes the socket before throwing ServerAgentError, so the client is left without a
 * connection. dir shows the usual order: open, send a command, read the reply, close.
 */
#include "core/ServerAgentClient.h"

#include <QEventLoop>
#include <QTcpSocket>
#include <QTimer>

ServerAgentClient::ServerAgentClient(QString host, quint16 port, Timeouts timeouts)
    : m_host(std::move(host)), m_port(port), m_timeouts(timeouts)
{
}

ServerAgentClient::~ServerAgentClient()
{
    close();
}

QString ServerAgentClient::endpoint() const
{
    return m_host + QLatin1Char(':') + QString::number(m_port);
}

void ServerAgentClient::fail(const QString &message)
{
    close();
    throw ServerAgentError(message);
}

bool ServerAgentClient::waitUntil(const std::function<bool()> &ready, int timeoutMs)
{
    // When the condition already holds, the method returns without starting an event loop.
    if (ready())
        return true;
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    QTcpSocket *socket = m_socket.get();
    // Any socket signal or the timer wakes the loop, and the condition is tested again after each
    // wake.
    QObject::connect(socket, &QTcpSocket::stateChanged, &loop, &QEventLoop::quit);
    QObject::connect(socket, &QTcpSocket::readyRead, &loop, &QEventLoop::quit);
    QObject::connect(socket, &QTcpSocket::bytesWritten, &loop, &QEventLoop::quit);
    QObject::connect(socket, &QTcpSocket::errorOccurred, &loop, &QEventLoop::quit);
    timer.start(timeoutMs);
    while (!ready()) {
        // If the timer has fired and the condition still fails, the wait ends as a timeout.
        if (!timer.isActive())
            return false;
        // Painting goes on, but no click or key can start another action meanwhile.
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    return true;
}

void ServerAgentClient::open()
{
    // Any earlier socket is aborted first, so open always starts a fresh connection.
    close();
    m_socket = std::make_unique<QTcpSocket>();
    m_socket->connectToHost(m_host, m_port);
    QTcpSocket *socket = m_socket.get();
    const bool settled = waitUntil(
        [socket] {
            return socket->state() == QAbstractSocket::ConnectedState ||
                   socket->state() == QAbstractSocket::UnconnectedState;
        },
        m_timeouts.connectMs);
    if (!settled)
        fail(QStringLiteral("连接服务器端的帐套管理程序超时（%1）。").arg(endpoint()));
    // Settling in the unconnected state means the connection failed, and the socket's error text
    // is reported.
    if (socket->state() != QAbstractSocket::ConnectedState)
        fail(socket->errorString());
}

void ServerAgentClient::close()
{
    if (!m_socket)
        return;
    m_socket->abort();
    m_socket.reset();
}

bool ServerAgentClient::isOpen() const
{
    return m_socket && m_socket->state() == QAbstractSocket::ConnectedState;
}

void ServerAgentClient::sendLine(const QByteArray &line)
{
    if (!isOpen())
        fail(QStringLiteral("没有连接到服务器端的帐套管理程序（%1）。").arg(endpoint()));
    QTcpSocket *socket = m_socket.get();
    if (socket->write(line + QByteArrayLiteral("\r\n")) < 0)
        fail(socket->errorString());
    // Waits until every byte has been handed on or the connection has dropped. Bytes still pending
    // afterwards mean it dropped.
    const bool sent = waitUntil(
        [socket] { return socket->bytesToWrite() == 0 || socket->state() != QAbstractSocket::ConnectedState; },
        m_timeouts.readMs);
    if (!sent)
        fail(QStringLiteral("向服务器端的帐套管理程序发送数据超时（%1）。").arg(endpoint()));
    if (socket->bytesToWrite() != 0)
        fail(socket->errorString());
}

QByteArray ServerAgentClient::readLine(int readMs)
{
    if (!m_socket)
        fail(QStringLiteral("没有连接到服务器端的帐套管理程序（%1）。").arg(endpoint()));
    QTcpSocket *socket = m_socket.get();
    const bool arrived = waitUntil(
        [socket] { return socket->canReadLine() || socket->state() != QAbstractSocket::ConnectedState; },
        readMs < 0 ? m_timeouts.readMs : readMs);
    if (!arrived)
        fail(QStringLiteral("等待服务器端的帐套管理程序应答超时（%1）。").arg(endpoint()));
    QByteArray line;
    if (socket->canReadLine())
        line = socket->readLine();
    else if (socket->bytesAvailable() > 0)
        line = socket->readAll(); // the manager closed the connection after an unterminated line
    else
        fail(QStringLiteral("服务器端的帐套管理程序关闭了连接（%1）。").arg(endpoint()));
    // Strips one "\n" and then one "\r", so both LF and CR LF endings give the bare line.
    if (line.endsWith('\n'))
        line.chop(1);
    if (line.endsWith('\r'))
        line.chop(1);
    return line;
}

QByteArray ServerAgentClient::readBytes(qint64 count, int readMs)
{
    if (!m_socket)
        fail(QStringLiteral("没有连接到服务器端的帐套管理程序（%1）。").arg(endpoint()));
    QTcpSocket *socket = m_socket.get();
    const bool arrived = waitUntil(
        [socket, count] {
            return socket->bytesAvailable() >= count || socket->state() != QAbstractSocket::ConnectedState;
        },
        readMs < 0 ? m_timeouts.readMs : readMs);
    if (!arrived)
        fail(QStringLiteral("等待服务器端的帐套管理程序应答超时（%1）。").arg(endpoint()));
    // Fewer than count bytes after the wait means the connection ended first.
    if (socket->bytesAvailable() < count)
        fail(QStringLiteral("服务器端的帐套管理程序关闭了连接（%1）。").arg(endpoint()));
    return socket->read(count);
}

QString ServerAgentClient::dir()
{
    open();
    sendLine(QByteArrayLiteral("dir"));
    // The reply is one line of UTF-8 text. The connection closes right after it, so each call
    // opens its own.
    const QString folder = QString::fromUtf8(readLine());
    close();
    return folder;
}
