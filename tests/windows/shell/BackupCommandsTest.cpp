#include "windows/shell/BackupCommands.h"
#include "engine/core/AccountSetBackup.h"
#include "engine/core/Clock.h"
#include "engine/core/Common.h"
#include "engine/core/DbConnection.h"
#include "engine/core/ExclusiveFileLock.h"
#include "engine/core/Settings.h"
#include "engine/core/SqlStatement.h"
#include "engine/core/TerminationSignals.h"
#include "support/DamagedAccountSet.h"
#include "support/DmTest.h"
#include "support/FakeServerAgent.h"
#include "support/LimitedWrites.h"
#include "support/ScriptedResponder.h"
#include "support/TestChild.h"
#include "windows/shell/ProgramStart.h"
#include "windows/shell/UnitMain.h"
#include "windows/shell/Unit_Close.h"
#include "windows/widgets/Unit_Login.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <csignal>
#include <cstdio>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The permission bits of a file.
int modeOf(const QString &path)
{
    struct stat status {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? int(status.st_mode & 0777) : -1;
}

const QDateTime kNow(QDate(2024, 3, 5), QTime(7, 8, 9));

// The main window of an operator on the local account set "Test", a fake account-set manager
// for the server modes, and a fixed clock.
class BackupCommandsTest : public DmTest {
protected:
    void SetUp() override
    {
        DmTest::SetUp();
        DbConnection::close(connectionName()); // only the data module stays attached, as in the program
        Clock::setNowForTesting([] { return kNow; });
        globals().sUserCode = QStringLiteral("admin");
        globals().sUserName = QStringLiteral("admin");
        backupDir = folder() + QStringLiteral("/Backup");
        QString error;
        ASSERT_TRUE(agent.start(&error)) << error.toStdString();
        endpoints.agentPort = agent.port();
        endpoints.agentTimeouts = {2000, 300, 300};
        main = std::make_unique<TfrmMain>();
        main->setServerEndpoints(endpoints);
    }
    void TearDown() override
    {
        main.reset();
        DmTest::TearDown();
    }

    int restoresLogged()
    {
        return dm()
            .scalar(QStringLiteral("SELECT COUNT(*) FROM TABLE_EX2 WHERE FIELD04 = ?"),
                    {QStringLiteral("执行账套恢复操作")})
            .toInt();
    }
    QStringList backups() const { return QDir(backupDir).entryList(QDir::Files); }
    QString company() { return dm().scalar(QStringLiteral("SELECT FIRST 1 COMPANYNAME FROM ZLCOMPANY")).toString(); }

    // The start-up's offer of a backup of the set "Test" of the company, made at the fixed clock.
    QString offer(const QString &backup, const QString &companyName = QStringLiteral("测试公司"))
    {
        return QStringLiteral("账套文件已损坏，无法打开。是否从这个账套的备份恢复？\n\n账套：Test\n公司：%1\n"
                              "备份时间：2024-03-05 07:08:09\n文件：%2")
            .arg(companyName, QDir::toNativeSeparators(backup));
    }
    // Backs up the account set file source (by default the set's own) into fbz, as the menu does.
    void backUp(const QString &fbz, const QString &source = QString())
    {
        ASSERT_EQ(AccountSetBackup::backup(dm(), source.isEmpty() ? dbFile() : source,
                                           fbz.left(fbz.size() - 4) + QStringLiteral(".FDB"), fbz),
                  AccountSetBackup::Outcome::Done);
    }
    static void backUpAsIs(const QString &file, const QString &fbz)
    {
        QString error;
        ASSERT_TRUE(::backUpAsIs(file, fbz, QStringLiteral("Test"), &error)) << error.toStdString();
    }
    // A copy of the set's file as it stands, made while the engine has let it go.
    void copySet(const QString &copy)
    {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(copy).absolutePath()));
        dm().holdFile();
        ASSERT_TRUE(QFile::copy(dbFile(), copy));
        dm().releaseFile();
    }
    // Dates the file as changed the given days before the fixed clock.
    static void age(const QString &file, int days)
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(kNow.addDays(-days), QFileDevice::FileModificationTime));
    }
    void setCompany(const QString &name) { dm().exec(QStringLiteral("UPDATE ZLCOMPANY SET COMPANYNAME = ?"), {name}); }

    void trigger(const char *item) { main->menuItem(QString::fromLatin1(item))->trigger(); }

    // A file dialog answered with the path, as the user picks it.
    static ScriptedResponder::Driver chooseFile(const QString &path)
    {
        return [path](QDialog &dialog) {
            auto &files = dynamic_cast<QFileDialog &>(dialog);
            EXPECT_TRUE(files.testOption(QFileDialog::DontUseNativeDialog));
            files.selectFile(path);
            dialog.done(QDialog::Accepted);
        };
    }
    // The exit dialog, answered by one of its buttons.
    static ScriptedResponder::Driver clickExit(const char *button, std::function<void(TfrmClose &)> after = {})
    {
        return [button, after](QDialog &dialog) {
            auto &exit = dynamic_cast<TfrmClose &>(dialog);
            exit.findChild<QPushButton *>(QString::fromLatin1(button))->click();
            if (after)
                after(exit);
        };
    }

    void useServerMode(int dbType)
    {
        globals().DBType = dbType;
        // Item 3 of the cloud key names the server.
        globals().sUKey = Base64Encode(QStringLiteral("c0 c1 c2 %1 947").arg(FakeServerAgent::host()));
    }

    QString backupDir;
    FakeServerAgent agent;
    ServerEndpoints endpoints;
    std::unique_ptr<TfrmMain> main;
};

TEST_F(BackupCommandsTest, TheMenuBacksUpAndRestoresTheAccountSet)
{
    EXPECT_TRUE(main->menuItem(QStringLiteral("mmBackup"))->isEnabled());
    EXPECT_TRUE(main->menuItem(QStringLiteral("mmRest"))->isEnabled());
    addWarehouse(QStringLiteral("一号库"));
    const QStringList backedUp = warehouses();
    {
        ScriptedResponder responder;
        responder
            .answerBy([&](QDialog &dialog) {
                EXPECT_EQ(dialog.windowTitle(), QStringLiteral("备份当前帐套"));
                EXPECT_EQ(dynamic_cast<QFileDialog &>(dialog).directory().absolutePath(), backupDir);
                chooseFile(backupDir + QStringLiteral("/month1.fbz"))(dialog); // the dialog's own suffix
            })
            .answerYes();
        trigger("mmBackup");
        ASSERT_EQ(responder.shown().size(), 2u);
        EXPECT_EQ(responder.shown()[1].text, QStringLiteral("已成功备份当前账套。"));
    }
    // The copy month1.FDB is gone; the record beside the backup says whose it is.
    EXPECT_EQ(backups(), (QStringList{QStringLiteral("month1.fbz"), QStringLiteral("month1.fbz.set")}));

    dm().exec(QStringLiteral("DELETE FROM ZLCKINFO"));
    addWarehouse(QStringLiteral("二号库"));
    {
        ScriptedResponder responder;
        responder
            .answerBy([&](QDialog &dialog) {
                EXPECT_EQ(dialog.windowTitle(), QStringLiteral("恢复当前帐套文件"));
                chooseFile(backupDir + QStringLiteral("/month1.fbz"))(dialog);
            })
            .answerYes();
        trigger("mmRest");
        ASSERT_EQ(responder.shown().size(), 2u);
        EXPECT_EQ(responder.shown()[1].text, QStringLiteral("数据恢复成功，请重新启动本软件。"));
    }
    EXPECT_EQ(warehouses(), backedUp);
    EXPECT_EQ(restoresLogged(), 1);
}

