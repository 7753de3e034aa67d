/*
 * Tests the data module's network connections against a private Firebird server that
 * SetUpTestSuite starts once for the whole suite, along with a copy of the Remote.FDB template. If
 * either step fails, the shared server pointer is cleared and every test then fails in SetUp with
 * the saved error text. SetUp creates the module and points its database name and server directory
 * at that copy. Each test then supplies connection details, through an ini file or a Base64 key,
 * and calls DataModuleCreate. It checks the result by querying Firebird's monitoring tables.
 */
#include "engine/core/Common.h"
#include "engine/core/SqlError.h"
#include "engine/core/UnitDm.h"
#include "support/DmTest.h"
#include "support/PrivateFbServer.h"
#include "windows/widgets/CommonDialogs.h"

#include <QFile>

#include <thread>

namespace {

// The data module's two server modes against a private Firebird server.
class DataModuleServer : public DmTest {
protected:
    static void SetUpTestSuite()
    {
        s_server = std::make_unique<PrivateFbServer>();
        // An empty path from copyTemplate counts as a failure. The server is dropped then, so
        // SetUp reports s_error instead of tests running against a server with no database.
        if (!s_server->start(&s_error) || s_server->copyTemplate(QStringLiteral("Remote.FDB"), &s_error).isEmpty())
            s_server.reset();
    }
    static void TearDownTestSuite() { s_server.reset(); }

    void SetUp() override
    {
        // Not DmTest::SetUp(), which connects to the local account set.
        TemplateDbTest::SetUp(); // NOLINT(bugprone-parent-virtual-call)
        if (!s_server)
            GTEST_FAIL() << "no private Firebird server: " << s_error.toStdString();
        createModuleOnly();
        globals().sDBName = QStringLiteral("Remote");
        globals().sDBServerDir = s_server->dataDir() + QLatin1Char('/');
    }

    void TearDown() override
    {
        // The port is static, so the cloud-key test's value would leak into later tests unless it
        // is reset here.
        Tdm::cloudDatabasePort = 9291;
        DmTest::TearDown();
    }

    void writeServerSettings(const QString &password)
    {
        // The ini file is overwritten on each call, so a second call replaces the first password.
        // The password is stored Base64-encoded, and the port is the private server's own.
        QFile ini(iniPath());
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(QStringLiteral("[Servercfg]\nServerIP=127.0.0.1\nServerPort=%1\nPWD=%2\n")
                      .arg(s_server->port())
                      .arg(Base64Encode(password))
                      .toUtf8());
    }

    static inline std::unique_ptr<PrivateFbServer> s_server;
    static inline QString s_error;
};

TEST_F(DataModuleServer, LocalNetworkModeConnectsWithTheSavedPasswordAndFailsWithItsPrefix)
{
    globals().DBType = 929;
    int settingsWindow = 0;
    m_module->onConnectFailed = [&](int mode) { settingsWindow = mode; };

    // The password gets one extra character so that the first connection attempt fails with a
    // single error. That error must start with the fixed remote-failure text, and onConnectFailed
    // must receive the current DBType.
    writeServerSettings(s_server->password() + QStringLiteral("x"));
    EXPECT_FALSE(m_module->DataModuleCreate());
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].startsWith(QStringLiteral("连接到远程服务器失败。"))) << errors[0].toStdString();
    EXPECT_EQ(settingsWindow, 929);

    errors.clear();
    writeServerSettings(s_server->password());
    ASSERT_TRUE(m_module->DataModuleCreate()) << errors.join(QLatin1Char('\n')).toStdString();
    // The attachment's Firebird remote protocol is TCPv4 only when the connection went through the
    // network listener.
    EXPECT_EQ(m_module
                  ->scalar(QStringLiteral("SELECT MON$REMOTE_PROTOCOL FROM MON$ATTACHMENTS "
                                          "WHERE MON$ATTACHMENT_ID = CURRENT_CONNECTION"))
                  .toString()
                  .trimmed(),
              QStringLiteral("TCPv4"));

    // Work off the GUI thread reaches the same server with the same settings, on a connection of
    // its own.
    const Tdm::WorkerSetup setup = m_module->workerSetup();
    QString protocol;
    QVariant attachment;
    // The lambda captures by reference, so join() must finish before protocol and attachment are
    // read. A SqlError message is put into protocol, so the check below prints it.
    std::thread([&] {
        try {
            const std::unique_ptr<Tdm> own = Tdm::openWorker(setup);
            protocol = own->scalar(QStringLiteral("SELECT MON$REMOTE_PROTOCOL FROM MON$ATTACHMENTS "
                                                  "WHERE MON$ATTACHMENT_ID = CURRENT_CONNECTION"))
                           .toString()
                           .trimmed();
            attachment = own->scalar(QStringLiteral("SELECT CURRENT_CONNECTION FROM RDB$DATABASE"));
        } catch (const SqlError &e) {
            protocol = e.message();
        }
    }).join();
    EXPECT_EQ(protocol, QStringLiteral("TCPv4"));
    // A different CURRENT_CONNECTION shows that the worker opened its own attachment and did not
    // share the module's.
    EXPECT_NE(attachment, m_module->scalar(QStringLiteral("SELECT CURRENT_CONNECTION FROM RDB$DATABASE")));
}

TEST_F(DataModuleServer, CloudKeyNamesTheServerAndPasswordInItsFourthAndFifthItems)
{
    globals().DBType = 912;
    Tdm::cloudDatabasePort = s_server->port();
    globals().sUKey = Base64Encode(QStringLiteral("id name \"a b\" 127.0.0.1 ") + s_server->password());
    ASSERT_TRUE(m_module->DataModuleCreate()) << errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(m_module->scalar(QStringLiteral("SELECT COUNT(*) FROM ZLUSERINFO")).toInt(), 1);
}

} // namespace
