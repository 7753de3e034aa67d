/*
 * Reruns the current test in a child process of the same test binary, passing values through
 * environment variables, so that a file size limit applies to the child alone. FullDisk lowers the
 * soft RLIMIT_FSIZE to kLimit only in a child and restores it afterwards. In the parent,
 * expectEachFailsWhole first checks that each writer succeeds with room to spare. It then reruns
 * the test in a child, where the writer must report a failure naming its target. Afterwards the
 * parent checks that the target kept its old bytes and that nothing else was left in its folder.
 */
#include "support/LimitedWrites.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>

namespace {

const QString kChildTest = QStringLiteral("VELMO_CHILD_TEST");
const QString kValuePrefix = QStringLiteral("VELMO_CHILD_");

// Gives "Suite.Name", matching the --gtest_filter form, or an empty string outside a running test.
QString currentTestName()
{
    const ::testing::TestInfo *test = ::testing::UnitTest::GetInstance()->current_test_info();
    return test ? QStringLiteral("%1.%2").arg(QLatin1String(test->test_suite_name()), QLatin1String(test->name()))
                : QString();
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A failed assertion returns from this function only; the caller continues.
void putFile(const QString &path, const QByteArray &bytes)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
    ASSERT_TRUE(file.flush());
}

// This is the single spelling both processes use for AT. Any other text reads as Flush in the
// child.
const char *wayName(LimitedWrites::FailAt at)
{
    return at == LimitedWrites::FailAt::Write ? "write" : "flush";
}

} // namespace

namespace ChildRun {

bool isChild()
{
    return !qEnvironmentVariable(qPrintable(kChildTest)).isEmpty();
}

// The parent always gets an empty string here, even if such variables exist.
QString value(const QString &name)
{
    return isChild() ? qEnvironmentVariable(qPrintable(kValuePrefix + name)) : QString();
}

bool runCurrentTest(const QMap<QString, QString> &values, QString *output)
{
    const QString test = currentTestName();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The child runs exactly this test and writes no report of its own over the parent's.
    for (const char *name : {"GTEST_OUTPUT", "GTEST_TOTAL_SHARDS", "GTEST_SHARD_INDEX", "GTEST_SHARD_STATUS_FILE"})
        environment.remove(QLatin1String(name));
    environment.insert(kChildTest, test);
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        environment.insert(kValuePrefix + it.key(), it.value());

    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    // Starts the same executable, filtered to this one test.
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + test});
    // A guard against a child that hangs, not a measure of time.
    const bool finished = child.waitForFinished(10 * 60 * 1000);
    if (!finished)
        child.kill();
    // Called again after a kill, so the killed process is reaped before its output is read.
    child.waitForFinished();
    const QString printed = QString::fromLocal8Bit(child.readAll());
    if (output)
        *output = printed;
    // A filter that matched nothing passes too: the child must have run its one test.
    return finished && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0 &&
           printed.contains(QLatin1String("[  PASSED  ] 1 test."));
}

} // namespace ChildRun

namespace LimitedWrites {

// Does nothing in the parent, so the limit never applies to the whole test run.
FullDisk::FullDisk()
{
    if (!ChildRun::isChild())
        return;
    if (getrlimit(RLIMIT_FSIZE, &m_before) != 0) {
        ADD_FAILURE() << "getrlimit failed";
        return;
    }
    // Ignored, the signal lets write() fail with EFBIG instead of ending the process.
    m_handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = m_before;
    limited.rlim_cur = rlim_t(kLimit);
    if (setrlimit(RLIMIT_FSIZE, &limited) != 0) {
        ADD_FAILURE() << "setrlimit failed";
        // Restores the signal, because without the limit there is nothing to ignore it for.
        std::signal(SIGXFSZ, m_handler);
        return;
    }
    m_set = true;
}

FullDisk::~FullDisk()
{
    if (!m_set)
        return;
    // Only the soft limit was lowered: it may be raised again up to the hard one.
    setrlimit(RLIMIT_FSIZE, &m_before);
    std::signal(SIGXFSZ, m_handler);
}

void expectEachFailsWhole(const std::vector<Writer> &writers)
{
    // In the child, the writer and the way to fail are chosen by the variables the parent set. The
    // writer's returned text is empty on success.
    if (ChildRun::isChild()) {
        const std::string name = ChildRun::value(QStringLiteral("WRITER")).toStdString();
        const auto writer =
            std::find_if(writers.begin(), writers.end(), [&](const Writer &w) { return w.name == name; });
        ASSERT_NE(writer, writers.end()) << name;
        const FailAt at = ChildRun::value(QStringLiteral("AT")) == QLatin1String(wayName(FailAt::Write))
                              ? FailAt::Write
                              : FailAt::Flush;
        const QString target = ChildRun::value(QStringLiteral("TARGET"));
        const QString failure = writer->write(target, at);
        // For the parent's log, should the child fail.
        std::printf("%s reported: %s\n", name.c_str(), qPrintable(failure));
        EXPECT_FALSE(failure.isEmpty()) << name << " reported success on a full disk";
        // The file's own failure, not one of something else the writer does.
        EXPECT_TRUE(failure.isEmpty() || failure.contains(QDir::toNativeSeparators(target))) << failure.toStdString();
        return;
    }
    for (const Writer &writer : writers) {
        for (const FailAt at : {FailAt::Write, FailAt::Flush}) {
            SCOPED_TRACE(writer.name + ", failing at the " + wayName(at));
            const QByteArray old =
                writer.before ? writer.before(at) : QByteArray("the file as it was before\n").repeated(100);
            {
                // With room enough: it succeeds, with bytes of the size the way asks.
                QTemporaryDir room;
                const QString target = room.filePath(writer.file);
                putFile(target, old);
                const QString failure = writer.write(target, at);
                ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
                const QByteArray written = readFile(target);
                EXPECT_NE(written, old);
                // The sizes tie each way to the constants: Write must produce more than
                // kDeviceBuffer bytes, while Flush must produce more than kLimit but no more than
                // kDeviceBuffer.
                if (at == FailAt::Write) {
                    EXPECT_GT(written.size(), kDeviceBuffer);
                } else {
                    EXPECT_GT(written.size(), kLimit);
                    EXPECT_LE(written.size(), kDeviceBuffer);
                }
            }
            // Uses a fresh folder for the failing run, separate from the one used for the
            // successful run.
            QTemporaryDir dir;
            const QString target = dir.filePath(writer.file);
            putFile(target, old);
            QString output;
            EXPECT_TRUE(ChildRun::runCurrentTest({{QStringLiteral("WRITER"), QString::fromStdString(writer.name)},
                                                  {QStringLiteral("AT"), QLatin1String(wayName(at))},
                                                  {QStringLiteral("TARGET"), target}},
                                                 &output))
                << output.toStdString();
            // After the child fails, the file must still hold exactly its old bytes.
            EXPECT_EQ(readFile(target), old);
            const QFileInfo info(target);
            // The folder must hold only the target, so nothing the writer created is left behind.
            EXPECT_EQ(info.dir().entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                      QStringList{info.fileName()});
        }
    }
}

} // namespace LimitedWrites