// The menu's restore never puts another set's backup in place, and one of unknown origin only
// once the user has seen what it holds and agreed.
TEST_F(BackupCommandsTest, TheMenuRestoresNoOtherSetsBackupAndOneOfUnknownOriginOnlyWhenTheUserAgrees)
{
    setCompany(QStringLiteral("甲公司"));
    addWarehouse(QStringLiteral("甲的库"));
    const QStringList backedUp = warehouses();
    ASSERT_TRUE(QDir().mkpath(backupDir));
    const QString own = backupDir + QStringLiteral("/own.fbz");
    backUp(own);
    // Another set's: a copy of this one as the set "B", backed up as that set.
    const QString other = folder() + QStringLiteral("/data/B.FDB");
    copySet(other);
    const QString others = backupDir + QStringLiteral("/others.fbz");
    backUp(others, other);
    // The set's own backup under another name and without its record.
    const QString unknown = backupDir + QStringLiteral("/unknown.fbz");
    ASSERT_TRUE(QFile::copy(own, unknown));
    addWarehouse(QStringLiteral("之后"));
    const QStringList live = warehouses();

    {
        ScriptedResponder responder;
        responder.answerBy(chooseFile(others)).answerYes();
        trigger("mmRest");
        ASSERT_EQ(responder.shown().size(), 2u);
        EXPECT_EQ(responder.shown()[1].text, QStringLiteral("这是账套“B”的备份，不能恢复到当前账套“Test”。"));
    }
    EXPECT_EQ(warehouses(), live);
    EXPECT_EQ(restoresLogged(), 0);

    const QString question =
        QStringLiteral("不能确认这个文件是当前账套“Test”的备份。确实要用它替换当前账套吗？\n\n公司：甲公司\n"
                       "文件时间：%1\n文件：%2")
            .arg(QFileInfo(unknown).lastModified().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")),
                 QDir::toNativeSeparators(unknown));
    for (const bool agree : {false, true}) {
        SCOPED_TRACE(agree);
        ScriptedResponder responder;
        responder.answerBy(chooseFile(unknown));
        if (agree)
            responder.answerYes().answerYes();
        else
            responder.answerNo();
        trigger("mmRest");
        ASSERT_EQ(responder.shown().size(), agree ? 3u : 2u);
        EXPECT_EQ(responder.shown()[1].text, question);
        EXPECT_EQ(warehouses(), agree ? backedUp : live);
        EXPECT_EQ(restoresLogged(), agree ? 1 : 0);
    }
    EXPECT_TRUE(QDir(folder() + QStringLiteral("/data"))
                    .entryList({QStringLiteral(".restore-*")}, QDir::Files | QDir::Hidden)
                    .isEmpty());

    // The set's own backup, but the company is no longer the one it holds: asked all the same.
    setCompany(QStringLiteral("乙公司"));
    {
        ScriptedResponder responder;
        responder.answerBy(chooseFile(own)).answerNo();
        trigger("mmRest");
        ASSERT_EQ(responder.shown().size(), 2u);
        EXPECT_EQ(responder.shown()[1].text,
                  QStringLiteral("这个备份中的公司与当前账套的公司“乙公司”不同。确实要用它替换当前账套吗？\n\n"
                                 "账套：Test\n公司：甲公司\n备份时间：2024-03-05 07:08:09\n文件：%1")
                      .arg(QDir::toNativeSeparators(own)));
    }
    EXPECT_EQ(company(), QStringLiteral("乙公司"));
}

TEST_F(BackupCommandsTest, MenuBackupRefusals)
{
    QDir().mkpath(backupDir);
    QFile existing(backupDir + QStringLiteral("/month1.FDB"));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("kept");
    existing.close();
    {
        ScriptedResponder responder;
        responder.answerBy(chooseFile(backupDir + QStringLiteral("/month1"))).answerYes();
        trigger("mmBackup");
        ASSERT_EQ(responder.shown().size(), 2u);
        EXPECT_EQ(responder.shown()[1].text,
                  QStringLiteral("数据备份失败，可能指定目录下已存在相同文件名的数据文件。"));
    }
    EXPECT_EQ(backups(), QStringList{QStringLiteral("month1.FDB")});
    ASSERT_TRUE(existing.open(QIODevice::ReadOnly));
    EXPECT_EQ(existing.readAll(), QByteArray("kept"));
    {
        ScriptedResponder responder;
        responder.answerNo(); // the save dialog cancelled: nothing else happens
        trigger("mmBackup");
    }
    EXPECT_NO_THROW(warehouses());
    {
        globals().sDBName = QStringLiteral("Gone");
        ScriptedResponder responder;
        responder.answerYes();
        trigger("mmBackup");
        ASSERT_EQ(responder.shown().size(), 1u);
        EXPECT_EQ(responder.shown()[0].text, QStringLiteral("源数据文件已经不存在，备份数据失败"));
    }
}

TEST_F(BackupCommandsTest, ARestoreThatFailsOrIsCancelledChangesAndLogsNothing)
{
    addWarehouse(QStringLiteral("一号库"));
    const QStringList live = warehouses();
    QDir().mkpath(backupDir);
    QFile damaged(backupDir + QStringLiteral("/damaged.fbz"));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write(QByteArray("\x10\x00\x00\x00\x78\xDA", 6) + QByteArray(40, 'z'));
    damaged.close();

    const struct {
        const char *what;
        ScriptedResponder::Driver dialog; // empty: cancelled
        const char *message;
    } cases[] = {
        {"cancelled", {}, nullptr},
        {"damaged", chooseFile(damaged.fileName()), "恢复失败。"},
        {"missing", chooseFile(backupDir + QStringLiteral("/missing.fbz")), "源文件不存在。"},
    };
    for (const auto &c : cases) {
        ScriptedResponder responder;
        if (c.dialog)
            responder.answerBy(c.dialog).answerYes();
        else
            responder.answerNo();
        trigger("mmRest");
        ASSERT_EQ(responder.shown().size(), c.message ? 2u : 1u) << c.what;
        if (c.message) {
            EXPECT_EQ(responder.shown()[1].text, QString::fromUtf8(c.message)) << c.what;
        }
        EXPECT_EQ(warehouses(), live) << c.what;
        EXPECT_EQ(restoresLogged(), 0) << c.what;
    }

    globals().DBType = 929;
    ScriptedResponder responder;
    responder.answerYes();
    trigger("mmRest");
    ASSERT_EQ(responder.shown().size(), 1u);
    EXPECT_EQ(responder.shown()[0].text, QStringLiteral("提示：网络版请在服务器端的帐套管理程序中恢复帐套信息。"));
}

