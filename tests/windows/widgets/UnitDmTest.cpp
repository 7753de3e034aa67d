/*
 * Tests for the data module Tdm. They cover writing the default settings file on first start,
 * reading an existing file with defaults, loading company data and field captions, and refusing a
 * missing or broken account set or a short cloud key. They also cover the idle count that closes
 * the connection after ninety timer ticks and reopens it on the next statement, and worker modules
 * opened on other threads from a WorkerSetup. DataModuleTest leaves the module unconnected, so
 * each test calls DataModuleCreate itself, while IdleTest and WorkerModuleTest connect in their
 * SetUp. Reported errors collect in the fixture's errors list.
 */
#include "engine/core/UnitDm.h"
#include "engine/core/DbTransaction.h"
#include "engine/core/SqlError.h"
#include "support/DmTest.h"
#include "windows/widgets/Unit_Process.h"

#include <QApplication>
#include <QFile>
#include <QMouseEvent>
#include <QSqlQuery>
#include <QTest>
#include <QWidget>

#include <thread>
#include <vector>

namespace {

// A program folder holding data/Test.FDB (a fresh template copy) and no settings file; the data
// module exists but has not connected yet.
class DataModuleTest : public DmTest {
protected:
    void SetUp() override
    {
        // Not DmTest::SetUp(), which connects: these tests connect the data module themselves.
        TemplateDbTest::SetUp(); // NOLINT(bugprone-parent-virtual-call)
        createModuleOnly();
    }

