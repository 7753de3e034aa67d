/*
 * Tests the account-set registry and the windows built on it. This covers creating sets from the
 * template, checking new names and hashing passwords, plus the selection window's add, delete,
 * login and password flows. It also covers the server and cloud settings windows that write the
 * settings file. Each test gets its own temporary program folder whose data directory holds copies
 * of the template and registry databases, with the settings globals pointed there and the clock
 * fixed. Dialogs are answered from a ScriptedResponder queue that records each one shown, so an
 * expected message list also pins the order the dialogs appear in.
 */
#include "engine/core/AccountSetRegistry.h"
#include "engine/core/Clock.h"
#include "engine/core/Common.h"
#include "engine/core/IniFile.h"
#include "engine/core/PasswordHash.h"
#include "engine/core/Settings.h"
#include "engine/core/SqlError.h"
#include "engine/core/SqlStatement.h"
#include "engine/core/UnitDm.h"
#include "support/ScriptedResponder.h"
#include "support/TemplateDb.h"
#include "windows/widgets/CommonDialogs.h"
#include "windows/widgets/Unit_AddDB.h"
#include "windows/widgets/Unit_NetConfig.h"
#include "windows/widgets/Unit_SelectDB.h"
#include "windows/widgets/Unit_YunConfig.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QInputDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The clock returns this date during tests, so it is also the creation date expected in registry
// rows and in the grid.
const QDate kToday(2024, 3, 15);

// A program folder of its own: data/Template.FDB and an empty data/MUTILDB.FDB, the settings
// globals pointing at it, the local mode, a fixed date.
class AccountSets : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The globals are saved here and restored in TearDown so that settings changed by one test
        // never reach the next.
        m_saved = globals();
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(QDir(m_dir.path()).mkpath(QStringLiteral("data")));
        for (const auto &[source, name] :
             {std::pair{templateDbPath(), "Template.FDB"}, std::pair{registryDbPath(), "MUTILDB.FDB"}}) {
            const QString target = dataDir() + QLatin1String(name);
            // Each copy is made writable by its owner so the registry can change it and tests can
            // remove it, whatever permissions the source files carry.
            ASSERT_TRUE(QFile::copy(source, target)) << source.toStdString();
            QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        }
        // appPath ends in a slash because dataDir and iniPath append their names directly to it.
        globals().sAppPath = appPath();
        // This is the mode value treated as local here; ModesThatCannotStart shows that 327 is
        // refused.
        globals().DBType = 326;
        globals().sDBName.clear();
        globals().sDBServerDir.clear();
        // Fixing the clock makes the date written by create() predictable.
        Clock::setNowForTesting([] { return QDateTime(kToday, QTime(9, 30)); });
    }

    void TearDown() override
    {
        // The registry connection is closed before the globals it was opened with are restored.
        DbConnection::close(QLatin1String(Tdm::kRegistryConnectionName));
        Clock::setNowForTesting({});
        globals() = m_saved;
    }

    QString appPath() const { return m_dir.path() + QLatin1Char('/'); }
    QString dataDir() const { return appPath() + QStringLiteral("data/"); }
    QString iniPath() const { return appPath() + QStringLiteral("SysSet.ini"); }

    // ASSERT_NO_THROW inside a void helper ends only the helper, so a failed connection shows up
    // as an assertion failure while the calling test goes on.
    void connectRegistry() { ASSERT_NO_THROW(registry.ConnToLocalFireBird(appPath())); }

    // The registry's rows as "name|date|note", in creation order.
    QStringList rows()
    {
        QStringList result;
        const DataSet data = registry.list();
        for (int r = 0; r < data.rowCount(); ++r)
            result << QStringLiteral("%1|%2|%3")
                          .arg(data.value(r, QStringLiteral("DBNAME")).toString(),
                               data.value(r, QStringLiteral("DBDATE")).toDate().toString(Qt::ISODate),
                               data.value(r, QStringLiteral("DBNOTE")).toString());
        return result;
    }

    QString storedPassword(const QString &name)
    {
        return Sql::scalar(registry.database(), QStringLiteral("SELECT DBPWD FROM MUTILDBTABLE WHERE DBNAME = ?"),
                           {name})
            .toString();
    }

    int idOf(const QString &name)
    {
        const QVariant id =
            Sql::scalar(registry.database(), QStringLiteral("SELECT ID FROM MUTILDBTABLE WHERE DBNAME = ?"), {name});
        // A missing row gives -1, so it cannot be confused with the 0 that toInt() returns for a
        // null value.
        return id.isNull() ? -1 : id.toInt();
    }

    void insertRow(const QString &name, const QString &password)
    {
        // This writes the row directly, bypassing create(), so a password can be planted in any
        // form, including clear text.
        Sql::change(registry.database(),
                    QStringLiteral("INSERT INTO MUTILDBTABLE (DBNAME, DBPWD, DBDATE) VALUES (?, ?, ?)"),
                    {name, password, kToday});
    }

    // The listing is sorted by name, so comparisons against fixed lists do not depend on directory
    // order.
    QStringList dataFiles() const { return QDir(dataDir()).entryList(QDir::Files, QDir::Name); }

    QTemporaryDir m_dir;
    Settings m_saved;
    AccountSetRegistry registry;
};

