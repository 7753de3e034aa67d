/*
 * Starts the built program as a separate process and stops it by signal. The start writes a
 * one-screen layout into the login folder, runs the program offscreen with that folder as home and
 * runtime directory, then polls until data/MUTILDB.FDB beside the executable is attached by
 * another process. endBySignal expects a process that startToTheAccountSetWindow has started.
 */
#include "ProgramProcess.h"

#include "support/TemplateDb.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <csignal>

bool startToTheAccountSetWindow(QProcess &process, const QString &program, const QString &login)
{
    const QString screens = QDir(login).filePath(QStringLiteral("screens.json"));
    {
        QFile file(screens);
        // A failed write returns false before any process is started.
        if (!file.open(QIODevice::WriteOnly) ||
            file.write(R"({"screens": [{"name": "s", "x": 0, "y": 0, "width": 1920, "height": 1080}]})") < 0)
            return false;
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The offscreen platform takes its screen layout from the file written above.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen:configfile=") + screens);
    environment.insert(QStringLiteral("HOME"), login);
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), login);
    // A sanitizer build reports the system libraries' leftovers at exit; they are not ours.
    environment.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(program, {});
    if (!process.waitForStarted(10000))
        return false;
    // The registry is looked up beside the executable, not in the working directory.
    const QString registry = QFileInfo(program).dir().filePath(QStringLiteral("data/MUTILDB.FDB"));
    QElapsedTimer waited;
    waited.start();
    // Polls every 50 ms for up to 60 s, stopping early if the process exits.
    while (!attachedElsewhere(registry) && process.state() == QProcess::Running && waited.elapsed() < 60000)
        QThread::msleep(50);
    // Checked again so the result reflects the registry's state, not why the loop ended.
    return attachedElsewhere(registry);
}

bool endBySignal(QProcess &process, int signal)
{
    ::kill(pid_t(process.processId()), signal);
    if (process.waitForFinished(30000))
        return true;
    process.kill();
    // After SIGKILL the wait has no time limit.
    process.waitForFinished(-1);
    return false;
}
