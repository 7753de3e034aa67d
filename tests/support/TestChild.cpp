/*
 * Runs one test of this same binary as a child process. The child's environment drops gtest's
 * report and shard variables and turns leak detection off. Its standard output is polled every 50
 * ms, an optional act callback may signal the child, and the child is killed if it is still
 * running two minutes after its start or after the act. startAsTheProgram is called in the child
 * so that a termination request quits the event loop and the settings point at the account set
 * "Test" in the given folder.
 */
#include "support/TestChild.h"

#include "engine/core/Settings.h"
#include "engine/core/TerminationSignals.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>

QProcessEnvironment testChildEnvironment(const QList<QPair<QString, QString>> &environment)
{
    QProcessEnvironment variables = QProcessEnvironment::systemEnvironment();
    // Without these the child could write over the parent's report or run only a shard's share of
    // its single test.
    for (const char *name : {"GTEST_OUTPUT", "GTEST_TOTAL_SHARDS", "GTEST_SHARD_INDEX", "GTEST_SHARD_STATUS_FILE"})
        variables.remove(QLatin1String(name));
    for (const auto &[name, value] : environment)
        variables.insert(name, value);
    // A sanitizer build reports the system libraries' leftovers at exit; they are not ours.
    variables.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
    return variables;
}

QStringList testChildArguments(const QString &test, const QStringList &arguments)
{
    // Disabled tests must be allowed, because the child's test is one the parent skips.
    return QStringList{QStringLiteral("--gtest_also_run_disabled_tests"), QStringLiteral("--gtest_filter=") + test} +
           arguments;
}

ChildEnd runTestChild(const QString &test, const QList<QPair<QString, QString>> &environment,
                      const QStringList &arguments,
                      const std::function<bool(const QString &output, qint64 processId)> &act,
                      const QStringList &launcher)
{
    QProcess child;
    child.setProcessEnvironment(testChildEnvironment(environment));
    child.setProcessChannelMode(QProcess::SeparateChannels);
    child.setStandardErrorFile(QProcess::nullDevice());
    const QStringList testArguments = testChildArguments(test, arguments);
    // The launcher's first entry is the program started, and its remaining entries come before
    // this binary's path and the test arguments.
    if (launcher.isEmpty())
        child.start(QCoreApplication::applicationFilePath(), testArguments);
    else
        child.start(launcher.first(),
                    launcher.mid(1) + QStringList{QCoreApplication::applicationFilePath()} + testArguments);
    ChildEnd run;
    // On a failed start the output is "not started", ended stays false and exitCode stays -1.
    if (!child.waitForStarted(30000)) {
        run.output = QStringLiteral("not started");
        return run;
    }
    QElapsedTimer waited;
    waited.start();
    // With no act there is nothing to wait for, so it counts as already done.
    bool acted = !act;
    // The limit runs from the start and restarts when act returns true: if act returns true at 90
    // s, the child may run until 210 s.
    while (child.state() == QProcess::Running && waited.elapsed() < 120000) {
        child.waitForReadyRead(50);
        run.output += QString::fromUtf8(child.readAllStandardOutput());
        if (!acted && act(run.output, child.processId())) {
            acted = true;
            waited.restart();
        }
    }
    run.ended = child.state() == QProcess::NotRunning;
    if (!run.ended) {
        child.kill();
        child.waitForFinished(-1);
    }
    // Collects output that arrived after the last poll or before the kill.
    run.output += QString::fromUtf8(child.readAllStandardOutput());
    // A child killed here for time keeps ended false, so crashed stays false and exitCode stays
    // -1.
    run.crashed = run.ended && child.exitStatus() != QProcess::NormalExit;
    run.exitCode = run.ended && !run.crashed ? child.exitCode() : -1;
    return run;
}

void startAsTheProgram(TerminationSignals &termination, const QString &folder)
{
    // A termination request ends the event loop with code 0, so the child exits normally.
    QObject::connect(&termination, &TerminationSignals::terminationRequested, qApp, [] { QCoreApplication::exit(0); });
    globals() = Settings{};
    // For example, folder "/tmp/x" gives the path "/tmp/x/" with database name "Test".
    globals().sAppPath = folder + QLatin1Char('/');
    globals().sDBName = QStringLiteral("Test");
}