// ---- The registry itself.

TEST_F(AccountSets, CreateCopiesTheTemplateAndAddsARowWithTheDefaultPasswordHashed)
{
    connectRegistry();
    ASSERT_TRUE(registry.create(QStringLiteral("Shop1"), QStringLiteral("门店一")));
    EXPECT_TRUE(QFileInfo(dataDir() + QStringLiteral("Shop1.FDB")).isFile());
    // Equal sizes show the set is a whole copy of the template.
    EXPECT_EQ(QFileInfo(dataDir() + QStringLiteral("Shop1.FDB")).size(),
              QFileInfo(dataDir() + QStringLiteral("Template.FDB")).size());
    EXPECT_EQ(rows(), QStringList{QStringLiteral("Shop1|2024-03-15|门店一")});
    const QString stored = storedPassword(QStringLiteral("Shop1"));
    EXPECT_TRUE(PasswordHash::isHash(stored));
    // With no settings file present, the default password checked here is 947.
    EXPECT_TRUE(PasswordHash::verify(QStringLiteral("947"), stored));
    // The default comes from the settings and is never written into a new settings file.
    EXPECT_FALSE(QFileInfo::exists(iniPath()));

    // The copy is an account set the program can open.
    DbParams params;
    params.database = dataDir() + QStringLiteral("Shop1.FDB");
    // Default connection parameters with only the file path set are enough to open the copy.
    ASSERT_NO_THROW(DbConnection::open(QStringLiteral("shop1-check"), params));
    DbConnection::close(QStringLiteral("shop1-check"));
}

