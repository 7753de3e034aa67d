/*
 * Tests the line-based client for the account-set manager against a fake agent on loopback, then
 * the account-set window TfrmSelectDB in its two server modes against a private Firebird server.
 * The client tests check that each request opens its own connection, and that a download asks for
 * the backup by name, then for one block per offset, then sends END. They also check that
 * timeouts, refused ports and hang-ups raise ServerAgentError with the connection closed. The
 * window tests share one server per suite; each test saves the globals, points them at a temporary
 * folder, refills the registry tables and restores the globals afterwards.
 */
#include "engine/core/AccountSetRegistry.h"
#include "engine/core/Common.h"
#include "engine/core/IniFile.h"
#include "engine/core/ServerAgentClient.h"
#include "engine/core/Settings.h"
#include "engine/core/UnitDm.h"
#include "support/FakeServerAgent.h"
#include "support/PrivateFbServer.h"
#include "support/ScriptedResponder.h"
#include "support/TemplateDb.h"
#include "windows/widgets/CommonDialogs.h"
#include "windows/widgets/Unit_NetConfig.h"
#include "windows/widgets/Unit_SelectDB.h"

#include <QBuffer>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Short waits keep a test of a silent manager short; they are not what is tested.
constexpr ServerAgentClient::Timeouts kTestTimeouts{3000, 500, 500};

// A loopback port that nothing listens on.
quint16 closedPort()
{
    // Port 0 lets the system pick a free port. Closing the server at once leaves that port with no
    // listener, so connecting to it fails.
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    const quint16 port = server.serverPort();
    server.close();
    return port;
}

TEST(ServerAgentClient, DirAnswersTheServersDataFolder)
{
    FakeServerAgent agent;
    QString error;
    ASSERT_TRUE(agent.start(&error)) << error.toStdString();
    // The agent answers the line "dir" with the folder. The name holds non-ASCII characters, so
    // the UTF-8 round trip is checked as well.
    agent.answerLine("dir", QStringLiteral("/srv/账套/").toUtf8());
    ServerAgentClient client(FakeServerAgent::host(), agent.port(), kTestTimeouts);
    EXPECT_EQ(client.dir(), QStringLiteral("/srv/账套/"));
    EXPECT_FALSE(client.isOpen()); // one connection per exchange
    // A second call works after the first one closed its connection, and the agent counts two
    // separate connections.
    EXPECT_EQ(client.dir(), QStringLiteral("/srv/账套/"));
    EXPECT_EQ(agent.received(), (QList<QByteArray>{"dir", "dir"}));
    EXPECT_EQ(agent.connections(), 2);
}

TEST(ServerAgentClient, LinesEndAtLineFeedAndBytesAreCounted)
{
    FakeServerAgent agent;
    QString error;
    ASSERT_TRUE(agent.start(&error)) << error.toStdString();
    // Answers the request with a length line followed by that many raw bytes.
    agent.setHandler([](const QByteArray &line) -> QByteArray {
        if (line == "DBKShop")
            return QByteArrayLiteral("5\nabcde");
        return {};
    });
    ServerAgentClient client(FakeServerAgent::host(), agent.port(), kTestTimeouts);
    client.open();
    client.sendLine(QStringLiteral("DBKShop").toUtf8());
    // readLine stops at the line feed and leaves the payload unread; readBytes(5) then takes
    // exactly the five bytes after it.
    EXPECT_EQ(client.readLine(), QByteArray("5"));
    EXPECT_EQ(client.readBytes(5), QByteArray("abcde"));
    client.close();
}

