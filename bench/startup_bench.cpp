// Times the program's start-up from process start: (a) the account-set window on screen, (b) the
// main window on screen after logging in as admin with the empty password to a fresh copy of the
// template account set. Each run is a child process (this program again, copied into a program
// folder of its own) that goes through the program's own start-up path offscreen; the parent
// prints every run and the medians. Not a test.
//
//   startup_bench [runs]      (default 7)
#include "engine/core/AccountSetCheck.h"
#include "engine/core/AccountSetRegistry.h"
#include "engine/core/TerminationSignals.h"
#include "windows/shell/ProgramStart.h"
#include "windows/shell/UnitMain.h"
#include "windows/widgets/ModalSeam.h"
#include "windows/widgets/Unit_Login.h"
#include "windows/widgets/Unit_SelectDB.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <iostream>
#include <optional>
#include <vector>

namespace {

const char *const kChildFlag = "--child";
const QString kAccountSet = QStringLiteral("Bench");
constexpr int kDefaultRuns = 7;
constexpr int kChildTimeoutMs = 120000;

// Monotonic nanoseconds; the clock is the same in the parent and the child.
qint64 nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// ---- The child: the program's start-up, driven like a user who picks the one account set and
// logs in as admin. Prints "select <ns>" and "main <ns>", the moments each window first painted.

class FirstPaints : public QObject {
public:
    std::optional<qint64> select;
    std::optional<qint64> main;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            if (!select && qobject_cast<TfrmSelectDB *>(watched)) {
                select = nowNs();
            } else if (!main && qobject_cast<TfrmMain *>(watched)) {
                main = nowNs();
                // Posted, so it also ends a main loop that has not started yet.
                QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

// Any dialog but the two expected ones means the start-up went another way: say what it showed.
int refuseUnexpected(QDialog &dialog, bool *unexpected)
{
    *unexpected = true;
    std::cerr << "unexpected dialog \"" << dialog.windowTitle().toStdString() << "\"";
    for (const QLabel *label : dialog.findChildren<QLabel *>())
        if (!label->text().isEmpty())
            std::cerr << ": " << label->text().toStdString();
    std::cerr << std::endl;
    return QDialog::Rejected;
}

int runChild(int argc, char **argv)
{
    TerminationSignals::blockEarly();
    QApplication app(argc, argv);
    FirstPaints paints;
    app.installEventFilter(&paints);
    bool unexpected = false;
    ModalSeam::setResponder([&](QDialog &dialog) -> int {
        if (auto *select = qobject_cast<TfrmSelectDB *>(&dialog)) {
            while (!paints.select && select->isVisible())
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
            select->btnLogin->click();
            return select->result();
        }
        if (auto *login = qobject_cast<TfrmLogin *>(&dialog)) {
            login->cbbName->setCurrentText(QStringLiteral("admin"));
            login->edtPassWord->clear();
            login->btnLogin->click();
            return login->result();
        }
        return refuseUnexpected(dialog, &unexpected);
    });
    const int result = ProgramStart::run(app);
    app.removeEventFilter(&paints);
    if (unexpected || !paints.select || !paints.main) {
        std::cerr << "the start-up did not reach the main window" << std::endl;
        return result == 0 ? 1 : result;
    }
    std::cout << "select " << *paints.select << "\nmain " << *paints.main << std::endl;
    return result;
}

// ---- The parent.

// A program folder as a user has it after creating one account set: the registry listing it,
// its file (a copy of the template) and the template.
bool preparePristine(const QString &folder)
{
    const QString data = folder + QLatin1Char('/') + QLatin1String(AccountSetRegistry::kDataFolder);
    if (!QDir().mkpath(data) ||
        !QFile::copy(QStringLiteral(VELMO_REGISTRY_DB), data + QLatin1String(AccountSetRegistry::kLocalRegistryFile)) ||
        !QFile::copy(QStringLiteral(VELMO_TEMPLATE_DB), data + QLatin1String(AccountSetRegistry::kTemplateFile))) {
        std::cerr << "cannot copy the built databases into " << data.toStdString() << std::endl;
        return false;
    }
    for (const QString &name : QDir(data).entryList(QDir::Files))
        QFile::setPermissions(data + name, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    try {
        AccountSetRegistry registry;
        registry.ConnToLocalFireBird(folder + QLatin1Char('/'));
        const bool created = registry.create(kAccountSet, QStringLiteral("start-up benchmark"));
        registry.close();
        if (!created) {
            std::cerr << "cannot create the account set" << std::endl;
            return false;
        }
    } catch (const std::exception &e) {
        std::cerr << "cannot create the account set: " << e.what() << std::endl;
        return false;
    }
    return true;
}

bool copyFolder(const QString &from, const QString &to)
{
    if (!QDir().mkpath(to))
        return false;
    for (const QFileInfo &entry : QDir(from).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString target = to + QLatin1Char('/') + entry.fileName();
        if (entry.isDir() ? !copyFolder(entry.filePath(), target) : !QFile::copy(entry.filePath(), target))
            return false;
        if (entry.isFile())
            QFile::setPermissions(target, entry.permissions());
    }
    return true;
}

struct RunTimes {
    double selectMs = 0;
    double mainMs = 0;
};

// One start of the program in a fresh copy of the pristine folder, timed from just before the
// child process is created.
std::optional<RunTimes> timeOneStart(const QString &pristine)
{
    QTemporaryDir dir;
    if (!dir.isValid() || !copyFolder(pristine, dir.path())) {
        std::cerr << "cannot prepare a program folder" << std::endl;
        return std::nullopt;
    }
    // The program folder is the executable's, so the program runs from a copy placed there.
    const QString program = dir.filePath(QFileInfo(QCoreApplication::applicationFilePath()).fileName());
    // With the helper that opens the account set first, as beside the program.
    const QString helper = QLatin1String(AccountSetCheck::kHelperName);
    if (!QFile::copy(QCoreApplication::applicationFilePath(), program) ||
        !QFile::copy(QDir(QCoreApplication::applicationDirPath()).filePath(helper), dir.filePath(helper))) {
        std::cerr << "cannot copy the program" << std::endl;
        return std::nullopt;
    }
    // A screen large enough that no small-screen notice stands before the account-set window.
    const QString screens = dir.filePath(QStringLiteral("screens.json"));
    {
        QFile file(screens);
        if (!file.open(QIODevice::WriteOnly) ||
            file.write(R"({"screens": [{"name": "s", "x": 0, "y": 0, "width": 1920, "height": 1080}]})") < 0)
            return std::nullopt;
    }
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen:configfile=") + screens);
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.path()); // its single-instance lock
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::SeparateChannels);

    const qint64 started = nowNs();
    child.start(program, {QLatin1String(kChildFlag)});
    if (!child.waitForFinished(kChildTimeoutMs)) {
        child.kill();
        child.waitForFinished();
        std::cerr << "the program did not finish within " << kChildTimeoutMs / 1000 << " s" << std::endl;
        return std::nullopt;
    }
    const QString errors = QString::fromLocal8Bit(child.readAllStandardError());
    std::optional<qint64> select;
    std::optional<qint64> main;
    for (const QString &line : QString::fromLocal8Bit(child.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        const QStringList parts = line.split(QLatin1Char(' '));
        if (parts.size() == 2 && parts[0] == QLatin1String("select"))
            select = parts[1].toLongLong();
        else if (parts.size() == 2 && parts[0] == QLatin1String("main"))
            main = parts[1].toLongLong();
    }
    if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0 || !select || !main) {
        std::cerr << "the program failed (exit code " << child.exitCode() << "):\n"
                  << errors.toStdString() << std::endl;
        return std::nullopt;
    }
    return RunTimes{double(*select - started) / 1e6, double(*main - started) / 1e6};
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

int runParent(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int runs = kDefaultRuns;
    if (argc > 1) {
        bool ok = false;
        runs = QString::fromLocal8Bit(argv[1]).toInt(&ok);
        if (!ok || runs < 1) {
            std::cerr << "usage: startup_bench [runs]" << std::endl;
            return 2;
        }
    }
    QTemporaryDir pristine;
    if (!pristine.isValid() || !preparePristine(pristine.path()))
        return 1;

    std::vector<double> select;
    std::vector<double> main;
    for (int run = 1; run <= runs; ++run) {
        const std::optional<RunTimes> times = timeOneStart(pristine.path());
        if (!times)
            return 1;
        std::cout << "run " << run << ": account-set window " << times->selectMs << " ms, main window after login "
                  << times->mainMs << " ms" << std::endl;
        select.push_back(times->selectMs);
        main.push_back(times->mainMs);
    }
    std::cout << "median of " << runs << " runs from process start: account-set window shown " << median(select)
              << " ms, main window shown after login " << median(main) << " ms" << std::endl;
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 2 && qstrcmp(argv[1], kChildFlag) == 0)
        return runChild(argc, argv);
    return runParent(argc, argv);
}