TEST_F(AccountSets, TheDefaultPasswordOfNewSetsIsASetting)
{
    // Typed into the file by hand, blanks around it (the writer would refuse them).
    QFile file(iniPath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The value is written with blanks around it; the later check that "s3cret" verifies shows the
    // setting is trimmed when it is read.
    file.write(QByteArray("[SysSet]\n") + AccountSetRegistry::kDefaultPasswordKey + "= s3cret \n");
    file.close();
    connectRegistry();
    ASSERT_TRUE(registry.create(QStringLiteral("Shop1"), QString()));
    const int id = idOf(QStringLiteral("Shop1"));
    // verifyPassword looks the set up by its row id, not by its name.
    EXPECT_FALSE(registry.verifyPassword(id, QStringLiteral("947")));
    EXPECT_TRUE(registry.verifyPassword(id, QStringLiteral("s3cret")));
}

TEST_F(AccountSets, NewNamesAreCheckedInTheDialogsOrder)
{
    connectRegistry();
    ASSERT_TRUE(registry.create(QStringLiteral("Shop1"), QString()));
    using Check = AccountSetRegistry::NameCheck;
    // The order of the checks shows in these cases. "../evil" starts with a dot but is reported
    // Unsafe, so Unsafe is tested before Hidden. "Template.Fdb" is BuiltIn, while bare "Template"
    // is Exists. The Exists check ignores case, so "SHOP1" matches Shop1 and "mutildb" matches the
    // registry's own file. A dot inside a name, as in "Shop.1", is allowed.
    const struct {
        const char *name;
        Check expected;
    } cases[] = {
        {"", Check::Blank},
        {"../evil", Check::Unsafe},
        {"a/b", Check::Unsafe},
        {"a\\b", Check::Unsafe},
        {"..", Check::Unsafe},
        {"x\ty", Check::Unsafe},
        {"x\ny", Check::Unsafe},
        // The database path would name a remote host instead of a file.
        {"host:evil", Check::Unsafe},
        // A hidden file, named as the program's temporary files are.
        {".backup-2024Q4", Check::Hidden},
        {".restore-abc123", Check::Hidden},
        {".Shop1", Check::Hidden},
        {"Shop.1", Check::Ok},
        {"template.fdb", Check::BuiltIn},
        {"TEMPLATE.FDB", Check::BuiltIn},
        {"Template.Fdb", Check::BuiltIn},
        // The template's name without extension and the registry's own file exist already.
        {"Template", Check::Exists},
        {"template", Check::Exists},
        {"TEMPLATE", Check::Exists},
        {"mutildb", Check::Exists},
        {"Shop1", Check::Exists},
        {"SHOP1", Check::Exists},
        {"Shop2", Check::Ok},
        {"分店 2", Check::Ok},
    };
    for (const auto &c : cases)
        EXPECT_EQ(registry.checkNewName(QString::fromUtf8(c.name)), c.expected) << c.name;
}

TEST_F(AccountSets, ARowThatCannotBeWrittenTakesItsCopyAlong)
{
    connectRegistry();
    // Longer than the registry's name column, short enough for a file name.
    const QString name(201, QLatin1Char('n'));
    // The insert error propagates as SqlError, and the listing below shows the copy already made
    // was removed again.
    EXPECT_THROW(registry.create(name, QString()), SqlError);
    EXPECT_EQ(dataFiles(), (QStringList{QStringLiteral("MUTILDB.FDB"), QStringLiteral("Template.FDB")}));
    EXPECT_TRUE(rows().isEmpty());
    // Since no file was left behind, the same name is still free.
    EXPECT_EQ(registry.checkNewName(name), AccountSetRegistry::NameCheck::Ok);

    // Without a template nothing is created.
    ASSERT_TRUE(QFile::remove(dataDir() + QStringLiteral("Template.FDB")));
    // A missing template makes create() return false without throwing, and no row is added.
    EXPECT_FALSE(registry.create(QStringLiteral("Shop1"), QString()));
    EXPECT_TRUE(rows().isEmpty());
}

TEST_F(AccountSets, APasswordStoredInClearIsAcceptedOnceAndHashed)
{
    connectRegistry();
    // The password is stored in clear text, with blanks around it.
    insertRow(QStringLiteral("Old"), QStringLiteral(" 947 "));
    const int id = idOf(QStringLiteral("Old"));
    // A wrong password leaves the clear value untouched, as the next line checks.
    EXPECT_FALSE(registry.verifyPassword(id, QStringLiteral("948")));
    EXPECT_EQ(storedPassword(QStringLiteral("Old")), QStringLiteral(" 947 "));
    // "947 " matches the stored " 947 " because blanks on both sides are ignored. The first match
    // also replaces the clear value with a hash.
    EXPECT_TRUE(registry.verifyPassword(id, QStringLiteral("947 ")));
    EXPECT_TRUE(PasswordHash::isHash(storedPassword(QStringLiteral("Old"))));
    // Once hashed, the trimmed "947" still verifies, while " 948" does not.
    EXPECT_TRUE(registry.verifyPassword(id, QStringLiteral("947")));
    EXPECT_FALSE(registry.verifyPassword(id, QStringLiteral(" 948")));
}

// ---- The account-set window, local mode.

class SelectDBWindow : public AccountSets {
protected:
    void openWindow()
    {
        window = std::make_unique<TfrmSelectDB>();
        // FormCreate must succeed before the window is shown; the tests then read the grid it
        // displays.
        ASSERT_TRUE(window->FormCreate());
        window->show();
    }
    void TearDown() override
    {
        // The window is destroyed first, so it is gone before the base TearDown closes the
        // registry connection and restores the globals.
        window.reset();
        AccountSets::TearDown();
    }

    // Names shown in the grid, in order.
    QStringList shownNames() const
    {
        QStringList names;
        for (int r = 0; r < window->grdDB->rowCount(); ++r)
            names << window->grdDB->item(r, 2)->text();
        return names;
    }

    // The returned driver checks that the prompt is a password-echo input dialog with the expected
    // title, then accepts the given text.
    static ScriptedResponder::Driver typePassword(const QString &text)
    {
        return [text](QDialog &dialog) {
            auto *input = qobject_cast<QInputDialog *>(&dialog);
            ASSERT_NE(input, nullptr);
            EXPECT_EQ(input->windowTitle(), QStringLiteral("账套密码"));
            EXPECT_EQ(input->textEchoMode(), QLineEdit::Password);
            input->setTextValue(text);
            input->accept();
        };
    }

    static ScriptedResponder::Driver createSet(const QString &name, const QString &note)
    {
        return [name, note](QDialog &dialog) {
            auto *add = qobject_cast<TfrmAddDB *>(&dialog);
            ASSERT_NE(add, nullptr);
            // keyClicks types the name through the edit's key handling rather than setting its
            // text directly.
            QTest::keyClicks(add->edtName, name);
            add->memNote->setPlainText(note);
            QTest::mouseClick(add->btnOK, Qt::LeftButton);
        };
    }

    std::unique_ptr<TfrmSelectDB> window;
};

std::vector<QString> texts(const ScriptedResponder &responder)
{
    std::vector<QString> result;
    for (const ShownDialog &d : responder.shown())
        result.push_back(d.className == QLatin1String("TfrmMsgDialog") ? d.title + QLatin1Char(':') + d.text
                                                                       : d.className + QLatin1Char(':') + d.title);
    return result;
}

TEST_F(SelectDBWindow, AnEmptyRegistryCannotBeEntered)
{
    ScriptedResponder responder;
    openWindow();
    EXPECT_EQ(window->grdDB->rowCount(), 0);
    EXPECT_TRUE(window->grdDB->isColumnHidden(0));
    EXPECT_TRUE(window->grdDB->isColumnHidden(1));
    EXPECT_EQ(window->grdDB->columnWidth(2), 100);
    EXPECT_EQ(window->grdDB->columnWidth(3), 110);
    EXPECT_EQ(window->grdDB->columnWidth(4), 230);
    // The queued Yes dismisses the error message, so the click below returns.
    responder.answerYes();
    QTest::mouseClick(window->btnLogin, Qt::LeftButton);
    EXPECT_EQ(texts(responder), (std::vector<QString>{QStringLiteral("错误提示:当前没有账套信息，不能进入系统。")}));
    // CanLogin stays false when there is nothing to enter.
    EXPECT_FALSE(window->CanLogin);
}

TEST_F(SelectDBWindow, ANewSetIsListedAtOnceAndCanBeEntered)
{
    ScriptedResponder responder;
    openWindow();
    responder.answerBy([](QDialog &dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("新建账套"));
        EXPECT_EQ(dialog.size(), QSize(TfrmAddDB::kWidth, TfrmAddDB::kHeight));
        // The add driver is run inside this driver, between the size check and the visibility
        // check.
        createSet(QStringLiteral("Shop1"), QStringLiteral(" 总店 "))(dialog);
        // A successful OK hides the dialog.
        EXPECT_FALSE(dialog.isVisible());
    });
    responder.answerYes();
    QTest::mouseClick(window->btnAdd, Qt::LeftButton);
    EXPECT_EQ(texts(responder),
              (std::vector<QString>{QStringLiteral("TfrmAddDB:新建账套"), QStringLiteral("友情提示:建立账套成功。")}));
    EXPECT_TRUE(QFileInfo(dataDir() + QStringLiteral("Shop1.FDB")).isFile());
    // The note was typed as " 总店 " and is stored trimmed.
    EXPECT_EQ(rows(), QStringList{QStringLiteral("Shop1|2024-03-15|总店")});
    EXPECT_EQ(shownNames(), QStringList{QStringLiteral("Shop1")});
    // Column 3 shows the creation date in ISO form.
    EXPECT_EQ(window->grdDB->item(0, 3)->text(), QStringLiteral("2024-03-15"));

    // With the single new row selected, logging in succeeds. It hides the window and records the
    // set's name, with an empty server dir in local mode.
    QTest::mouseClick(window->btnLogin, Qt::LeftButton);
    EXPECT_TRUE(window->CanLogin);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(globals().sDBName, QStringLiteral("Shop1"));
    EXPECT_EQ(globals().sDBServerDir, QString());
    // The data module takes the registry connection over.
    window.reset();
    EXPECT_TRUE(QSqlDatabase::contains(QLatin1String(Tdm::kRegistryConnectionName)));
}