TEST(ServerAgentClient, FailuresEndInAnErrorInsteadOfWaiting)
{
    FakeServerAgent silent;
    QString error;
    ASSERT_TRUE(silent.start(&error)) << error.toStdString();
    // A silent agent takes the request but never answers, so the client has to give up on its
    // timeout.
    silent.setSilent(true);
    try {
        ServerAgentClient(FakeServerAgent::host(), silent.port(), kTestTimeouts).dir();
        ADD_FAILURE() << "a silent manager answered";
    } catch (const ServerAgentError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("超时"))) << e.what();
    }
    // The request still reached the agent; the error comes from waiting for the answer, not from
    // sending.
    EXPECT_EQ(silent.received(), QList<QByteArray>{"dir"});

    // Nothing listens on the closed port, so the connect itself fails, with the same error type.
    EXPECT_THROW(ServerAgentClient(FakeServerAgent::host(), closedPort(), kTestTimeouts).dir(), ServerAgentError);

    // A manager that hangs up without an answer.
    FakeServerAgent rude;
    ASSERT_TRUE(rude.start(&error)) << error.toStdString();
    // The handler gives no answer. Stopping the agent after the client has connected closes the
    // connection under it, and readLine must then throw rather than block.
    rude.setHandler([](const QByteArray &) { return QByteArray(); });
    ServerAgentClient client(FakeServerAgent::host(), rude.port(), kTestTimeouts);
    client.open();
    rude.stop();
    EXPECT_THROW(client.readLine(), ServerAgentError);
}

// The agent reads lines on its own thread, and "END" gets no answer to wait for.
bool receivedLines(const FakeServerAgent &agent, int count)
{
    // Polls with the event loop running for up to five seconds until the agent has recorded at
    // least count lines; returns false if it never does.
    return QTest::qWaitFor([&] { return agent.received().size() >= count; }, 5000);
}

QByteArray streamOf(qint64 size)
{
    // Fills size bytes with a pattern that varies with the position, so the received stream can be
    // compared byte for byte.
    QByteArray bytes(size, Qt::Uninitialized);
    for (qint64 i = 0; i < size; ++i)
        bytes[i] = char((i * 7919) >> 3);
    return bytes;
}

TEST(ServerAgentClient, BakReturnsTheManagersAnswerAndEndsTheExchange)
{
    FakeServerAgent agent;
    QString error;
    ASSERT_TRUE(agent.start(&error)) << error.toStdString();
    // The bak request is "bak" followed by the set's name, sent as one UTF-8 line.
    agent.answerLine(QStringLiteral("bak门店").toUtf8(), QStringLiteral("已备份至 /srv/备份/门店.fbz").toUtf8());
    ServerAgentClient client(FakeServerAgent::host(), agent.port(), kTestTimeouts);
    EXPECT_EQ(client.bak(QStringLiteral("门店")), QStringLiteral("已备份至 /srv/备份/门店.fbz"));
    EXPECT_FALSE(client.isOpen());
    // END is sent after the answer has been read, so the test waits for the agent to record it
    // before comparing.
    ASSERT_TRUE(receivedLines(agent, 2));
    EXPECT_EQ(agent.received(), (QList<QByteArray>{QStringLiteral("bak门店").toUtf8(), "END"}));
}

TEST(ServerAgentClient, DownloadAsksForEachBlockAndKeepsTheStreamAsSent)
{
    // Each case gives the backup size and the exact lines the agent must receive: the name
    // request, one offset per block, then END.
    const struct {
        qint64 size;
        QList<QByteArray> lines;
    } cases[] = {
        {100, {"DBKShop", "0", "END"}},
        {2 * ServerAgentClient::kBlockSize + 1, {"DBKShop", "0", "32768", "65536", "END"}},
    };
    for (const auto &c : cases) {
        FakeServerAgent agent;
        QString error;
        ASSERT_TRUE(agent.start(&error)) << error.toStdString();
        const QByteArray stream = streamOf(c.size);
        agent.serveBackup("Shop", stream);
        QBuffer target;
        target.open(QIODevice::WriteOnly);
        QList<qint64> reported;
        ServerAgentClient client(FakeServerAgent::host(), agent.port(), kTestTimeouts);
        EXPECT_EQ(client.downloadBackup(QStringLiteral("Shop"), target,
                                        [&](qint64 received, qint64 total) {
                                            EXPECT_EQ(total, c.size);
                                            reported << received;
                                        }),
                  c.size);
        // The buffer must hold exactly the agent's stream, with no length lines mixed in.
        EXPECT_EQ(target.data(), stream) << c.size;
        EXPECT_EQ(reported.first(), 0);
        EXPECT_EQ(reported.last(), c.size);
        EXPECT_FALSE(client.isOpen());
        ASSERT_TRUE(receivedLines(agent, int(c.lines.size())));
        EXPECT_EQ(agent.received(), c.lines) << c.size;
    }
}