    QByteArray iniText() const
    {
        QFile file(iniPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    void writeIni(const QByteArray &text)
    {
        QFile file(iniPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    // A plain pointer for convenience; m_module keeps ownership of the module.
    Tdm *module = nullptr;
    void createModuleOnly()
    {
        DmTest::createModuleOnly();
        module = m_module.get();
    }
};

TEST_F(DataModuleTest, FirstStartWritesTheDefaultSettingsFileInItsFixedOrder)
{
    ASSERT_TRUE(module->DataModuleCreate());
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    // The default file uses LF line ends and a fixed key order, and its AutoDir is built from the
    // program folder.
    const QByteArray expected =
        "[FloatSet]\nPriceSet=0.00\nCountSet=0.\nMoneySet=0.00\n\n"
        "[SysSet]\nSavedPopPrint=0\nSaveAndSh=0\nDefaultEmp=\nDefaultCK=\nFontSize=8\nMultiDB=326\n"
        "SXPrice=1\nJHPrice=1\niPage=0\nPageCount=100\nIfLogin=0\nManType=0\nAutoDir=" +
        globals().sAppPath.toUtf8() +
        "Backup\nHelpTip=0\nDBType=326\nAutoSpCode=1\nAutoEmpCode=1\nAutoCusCode=1\n"
        "iPageSize=50\nLastLoginUser=admin\niOutPriceInCos=0\niDefaultUI=1\niInPriceInCos=0\n"
        "iStockTip=0\niShowZero=0\niShowWarning=0\nSpState=0\n\n"
        "[Servercfg]\nServerIP=127.0.0.1\nLoginNetName=SYSDBA\nPWD=OTQ3\n";
    // Compared as std::string, so a mismatch prints both texts in full.
    EXPECT_EQ(iniText().toStdString(), expected.toStdString());
    // A new file shows quantities without decimals; keys it does not write read their defaults.
    EXPECT_EQ(globals().CountSet, QStringLiteral("0."));
    EXPECT_EQ(globals().SameSpName, 0);
    EXPECT_EQ(globals().IME, QString());
}

TEST_F(DataModuleTest, LoadingTheSettingsShowsEachStepInTheWaitWindowAndClosesIt)
{
    QStringList shown;
    // The lambda captures the local list, so the observer is cleared at the end of the test.
    TfrmProcess::setObserver([&](const QString &text) { shown << text; });
    const auto openWaitWindows = [] {
        int open = 0;
        for (QWidget *widget : QApplication::topLevelWidgets())
            open += qobject_cast<TfrmProcess *>(widget) && widget->isVisible() ? 1 : 0;
        return open;
    };
    module->onLoadStep = WaitWindowSteps();
    ASSERT_TRUE(module->DataModuleCreate());
    EXPECT_EQ(shown, (QStringList{QStringLiteral("正在载入软件环境信息..."), QStringLiteral("正在载入全局信息..."),
                                  QStringLiteral("正在载入自定义字段信息...")}));
    EXPECT_EQ(openWaitWindows(), 0);

    // A step that fails ends the loading there, and the window goes all the same.
    shown.clear();
    // Disconnecting makes the second step's query throw. Its text is shown, the third step never
    // starts, and the wait window must still close.
    module->DataModuleDestroy();
    EXPECT_THROW(module->InitVar(), SqlError);
    EXPECT_EQ(shown, (QStringList{QStringLiteral("正在载入软件环境信息..."), QStringLiteral("正在载入全局信息...")}));
    EXPECT_EQ(openWaitWindows(), 0);
    // Clearing the observer keeps later tests from writing into this test's destroyed list.
    TfrmProcess::setObserver(nullptr);
}

TEST_F(DataModuleTest, ExistingFileIsReadWithDefaultsAndLeftAlone)
{
    // The section names differ in case from the ones the program writes, yet their keys are still
    // read.
    const QByteArray text = "[floatset]\nPriceSet=0.000\n[SYSSET]\nFontSize=abc\niPageSize=30\nDefaultCk=不存在的仓库\n"
                            "DefaultEmp=张三\nSameSpName=1\n";
    writeIni(text);
    ASSERT_TRUE(module->DataModuleCreate());
    const Settings &g = globals();
    EXPECT_EQ(g.PriceSet, QStringLiteral("0.000"));
    // A new file writes "0.", but an existing file without the key falls back to two decimals.
    EXPECT_EQ(g.CountSet, QStringLiteral("0.00")); // key missing: two decimals
    EXPECT_EQ(g.FontSize, 8);                      // not a number: the default
    EXPECT_EQ(g.iPageSize, 30);
    EXPECT_EQ(g.SameSpName, 1);
    // Neither the warehouse nor the employee exists: cleared for this run, file unchanged.
    EXPECT_EQ(g.DefaultCK, QString());
    EXPECT_EQ(g.DefaultEmp, QString());
    // Default names that do not exist are cleared only for this run; the file's bytes stay as
    // written.
    EXPECT_EQ(iniText(), text);
}

TEST_F(DataModuleTest, DefaultWarehouseAndHandlerThatExistAreKept)
{
    // These rows let the stored default warehouse and employee pass the existence check.
    execSql(QStringLiteral("INSERT INTO ZLCKINFO (CKNAME) VALUES ('总仓')"));
    execSql(QStringLiteral("INSERT INTO ZLEMPLOYEE (EMPCODE, EMPNAME) VALUES ('E00001', '张三')"));
    writeIni("[SysSet]\nDefaultCK=总仓\nDefaultEmp=张三\n");
    ASSERT_TRUE(module->DataModuleCreate());
    EXPECT_EQ(globals().DefaultCK, QStringLiteral("总仓"));
    EXPECT_EQ(globals().DefaultEmp, QStringLiteral("张三"));
}

TEST_F(DataModuleTest, CompanyDataAndCaptionsAreLoaded)
{
    // The padded company name is loaded trimmed.
    execSql(QStringLiteral("UPDATE ZLCOMPANY SET COMPANYNAME = ' 宏达商贸 ', COMPANYPHONE = '010-1234'"));
    execSql(QStringLiteral(
        "INSERT INTO SYSFIELDINFO (FTABLENAME, FFIELDNAME, SHOWNAME, FLAG) VALUES ('ZLSPINFO', 'SPNAME', '品名', '')"));
    ASSERT_TRUE(module->DataModuleCreate());
    EXPECT_EQ(globals().CompanyName, QStringLiteral("宏达商贸"));
    EXPECT_EQ(globals().CompanyPhone, QStringLiteral("010-1234"));
    // fdMemField holds the caption rows read from SYSFIELDINFO, one here.
    ASSERT_EQ(module->fdMemField.rowCount(), 1);
    EXPECT_EQ(module->fdMemField.value(0, QStringLiteral("showname")).toString(), QStringLiteral("品名"));
}

TEST_F(DataModuleTest, EmptyCompanyTableLeavesTheCompanyEmpty)
{
    execSql(QStringLiteral("DELETE FROM ZLCOMPANY"));
    ASSERT_TRUE(module->DataModuleCreate());
    EXPECT_TRUE(errors.isEmpty());
    EXPECT_EQ(globals().CompanyName, QString());
}

TEST_F(DataModuleTest, MissingAccountSetFileIsRefusedWithItsMessage)
{
    globals().sDBName = QStringLiteral("NoSuchSet");
    EXPECT_FALSE(module->DataModuleCreate());
    EXPECT_EQ(errors, QStringList{QStringLiteral("账套文件不存在，不能启动应用程序！")});
    EXPECT_FALSE(module->isConnected());
    // A failed connection writes no settings file at all.
    EXPECT_FALSE(QFile::exists(iniPath())); // nothing is written without a connection
}

TEST_F(DataModuleTest, BrokenAccountSetFileFailsWithThePrefix)
{
    globals().sDBName = QStringLiteral("Broken");
    QFile broken(folder() + QStringLiteral("/data/Broken.FDB"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a database");
    broken.close();
    EXPECT_FALSE(module->DataModuleCreate());
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].startsWith(QStringLiteral("连接到账套文件失败。"))) << errors[0].toStdString();
    // The prefix must be followed by the connection's own error text.
    EXPECT_GT(errors[0].size(), QStringLiteral("连接到账套文件失败。").size());
}

TEST_F(DataModuleTest, CloudKeyWithTooFewItemsFailsBeforeConnecting)
{
    globals().DBType = 912;
    // The key holds only four space-separated items after Base64 decoding. The module refuses it
    // before connecting and calls onConnectFailed with the database type.
    globals().sUKey = QString::fromLatin1(QByteArray("a b c 127.0.0.1").toBase64());
    int settingsWindowFor = 0;
    module->onConnectFailed = [&](int dbType) { settingsWindowFor = dbType; };
    EXPECT_FALSE(module->DataModuleCreate());
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].startsWith(QStringLiteral("连接到远程服务器失败。")));
    EXPECT_EQ(settingsWindowFor, 912);
}

class IdleTest : public DataModuleTest {
protected:
    void SetUp() override
    {
        DataModuleTest::SetUp();
        ASSERT_TRUE(module->DataModuleCreate());
    }
    // Calls the timer slot directly, so idle time advances by whole ticks without waiting on a
    // real timer.
    void tick(int times)
    {
        for (int i = 0; i < times; ++i)
            module->conOfflineTimerTimer();
    }
};

TEST_F(IdleTest, GoesOfflineAtNinetyTicksAndBackOnTheNextStatement)
{
    tick(89);
    EXPECT_FALSE(module->isOffline());
    tick(1);
    EXPECT_TRUE(module->isOffline());
    // Passing false for open keeps database() from reopening the connection it is checking.
    EXPECT_FALSE(QSqlDatabase::database(QLatin1String(Tdm::kConnectionName), false).isOpen());
    // The next statement reconnects by itself and returns rows.
    EXPECT_EQ(module->scalar(QStringLiteral("SELECT COUNT(*) FROM ZLUSERINFO")).toInt(), 1);
    EXPECT_FALSE(module->isOffline());
}

TEST_F(IdleTest, KeyPressAndMouseMoveResetTheCountButAClickDoesNot)
{
    QWidget widget;
    // Mouse tracking makes button-less moves reach the widget as events.
    widget.setMouseTracking(true);
    widget.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));