TEST_F(SelectDBWindow, TheNewSetDialogRefusesBadNames)
{
    connectRegistry();
    ASSERT_TRUE(registry.create(QStringLiteral("Shop1"), QString()));
    const QString blank = QStringLiteral("系统警告:请输入账套名称，请使用数字或字母。");
    const QString builtIn = QStringLiteral("系统警告:该名称为系统内置账套，不能使用这个名称，请重新输入。");
    const QString exists = QStringLiteral("系统警告:该账套文件已存在，请重新输入。");
    const QString hidden = QStringLiteral("系统警告:账套名称不能以“.”开头：这样的账套文件是隐藏文件，"
                                          "程序的临时文件也以“.”开头。请重新输入。");
    // The dialog trims its input before checking, so "   " is blank, " shop1 " exists and "
    // .backup-2024Q4" is hidden. Names with path separators get the blank message rather than a
    // message of their own.
    const struct {
        const char *name;
        const QString &message;
    } cases[] = {
        {"   ", blank},       {"../Shop9", blank},       {"sub/Shop9", blank},
        {"..\\Shop9", blank}, {"template.FDB", builtIn}, {"Template", exists},
        {"tEMPLATE", exists}, {" shop1 ", exists},       {" .backup-2024Q4", hidden},
    };
    for (const auto &c : cases) {
        ScriptedResponder responder;
        // The dialog works on the test's registry object, so it sees the Shop1 created above.
        TfrmAddDB dialog(registry);
        dialog.show();
        dialog.edtName->setText(QString::fromUtf8(c.name));
        responder.answerYes();
        QTest::mouseClick(dialog.btnOK, Qt::LeftButton);
        EXPECT_EQ(texts(responder), std::vector<QString>{c.message}) << c.name;
        // A refused name keeps the dialog open for another try.
        EXPECT_TRUE(dialog.isVisible()) << c.name;
    }
    // Nothing was created by the refused names, including no file beside the data folder.
    EXPECT_EQ(dataFiles(), (QStringList{QStringLiteral("MUTILDB.FDB"), QStringLiteral("Shop1.FDB"),
                                        QStringLiteral("Template.FDB")}));
    EXPECT_EQ(rows().size(), 1);
    EXPECT_FALSE(QFileInfo::exists(appPath() + QStringLiteral("Shop9.FDB")));
}