TEST(ServerAgentClient, AFailedDownloadIsAnErrorAndStillEndsTheExchange)
{
    // That is 65537 bytes in three blocks, so a failure can happen in the middle of a transfer.
    const qint64 size = 2 * ServerAgentClient::kBlockSize + 1;
    // Each case scripts one way for the agent to fail, plus the text the error must contain and
    // the lines the agent must have seen.
    const struct {
        const char *what;
        std::function<void(FakeServerAgent &)> script;
        const char *message; // found in the error
        QList<QByteArray> lines;
    } cases[] = {
        {"nothing to send",
         [](FakeServerAgent &a) { a.serveBackup("Shop", QByteArray()); },
         "没有可下载",
         {"DBKShop", "END"}},
        {"a length that is no number",
         [](FakeServerAgent &a) {
             // A length line with a letter in it must be rejected as an invalid length, and END
             // still follows.
             a.setHandler(
                 [](const QByteArray &line) { return line == "DBKShop" ? QByteArray("12a\r\n") : QByteArray(); });
         },
         "长度无效",
         {"DBKShop", "END"}},
        {"a silent manager", [](FakeServerAgent &a) { a.setSilent(true); }, "超时", {"DBKShop", "END"}},
        // The manager is gone: there is nobody left to say "END" to.
        {"hung up in the second block",
         [&](FakeServerAgent &a) { a.serveBackup("Shop", streamOf(size), 40000); },
         "关闭了连接",
         {"DBKShop", "0", "32768"}},
    };
    for (const auto &c : cases) {
        FakeServerAgent agent;
        QString error;
        ASSERT_TRUE(agent.start(&error)) << error.toStdString();
        // The failure is scripted before the client connects. In the hang-up case 40000 lies
        // inside the second block, which spans 32768 to 65535, and the expected lines end without
        // END because the connection is gone.
        c.script(agent);
        QBuffer target;
        target.open(QIODevice::WriteOnly);
        ServerAgentClient client(FakeServerAgent::host(), agent.port(), kTestTimeouts);
        try {
            client.downloadBackup(QStringLiteral("Shop"), target);
            ADD_FAILURE() << c.what << ": no error";
        } catch (const ServerAgentError &e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.message))) << c.what << ": " << e.what();
        }
        // Whatever the failure, the client has closed its connection and the buffer holds less
        // than a full backup.
        EXPECT_FALSE(client.isOpen()) << c.what;
        EXPECT_LT(target.size(), size) << c.what;
        ASSERT_TRUE(receivedLines(agent, int(c.lines.size()))) << c.what;
        EXPECT_EQ(agent.received(), c.lines) << c.what;
    }
}