    tick(80);
    QTest::keyClick(&widget, Qt::Key_A);
    EXPECT_EQ(module->appNoOps(), 0);

    tick(80);
    // Two moves are made, so that the pointer really changes position between them.
    QTest::mouseMove(&widget, QPoint(10, 10));
    QTest::mouseMove(&widget, QPoint(20, 20));
    EXPECT_EQ(module->appNoOps(), 0);

    tick(80);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(20, 20), QPointF(20, 20), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(&widget, &press);
    // A press leaves the count at 80, so ten more ticks reach 90 and go offline.
    EXPECT_EQ(module->appNoOps(), 80);
    tick(10);
    EXPECT_TRUE(module->isOffline());
}

TEST_F(IdleTest, AnOpenTransactionIsNeverTakenOffline)
{
    {
        DbTransaction transaction(module->database());
        module->exec(QStringLiteral("UPDATE ZLCOMPANY SET COMPANYNAME = 'x'"));
        // While a transaction is open, the module stays online even at 200 ticks.
        tick(200);
        EXPECT_FALSE(module->isOffline());
        transaction.commit();
    }
    // After the commit a single tick takes it offline, so the count kept growing while the
    // transaction was held.
    tick(1);
    EXPECT_TRUE(module->isOffline());
    // The committed change is read back through the reconnected module.
    EXPECT_EQ(module->scalar(QStringLiteral("SELECT COMPANYNAME FROM ZLCOMPANY")).toString(), QStringLiteral("x"));
}

// Work taken off the GUI thread reads through a data module of its own.
class WorkerModuleTest : public DataModuleTest {
protected:
    void SetUp() override
    {
        DataModuleTest::SetUp();
        ASSERT_TRUE(module->DataModuleCreate());
    }

