#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

// A stand-in for the account-set manager of a server machine: it listens on a free loopback port
// in a thread of its own (so a client blocking the test's thread is still answered) and answers
// every received line from a script, or stays silent. Stops in its destructor.
class FakeServerAgent {
public:
    // The bytes sent back for one received line (given without CR LF); empty sends nothing.
    using Handler = std::function<QByteArray(const QByteArray &line)>;

    FakeServerAgent();
    ~FakeServerAgent();
    FakeServerAgent(const FakeServerAgent &) = delete;
    FakeServerAgent &operator=(const FakeServerAgent &) = delete;

    // Answers a line equal to command with reply + CR LF. Other lines get no answer.
    void answerLine(const QByteArray &command, const QByteArray &reply);
    // Every line goes to handler instead (runs on the agent's thread).
    void setHandler(Handler handler);
    // Accepts connections and reads lines, never answers.
    void setSilent(bool silent);
    // Serves "DBK" + setName as the manager does: the length line, then for each line with a count
    // the next block of the stream from that offset (at most 32768 bytes). With hangUpAt >= 0 the
    // connection is closed once that many bytes of the stream have been sent.
    void serveBackup(const QByteArray &setName, const QByteArray &stream, qint64 hangUpAt = -1);

    bool start(QString *error);
    void stop();

    static QString host() { return QStringLiteral("127.0.0.1"); }
    quint16 port() const;
    // Every line received so far, in order, without CR LF.
    QList<QByteArray> received() const;
    int connections() const;

private:
    class Worker;
    std::unique_ptr<Worker> m_worker;
};