// ---- The account-set window in the server modes, against a private Firebird server whose
// data folder holds the registry "Mutildb.FDB", and a fake account-set manager.
class ServerModes : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // One server serves every test of the suite. The registry database is copied into its data
        // folder under the file name the registry code names.
        s_server = std::make_unique<PrivateFbServer>();
        if (!s_server->start(&s_error) ||
            s_server->copyDatabase(registryDbPath(), QLatin1String(AccountSetRegistry::kServerRegistryFile), &s_error)
                .isEmpty())
            s_server.reset();
    }
    static void TearDownTestSuite() { s_server.reset(); }

    void SetUp() override
    {
        if (!s_server)
            GTEST_FAIL() << "no private Firebird server: " << s_error.toStdString();
        // The whole Settings object is saved here and written back in TearDown, so globals a test
        // changes do not carry into the next test.
        m_saved = globals();
        ASSERT_TRUE(m_dir.isValid());
        // Settings files are read and written in this temporary folder, which QTemporaryDir
        // removes with the fixture.
        globals().sAppPath = m_dir.path() + QLatin1Char('/');
        globals().sUKey.clear();
        globals().sDBName.clear();
        globals().sDBServerDir.clear();
        QString error;
        ASSERT_TRUE(agent.start(&error)) << error.toStdString();
        // Each test's agent answers "dir" with the server's data folder, where the registry copy
        // lies.
        agent.answerLine("dir", serverDir().toUtf8());
        endpoints.agentPort = agent.port();
        endpoints.cloudDatabasePort = s_server->port();
        endpoints.agentTimeouts = kTestTimeouts;
        // The tables are refilled before each test, so a key changed by one test does not reach
        // the next.
        fillRegistry();
    }

    void TearDown() override
    {
        // The window's registry connection stays open after a test; it is closed before the
        // globals are restored.
        DbConnection::close(QLatin1String(Tdm::kRegistryConnectionName));
        globals() = m_saved;
    }

    static QString serverDir() { return s_server->dataDir() + QLatin1Char('/'); }

    // Two cloud customers and a set of the local network without one.
    void fillRegistry()
    {
        const QString connection = QStringLiteral("server-registry-setup");
        QSqlDatabase db = DbConnection::open(
            connection, s_server->params(serverDir() + QLatin1String(AccountSetRegistry::kServerRegistryFile)));
        {
            // The query lives in its own scope, so it is gone before the connection handle is
            // released below.
            QSqlQuery q(db);
            // The rows are deleted first, so the IDs can be fixed and the window sees exactly
            // these customers and sets.
            for (
                const char *sql :
                {"DELETE FROM MUTILDBTABLE", "DELETE FROM ZLCUSTOM",
                 "INSERT INTO ZLCUSTOM (IID, UKEY) VALUES (1, 'S0VZLUE=')",
                 "INSERT INTO ZLCUSTOM (IID, UKEY) VALUES (2, 'S0VZLUI=')",
                 "INSERT INTO MUTILDBTABLE (ID, DBNAME, DBPWD, DBDATE, UID) VALUES (1, 'Lan1', '947', '2024-01-02', NULL)",
                 "INSERT INTO MUTILDBTABLE (ID, DBNAME, DBPWD, DBDATE, UID) VALUES (2, 'CloudA', '947', '2024-01-03', 1)",
                 "INSERT INTO MUTILDBTABLE (ID, DBNAME, DBPWD, DBDATE, UID) VALUES (3, 'CloudB', '947', '2024-01-04', 2)"})
                ASSERT_TRUE(q.exec(QString::fromLatin1(sql))) << sql;
        }
        // The local handle is released first, so no copy of the connection remains in this
        // function when DbConnection::close runs.
        db = QSqlDatabase();
        DbConnection::close(connection);
    }

    void writeSettings(int dbType, const QList<std::pair<QString, QString>> &server)
    {
        // The mode goes both into the globals and into the SysSet section of the settings file;
        // the server pairs go under Servercfg.
        globals().DBType = dbType;
        IniFile ini(SettingsFile::path(globals().sAppPath));
        ini.writeInteger(QStringLiteral("SysSet"), QStringLiteral("DBType"), dbType);
        for (const auto &[key, value] : server)
            ini.writeString(QStringLiteral("Servercfg"), key, value);
    }

    void useLocalNetwork()
    {
        // Writes mode 929 with the private server's address, port, user and Base64-encoded
        // password, under the same keys SettingsFile::readServerConfig reads.
        writeSettings(929, {{QStringLiteral("ServerIP"), PrivateFbServer::host()},
                            {QStringLiteral("ServerPort"), QString::number(s_server->port())},
                            {QStringLiteral("LoginName"), PrivateFbServer::user()},
                            {QStringLiteral("PWD"), Base64Encode(s_server->password())}});
    }

    // A cloud key: five blank-separated items, the server address fourth, the password fifth.
    QString cloudKey() const
    {
        return Base64Encode(QStringLiteral("c0 c1 c2 %1 %2").arg(PrivateFbServer::host(), s_server->password()));
    }

    QStringList shownNames(const TfrmSelectDB &frm) const
    {
        QStringList names;
        // Column 2 of the grid holds the set's name.
        for (int r = 0; r < frm.grdDB->rowCount(); ++r)
            names << frm.grdDB->item(r, 2)->text();
        return names;
    }

    // Suite-wide inline statics hold the one server and its start-up error for all tests.
    static inline std::unique_ptr<PrivateFbServer> s_server;
    static inline QString s_error;
    QTemporaryDir m_dir;
    Settings m_saved;
    FakeServerAgent agent;
    // Ports and timeouts handed to each window through setServerEndpoints; they are filled in
    // SetUp.
    ServerEndpoints endpoints;
};