    // Filled in on the worker thread and read only after join, which orders those writes before
    // the reads.
    struct Seen {
        QVariant attachment;
        bool isWorker = false;
        bool dmUnchanged = false;
        int warehouses = -1;
        QString failure;
        QList<Tdm::Announcement> held;
        bool connectionsAsBefore = false;
    };

    // Opens a worker's module on a thread of its own, reads through it, and closes it there.
    Seen onWorkerThread(const Tdm::WorkerSetup &setup)
    {
        Seen seen;
        std::thread thread([&] {
            // Taken inside the thread, so the comparison shows that the worker's connection was
            // removed once `own` was destroyed at the end of the try block.
            const QStringList before = QSqlDatabase::connectionNames();
            try {
                std::unique_ptr<Tdm> own = Tdm::openWorker(setup);
                seen.isWorker = own->isWorker();
                // Opening a worker must not replace the module that dm() returns.
                seen.dmUnchanged = ::dm() == module;
                seen.attachment = own->scalar(QStringLiteral("SELECT CURRENT_CONNECTION FROM RDB$DATABASE"));
                seen.warehouses = own->scalar(QStringLiteral("SELECT COUNT(*) FROM ZLCKINFO WHERE CKNAME = ?"),
                                              {QStringLiteral("新仓")})
                                      .toInt();
                // Announced in lower case; the held announcement carries the table name in upper
                // case.
                own->announceChange(QStringLiteral("zlckinfo"), {QStringLiteral("新仓")});
                seen.held = own->takeHeldAnnouncements();
                // A second take must find nothing, so each announcement is handed over only once.
                if (!own->takeHeldAnnouncements().isEmpty())
                    seen.failure = QStringLiteral("announcements given up twice");
            } catch (const SqlError &e) {
                seen.failure = e.message();
            }
            seen.connectionsAsBefore = QSqlDatabase::connectionNames() == before;
        });
        thread.join();
        return seen;
    }
};

TEST_F(WorkerModuleTest, OpensItsOwnConnectionOnItsThreadReadsWhatIsCommittedAndClosesIt)
{
    // Each connection gets its own attachment, so the worker's must differ from the GUI's.
    const QVariant guiAttachment = module->scalar(QStringLiteral("SELECT CURRENT_CONNECTION FROM RDB$DATABASE"));
    std::vector<QString> announced;
    QObject::connect(module, &Tdm::tableChanged,
                     [&](const QString &table, const QStringList &) { announced.push_back(table); });
    // The setup is taken on the GUI thread, before the worker thread starts.
    const Tdm::WorkerSetup setup = module->workerSetup();
    Seen seen;
    {
        // A change the GUI's connection holds uncommitted is not the worker's to see.
        DbTransaction open(module->database());
        module->exec(QStringLiteral("INSERT INTO ZLCKINFO (CKNAME) VALUES (?)"), {QStringLiteral("新仓")});
        seen = onWorkerThread(setup);
        open.commit();
    }
    ASSERT_TRUE(seen.failure.isEmpty()) << seen.failure.toStdString();
    EXPECT_TRUE(seen.isWorker);
    EXPECT_TRUE(seen.dmUnchanged);
    EXPECT_NE(seen.attachment, guiAttachment);
    EXPECT_EQ(seen.warehouses, 0);
    ASSERT_EQ(seen.held.size(), 1);
    EXPECT_EQ(seen.held[0].table, QStringLiteral("ZLCKINFO"));
    EXPECT_EQ(seen.held[0].keys, QStringList{QStringLiteral("新仓")});
    // Announcements made on a worker are held for the GUI module to take, not emitted as
    // tableChanged.
    EXPECT_TRUE(announced.empty()); // held for the GUI's module, not signalled on the worker's
    EXPECT_TRUE(seen.connectionsAsBefore);

    // Committed now: the next worker sees it.
    EXPECT_EQ(onWorkerThread(setup).warehouses, 1);
}

TEST_F(WorkerModuleTest, IsRefusedWhileTheFileIsHeldOrTheModuleIsNotConnected)
{
    // While the file is held, workerSetup throws with kFileHeldText. After releasing it the call
    // succeeds, and once the module is disconnected it throws again.
    module->holdFile();
    try {
        module->workerSetup();
        ADD_FAILURE() << "a held file gave a worker's setup";
    } catch (const SqlError &e) {
        EXPECT_EQ(e.message(), QString::fromUtf8(Tdm::kFileHeldText));
    }
    module->releaseFile();
    EXPECT_NO_THROW(module->workerSetup());
    module->DataModuleDestroy();
    EXPECT_THROW(module->workerSetup(), SqlError);
}

} // namespace