// The tables a damage form may damage, by relation id (read while the file is sound).
struct Relations {
    int company = 0;   // read first, by the settings at the open
    int operators = 0; // read first by the login
    int totals = 0;    // read first by the movement totals, after the login
};

// One form of damage of a local account set.
struct Damage {
    const char *name;
    std::function<bool(const QString &file, const Relations &relations, QString *error)> apply;
};

void PrintTo(const Damage &d, std::ostream *os)
{
    *os << d.name;
}

// The login as the operator does it at start-up: admin, whose first password is empty.
void logInAsAdmin(QDialog &dialog)
{
    auto &login = dynamic_cast<TfrmLogin &>(dialog);
    login.cbbName->setCurrentText(QStringLiteral("admin"));
    login.edtPassWord->clear();
    login.btnLogin->click();
}

class DamagedAtStartUp : public BackupCommandsTest, public ::testing::WithParamInterface<Damage> {
protected:
    Relations relations()
    {
        const auto id = [this](const char *table) {
            return dm()
                .scalar(QStringLiteral("SELECT RDB$RELATION_ID FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = ?"),
                        {QLatin1String(table)})
                .toInt();
        };
        return Relations{id("ZLCOMPANY"), id("ZLUSERINFO"), id("MOVEMENT_STATE")};
    }
    // The start-up's steps up to the main window, on a data module made as the program makes it.
    ProgramStart::Opening startUp()
    {
        createModuleOnly();
        return ProgramStart::openAccountSet(dm(), [] { return false; });
    }
};