TEST_F(SelectDBWindow, DeletingNeedsTheSetsPassword)
{
    connectRegistry();
    ASSERT_TRUE(registry.create(QStringLiteral("Shop1"), QString()));
    ScriptedResponder responder;
    openWindow();
    ASSERT_EQ(shownNames(), QStringList{QStringLiteral("Shop1")});

    // The queue answers Yes to the question, types a wrong password, then dismisses the warning.
    responder.answerYes().answerBy(typePassword(QStringLiteral("946"))).answerYes();
    QTest::mouseClick(window->btnDelete, Qt::LeftButton);
    EXPECT_EQ(texts(responder),
              (std::vector<QString>{QStringLiteral("系统询问:是否真的要删除当前选中的账套文件：[ Shop1 ]"),
                                    QStringLiteral("QInputDialog:账套密码"),
                                    QStringLiteral("系统警告:您提供的账套密码不正确，不能删除。")}));
    // The password prompt names the default password.
    EXPECT_EQ(responder.shown()[1].text, QStringLiteral("输入账套密码:(默认为 947)"));
    EXPECT_TRUE(QFileInfo(dataDir() + QStringLiteral("Shop1.FDB")).isFile());
    EXPECT_EQ(rows().size(), 1);

    // " 947 " is accepted because typed passwords are trimmed.
    responder.answerYes().answerBy(typePassword(QStringLiteral(" 947 ")));
    QTest::mouseClick(window->btnDelete, Qt::LeftButton);
    // Only the question and the prompt were added to the three earlier dialogs, so a successful
    // delete shows no further message.
    EXPECT_EQ(responder.shown().size(), 5u);
    EXPECT_FALSE(QFileInfo::exists(dataDir() + QStringLiteral("Shop1.FDB")));
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_TRUE(shownNames().isEmpty());
}

TEST_F(SelectDBWindow, DeletingStopsOnNoOrAMissingFile)
{
    connectRegistry();
    ASSERT_TRUE(registry.create(QStringLiteral("Shop1"), QString()));
    ScriptedResponder responder;
    openWindow();
    // Answering No to the confirmation leaves the set alone. For the second click the file is
    // removed first, and the error comes straight after the Yes, with no password prompt.
    responder.answerNo();
    QTest::mouseClick(window->btnDelete, Qt::LeftButton); // "否" to the question
    ASSERT_TRUE(QFile::remove(dataDir() + QStringLiteral("Shop1.FDB")));
    responder.answerYes();
    QTest::mouseClick(window->btnDelete, Qt::LeftButton);
    EXPECT_EQ(texts(responder),
              (std::vector<QString>{QStringLiteral("系统询问:是否真的要删除当前选中的账套文件：[ Shop1 ]"),
                                    QStringLiteral("错误提示:当前选中的账套文件不存在，删除失败。")}));
    // The row stays when its file is missing.
    EXPECT_EQ(rows().size(), 1);
}