TEST_F(ServerModes, LocalNetworkAsksTheManagerThenReadsTheServersRegistry)
{
    useLocalNetwork();
    TfrmSelectDB frm;
    frm.setServerEndpoints(endpoints);
    // FormCreate asks the agent for the folder once and loads the list from the registry on that
    // server.
    ASSERT_TRUE(frm.FormCreate());
    EXPECT_EQ(agent.received(), QList<QByteArray>{"dir"});
    EXPECT_EQ(frm.sServerDir, serverDir());
    // In this mode the add, delete and password buttons are hidden, while the login button stays.
    for (QPushButton *hidden : {frm.btnAdd, frm.btnDelete, frm.btnPassword})
        EXPECT_TRUE(hidden->isHidden()) << hidden->text().toStdString();
    EXPECT_FALSE(frm.btnLogin->isHidden());
    EXPECT_EQ(shownNames(frm),
              (QStringList{QStringLiteral("Lan1"), QStringLiteral("CloudA"), QStringLiteral("CloudB")}));

    // The registry really came over the network.
    QSqlQuery q(QSqlDatabase::database(QLatin1String(Tdm::kRegistryConnectionName), false));
    // MON$REMOTE_PROTOCOL reads TCPv4 for an attachment over TCP. The false passed to database()
    // above stops Qt from reopening a closed connection, which would hide a missing one.
    ASSERT_TRUE(q.exec(QStringLiteral(
        "SELECT MON$REMOTE_PROTOCOL FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = CURRENT_CONNECTION")));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString().trimmed(), QStringLiteral("TCPv4"));
    // Releases the result set before the window goes on using the same connection.
    q.finish();

    frm.show();
    // With no row chosen by the test, login picks Lan1 and stores its name and the server folder
    // in the globals.
    QTest::mouseClick(frm.btnLogin, Qt::LeftButton);
    EXPECT_TRUE(frm.CanLogin);
    EXPECT_EQ(globals().sDBName, QStringLiteral("Lan1"));
    EXPECT_EQ(globals().sDBServerDir, serverDir());
}

TEST_F(ServerModes, TheCloudListHoldsOnlyTheSetsOfItsKey)
{
    const QString key = cloudKey();
    QSqlDatabase setup =
        DbConnection::open(QStringLiteral("cloud-key-setup"),
                           s_server->params(serverDir() + QLatin1String(AccountSetRegistry::kServerRegistryFile)));
    {
        QSqlQuery q(setup);
        // Gives customer 1 the key from the settings. CloudA is the only set linked to customer 1,
        // while CloudB stays with customer 2's key.
        q.prepare(QStringLiteral("UPDATE ZLCUSTOM SET UKEY = ? WHERE IID = 1"));
        q.addBindValue(key);
        ASSERT_TRUE(q.exec());
    }
    setup = QSqlDatabase();
    DbConnection::close(QStringLiteral("cloud-key-setup"));

    writeSettings(912, {{QStringLiteral("UKEY"), key}});
    TfrmSelectDB frm;
    frm.setServerEndpoints(endpoints);
    ASSERT_TRUE(frm.FormCreate());
    // FormCreate copies the key from the settings file into the globals.
    EXPECT_EQ(globals().sUKey, key);
    EXPECT_EQ(agent.received(), QList<QByteArray>{"dir"});
    // Only sets whose customer holds this key are listed; Lan1 has no customer and is left out.
    EXPECT_EQ(shownNames(frm), QStringList{QStringLiteral("CloudA")});
    frm.show();
    QTest::mouseClick(frm.btnLogin, Qt::LeftButton);
    EXPECT_EQ(globals().sDBName, QStringLiteral("CloudA"));
    EXPECT_EQ(globals().sDBServerDir, serverDir());
}

