#include "windows/shell/BackupCommands.h"

#include "engine/core/AccountSetBackup.h"
#include "engine/core/Clock.h"
#include "engine/core/CompanyStore.h"
#include "engine/core/FbzStream.h"
#include "engine/core/IniFile.h"
#include "engine/core/ServerAgentClient.h"
#include "engine/core/Settings.h"
#include "engine/core/SqlError.h"
#include "engine/core/Startup.h"
#include "engine/core/TerminationSignals.h"
#include "engine/core/UnitDm.h"
#include "engine/core/WholeFileWriter.h"
#include "windows/shell/ProgramStart.h"
#include "windows/widgets/BackgroundWork.h"
#include "windows/widgets/CommonDialogs.h"
#include "windows/widgets/FileChoice.h"
#include "windows/widgets/ModalSeam.h"
#include "windows/widgets/Unit_Process.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>

#include <climits>
#include <optional>

namespace {

using AccountSetBackup::Outcome;
using AccountSetBackup::Step;

const QString kInfoTitle = QStringLiteral("友情提示");
const QString kErrorTitle = QStringLiteral("错误提示");
const QString kWarningTitle = QStringLiteral("系统警告");
const QString kQuestionTitle = QStringLiteral("系统询问");
const QString kAdminOnly = QStringLiteral("请使用admin管理员帐号备份。");
const QString kSourceMissing = QStringLiteral("源数据文件已经不存在，备份数据失败");
const QString kBackupFailed = QStringLiteral("备份失败。");
const QString kRestoreFailed = QStringLiteral("恢复失败。");
const QString kFileFilter = QStringLiteral("Brenlo软件账套文件");

bool isAdmin()
{
    return globals().sUserCode == QLatin1String("admin");
}

QString stepText(Step step)
{
    switch (step) {
    case Step::Copying:
        return QStringLiteral("正在复制账套文件，请稍候......");
    case Step::Compressing:
        return QStringLiteral("正在压缩备份文件，请稍候......");
    case Step::Inflating:
        return QStringLiteral("正在解压备份文件，请稍候......");
    case Step::Checking:
        return QStringLiteral("正在检查数据文件，请稍候......");
    }
    return QString();
}

// How file work run off the GUI thread ended: its outcome when it ran to its end, and whether
// its messages are still for somebody (the window was not closed meanwhile).
struct FileWork {
    std::optional<Outcome> outcome;
    bool tell = false;
};

// Runs file work off the GUI thread under the wait window, its bar following each step, while
// the program's window takes no input. Any other failure is shown here.
// The work is told when the program is ending, so that a check of a file it waits on ends at once.
FileWork offGuiThread(QWidget &window,
                      const std::function<Outcome(const AccountSetBackup::Progress &, const WorkStopped &)> &work)
{
    FileWork result;
    const WorkOutcome run = RunInBackground(window, [&](const WorkProgress &tell, const WorkStopped &stopped) {
        result.outcome =
            work([&tell](Step step, qint64 done, qint64 total) { tell(done, total, stepText(step)); }, stopped);
    });
    result.tell = run.state != WorkOutcome::State::Abandoned && run.state != WorkOutcome::State::Refused;
    if (run.failed() && result.tell)
        ShowError(run.failure, kErrorTitle);
    return result;
}

// The exit dialog's label and bar while its backup runs: the bar's maximum is the length of the
// step, and each report moves it and lets the dialog repaint (taking no input).
class DialogProgress {
public:
    DialogProgress(QLabel *label, QProgressBar *bar) : m_label(label), m_bar(bar)
    {
        if (m_label)
            m_label->show();
        if (m_bar) {
            m_bar->setRange(0, 0);
            m_bar->setValue(0);
            m_bar->show();
        }
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    ~DialogProgress()
    {
        if (m_label)
            m_label->hide();
        if (m_bar)
            m_bar->hide();
    }
    DialogProgress(const DialogProgress &) = delete;
    DialogProgress &operator=(const DialogProgress &) = delete;

    void set(qint64 done, qint64 total)
    {
        if (m_bar) {
            // A bar counts in int; a longer total is counted in larger units.
            const qint64 unit = total > INT_MAX ? total / INT_MAX + 1 : 1;
            m_bar->setMaximum(int(total / unit));
            m_bar->setValue(int(done / unit));
        }
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }

private:
    QLabel *m_label;
    QProgressBar *m_bar;
};

// Why a backup cannot be restored, in a few words, for a list of backups.
QString whyNotRestored(Outcome outcome, const QString &why)
{
    switch (outcome) {
    case Outcome::NoRoom:
        return why;
    case Outcome::InflateFailed:
        return QStringLiteral("备份文件不完整或已损坏");
    case Outcome::NotADatabase:
        return QStringLiteral("不是账套文件");
    case Outcome::Damaged:
        return QStringLiteral("备份中的账套已损坏");
    default:
        return why.isEmpty() ? QStringLiteral("无法读取或写入文件") : why;
    }
}

// Whether a failed restore says something of the backup itself, so that it is not tried again.
// Room may be made, and a file another program took may be free the next time.
bool backupIsUnusable(Outcome outcome)
{
    return outcome == Outcome::InflateFailed || outcome == Outcome::NotADatabase || outcome == Outcome::Damaged;
}

// What a failed restore says.
void showRestoreFailure(Outcome outcome, const QString &why = QString())
{
    switch (outcome) {
    case Outcome::Stopped:
        break;
    case Outcome::SourceMissing:
        ShowError(QStringLiteral("源文件不存在。"), kErrorTitle);
        break;
    case Outcome::InflateFailed:
    case Outcome::NotADatabase:
        ShowError(kRestoreFailed, kErrorTitle);
        break;
    case Outcome::Damaged:
        ShowError(QStringLiteral("恢复失败：这个备份中的账套已损坏。\n\n") + why, kErrorTitle);
        break;
    case Outcome::NoRoom:
        ShowError(QStringLiteral("恢复失败：") + why, kErrorTitle);
        break;
    default:
        ShowError(QStringLiteral("数据恢复失败，可能数据文件已经被占用，请稍后再试。") +
                      (why.isEmpty() ? QString() : QStringLiteral("\n\n") + why),
                  kErrorTitle);
        break;
    }
}

// What a failed backup says, apart from the command's own words for its usual refusals.
void showBackupFailure(Outcome outcome, const QString &why)
{
    switch (outcome) {
    case Outcome::Stopped:
        break;
    case Outcome::SourceMissing:
        ShowError(kSourceMissing, kErrorTitle);
        break;
    case Outcome::TooLarge:
        ShowError(AccountSetBackup::tooLargeText(), kErrorTitle);
        break;
    case Outcome::Damaged:
        ShowError(QStringLiteral("数据备份失败：账套文件已损坏，没有备份。请重新启动本软件，从以前的备份恢复。\n\n") +
                      why,
                  kErrorTitle);
        break;
    default:
        ShowError(why.isEmpty() ? kBackupFailed : QStringLiteral("数据备份失败：") + why, kErrorTitle);
        break;
    }
}

// What a backup holds and whose it is, for a question about restoring it.
QString describe(const AccountSetBackup::BackupFile &backup, const QString &company)
{
    QString text;
    if (backup.origin == AccountSetBackup::Origin::ThisSet)
        text += QStringLiteral("账套：%1\n").arg(backup.setName);
    text += QStringLiteral("公司：%1\n").arg(company.isEmpty() ? QStringLiteral("（未填写）") : company);
    text += (backup.origin == AccountSetBackup::Origin::ThisSet ? QStringLiteral("备份时间：%1\n")
                                                                : QStringLiteral("文件时间：%1\n"))
                .arg(backup.made.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
    text += QStringLiteral("文件：%1").arg(QDir::toNativeSeparators(backup.path));
    return text;
}

// A network failure is shown as the plain message of the system, with the error as it stands.
void showNetworkError(QWidget *parent, const QString &message)
{
    QMessageBox box(QMessageBox::NoIcon, QLatin1String(Startup::kAppTitle), message, QMessageBox::Ok, parent);
    box.setObjectName(QStringLiteral("networkError"));
    ModalSeam::exec(box);
}

} // namespace

BackupCommands::BackupCommands(QWidget *parent, ServerEndpoints endpoints) : m_parent(parent), m_endpoints(endpoints) {}

void BackupCommands::menuBackup()
{
    const Settings &g = globals();
    if (g.DBType == 929) {
        serverBackup();
        return;
    }
    Tdm *module = dm();
    if (g.DBType != 326 || !module)
        return;
    const QString source = AccountSetBackup::accountSetFile(g);
    const QFileInfo info(source);
    if (!info.isFile()) {
        ShowError(kSourceMissing, kErrorTitle);
        return;
    }
    if (info.size() > Fbz::kMaxLength) {
        ShowError(AccountSetBackup::tooLargeText(), kErrorTitle);
        return;
    }
    const QString folder = AccountSetBackup::defaultBackupFolder(g.sAppPath);
    QDir().mkpath(folder);
    // An existing ".fbz" of the chosen name is replaced, as the command has always done.
    const QString chosen =
        ChooseSaveFile(m_parent, FileChoice{QStringLiteral("SaveDialog1"), QStringLiteral("备份当前帐套"), folder,
                                            kFileFilter + QStringLiteral(" (*.fbz *.FBZ)"), QString(), false});
    if (chosen.isEmpty())
        return;
    const QString copyName = AccountSetBackup::menuCopyName(chosen);
    const QString fbzName = AccountSetBackup::fbzName(copyName);
    QString why;
    const FileWork work =
        offGuiThread(*m_parent->window(), [&](const AccountSetBackup::Progress &progress, const WorkStopped &stopped) {
            return AccountSetBackup::backup(*module, source, copyName, fbzName, progress, &why,
                                            AccountSetBackup::CheckWait{AccountSetCheck::kAnswerLimit, stopped});
        });
    // Stopped by the end of the program: no backup was made, though asked for, and the program's
    // end says so by its exit status, as no window is left to.
    if (work.outcome == Outcome::Stopped)
        TerminationSignals::noteWorkStopped();
    if (!work.outcome || !work.tell)
        return;
    switch (*work.outcome) {
    case Outcome::Done:
        ShowInfo(QStringLiteral("已成功备份当前账套。"), kInfoTitle);
        break;
    case Outcome::CopyExists:
        ShowError(QStringLiteral("数据备份失败，可能指定目录下已存在相同文件名的数据文件。"), kErrorTitle);
        break;
    default:
        showBackupFailure(*work.outcome, why);
        break;
    }
}

void BackupCommands::menuRestore()
{
    const Settings &g = globals();
    if (g.DBType != 326) {
        ShowWarning(QStringLiteral("提示：网络版请在服务器端的帐套管理程序中恢复帐套信息。"), kWarningTitle);
        return;
    }
    Tdm *module = dm();
    if (!module)
        return;
    const QString folder = AccountSetBackup::defaultBackupFolder(g.sAppPath);
    QDir().mkpath(folder);
    // Linux names are case-sensitive: both spellings of each extension are offered.
    const QString chosen =
        ChooseOpenFile(m_parent, FileChoice{QStringLiteral("OpenDialog1"), QStringLiteral("恢复当前帐套文件"), folder,
                                            kFileFilter + QStringLiteral(" (*.fdb *.FDB *.fbz *.FBZ)")});
    if (chosen.isEmpty())
        return;
    if (!QFileInfo(chosen).isFile()) {
        ShowError(QStringLiteral("源文件不存在。"), kErrorTitle);
        return;
    }
    const QString target = AccountSetBackup::accountSetFile(g);
    // The company the set names now, for the question when the backup names another.
    QString currentCompany;
    try {
        currentCompany = CompanyStore(*module).load().info.name;
    } catch (const SqlError &) {
        // Unread: any company in the backup is asked about.
    }
    AccountSetBackup::PreparedRestore prepared;
    AccountSetBackup::BackupFile backup;
    const FileWork work =
        offGuiThread(*m_parent->window(), [&](const AccountSetBackup::Progress &progress, const WorkStopped &stopped) {
            backup = AccountSetBackup::identify(chosen, g.sDBName, true);
            // Another set's data never replaces this one's.
            if (backup.origin == AccountSetBackup::Origin::OtherSet)
                return Outcome::Done;
            return prepared.prepare(chosen, target, progress,
                                    AccountSetBackup::CheckWait{AccountSetCheck::kAnswerLimit, stopped});
        });
    // As a stopped backup: the restore asked for was not done, and no window is left to say so.
    if (work.outcome == Outcome::Stopped)
        TerminationSignals::noteWorkStopped();
    if (!work.outcome || !work.tell)
        return;
    if (*work.outcome != Outcome::Done) {
        showRestoreFailure(*work.outcome, prepared.errorText());
        return;
    }
    if (backup.origin == AccountSetBackup::Origin::OtherSet) {
        ShowError(QStringLiteral("这是账套“%1”的备份，不能恢复到当前账套“%2”。").arg(backup.setName, g.sDBName),
                  kErrorTitle);
        return;
    }
    // Of unknown origin, or holding another company than this set: the user decides, having seen
    // what it holds.
    if (backup.origin == AccountSetBackup::Origin::Unknown &&
        !ShowQuestion(QStringLiteral("不能确认这个文件是当前账套“%1”的备份。确实要用它替换当前账套吗？\n\n%2")
                          .arg(g.sDBName, describe(backup, prepared.company())),
                      kQuestionTitle))
        return;
    if (backup.origin == AccountSetBackup::Origin::ThisSet && prepared.company() != currentCompany &&
        !ShowQuestion(QStringLiteral("这个备份中的公司与当前账套的公司“%1”不同。确实要用它替换当前账套吗？\n\n%2")
                          .arg(currentCompany.isEmpty() ? QStringLiteral("（未填写）") : currentCompany,
                               describe(backup, prepared.company())),
                      kQuestionTitle))
        return;
    const Outcome outcome = prepared.commit(*module);
    // Logged in the restored account set, and only when it is in place.
    if (outcome == Outcome::Done && dm() == module)
        module->WriteLog(QStringLiteral("执行账套恢复操作"));
    // A backup made before the movement totals gets them before any approval needs them.
    if (outcome == Outcome::Done && dm() == module)
        ProgramStart::ensureMovementTotals(*m_parent->window());
    if (outcome == Outcome::Done)
        ShowInfo(QStringLiteral("数据恢复成功，请重新启动本软件。"), kInfoTitle);
    else
        showRestoreFailure(outcome);
}

bool BackupCommands::restoreDamaged(DamagedSet &set)
{
    const Settings &g = globals();
    Tdm *module = dm();
    if (g.DBType != 326 || !module)
        return false;
    // The file first found damaged is kept; a backup restored over it since is a copy of a backup
    // that is still there.
    AccountSetBackup::RestoreHistory &history = set.history;
    history.setName = g.sDBName;
    const bool firstRestore = history.restored.isEmpty();
    if (!firstRestore)
        history.unusable.insert(history.restored, QStringLiteral("恢复后仍无法打开"));
    const QString target = AccountSetBackup::accountSetFile(g);
    const QString where = QStringLiteral("\n\n损坏的账套文件仍在：%1").arg(QDir::toNativeSeparators(target));
    const QList<AccountSetBackup::BackupFile> backups = AccountSetBackup::backupsOf(g.sAppPath, g.sDBName);
    if (backups.isEmpty()) {
        ShowError(QStringLiteral("账套文件已损坏，无法打开，也没有找到它的备份。") + where, kErrorTitle);
        return false;
    }
    // Newest first; one that cannot be restored gives way to the next older one.
    QStringList unusable;
    bool noRoom = false;
    for (const AccountSetBackup::BackupFile &listed : backups) {
        if (const auto found = history.unusable.constFind(listed.path); found != history.unusable.cend()) {
            unusable << QStringLiteral("%1：%2").arg(QDir::toNativeSeparators(listed.path), *found);
            continue;
        }
        AccountSetBackup::PreparedRestore prepared;
        AccountSetBackup::BackupFile backup = listed;
        const FileWork work = offGuiThread(
            *m_parent->window(), [&](const AccountSetBackup::Progress &progress, const WorkStopped &stopped) {
                // The record is checked against the whole file before it is believed.
                if (backup.origin == AccountSetBackup::Origin::ThisSet)
                    backup = AccountSetBackup::identify(backup.path, g.sDBName, true);
                if (backup.origin == AccountSetBackup::Origin::OtherSet)
                    return Outcome::Done;
                return prepared.prepare(backup.path, target, progress,
                                        AccountSetBackup::CheckWait{set.checkLimit, stopped});
            });
        if (!work.outcome || !work.tell)
            return false;
        // Never this set's (its record changed since the list was made): passed over unnamed.
        if (backup.origin == AccountSetBackup::Origin::OtherSet)
            continue;
        if (*work.outcome != Outcome::Done) {
            noRoom = noRoom || *work.outcome == Outcome::NoRoom;
            const QString why = whyNotRestored(*work.outcome, prepared.errorText());
            // Only what the backup itself is stays known.
            if (backupIsUnusable(*work.outcome))
                history.unusable.insert(backup.path, why);
            unusable << QStringLiteral("%1：%2").arg(QDir::toNativeSeparators(backup.path), why);
            continue;
        }
        QString question = backup.origin == AccountSetBackup::Origin::ThisSet
                               ? QStringLiteral("账套文件已损坏，无法打开。是否从这个账套的备份恢复？\n\n")
                               : QStringLiteral("账套文件已损坏，无法打开，也没有找到能确认属于账套“%1”的备份。"
                                                "下面这个备份来源不明，请看清其中的公司再决定是否用它恢复：\n\n")
                                     .arg(g.sDBName);
        question += describe(backup, prepared.company());
        if (!unusable.isEmpty())
            question += QStringLiteral("\n\n以下较新的备份无法恢复：\n") + unusable.join(QLatin1Char('\n'));
        if (!ShowQuestion(question, kQuestionTitle))
            return false;
        QString kept;
        QString *keep = firstRestore ? &kept : nullptr;
        Outcome outcome = Outcome::Done;
        if (set.engineMetDamage) {
            outcome = prepared.commitBesideOpenFile(keep);
        } else {
            const FileWork put =
                offGuiThread(*m_parent->window(), [&](const AccountSetBackup::Progress &, const WorkStopped &) {
                    return prepared.commit(*module, keep);
                });
            if (!put.outcome || !put.tell)
                return false;
            outcome = *put.outcome;
        }
        if (outcome == Outcome::KeepFailed) {
            ShowError(QStringLiteral("无法保留损坏的账套文件，没有恢复。") + where, kErrorTitle);
            return false;
        }
        if (outcome != Outcome::Done) {
            showRestoreFailure(outcome);
            return false;
        }
        // Logged in the restored set once the program is connected to it.
        if (!set.engineMetDamage)
            module->WriteLog(QStringLiteral("执行账套恢复操作"));
        QString told = QStringLiteral("数据恢复成功。");
        if (!kept.isEmpty())
            told += QStringLiteral("损坏的账套文件保留为：%1").arg(QDir::toNativeSeparators(kept));
        if (set.engineMetDamage)
            told += QStringLiteral("\n\n本软件将重新启动。");
        ShowInfo(told, kInfoTitle);
        history.restored = backup.path;
        return true;
    }
    if (unusable.isEmpty()) {
        ShowError(QStringLiteral("账套文件已损坏，无法打开，也没有找到它的备份。") + where, kErrorTitle);
        return false;
    }
    // A sound backup that only wants room must not read as a bad one: the user could delete it.
    ShowError((noRoom ? QStringLiteral("账套文件已损坏，无法打开。磁盘空间不足，不能恢复它的备份，"
                                       "请腾出磁盘空间后再启动本软件：\n")
                      : QStringLiteral("账套文件已损坏，无法打开，它的备份也都无法恢复：\n")) +
                  unusable.join(QLatin1Char('\n')) + where,
              kErrorTitle);
    return false;
}

void BackupCommands::exitBackup(QLabel *label, QProgressBar *bar)
{
    switch (globals().DBType) {
    case 929:
        serverBackup();
        break;
    case 912:
        cloudDownload(label, bar);
        break;
    default:
        localExitBackup(label, bar);
        break;
    }
}

void BackupCommands::serverBackup()
{
    // Decided before any connection: other operators never reach the manager.
    if (!isAdmin()) {
        ShowInfo(kAdminOnly, kInfoTitle);
        return;
    }
    const Settings &g = globals();
    const QString host = SettingsFile::readServerConfig(IniFile(SettingsFile::path(g.sAppPath))).address;
    QString answer;
    QString error;
    {
        TfrmProcess wait;
        wait.beginWait(QStringLiteral("正在服务器上备份数据，请稍候......"));
        try {
            ServerAgentClient client(host, m_endpoints.agentPort, m_endpoints.agentTimeouts);
            answer = client.bak(g.sDBName);
        } catch (const ServerAgentError &e) {
            error = e.message();
        }
        wait.EndWait();
    }
    if (!error.isEmpty())
        showNetworkError(m_parent, error);
    else
        ShowInfo(answer, kInfoTitle);
}

void BackupCommands::localExitBackup(QLabel *label, QProgressBar *bar)
{
    const Settings &g = globals();
    const QString folder = AccountSetBackup::exitBackupFolder(g);
    if (folder.isEmpty()) {
        ShowInfo(QStringLiteral("指定的备份目录不存在，请在系统管理-系统设置窗口重新设置备份目录。"), kInfoTitle);
        return;
    }
    Tdm *module = dm();
    if (!module)
        return;
    const QString copyName = AccountSetBackup::exitCopyName(folder, Clock::now());
    const QString fbzName = AccountSetBackup::fbzName(copyName);
    DialogProgress shown(label, bar);
    QString why;
    // A logout during the backup stops it at once, leaving nothing of it: the session's end would
    // not wait for the rest.
    const Outcome outcome = AccountSetBackup::backup(
        *module, AccountSetBackup::accountSetFile(g), copyName, fbzName,
        [&shown](Step, qint64 done, qint64 total) { shown.set(done, total); }, &why,
        AccountSetBackup::CheckWait{AccountSetCheck::kAnswerLimit, &TerminationSignals::arrived});
    if (outcome == Outcome::Stopped)
        TerminationSignals::noteWorkStopped();
    switch (outcome) {
    case Outcome::Done:
        ShowInfo(QStringLiteral("数据已成功备份至：") + fbzName, kInfoTitle);
        break;
    case Outcome::SourceMissing:
    case Outcome::CopyExists:
    case Outcome::FileBusy:
    case Outcome::CheckFailed:
        ShowWarning(QStringLiteral("本次备份不成功，请在系统管理页面手工备份数据。") +
                        (why.isEmpty() ? QString() : QStringLiteral("\n\n") + why),
                    kWarningTitle);
        break;
    default:
        showBackupFailure(outcome, why);
        break;
    }
}

void BackupCommands::cloudDownload(QLabel *label, QProgressBar *bar)
{
    if (!isAdmin()) {
        ShowInfo(kAdminOnly, kInfoTitle);
        return;
    }
    const Settings &g = globals();
    const QString folder = AccountSetBackup::exitBackupFolder(g);
    if (folder.isEmpty()) {
        ShowInfo(QStringLiteral("备份目录不存在，请在系统管理-系统设置窗口重新设置备份目录。"), kInfoTitle);
        return;
    }
    SettingsFile::CloudKey key;
    if (!SettingsFile::parseCloudKey(g.sUKey, &key)) {
        ShowError(QStringLiteral("云服务密钥无效。"), kErrorTitle);
        return;
    }
    // The set's name goes into a file name: it must stay one inside the folder.
    if (!AccountSetRegistry::isSafeName(g.sDBName)) {
        ShowError(QStringLiteral("账套名称不能用作文件名：") + g.sDBName, kErrorTitle);
        return;
    }
    const QString fileName = AccountSetBackup::cloudDownloadName(folder, g.sDBName, Clock::now());
    DialogProgress shown(label, bar);
    QString error;
    try {
        // The stream is kept as received: it is already a ".fbz", which restore inflates. A
        // failed download leaves no file behind.
        WholeFileWriter file(fileName);
        // The whole set, operators' password hashes among it: for this user's eyes only.
        if (!file.open() || !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
            throw ServerAgentError(QStringLiteral("不能创建文件：") + fileName);
        ServerAgentClient client(key.address, m_endpoints.agentPort, m_endpoints.agentTimeouts);
        client.downloadBackup(g.sDBName, file.device(),
                              [&shown](qint64 received, qint64 total) { shown.set(received, total); });
        if (!file.commit())
            throw ServerAgentError(QStringLiteral("不能保存文件：") + fileName);
        // Its name says whose it is, but a name proves nothing: the record does.
        if (!AccountSetBackup::writeRecordOf(fileName, g.sDBName)) {
            QFile::remove(fileName);
            throw ServerAgentError(QStringLiteral("不能保存文件：") + AccountSetBackup::recordName(fileName));
        }
    } catch (const ServerAgentError &e) {
        error = e.message();
    }
    if (error.isEmpty())
        ShowInfo(QStringLiteral("数据已成功下载至：") + fileName, kInfoTitle);
    else
        ShowError(error, kErrorTitle);
}