TEST_F(SelectDBWindow, ChangingThePassword)
{
    connectRegistry();
    ASSERT_TRUE(registry.create(QStringLiteral("Shop1"), QString()));
    // The cases run in order on the same set, each building on the one before. After "success" the
    // password is "abc", so the final case's "947" is refused.
    const struct {
        const char *what;
        const char *oldPassword;
        const char *newPassword;
        const char *repeated;
        const char *message;
        const char *validAfter;
    } cases[] = {
        {"mismatch", "947", "abc", "abd", "系统警告:两次输入的新密码不一样，请重新输入。", "947"},
        {"wrong old", "948", "abc", "abc", "系统警告:输入的账套旧密码不正确，请重试。", "947"},
        {"success", " 947", "abc ", " abc", "友情提示:该账套的新密码修改成功，请记住新密码。", "abc"},
        {"old one no longer", "947", "x", "x", "系统警告:输入的账套旧密码不正确，请重试。", "abc"},
    };
    openWindow();
    for (const auto &c : cases) {
        ScriptedResponder responder;
        responder.answerBy(typePassword(QString::fromUtf8(c.oldPassword)))
            .answerBy(typePassword(QString::fromUtf8(c.newPassword)))
            .answerBy(typePassword(QString::fromUtf8(c.repeated)))
            .answerYes();
        QTest::mouseClick(window->btnPassword, Qt::LeftButton);
        // Every case shows all three prompts before the single message, so the old password is
        // checked only after both new entries are typed.
        ASSERT_EQ(responder.shown().size(), 4u) << c.what;
        EXPECT_EQ(responder.shown()[0].text, QStringLiteral("请输入旧密码：(默认为 947)"));
        EXPECT_EQ(responder.shown()[1].text, QStringLiteral("请输入新密码："));
        EXPECT_EQ(responder.shown()[2].text, QStringLiteral("请再次输入新密码："));
        EXPECT_EQ(texts(responder)[3], QString::fromUtf8(c.message)) << c.what;
        const QString stored = storedPassword(QStringLiteral("Shop1"));
        // The stored value stays a hash after failed attempts as well as after success.
        EXPECT_TRUE(PasswordHash::isHash(stored)) << c.what;
        EXPECT_TRUE(PasswordHash::verify(QString::fromUtf8(c.validAfter), stored)) << c.what;
    }
}

TEST_F(SelectDBWindow, ClosingWithoutAChoiceDropsTheRegistryConnection)
{
    openWindow();
    EXPECT_TRUE(QSqlDatabase::contains(QLatin1String(Tdm::kRegistryConnectionName)));
    // Rejecting and destroying the window without a choice removes the registry connection.
    window->reject();
    window.reset();
    EXPECT_FALSE(QSqlDatabase::contains(QLatin1String(Tdm::kRegistryConnectionName)));
}

TEST_F(SelectDBWindow, ModesThatCannotStart)
{
    {
        // Execute refuses this mode value with a single warning and returns false.
        globals().DBType = 327;
        ScriptedResponder responder;
        responder.answerYes();
        TfrmSelectDB frm;
        EXPECT_FALSE(frm.Execute());
        EXPECT_EQ(texts(responder), std::vector<QString>{QStringLiteral("系统警告:没有该软件连接类型")});
    }
    {
        globals().DBType = 326;
        // Without the registry file the connection fails; the message starts with fixed text and
        // may carry more after it.
        ASSERT_TRUE(QFile::remove(dataDir() + QStringLiteral("MUTILDB.FDB")));
        ScriptedResponder responder;
        responder.answerYes();
        TfrmSelectDB frm;
        EXPECT_FALSE(frm.Execute());
        ASSERT_EQ(responder.shown().size(), 1u); // no settings window in the local mode
        EXPECT_TRUE(responder.shown()[0].text.startsWith(QStringLiteral("连接到账套管理文件失败。")));
        EXPECT_EQ(responder.shown()[0].title, QStringLiteral("系统警告"));
    }
    // Neither failed start leaves a registry connection behind.
    EXPECT_FALSE(QSqlDatabase::contains(QLatin1String(Tdm::kRegistryConnectionName)));
}

