#include "engine/core/DbConnection.h"
#include "engine/core/SqlError.h"
#include "engine/core/SqlStatement.h"
#include "support/PrivateFbServer.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// One private server and one account set on it for the whole suite.
class ServerConnection : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_server = std::make_unique<PrivateFbServer>();
        if (s_server->start(&s_error))
            s_dbFile = s_server->copyTemplate(QStringLiteral("Server.FDB"), &s_error);
        if (s_dbFile.isEmpty())
            s_server.reset();
    }

    static void TearDownTestSuite() { s_server.reset(); }

    void SetUp() override
    {
        if (!s_server)
            GTEST_FAIL() << "no private Firebird server: " << s_error.toStdString();
    }

    void TearDown() override { DbConnection::close(kConnection); }

    static inline const QString kConnection = QStringLiteral("server-test");
    static inline std::unique_ptr<PrivateFbServer> s_server;
    static inline QString s_error;
    static inline QString s_dbFile;
};

TEST_F(ServerConnection, OpensTheAccountSetOverTcp)
{
    QSqlDatabase db;
    try {
        db = DbConnection::open(kConnection, s_server->params(s_dbFile));
    } catch (const SqlError &e) {
        FAIL() << e.what();
    }
    // The file is local too, so only the protocol shows the server was used rather than the
    // embedded engine.
    EXPECT_EQ(Sql::scalar(db, QStringLiteral("SELECT MON$REMOTE_PROTOCOL FROM MON$ATTACHMENTS "
                                             "WHERE MON$ATTACHMENT_ID = CURRENT_CONNECTION"))
                  .toString()
                  .trimmed()
                  .toStdString(),
              "TCPv4");
    EXPECT_EQ(Sql::scalar(db, QStringLiteral("SELECT COUNT(*) FROM ZLUSERINFO")).toInt(), 1);
    // Chinese text crosses the wire unchanged in the connection's character set.
    const QString text = QStringLiteral("仓库甲");
    EXPECT_EQ(Sql::scalar(db, QStringLiteral("SELECT CAST(? AS VARCHAR(20)) FROM RDB$DATABASE"), {text})
                  .toString()
                  .toStdString(),
              text.toStdString());
}

// Three failed logins at most: the server answers a fourth from the same address only after a
// delay of seconds.
TEST_F(ServerConnection, RefusesWhatItShouldNotOpen)
{
    struct Case {
        const char *what;
        QString user;
        QString password;
        QString database;
    };
    const QString password = s_server->password();
    const Case cases[] = {
        {"wrong password", PrivateFbServer::user(), password + QStringLiteral("x"), s_dbFile},
        // Srp compares the whole password, case included.
        {"password in other case", PrivateFbServer::user(),
         password.toLower() == password ? password.toUpper() : password.toLower(), s_dbFile},
        {"unknown user", QStringLiteral("NOBODY"), password, s_dbFile},
        {"missing database", PrivateFbServer::user(), password, s_server->dataDir() + QStringLiteral("/Missing.FDB")},
    };
    for (const Case &c : cases) {
        DbParams params = s_server->params(c.database);
        params.user = c.user;
        params.password = c.password;
        EXPECT_THROW(DbConnection::open(kConnection, params), SqlError) << c.what;
        EXPECT_FALSE(QSqlDatabase::contains(kConnection)) << c.what;
    }
}

} // namespace