TEST_F(ServerModes, ASilentManagerEndsInTheSettingsWindow)
{
    useLocalNetwork();
    // The agent never answers "dir", so FormCreate runs into the client's timeout.
    agent.setSilent(true);
    ScriptedResponder responder;
    // The first box, the timeout warning, gets a yes. The second dialog must be the network
    // settings window showing the server address, and it is cancelled.
    responder.answerYes().answerBy([](QDialog &dialog) {
        auto *config = qobject_cast<TfrmNetConfig *>(&dialog);
        ASSERT_NE(config, nullptr);
        EXPECT_EQ(config->edtIP->text(), PrivateFbServer::host());
        config->reject();
    });
    TfrmSelectDB frm;
    frm.setServerEndpoints(endpoints);
    EXPECT_FALSE(frm.Execute());
    ASSERT_EQ(responder.shown().size(), 2u);
    EXPECT_EQ(responder.shown()[0].title, QStringLiteral("系统警告"));
    EXPECT_TRUE(responder.shown()[0].text.contains(QStringLiteral("超时"))) << responder.shown()[0].text.toStdString();
    EXPECT_EQ(responder.shown()[1].className, QStringLiteral("TfrmNetConfig"));
    EXPECT_FALSE(frm.CanLogin);
    // After the failure no registry connection is left behind.
    EXPECT_FALSE(QSqlDatabase::contains(QLatin1String(Tdm::kRegistryConnectionName)));
}

TEST_F(ServerModes, FailuresOfTheServerModesOpenTheirSettingsWindow)
{
    const struct {
        const char *what;
        int dbType;
        QString password; // local network
        QString key;      // cloud
        const char *prefix;
        const char *window;
    } cases[] = {
        {"wrong database password", 929, QStringLiteral("wrong"), QString(), "连接到远程服务器失败。", "TfrmNetConfig"},
        {"cloud key of four items", 912, QString(), Base64Encode(QStringLiteral("a b c 127.0.0.1")),
         "连接到远程服务器失败。", "TfrmYunConfig"},
    };
    for (const auto &c : cases) {
        writeSettings(c.dbType, {{QStringLiteral("ServerIP"), PrivateFbServer::host()},
                                 {QStringLiteral("ServerPort"), QString::number(s_server->port())},
                                 {QStringLiteral("PWD"), Base64Encode(c.password)},
                                 {QStringLiteral("UKEY"), c.key}});
        // The agent is shared by both loop cases, so its line count is taken before each one. Mode
        // 929 asks "dir" once more, while the four-item key never reaches the manager.
        const int asked = agent.received().size();
        ScriptedResponder responder;
        // Answers yes to the failure message, then no to the settings window that follows.
        responder.answerYes().answerNo();
        TfrmSelectDB frm;
        frm.setServerEndpoints(endpoints);
        EXPECT_FALSE(frm.Execute()) << c.what;
        ASSERT_EQ(responder.shown().size(), 2u) << c.what;
        EXPECT_TRUE(responder.shown()[0].text.startsWith(QString::fromUtf8(c.prefix))) << c.what;
        EXPECT_EQ(responder.shown()[1].className, QLatin1String(c.window)) << c.what;
        EXPECT_FALSE(QSqlDatabase::contains(QLatin1String(Tdm::kRegistryConnectionName))) << c.what;
        // A key that cannot name a server asks no manager.
        EXPECT_EQ(agent.received().size(), asked + (c.dbType == 929 ? 1 : 0)) << c.what;
    }
}

} // namespace