// ---- Server and cloud settings windows.

class ServerSettingsWindows : public AccountSets {};

TEST_F(ServerSettingsWindows, TheServerWindowShowsWhatTheConnectionUses)
{
    // With no settings file, the window shows its defaults.
    TfrmNetConfig frm;
    frm.show();
    EXPECT_EQ(frm.windowTitle(), QStringLiteral("服务器配置程序"));
    EXPECT_EQ(frm.edtIP->text(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(frm.edtPort->text(), QStringLiteral("9291"));
    EXPECT_EQ(frm.edtName->text(), QStringLiteral("SYSDBA"));
    EXPECT_EQ(frm.edtPwd->text(), QStringLiteral("947"));
    EXPECT_EQ(frm.edtPwd->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(frm.btnLan->isChecked());
    EXPECT_EQ(frm.height(), TfrmNetConfig::kHeight);
    // btnMore toggles between the two heights.
    QTest::mouseClick(frm.btnMore, Qt::LeftButton);
    EXPECT_EQ(frm.height(), TfrmNetConfig::kMoreHeight);
    QTest::mouseClick(frm.btnMore, Qt::LeftButton);
    EXPECT_EQ(frm.height(), TfrmNetConfig::kHeight);
    // The port field ignores a non-digit key, so its text is unchanged.
    QTest::keyClicks(frm.edtPort, QStringLiteral("x"));
    EXPECT_EQ(frm.edtPort->text(), QStringLiteral("9291"));
}

TEST_F(ServerSettingsWindows, TheServerWindowSavesWhatTheConnectionReads)
{
    // This key is written first so the test can show that saving the server settings keeps other
    // SysSet keys.
    IniFile(iniPath()).writeString(QStringLiteral("SysSet"), QStringLiteral("DBType"), QStringLiteral("929"));
    TfrmNetConfig frm;
    frm.show();
    const struct {
        QLineEdit *box;
        const char *message;
    } required[] = {
        {frm.edtIP, "服务器名或IP地址不能为空。"},
        {frm.edtPort, "请输入服务器端口号。"},
        {frm.edtName, "数据库用户名不能为空。默认为：SYSDBA"},
    };
    // Each required field is blanked in turn; spaces count as empty. The warning appears, the
    // window stays open, nothing is written, and the field is then restored for the next case.
    for (const auto &r : required) {
        const QString kept = r.box->text();
        r.box->setText(QStringLiteral("  "));
        ScriptedResponder responder;
        responder.answerYes();
        QTest::mouseClick(frm.btnSave, Qt::LeftButton);
        EXPECT_EQ(texts(responder), std::vector<QString>{QStringLiteral("系统警告:") + QString::fromUtf8(r.message)});
        EXPECT_TRUE(frm.isVisible());
        EXPECT_FALSE(IniFile(iniPath()).sectionExists(QStringLiteral("Servercfg")));
        r.box->setText(kept);
    }

    // The address is entered with blanks around it and is saved trimmed.
    frm.edtIP->setText(QStringLiteral(" 10.0.0.7 "));
    frm.edtPort->setText(QStringLiteral("3050"));
    frm.edtName->setText(QStringLiteral("APPUSER"));
    // An empty password is allowed. The "?" fallback on the read below tells an empty saved value
    // apart from a missing key.
    frm.edtPwd->clear();
    ScriptedResponder responder;
    responder.answerYes();
    QTest::mouseClick(frm.btnSave, Qt::LeftButton);
    EXPECT_EQ(texts(responder),
              std::vector<QString>{QStringLiteral("友情提示:服务器配置信息保存成功，请重新启动本软件。")});
    EXPECT_FALSE(frm.isVisible());

    const IniFile ini(iniPath());
    EXPECT_EQ(ini.readString(QStringLiteral("Servercfg"), QStringLiteral("PWD"), QStringLiteral("?")), QString());
    EXPECT_EQ(ini.readString(QStringLiteral("SysSet"), QStringLiteral("DBType"), QString()), QStringLiteral("929"));
    const SettingsFile::ServerConfig server = SettingsFile::readServerConfig(ini);
    EXPECT_EQ(server.address, QStringLiteral("10.0.0.7"));
    EXPECT_EQ(server.port, 3050);
    EXPECT_EQ(server.user, QStringLiteral("APPUSER"));
    EXPECT_EQ(server.password, QString());

    // Opened again, it shows what was saved.
    TfrmNetConfig again;
    again.show();
    EXPECT_EQ(again.edtIP->text(), QStringLiteral("10.0.0.7"));
    EXPECT_EQ(again.edtPort->text(), QStringLiteral("3050"));
    EXPECT_EQ(again.edtName->text(), QStringLiteral("APPUSER"));
    EXPECT_EQ(again.edtPwd->text(), QString());
}

TEST_F(ServerSettingsWindows, TheServerWindowRefusesALineBreakAndLeavesTheFileAsItWas)
{
    // A value is written first so the file exists, and its bytes are kept to prove a refused save
    // leaves it unchanged.
    IniFile(iniPath()).writeString(QStringLiteral("Servercfg"), QStringLiteral("ServerIP"), QStringLiteral("10.0.0.1"));
    QFile file(iniPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();

    TfrmNetConfig frm;
    frm.show();
    const struct {
        QLineEdit *box;
        const char *message;
    } cases[] = {
        {frm.edtIP, "服务器名或IP地址含有换行符，配置没有保存。"},
        {frm.edtName, "数据库用户名含有换行符，配置没有保存。"},
    };
    for (const auto &c : cases) {
        const QString kept = c.box->text();
        // Pasted text that would otherwise add keys of its own.
        c.box->setText(QStringLiteral("10.0.0.7\n[SysSet]\nDBType=912"));
        ScriptedResponder responder;
        responder.answerYes();
        QTest::mouseClick(frm.btnSave, Qt::LeftButton);
        EXPECT_EQ(texts(responder), std::vector<QString>{QStringLiteral("系统警告:") + QString::fromUtf8(c.message)});
        EXPECT_TRUE(frm.isVisible());
        // After the refusal, focus moves to the offending field.
        EXPECT_EQ(frm.focusWidget(), c.box);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), before);
        file.close();
        c.box->setText(kept);
    }
}

TEST_F(ServerSettingsWindows, TheCloudKeyIsStoredAsOneLine)
{
    // This key must survive the cloud key being saved.
    IniFile(iniPath()).writeString(QStringLiteral("SysSet"), QStringLiteral("DBType"), QStringLiteral("912"));
    TfrmYunConfig frm;
    frm.show();
    EXPECT_EQ(frm.windowTitle(), QStringLiteral("云端服务器配置"));
    EXPECT_EQ(frm.size(), QSize(TfrmYunConfig::kWidth, TfrmYunConfig::kHeight));
    EXPECT_EQ(frm.memKey->toPlainText(), QString());
    {
        ScriptedResponder responder;
        responder.answerYes();
        // A key made only of blanks and line breaks is refused, and no UKEY value is written.
        frm.memKey->setPlainText(QStringLiteral(" \n "));
        QTest::mouseClick(frm.btnSave, Qt::LeftButton);
        EXPECT_EQ(texts(responder), std::vector<QString>{QStringLiteral("友情提示:请输入密匙。")});
        EXPECT_FALSE(IniFile(iniPath()).valueExists(QStringLiteral("Servercfg"), QStringLiteral("UKEY")));
    }
    ScriptedResponder responder;
    responder.answerYes();
    // Each line is trimmed and the lines are joined without separators, whatever the line endings,
    // giving the single line checked below.
    frm.memKey->setPlainText(QStringLiteral(" YWJj\r\nZGVm\nZ2hp \n"));
    QTest::mouseClick(frm.btnSave, Qt::LeftButton);
    EXPECT_EQ(texts(responder),
              std::vector<QString>{QStringLiteral("友情提示:服务器配置信息保存成功，请重新启动本软件。")});
    const IniFile ini(iniPath());
    EXPECT_EQ(ini.readString(QStringLiteral("Servercfg"), QStringLiteral("UKEY"), QString()),
              QStringLiteral("YWJjZGVmZ2hp"));
    EXPECT_EQ(ini.readString(QStringLiteral("SysSet"), QStringLiteral("DBType"), QString()), QStringLiteral("912"));

    TfrmYunConfig again;
    // The saved key is shown as soon as the window is constructed, without calling show().
    EXPECT_EQ(again.memKey->toPlainText(), QStringLiteral("YWJjZGVmZ2hp"));
}

} // namespace
