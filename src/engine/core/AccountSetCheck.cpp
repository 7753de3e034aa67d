#include "engine/core/AccountSetCheck.h"

#include "engine/core/DbConnection.h"
#include "engine/core/LineCounts.h"
#include "engine/core/MovementTotalsState.h"
#include "engine/core/OperatorLogin.h"
#include "engine/core/SqlStatement.h"
#include "engine/core/UnitDm.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <cstdio>

#include <unistd.h>

namespace {

// What the program reads of the set before its main window, by the program's own statements (the
// engine reads what their plans read: indexes, and the system tables that describe them): the data
// module's settings, the login's operators, its write and the rights (rolled back), and what the
// movement totals read first. A page that ends or hangs the engine there ends or hangs only the
// helper.
void readAsTheProgram(const QSqlDatabase &db)
{
    Tdm::readAsInitVar(db);
    OperatorLogin::rehearseLogin(db);
    LineCounts(db).made();
    if (MovementTotalsState::tableExists(db))
        MovementTotalsState::rebuildRequired(db);
}

// The helper's lines. It says it has started before it attaches, so that a helper that ends
// without an outcome after that was ended by the engine, not kept from starting.
constexpr char kStarted[] = "started";
constexpr char kOpened[] = "opened";
constexpr char kFailed[] = "failed";
constexpr char kCompany[] = "company";

const struct {
    SqlError::Kind kind;
    const char *name;
} kKindNames[] = {
    {SqlError::Kind::Other, "other"},       {SqlError::Kind::LostConnection, "lost"},
    {SqlError::Kind::Conflict, "conflict"}, {SqlError::Kind::UniqueKey, "unique"},
    {SqlError::Kind::Damaged, "damaged"},   {SqlError::Kind::HeldElsewhere, "held"},
};

QByteArray kindName(SqlError::Kind kind)
{
    for (const auto &k : kKindNames)
        if (k.kind == kind)
            return k.name;
    return "other";
}

SqlError::Kind kindNamed(const QByteArray &name)
{
    for (const auto &k : kKindNames)
        if (name == k.name)
            return k.kind;
    return SqlError::Kind::Other;
}

void say(const QByteArray &line)
{
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

} // namespace

AccountSetCheck::AccountSetCheck(const QString &file, QObject *parent) : QObject(parent)
{
    const QString helper = QDir(QCoreApplication::applicationDirPath()).filePath(QLatin1String(kHelperName));
    if (!QFileInfo(helper).isExecutable()) {
        m_state = State::Unchecked;
        return;
    }
    m_process = new QProcess(this);
    m_process->setProgram(helper);
    // The helper ends with the process that started it and checks that this is the one.
    m_process->setArguments({file, QString::number(QCoreApplication::applicationPid())});
    m_process->setStandardInputFile(QProcess::nullDevice());
    // What the engine prints while it fails is not the user's to see.
    m_process->setStandardErrorFile(QProcess::nullDevice());
    connect(m_process, &QProcess::finished, this, &AccountSetCheck::helperEnded);
    connect(m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart || m_state != State::Running)
            return;
        m_state = State::Unchecked;
        emit finished();
    });
    m_process->start();
}

AccountSetCheck::~AccountSetCheck()
{
    stop();
}

void AccountSetCheck::stop()
{
    if (m_state != State::Running)
        return;
    m_state = State::Unchecked;
    if (m_process && m_process->state() != QProcess::NotRunning) {
        // The engine may wait on a lock or loop for good: only SIGKILL ends it for sure.
        m_process->kill();
        m_process->waitForFinished(-1);
    }
}

AccountSetCheck::Wait AccountSetCheck::wait(std::chrono::milliseconds limit, const std::function<bool()> &stopped)
{
    const QDeadlineTimer deadline(limit);
    while (m_state == State::Running) {
        if (stopped && stopped()) {
            stop();
            return Wait::Stopped;
        }
        if (deadline.hasExpired()) {
            stop();
            return Wait::Unanswered;
        }
        // Emits finished() here, on this thread, once the helper has ended.
        if (m_process && !m_process->waitForFinished(100) && m_process->state() == QProcess::NotRunning &&
            m_state == State::Running) {
            m_state = State::Unchecked; // it never started
            emit finished();
        }
    }
    return Wait::Ended;
}

void AccountSetCheck::helperEnded()
{
    if (m_state != State::Running)
        return;
    const QList<QByteArray> lines = m_process->readAllStandardOutput().split('\n');
    const auto crashed = [this] {
        m_state = State::Crashed;
        m_failure.emplace(QStringLiteral("数据库引擎在读取账套文件时异常终止，账套文件已损坏。"),
                          SqlError::Kind::Damaged);
    };
    if (!lines.contains(QByteArray(kStarted))) {
        m_state = State::Unchecked;
    } else if (m_process->exitStatus() == QProcess::CrashExit) {
        crashed();
    } else if (lines.contains(QByteArray(kOpened))) {
        m_state = State::Opened;
        for (const QByteArray &line : lines)
            if (line.startsWith(QByteArray(kCompany) + '\t'))
                m_company = QString::fromUtf8(QByteArray::fromPercentEncoding(line.mid(sizeof kCompany)));
    } else {
        m_state = State::Unchecked;
        for (const QByteArray &line : lines) {
            const QList<QByteArray> parts = line.split('\t');
            if (parts.size() == 3 && parts[0] == kFailed) {
                m_state = State::Failed;
                m_failure.emplace(QString::fromUtf8(QByteArray::fromPercentEncoding(parts[2])), kindNamed(parts[1]));
            }
        }
        // Started and ended without an outcome: a sanitizer or the engine's own handler took the
        // signal and ended the helper in an orderly way.
        if (m_state == State::Unchecked)
            crashed();
    }
    emit finished();
}

int AccountSetCheck::runHelper(const QString &file)
{
    say(kStarted);
    const QString name = QStringLiteral("check");
    DbParams params;
    params.database = file;
    params.user = QStringLiteral("SYSDBA");
    QString company;
    try {
        {
            const QSqlDatabase db = DbConnection::open(name, params);
            readAsTheProgram(db);
            company = Sql::scalar(db, QStringLiteral("SELECT FIRST 1 COMPANYNAME FROM ZLCOMPANY")).toString().trimmed();
        }
        // The engine can hang here too, on what it met while reading.
        DbConnection::close(name);
    } catch (const SqlError &e) {
        // The reads are the opening's too: what they meet is classified as at the attach.
        const SqlError::Kind kind =
            e.kind() == SqlError::Kind::Other ? SqlError::classifyAtOpen(e.message()) : e.kind();
        say(QByteArray(kFailed) + '\t' + kindName(kind) + '\t' + e.message().toUtf8().toPercentEncoding());
        // Not closed: on a page that failed a read the engine may never return from the close,
        // and the process's end releases the file all the same.
        ::_exit(0);
    }
    say(QByteArray(kCompany) + '\t' + company.toUtf8().toPercentEncoding());
    say(kOpened);
    return 0;
}
