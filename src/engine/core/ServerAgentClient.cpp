/*
 * Implements a blocking, line-based TCP client for the set manager. Each public command opens a
 * new connection, sends one command line ending in CRLF, reads the reply, and closes when the
 * command's scope ends. All waiting goes through waitUntil(), which runs a local event loop that
 * wakes on socket signals or the timeout while keeping user input out. Failures throw
 * ServerAgentError through fail(). downloadBackup() adds a length line followed by offset
 * requests, each answered with a raw block.
 */
#include "engine/core/ServerAgentClient.h"

#include <QEventLoop>
#include <QTcpSocket>
#include <QTimer>

ServerAgentClient::ServerAgentClient(QString host, quint16 port, Timeouts timeouts)
    : m_host(std::move(host)), m_port(port), m_timeouts(timeouts)
{
}

ServerAgentClient::~ServerAgentClient()
{
    // Aborts any connection that is still open, so no socket outlives the client.
    close();
}

QString ServerAgentClient::endpoint() const
{
    return m_host + QLatin1Char(':') + QString::number(m_port);
}

void ServerAgentClient::fail(const QString &message)
{
    throw ServerAgentError(message);
}

// Must not throw, because it runs from ExchangeEnd's destructor, possibly while another exception
// is unwinding, and a throw there would end the program.
void ServerAgentClient::endExchange(bool sendEnd) noexcept
{
    if (sendEnd && isOpen()) {
        try {
            sendLine(QByteArrayLiteral("END"));
        } catch (const ServerAgentError &) {
            // The manager went away meanwhile; closing is all that is left.
        }
    }
    close();
}

namespace {

// Ends the exchange however the scope is left.
class ExchangeEnd {
public:
    explicit ExchangeEnd(std::function<void()> end) : m_end(std::move(end)) {}
    ~ExchangeEnd() { m_end(); }
    ExchangeEnd(const ExchangeEnd &) = delete;
    ExchangeEnd &operator=(const ExchangeEnd &) = delete;

private:
    std::function<void()> m_end;
};

// Accepts only plain digits, with no sign or spaces; at most 18 digits, so the value always fits
// in a qint64.
bool isDecimal(const QByteArray &text)
{
    if (text.isEmpty() || text.size() > 18)
        return false;
    for (const char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

} // namespace

bool ServerAgentClient::waitUntil(const std::function<bool()> &ready, int timeoutMs)
{
    // A condition that already holds returns without starting an event loop.
    if (ready())
        return true;
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    QTcpSocket *socket = m_socket.get();
    QObject::connect(socket, &QTcpSocket::stateChanged, &loop, &QEventLoop::quit);
    QObject::connect(socket, &QTcpSocket::readyRead, &loop, &QEventLoop::quit);
    QObject::connect(socket, &QTcpSocket::bytesWritten, &loop, &QEventLoop::quit);
    QObject::connect(socket, &QTcpSocket::errorOccurred, &loop, &QEventLoop::quit);
    timer.start(timeoutMs);
    // Every socket signal or the timer wakes the loop to test ready() again; the result is false
    // only after the single-shot timer has fired with ready() still false.
    while (!ready()) {
        if (!timer.isActive())
            return false;
        // Painting goes on, but no click or key can start another action meanwhile.
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    return true;
}

void ServerAgentClient::open()
{
    // Every command starts on a new connection; an earlier one is dropped.
    close();
    m_socket = std::make_unique<QTcpSocket>();
    m_socket->connectToHost(m_host, m_port);
    QTcpSocket *socket = m_socket.get();
    // Waits until the attempt settles either way: connected, or back to unconnected after an
    // error.
    const bool settled = waitUntil(
        [socket] {
            return socket->state() == QAbstractSocket::ConnectedState ||
                   socket->state() == QAbstractSocket::UnconnectedState;
        },
        m_timeouts.connectMs);
    if (!settled) {
        close();
        fail(QStringLiteral("连接服务器端的帐套管理程序超时（%1）。").arg(endpoint()));
    }
    if (socket->state() != QAbstractSocket::ConnectedState) {
        // The error text is read before close() destroys the socket.
        const QString error = socket->errorString();
        close();
        fail(error);
    }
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
    // write() only queues the bytes; the wait below pushes them out.
    if (socket->write(line + QByteArrayLiteral("\r\n")) < 0)
        fail(socket->errorString());
    const bool sent = waitUntil(
        [socket] { return socket->bytesToWrite() == 0 || socket->state() != QAbstractSocket::ConnectedState; },
        m_timeouts.readMs);
    if (!sent)
        fail(QStringLiteral("向服务器端的帐套管理程序发送数据超时（%1）。").arg(endpoint()));
    // The wait also ends when the connection drops; bytes still queued at that point were not
    // sent.
    if (socket->bytesToWrite() != 0)
        fail(socket->errorString());
}

QByteArray ServerAgentClient::readLine(int readMs)
{
    if (!m_socket)
        fail(QStringLiteral("没有连接到服务器端的帐套管理程序（%1）。").arg(endpoint()));
    QTcpSocket *socket = m_socket.get();
    const bool arrived =
        waitUntil([socket] { return socket->canReadLine() || socket->state() != QAbstractSocket::ConnectedState; },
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
    // Strips the line end, whether CRLF or a bare LF.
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
    // The connection ended before count bytes arrived.
    if (socket->bytesAvailable() < count)
        fail(QStringLiteral("服务器端的帐套管理程序关闭了连接（%1）。").arg(endpoint()));
    return socket->read(count);
}

QString ServerAgentClient::dir()
{
    open();
    const ExchangeEnd end([this] { endExchange(false); });
    // Unlike bak and DBK, dir sends no END line before closing.
    sendLine(QByteArrayLiteral("dir"));
    return QString::fromUtf8(readLine());
}

QString ServerAgentClient::bak(const QString &setName)
{
    open();
    const ExchangeEnd end([this] { endExchange(true); });
    // The set name follows the command word with no separator between them.
    sendLine(QByteArrayLiteral("bak") + setName.toUtf8());
    // The single reply line may take up to the backup timeout instead of the read timeout.
    return QString::fromUtf8(readLine(m_timeouts.backupMs));
}

qint64 ServerAgentClient::downloadBackup(const QString &setName, QIODevice &target, const Progress &progress)
{
    open();
    const ExchangeEnd end([this] { endExchange(true); });
    sendLine(QByteArrayLiteral("DBK") + setName.toUtf8());
    const QByteArray lengthLine = readLine().trimmed();
    if (!isDecimal(lengthLine))
        fail(QStringLiteral("服务器端的帐套管理程序返回的数据长度无效：%1")
                 .arg(QString::fromLatin1(lengthLine.left(40))));
    const qint64 total = lengthLine.toLongLong();
    // A length of zero is reported as no backup data.
    if (total == 0)
        fail(QStringLiteral("服务器端的帐套管理程序没有可下载的备份数据（%1）。").arg(setName));
    if (progress)
        progress(0, total);
    qint64 received = 0;
    // Each block is requested by sending the number of bytes already received; for example, a
    // total of 100 with a block size of 40 sends 0, 40 and 80 and reads 40, 40 and 20 bytes.
    while (received < total) {
        sendLine(QByteArray::number(received));
        const QByteArray block = readBytes(std::min(total - received, kBlockSize));
        // A short write to the target aborts the download, and the exchange still ends through
        // ExchangeEnd.
        if (target.write(block) != block.size())
            fail(QStringLiteral("不能写入下载的备份文件：%1").arg(target.errorString()));
        received += block.size();
        if (progress)
            progress(received, total);
    }
    return total;
}