INSTANTIATE_TEST_SUITE_P(
    Damages, DamagedAtStartUp,
    ::testing::Values(
        Damage{"ARecordReadFirst", [](const QString &file, const Relations &r,
                                      QString *error) { return damageFirstRecord(file, r.company, error); }},
        Damage{"APointerPageReadWhileAttaching",
               [](const QString &file, const Relations &, QString *error) { return zeroPage(file, 3, error); }},
        Damage{"TheHeaderPageZeroed",
               [](const QString &file, const Relations &, QString *error) { return zeroPage(file, 0, error); }},
        // The structure's version is then read from the garbage.
        Damage{"TheHeaderPageOverwrittenWithGarbage",
               [](const QString &file, const Relations &, QString *error) {
                   return overwritePage(file, 0, 18, '\xA5', error);
               }},
        // Attaches, then fails at the first statement that reads past the end.
        Damage{"TheFileCutToHalf",
               [](const QString &file, const Relations &, QString *error) { return cutToHalf(file, error); }},
        // Read first by the login and by the totals: the check before the attach
        // reads what they read.
        Damage{"ARecordTheLoginReads", [](const QString &file, const Relations &r,
                                          QString *error) { return damageFirstRecord(file, r.operators, error); }},
        Damage{"ARecordTheTotalsRead", [](const QString &file, const Relations &r,
                                          QString *error) { return damageFirstRecord(file, r.totals, error); }}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_P(DamagedAtStartUp, TheStartUpOffersTheNewestBackupAndRestoresItWhenTheUserAgrees)
{
    setCompany(QStringLiteral("测试公司"));
    addWarehouse(QStringLiteral("一号库"));
    const QStringList backedUp = warehouses();
    ASSERT_TRUE(QDir().mkpath(backupDir));
    const QString backup = backupDir + QStringLiteral("/month1.fbz");
    backUp(backup);
    addWarehouse(QStringLiteral("二号库"));
    const Relations tables = relations();
    main.reset();
    m_module.reset();
    QString error;
    ASSERT_TRUE(GetParam().apply(dbFile(), tables, &error)) << error.toStdString();
    const QString question = offer(backup);
    // What the user sees of the damage is the offer alone: no message in the engine's words.
    const auto messages = [](const ScriptedResponder &responder) {
        std::vector<std::string> texts;
        for (const ShownDialog &shown : responder.shown())
            if (shown.className != QLatin1String("TfrmLogin"))
                texts.push_back(shown.text.toStdString());
        return texts;
    };

    {
        ScriptedResponder responder;
        responder.answerNo();
        EXPECT_EQ(startUp(), ProgramStart::Opening::Ended);
        EXPECT_EQ(messages(responder), std::vector<std::string>{question.toStdString()});
        EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    }

    // Declined: the file is left as it is (the engine's open stamps its header, so not byte for
    // byte), still damaged at the next start.
    QString told;
    {
        ScriptedResponder responder;
        responder.answerYes().answerYes().answerBy(logInAsAdmin);
        EXPECT_EQ(startUp(), ProgramStart::Opening::Opened);
        const std::vector<std::string> shown = messages(responder);
        ASSERT_EQ(shown.size(), 2u) << ::testing::PrintToString(shown);
        EXPECT_EQ(shown[0], question.toStdString());
        told = QString::fromStdString(shown[1]);
        EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    }
    // The damaged file is kept beside the restored one, and the operator is told where.
    const QDir folder = QFileInfo(dbFile()).dir();
    const QStringList kept = folder.entryList({QFileInfo(dbFile()).fileName() + QStringLiteral(".damaged-*")});
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(told, QStringLiteral("数据恢复成功。损坏的账套文件保留为：") +
                        QDir::toNativeSeparators(folder.filePath(kept.front())));
    EXPECT_EQ(globals().sUserCode, QStringLiteral("admin"));
    EXPECT_EQ(warehouses(), backedUp);
    EXPECT_EQ(restoresLogged(), 1);

    // No backup to offer: said so, and nothing else happens.
    ASSERT_TRUE(QFile::remove(backup));
    ScriptedResponder responder;
    responder.answerYes();
    QWidget noWindowYet;
    BackupCommands::DamagedSet none;
    EXPECT_FALSE(BackupCommands(&noWindowYet).restoreDamaged(none));
    ASSERT_EQ(responder.shown().size(), 1u);
    EXPECT_EQ(responder.shown()[0].text,
              QStringLiteral("账套文件已损坏，无法打开，也没有找到它的备份。\n\n损坏的账套文件仍在：") +
                  QDir::toNativeSeparators(dbFile()));
}

// What the start-up shows of itself, without the login window.
std::vector<std::string> messagesOf(const ScriptedResponder &responder)
{
    std::vector<std::string> texts;
    for (const ShownDialog &shown : responder.shown())
        if (shown.className != QLatin1String("TfrmLogin"))
            texts.push_back(shown.text.toStdString());
    return texts;
}

// A backup is checked as the set is before it is offered: one damaged where the login reads gives
// way to the next older one. So does one that restored and then turned out damaged: it is never
// offered again in that start.
TEST_F(BackupCommandsTest, ADamagedBackupGivesWayToTheNextOlderOneBeforeOrAfterItIsRestored)
{
    setCompany(QStringLiteral("测试公司"));
    addWarehouse(QStringLiteral("一号库"));
    const QStringList backedUp = warehouses();
    const int operators = dm().scalar(QStringLiteral("SELECT RDB$RELATION_ID FROM RDB$RELATIONS "
                                                     "WHERE RDB$RELATION_NAME = 'ZLUSERINFO'"))
                              .toInt();
    ASSERT_TRUE(QDir().mkpath(backupDir));
    const QString sound = backupDir + QStringLiteral("/month0.fbz");
    backUp(sound);
    const QString newer = backupDir + QStringLiteral("/month1.fbz");
    backUp(newer);
    age(sound, 2);
    age(newer, 1);
    // The newest: a copy of the set under its own name, damaged where only the login reads.
    const QString damagedCopy = folder() + QStringLiteral("/then/Test.FDB");
    copySet(damagedCopy);
    QString error;
    ASSERT_TRUE(damageFirstRecord(damagedCopy, operators, &error)) << error.toStdString();
    const QString bad = backupDir + QStringLiteral("/month2.fbz");
    backUpAsIs(damagedCopy, bad);
    main.reset();
    m_module.reset();
    ASSERT_TRUE(zeroPage(dbFile(), 0, &error)) << error.toStdString();

    createModuleOnly();
    ScriptedResponder responder;
    // month1 is offered and restored; the file it restored is then damaged on the disk before the
    // start-up opens it again (as a failing disk would): month0 is offered next.
    responder.answerYes()
        .answerBy([&](QDialog &told) {
            dm().holdFile();
            QString damage;
            EXPECT_TRUE(damageFirstRecord(dbFile(), operators, &damage)) << damage.toStdString();
            dm().releaseFile();
            told.accept();
        })
        .answerYes()
        .answerYes()
        .answerBy(logInAsAdmin);
    EXPECT_EQ(ProgramStart::openAccountSet(dm(), [] { return false; }), ProgramStart::Opening::Opened);
    const std::vector<std::string> shown = messagesOf(responder);
    ASSERT_EQ(shown.size(), 4u) << ::testing::PrintToString(shown);
    const QString badLine = QDir::toNativeSeparators(bad) + QStringLiteral("：备份中的账套已损坏");
    EXPECT_EQ(shown[0], (offer(newer) + QStringLiteral("\n\n以下较新的备份无法恢复：\n") + badLine).toStdString());
    EXPECT_TRUE(QString::fromStdString(shown[1]).startsWith(QStringLiteral("数据恢复成功。损坏的账套文件保留为：")))
        << shown[1];
    EXPECT_EQ(shown[2], (offer(sound) + QStringLiteral("\n\n以下较新的备份无法恢复：\n") + badLine + QLatin1Char('\n') +
                         QDir::toNativeSeparators(newer) + QStringLiteral("：恢复后仍无法打开"))
                            .toStdString());
    // The file first found damaged is the one kept, once.
    EXPECT_EQ(shown[3], "数据恢复成功。");
    EXPECT_EQ(QDir(folder() + QStringLiteral("/data")).entryList({QStringLiteral("Test.FDB.damaged-*")}).size(), 1);
    EXPECT_EQ(warehouses(), backedUp);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

// With no room on the disk the start-up says so: never that a sound backup cannot be restored
// (the user might delete it).
TEST_F(BackupCommandsTest, AFullDiskAtTheStartUpIsToldAsAFullDisk)
{
    if (!ChildRun::isChild()) {
        QString output;
        EXPECT_TRUE(ChildRun::runCurrentTest({}, &output)) << output.toStdString();
        return;
    }
    // (The backup's own copy is not tried here: the engine attaches again as the copy ends, and
    // the limit that stands for the full disk would fail the engine's own files too.)
    ASSERT_TRUE(QDir().mkpath(backupDir));
    const QString backup = backupDir + QStringLiteral("/month1.fbz");
    backUp(backup);
    main.reset();
    m_module.reset();
    QString error;
    ASSERT_TRUE(zeroPage(dbFile(), 0, &error)) << error.toStdString();
    createModuleOnly();
    ScriptedResponder responder;
    responder.answerYes();
    {
        const LimitedWrites::FullDisk full;
        QWidget noWindowYet;
        BackupCommands::DamagedSet none;
        EXPECT_FALSE(BackupCommands(&noWindowYet).restoreDamaged(none));
    }
    ASSERT_EQ(responder.shown().size(), 1u);
    EXPECT_EQ(
        responder.shown()[0].text,
        QStringLiteral("账套文件已损坏，无法打开。磁盘空间不足，不能恢复它的备份，请腾出磁盘空间后再启动本软件：\n"
                       "%1：磁盘空间不足，不能解压到：%2\n\n损坏的账套文件仍在：%3")
            .arg(QDir::toNativeSeparators(backup), QDir::toNativeSeparators(folder() + QStringLiteral("/data")),
                 QDir::toNativeSeparators(dbFile())));
}

// Two account sets share the backup folder, whose exit backups are named by their time alone.
// The damaged set is offered its own backup, never the other set's newer one; a backup of unknown
// origin is offered only with what it holds, and declined changes nothing.
TEST_F(BackupCommandsTest, TheStartUpOffersTheDamagedSetItsOwnBackupAndNeverAnotherSets)
{
    setCompany(QStringLiteral("甲公司"));
    addWarehouse(QStringLiteral("甲的库"));
    const QStringList ownRows = warehouses();
    ASSERT_TRUE(QDir().mkpath(backupDir));
    const QString own = backupDir + QStringLiteral("/2024-03-04 18_00_00.fbz");
    backUp(own);

    // The set "B": the other company's, backed up later by its own exit into the same folder.
    const QString other = folder() + QStringLiteral("/data/B.FDB");
    copySet(other);
    {
        DbParams params;
        params.database = other;
        QSqlDatabase db = DbConnection::open(QStringLiteral("setB"), params);
        Sql::change(db, QStringLiteral("UPDATE ZLCOMPANY SET COMPANYNAME = ?"), {QStringLiteral("乙公司")});
        Sql::change(db, QStringLiteral("INSERT INTO ZLCKINFO (CKNAME) VALUES (?)"), {QStringLiteral("乙的库")});
    }
    DbConnection::close(QStringLiteral("setB"));
    const QString others = backupDir + QStringLiteral("/2024-03-05 07_00_00.fbz");
    backUp(others, other);
    age(own, 1);
    age(others, 0);

    // The start-up on the set "Test" with its header page zeroed, answered by the responder in scope.
    const auto damageAndStart = [&] {
        main.reset();
        m_module.reset();
        QString error;
        ASSERT_TRUE(zeroPage(dbFile(), 0, &error)) << error.toStdString();
        createModuleOnly();
        ProgramStart::openAccountSet(dm(), [] { return false; });
    };
    {
        ScriptedResponder responder;
        responder.answerYes().answerYes().answerBy(logInAsAdmin);
        damageAndStart();
        const std::vector<std::string> shown = messagesOf(responder);
        ASSERT_EQ(shown.size(), 2u) << ::testing::PrintToString(shown);
        EXPECT_EQ(shown[0], offer(own, QStringLiteral("甲公司")).toStdString());
        EXPECT_EQ(warehouses(), ownRows);
        EXPECT_EQ(company(), QStringLiteral("甲公司"));
    }

    // Without its record, the set's backup is of unknown origin: the question shows what it holds.
    ASSERT_TRUE(QFile::remove(AccountSetBackup::recordName(own)));
    const QStringList keptBefore =
        QDir(folder() + QStringLiteral("/data")).entryList({QStringLiteral("Test.FDB.damaged-*")}, QDir::Files);
    {
        ScriptedResponder responder;
        responder.answerNo();
        damageAndStart();
        const std::vector<std::string> shown = messagesOf(responder);
        ASSERT_EQ(shown.size(), 1u) << ::testing::PrintToString(shown);
        EXPECT_EQ(shown[0], QStringLiteral("账套文件已损坏，无法打开，也没有找到能确认属于账套“Test”的备份。"
                                           "下面这个备份来源不明，请看清其中的公司再决定是否用它恢复：\n\n"
                                           "公司：甲公司\n文件时间：%1\n文件：%2")
                                .arg(kNow.addDays(-1).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")),
                                     QDir::toNativeSeparators(own))
                                .toStdString());
    }
    // Declined: nothing kept, nothing replaced.
    EXPECT_EQ(QDir(folder() + QStringLiteral("/data")).entryList({QStringLiteral("Test.FDB.damaged-*")}, QDir::Files),
              keptBefore);

    // Another set's backup given this set's name (as a download of the cloud's is named), without
    // a record: a name is no proof, so it is of unknown origin and asked about with its company.
    const QString renamed = backupDir + QStringLiteral("/DBK_Test_Dbak20240305080000.fbz");
    ASSERT_TRUE(QFile::copy(others, renamed));
    age(own, 2);
    {
        ScriptedResponder responder;
        responder.answerNo();
        damageAndStart();
        const std::vector<std::string> shown = messagesOf(responder);
        ASSERT_EQ(shown.size(), 1u) << ::testing::PrintToString(shown);
        EXPECT_TRUE(QString::fromStdString(shown[0]).contains(QStringLiteral("下面这个备份来源不明"))) << shown[0];
        EXPECT_TRUE(QString::fromStdString(shown[0]).contains(QStringLiteral("公司：乙公司\n"))) << shown[0];
        EXPECT_TRUE(QString::fromStdString(shown[0]).contains(QDir::toNativeSeparators(renamed))) << shown[0];
        EXPECT_FALSE(QString::fromStdString(shown[0]).contains(QStringLiteral("账套：Test"))) << shown[0];
    }
    ASSERT_TRUE(QFile::remove(renamed));

    // Only the other set's backup left: there is none to offer.
    ASSERT_TRUE(QFile::remove(own));
    {
        ScriptedResponder responder;
        responder.answerYes();
        damageAndStart();
        const std::vector<std::string> shown = messagesOf(responder);
        ASSERT_EQ(shown.size(), 1u) << ::testing::PrintToString(shown);
        EXPECT_TRUE(QString::fromStdString(shown[0]).startsWith(
            QStringLiteral("账套文件已损坏，无法打开，也没有找到它的备份。")));
    }
    EXPECT_TRUE(QFileInfo::exists(others));
}

// The newest backup that cannot be restored gives way to the next older one; a declined offer
// keeps nothing, and the damaged file is kept once, where the messages say.
TEST_F(BackupCommandsTest, ABackupThatCannotBeRestoredGivesWayToTheNextOlderOne)
{
    setCompany(QStringLiteral("测试公司"));
    addWarehouse(QStringLiteral("一号库"));
    const QStringList backedUp = warehouses();
    const int company = dm().scalar(QStringLiteral("SELECT RDB$RELATION_ID FROM RDB$RELATIONS "
                                                   "WHERE RDB$RELATION_NAME = 'ZLCOMPANY'"))
                            .toInt();
    ASSERT_TRUE(QDir().mkpath(backupDir));
    const QString sound = backupDir + QStringLiteral("/2024-03-01 18_00_00.fbz");
    backUp(sound);
    // A backup made of the set when it was already damaged: its record is right, its data is not.
    const QString damagedCopy = folder() + QStringLiteral("/then/Test.FDB");
    copySet(damagedCopy);
    QString error;
    ASSERT_TRUE(damageFirstRecord(damagedCopy, company, &error)) << error.toStdString();
    const QString bad = backupDir + QStringLiteral("/2024-03-04 18_00_00.fbz");
    backUpAsIs(damagedCopy, bad);
    // And a text file that only looks like a backup, the newest of all.
    const QString readme = backupDir + QStringLiteral("/readme.fbz");
    {
        QFile text(readme);
        ASSERT_TRUE(text.open(QIODevice::WriteOnly));
        text.write("see the manual first\n");
    }
    age(sound, 4);
    age(bad, 1);
    age(readme, 0);
    main.reset();
    m_module.reset();
    ASSERT_TRUE(zeroPage(dbFile(), 0, &error)) << error.toStdString();
    const QDir data(folder() + QStringLiteral("/data"));
    const auto kept = [&] { return data.entryList({QStringLiteral("Test.FDB.damaged-*")}, QDir::Files); };
    const QString badLine = QDir::toNativeSeparators(bad) + QStringLiteral("：备份中的账套已损坏");
    const QString question = offer(sound) + QStringLiteral("\n\n以下较新的备份无法恢复：\n") + badLine;

    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start);
        createModuleOnly();
        ScriptedResponder responder;
        responder.answerNo();
        EXPECT_EQ(ProgramStart::openAccountSet(dm(), [] { return false; }), ProgramStart::Opening::Ended);
        EXPECT_EQ(messagesOf(responder), std::vector<std::string>{question.toStdString()});
        EXPECT_TRUE(kept().isEmpty());
        m_module.reset();
    }
    createModuleOnly();
    ScriptedResponder responder;
    responder.answerYes().answerYes().answerBy(logInAsAdmin);
    EXPECT_EQ(ProgramStart::openAccountSet(dm(), [] { return false; }), ProgramStart::Opening::Opened);
    ASSERT_EQ(kept().size(), 1);
    const std::vector<std::string> shown = messagesOf(responder);
    ASSERT_EQ(shown.size(), 2u) << ::testing::PrintToString(shown);
    EXPECT_EQ(shown[1], (QStringLiteral("数据恢复成功。损坏的账套文件保留为：") +
                         QDir::toNativeSeparators(data.filePath(kept().front())))
                            .toStdString());
    EXPECT_EQ(warehouses(), backedUp);

    // None left that restores: said so, with where the damaged file still is.
    ASSERT_TRUE(QFile::remove(sound));
    main.reset();
    m_module.reset();
    ASSERT_TRUE(zeroPage(dbFile(), 0, &error)) << error.toStdString();
    createModuleOnly();
    ScriptedResponder none;
    none.answerYes();
    EXPECT_EQ(ProgramStart::openAccountSet(dm(), [] { return false; }), ProgramStart::Opening::Ended);
    EXPECT_EQ(messagesOf(none),
              std::vector<std::string>{(QStringLiteral("账套文件已损坏，无法打开，它的备份也都无法恢复：\n") + badLine +
                                        QLatin1Char('\n') + QDir::toNativeSeparators(readme) +
                                        QStringLiteral("：备份文件不完整或已损坏\n\n损坏的账套文件仍在：") +
                                        QDir::toNativeSeparators(dbFile()))
                                           .toStdString()});
}

// A file the engine may not open, or that is sound for another engine, is no damage: its failure
// is told as it stands and no backup is offered, though there is one.
TEST_F(BackupCommandsTest, AnAccountSetThatIsNotDamagedIsNotOfferedItsBackup)
{
    ASSERT_TRUE(QDir().mkpath(backupDir));
    ASSERT_EQ(AccountSetBackup::backup(dm(), dbFile(), backupDir + QStringLiteral("/month1.FDB"),
                                       backupDir + QStringLiteral("/month1.fbz")),
              AccountSetBackup::Outcome::Done);
    main.reset();
    m_module.reset();
    const QString sound = folder() + QStringLiteral("/sound.FDB");
    ASSERT_TRUE(QFile::copy(dbFile(), sound));
    std::optional<ExclusiveFileLock> otherProcess; // holds the file as another's engine would

    const struct {
        const char *name;
        std::function<void()> make;
        const char *told; // the start of what the user is told
        bool root;        // false: root opens any file, so the case says nothing as root
    } cases[] = {
        {"missing", [&] { ASSERT_TRUE(QFile::remove(dbFile())); }, "账套文件不存在，不能启动应用程序！", true},
        {"unreadable", [&] { ASSERT_TRUE(QFile::setPermissions(dbFile(), {})); }, "连接到账套文件失败。", false},
        {"held by another process", [&] { ASSERT_TRUE(otherProcess.emplace(dbFile()).isLocked()); },
         "连接到账套文件失败。", true},
        {"of the next engine's structure",
         [&] {
             QString error;
             ASSERT_TRUE(setStructureVersion(dbFile(), 13, &error)) << error.toStdString();
         },
         "连接到账套文件失败。", true},
    };
    for (const auto &c : cases) {
        if (!c.root && ::geteuid() == 0)
            continue;
        SCOPED_TRACE(c.name);
        QFile::remove(dbFile());
        ASSERT_TRUE(QFile::copy(sound, dbFile()));
        c.make();
        errors.clear();
        createModuleOnly();
        ScriptedResponder responder;
        EXPECT_EQ(ProgramStart::openAccountSet(dm(), [] { return false; }), ProgramStart::Opening::Ended);
        EXPECT_FALSE(dm().isDamaged());
        EXPECT_TRUE(responder.shown().empty());
        ASSERT_EQ(errors.size(), 1) << errors.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(errors[0].startsWith(QString::fromUtf8(c.told))) << errors[0].toStdString();
        m_module.reset();
        otherProcess.reset();
        QFile::setPermissions(dbFile(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
}

TEST_F(BackupCommandsTest, TheLocalNetworkBackupIsTheManagersAndOnlyAdminsMayAskForIt)
{
    useServerMode(929);
    agent.answerLine("bakTest", QStringLiteral("服务器端备份完成。").toUtf8());
    {
        ScriptedResponder responder;
        responder.answerYes();
        trigger("mmBackup");
        ASSERT_EQ(responder.shown().size(), 1u);
        EXPECT_EQ(responder.shown()[0].text, QStringLiteral("服务器端备份完成。"));
        EXPECT_EQ(responder.shown()[0].title, QStringLiteral("友情提示"));
    }
    EXPECT_EQ(agent.connections(), 1);
    EXPECT_EQ(agent.received().value(0), QByteArray("bakTest"));

    globals().sUserCode = QStringLiteral("E00001");
    for (const char *button : {"mmBackup", "exit"}) {
        ScriptedResponder responder;
        if (QLatin1String(button) == QLatin1String("exit"))
            responder.answerBy(clickExit("btnBackup"));
        responder.answerYes();
        if (QLatin1String(button) == QLatin1String("exit"))
            main->close();
        else
            trigger(button);
        EXPECT_EQ(responder.shown().back().text, QStringLiteral("请使用admin管理员帐号备份。")) << button;
    }
    EXPECT_EQ(agent.connections(), 1); // never contacted for the other operator

    // An unreachable manager: the error as a plain message.
    globals().sUserCode = QStringLiteral("admin");
    agent.stop();
    ScriptedResponder responder;
    responder.answerYes();
    trigger("mmBackup");
    ASSERT_EQ(responder.shown().size(), 1u);
    EXPECT_EQ(responder.shown()[0].className, QStringLiteral("QMessageBox"));
    EXPECT_FALSE(responder.shown()[0].text.isEmpty());
}

TEST_F(BackupCommandsTest, TheExitDialogLeavesWithOrWithoutABackup)
{
    const QString stamped = QStringLiteral("2024-03-05 07_08_09.fbz");
    const QString gone = folder() + QStringLiteral("/gone");
    const struct {
        const char *button;
        QString autoDir;
        QString message;
        QStringList files;
    } cases[] = {
        {"btnClose", QString(), QString(), {}},
        {"btnBackup", gone, QStringLiteral("指定的备份目录不存在，请在系统管理-系统设置窗口重新设置备份目录。"), {}},
        // As a new program folder's settings name it, before anything has made it.
        {"btnBackup",
         backupDir,
         QStringLiteral("数据已成功备份至：") + backupDir + QLatin1Char('/') + stamped,
         {stamped, stamped + QStringLiteral(".set")}},
        {"btnBackup",
         QString(),
         QStringLiteral("数据已成功备份至：") + backupDir + QLatin1Char('/') + stamped,
         {stamped, stamped + QStringLiteral(".set")}},
    };
    // A set readable by its owner alone: so is each backup of it (the default would be 0644).
    ASSERT_TRUE(QFile::setPermissions(dbFile(), QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.button + c.autoDir.toStdString());
        QDir(backupDir).removeRecursively();
        globals().AutoDir = c.autoDir;
        main = std::make_unique<TfrmMain>();
        main->show();
        ScriptedResponder responder;
        responder.answerBy(clickExit(c.button, [](TfrmClose &exit) {
            EXPECT_TRUE(exit.FisClose);
            EXPECT_TRUE(exit.Label1->isHidden());
        }));
        if (!c.message.isEmpty())
            responder.answerYes();
        main->close();
        EXPECT_FALSE(main->isVisible()); // the program ends, whatever the backup did
        ASSERT_EQ(responder.shown().size(), c.message.isEmpty() ? 1u : 2u);
        if (!c.message.isEmpty()) {
            EXPECT_EQ(responder.shown()[1].text, c.message);
        }
        EXPECT_EQ(backups(), c.files);
        for (const QString &file : c.files)
            EXPECT_EQ(modeOf(backupDir + QLatin1Char('/') + file), 0600) << file.toStdString();
        EXPECT_FALSE(QFileInfo::exists(gone));
        EXPECT_NO_THROW(warehouses());
    }
    // The exit backup is a backup restore reads.
    dm().exec(QStringLiteral("INSERT INTO ZLCKINFO (CKNAME) VALUES ('之后')"));
    const QString fbz = backupDir + QLatin1Char('/') + stamped;
    EXPECT_EQ(AccountSetBackup::restore(dm(), fbz, dbFile()), AccountSetBackup::Outcome::Done);
    EXPECT_FALSE(warehouses().contains(QStringLiteral("之后")));
}

TEST_F(BackupCommandsTest, TheCloudExitDownloadsTheManagersStreamUnchanged)
{
    useServerMode(912);
    globals().AutoDir.clear(); // the program's Backup folder, made when missing
    QByteArray stream(2 * 32768 + 1, Qt::Uninitialized);
    for (int i = 0; i < stream.size(); ++i)
        stream[i] = char(i * 31 + (i >> 9));
    agent.serveBackup("Test", stream);
    const QString name = backupDir + QStringLiteral("/DBK_Test_Dbak20240305070809.fbz");
    {
        ScriptedResponder responder;
        responder
            .answerBy(clickExit("btnBackup",
                                [&](TfrmClose &exit) {
                                    EXPECT_EQ(exit.ProgressBar1->maximum(), stream.size());
                                    EXPECT_EQ(exit.ProgressBar1->value(), stream.size());
                                    EXPECT_TRUE(exit.ProgressBar1->isHidden());
                                }))
            .answerYes();
        main->close();
        ASSERT_EQ(responder.shown().size(), 2u);
        EXPECT_EQ(responder.shown()[1].text, QStringLiteral("数据已成功下载至：") + name);
    }
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), stream);
    EXPECT_EQ(agent.received().mid(0, 4), (QList<QByteArray>{"DBKTest", "0", "32768", "65536"}));
    // Its record says whose it is; the whole set is for its user's eyes only.
    EXPECT_EQ(AccountSetBackup::identify(name, QStringLiteral("Test"), true).origin, AccountSetBackup::Origin::ThisSet);
    EXPECT_EQ(modeOf(name), 0600);
    EXPECT_EQ(modeOf(AccountSetBackup::recordName(name)), 0600);
}

// A page the engine reads as it attaches, overwritten on the disk while the set is open (a failing
// disk): the exit backup's copy is checked before the data module attaches again, which would end
// the program. The backup says it failed, leaves no copy, and the program ends as it should.
TEST_F(BackupCommandsTest, TheExitBackupOfASetDamagedWhileItIsOpenSaysSoAndLeavesNoCopy)
{
    const int relations = dm().scalar(QStringLiteral("SELECT RDB$RELATION_ID FROM RDB$RELATIONS "
                                                     "WHERE RDB$RELATION_NAME = 'RDB$RELATIONS'"))
                              .toInt();
    QString error;
    const int page = firstIndexPage(dbFile(), relations, 0, &error);
    ASSERT_GE(page, 0) << error.toStdString();
    ASSERT_TRUE(overwritePage(dbFile(), page, 16, '\xA5', &error)) << error.toStdString();
    globals().AutoDir = backupDir;
    main = std::make_unique<TfrmMain>();
    main->show();
    ScriptedResponder responder;
    responder.answerBy(clickExit("btnBackup")).answerYes();
    main->close();
    EXPECT_FALSE(main->isVisible());
    ASSERT_EQ(responder.shown().size(), 2u);
    EXPECT_TRUE(responder.shown()[1].text.startsWith(
        QStringLiteral("数据备份失败：账套文件已损坏，没有备份。请重新启动本软件，从以前的备份恢复。")))
        << responder.shown()[1].text.toStdString();
    EXPECT_TRUE(backups().isEmpty()) << backups().join(QLatin1Char(' ')).toStdString();
    EXPECT_FALSE(dm().isConnected());
    EXPECT_FALSE(dm().isFileHeld());
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

// ---- The exit backup and the menu's restore in a process of their own that starts as the program
// does (the termination signals blocked before any thread exists, then taken by
// TerminationSignals), on the account set "Test" of the folder the child is given.

constexpr char kExitChildFolder[] = "VELMO_EXIT_CHILD_FOLDER";
constexpr char kExitChildMode[] = "VELMO_EXIT_CHILD_MODE";

// What the child showed, for the parent to read.
void printShown(const ScriptedResponder &responder)
{
    for (const ShownDialog &shown : responder.shown())
        std::printf("shown %s: %s\n", shown.className.toUtf8().constData(), shown.text.toUtf8().constData());
}

// The child's end as the program's: the module closed, then the status the program ends with.
[[noreturn]] void endAsTheProgram(Tdm &module)
{
    module.DataModuleDestroy();
    std::printf("ended\n");
    std::fflush(nullptr);
    ::_exit(TerminationSignals::exitStatus(0));
}

// Run only by the test below, as its child: the operator leaves through "备份退出", and once the
// backup is under way a termination signal arrives ("signal", as at a logout) or the
// child waits to be killed ("kill"). It reports on its standard output and ends with the status
// the program would end with.
TEST(ExitBackupChild, DISABLED_LeavesWithABackup)
{
    TerminationSignals::blockEarly();
    const QString folder = qEnvironmentVariable(kExitChildFolder);
    const QString mode = qEnvironmentVariable(kExitChildMode);
    ASSERT_FALSE(folder.isEmpty());
    TerminationSignals termination;
    startAsTheProgram(termination, folder);
    globals().sUserCode = QStringLiteral("admin");
    Tdm module;
    module.setIdleTimerRunning(false);
    module.onError = [](const QString &message) { std::printf("error %s\n", message.toUtf8().constData()); };
    ASSERT_TRUE(module.DataModuleCreate());
    {
        TfrmMain main;
        main.show();
        ScriptedResponder responder;
        responder.answerBy([&](QDialog &dialog) {
            auto &exit = dynamic_cast<TfrmClose &>(dialog);
            bool underWay = false;
            QObject::connect(exit.ProgressBar1, &QProgressBar::valueChanged, [&](int value) {
                if (underWay || value <= 0)
                    return;
                underWay = true;
                std::printf("under way\n");
                std::fflush(stdout);
                while (mode == QLatin1String("kill"))
                    QThread::msleep(50);
                ::kill(::getpid(), SIGTERM);
                while (!TerminationSignals::arrived())
                    QThread::yieldCurrentThread();
            });
            exit.btnBackup->click();
        });
        main.close();
        printShown(responder);
    }
    endAsTheProgram(module);
}

// A logout while the exit backup runs: the backup stops, nothing of it is left (no part of the
// ".fbz", nothing beside the set), and the program's end is no clean one. A backup killed outright
// leaves nothing either.
TEST_F(BackupCommandsTest, AnExitBackupCutByTheEndOfTheProgramLeavesNothingAndIsNoCleanEnd)
{
    main.reset();
    m_module.reset();
    const QDir data(folder() + QStringLiteral("/data"));
    const QStringList dataBefore = data.entryList(QDir::Files | QDir::Hidden);
    const auto leftovers = [&] {
        QStringList left = QDir(backupDir).entryList(QDir::Files | QDir::Hidden);
        for (const QString &file : data.entryList(QDir::Files | QDir::Hidden))
            if (!dataBefore.contains(file))
                left << file;
        return left;
    };
    const auto run = [&](const char *mode) {
        return runTestChild(
            QStringLiteral("ExitBackupChild.DISABLED_LeavesWithABackup"),
            {{QLatin1String(kExitChildFolder), folder()}, {QLatin1String(kExitChildMode), QLatin1String(mode)}}, {},
            [mode](const QString &output, qint64 processId) {
                if (qstrcmp(mode, "kill") != 0 || !output.contains(QLatin1String("under way\n")))
                    return false;
                ::kill(pid_t(processId), SIGKILL);
                return true;
            });
    };
    {
        const ChildEnd signalled = run("signal");
        EXPECT_TRUE(signalled.ended) << signalled.output.toStdString();
        EXPECT_EQ(signalled.exitCode, TerminationSignals::kCutShortStatus) << signalled.output.toStdString();
        // The exit dialog alone was shown: no success, no failure in a window nobody sees.
        EXPECT_TRUE(signalled.output.contains(QLatin1String("under way\nshown TfrmClose: \nended\n")))
            << signalled.output.toStdString();
        EXPECT_EQ(signalled.output.count(QLatin1String("shown ")), 1) << signalled.output.toStdString();
        EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(QLatin1Char(' ')).toStdString();
    }
    {
        const ChildEnd killed = run("kill");
        EXPECT_TRUE(killed.crashed) << killed.output.toStdString();
        EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(QLatin1Char(' ')).toStdString();
    }
    createModuleOnly();
    ASSERT_TRUE(dm().DataModuleCreate()) << errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_NO_THROW(warehouses());
}

// Run only by the test below, as its child: the operator restores the backup the folder's Backup
// holds through the menu, and a termination signal arrives once the restore's file is there.
TEST(MenuRestoreChild, DISABLED_IsStoppedByALogout)
{
    TerminationSignals::blockEarly();
    const QString folder = qEnvironmentVariable(kExitChildFolder);
    ASSERT_FALSE(folder.isEmpty());
    TerminationSignals termination;
    startAsTheProgram(termination, folder);
    globals().sUserCode = QStringLiteral("admin");
    Tdm module;
    module.setIdleTimerRunning(false);
    ASSERT_TRUE(module.DataModuleCreate());
    {
        TfrmMain main;
        main.show();
        QTimer signalOnceUnderWay;
        QObject::connect(&signalOnceUnderWay, &QTimer::timeout, [&] {
            if (QDir(folder + QStringLiteral("/data"))
                    .entryList({QStringLiteral(".restore-*")}, QDir::Files | QDir::Hidden)
                    .isEmpty())
                return;
            signalOnceUnderWay.stop();
            std::printf("under way\n");
            ::kill(::getpid(), SIGTERM);
        });
        signalOnceUnderWay.start(5);
        ScriptedResponder responder;
        responder.answerBy([&](QDialog &dialog) {
            auto &files = dynamic_cast<QFileDialog &>(dialog);
            files.selectFile(folder + QStringLiteral("/Backup/month1.fbz"));
            dialog.done(QDialog::Accepted);
        });
        main.menuItem(QStringLiteral("mmRest"))->trigger();
        printShown(responder);
    }
    endAsTheProgram(module);
}

// A logout while the menu's restore runs: the set stays as it was, nothing of the restore is left,
// and the program's end is no clean one, as after a stopped backup.
TEST_F(BackupCommandsTest, AMenuRestoreCutByTheEndOfTheProgramIsNoCleanEnd)
{
    ASSERT_TRUE(QDir().mkpath(backupDir));
    const QString copy = backupDir + QStringLiteral("/month1.FDB");
    ASSERT_EQ(AccountSetBackup::backup(dm(), dbFile(), copy, AccountSetBackup::fbzName(copy)),
              AccountSetBackup::Outcome::Done);
    addWarehouse(QStringLiteral("备份之后"));
    const QStringList live = warehouses();
    main.reset();
    m_module.reset();
    const QDir data(folder() + QStringLiteral("/data"));
    const QStringList dataBefore = data.entryList(QDir::Files | QDir::Hidden);
    const ChildEnd stopped = runTestChild(QStringLiteral("MenuRestoreChild.DISABLED_IsStoppedByALogout"),
                                          {{QLatin1String(kExitChildFolder), folder()}});
    EXPECT_TRUE(stopped.ended) << stopped.output.toStdString();
    EXPECT_EQ(stopped.exitCode, TerminationSignals::kCutShortStatus) << stopped.output.toStdString();
    // The file dialog alone was shown: no question, no outcome in a window nobody sees.
    EXPECT_TRUE(stopped.output.contains(QLatin1String("under way\n"))) << stopped.output.toStdString();
    EXPECT_EQ(stopped.output.count(QLatin1String("shown ")), 1) << stopped.output.toStdString();
    EXPECT_EQ(data.entryList(QDir::Files | QDir::Hidden), dataBefore);
    createModuleOnly();
    ASSERT_TRUE(dm().DataModuleCreate()) << errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(warehouses(), live);
}

TEST_F(BackupCommandsTest, AFailedCloudDownloadLeavesNoFileAndAnOtherOperatorNeverConnects)
{
    useServerMode(912);
    globals().AutoDir = backupDir;
    QDir().mkpath(backupDir);
    agent.serveBackup("Test", QByteArray(3 * 32768, 'b'), 40000); // hangs up in the second block
    {
        ScriptedResponder responder;
        responder.answerBy(clickExit("btnBackup")).answerYes();
        main->close();
        ASSERT_EQ(responder.shown().size(), 2u);
        EXPECT_EQ(responder.shown()[1].title, QStringLiteral("错误提示"));
        EXPECT_TRUE(responder.shown()[1].text.contains(QStringLiteral("关闭了连接")))
            << responder.shown()[1].text.toStdString();
    }
    EXPECT_TRUE(QDir(backupDir).entryList(QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_FALSE(main->isVisible());

    const int connections = agent.connections();
    globals().sUserCode = QStringLiteral("E00001");
    main = std::make_unique<TfrmMain>();
    main->setServerEndpoints(endpoints);
    ScriptedResponder responder;
    responder.answerBy(clickExit("btnBackup")).answerYes();
    main->close();
    EXPECT_EQ(responder.shown().back().text, QStringLiteral("请使用admin管理员帐号备份。"));
    EXPECT_EQ(agent.connections(), connections);
}

} // namespace
