/*
 * Tests reading the connection mode and the server settings from an INI file, the minimum screen
 * size, the single-instance guard and the loading of Qt's own Chinese translations. The file tests
 * write each case's text to a file in a temporary folder and read it back through SettingsFile.
 */
#include "engine/core/Settings.h"
#include "engine/core/Startup.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class SettingsFileTest : public ::testing::Test {
protected:
    // Opening with WriteOnly truncates, so each call leaves SysSet.ini holding only this case's
    // text.
    IniFile iniWith(const QByteArray &text)
    {
        const QString path = m_dir.filePath(QStringLiteral("SysSet.ini"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        return IniFile(path);
    }
    QTemporaryDir m_dir;
};

TEST_F(SettingsFileTest, ConnectionModeAtStart)
{
    struct Case {
        const char *file;
        int expected;
    } cases[] = {
        {"", 326},                         // no file at all
        {"[FloatSet]\nDBType=929\n", 326}, // no SysSet section
        {"[sysset]\nDBType=929\n", 929},
        {"[SysSet]\nFontSize=8\n", 326},
        {"[SysSet]\nDBType=912\n", 912},
        {"[SysSet]\nDBType=abc\n", 326},
    };
    // Section names match in any case, so "[sysset]" counts. A missing file, section or key, or a
    // value that is not a number, all give 326.
    for (const Case &c : cases) {
        // An empty case reads a file that was never written.
        const IniFile ini = *c.file ? iniWith(c.file) : IniFile(m_dir.filePath(QStringLiteral("missing.ini")));
        EXPECT_EQ(SettingsFile::readDBType(ini), c.expected) << c.file;
    }
}

TEST_F(SettingsFileTest, ServerKeysAndTheirDefaults)
{
    struct Case {
        const char *file;
        const char *address;
        int port;
        const char *user;
        const char *password;
    } cases[] = {
        {"[Servercfg]\n", "127.0.0.1", 9291, "SYSDBA", "947"},
        {"[servercfg]\nServerIP= 10.1.1.5 \nServerPort=3050\nLoginName=APP\nPWD=c2VjcmV0\n", "10.1.1.5", 3050, "APP",
         "secret"},
        {"[Servercfg]\nPWD=\n", "127.0.0.1", 9291, "SYSDBA", ""},
        {"[Servercfg]\nServerPort=x\n", "127.0.0.1", 9291, "SYSDBA", "947"},
        // The settings window's user key is not the one the connection reads.
        {"[Servercfg]\nLoginNetName=sa\n", "127.0.0.1", 9291, "SYSDBA", "947"},
    };
    for (const Case &c : cases) {
        const SettingsFile::ServerConfig config = SettingsFile::readServerConfig(iniWith(c.file));
        EXPECT_EQ(config.address.toStdString(), c.address) << c.file;
        EXPECT_EQ(config.port, c.port) << c.file;
        EXPECT_EQ(config.user.toStdString(), c.user) << c.file;
        EXPECT_EQ(config.password.toStdString(), c.password) << c.file;
    }
}

TEST(StartupTest, ScreenSizeNotice)
{
    // The limit is 1024 by 768. Being one pixel short in either dimension counts as too small,
    // while exactly the limit passes.
    EXPECT_FALSE(Startup::screenTooSmall(QSize(1024, 768)));
    EXPECT_TRUE(Startup::screenTooSmall(QSize(1023, 768)));
    EXPECT_TRUE(Startup::screenTooSmall(QSize(1280, 767)));
    EXPECT_FALSE(Startup::screenTooSmall(QSize(1920, 1080)));
}

TEST(StartupTest, SecondInstanceIsRefusedWhileTheFirstRuns)
{
    // The process id in the name keeps runs of this test in different processes from sharing one
    // guard.
    const QString name = QStringLiteral("zunoApp-test-%1").arg(QCoreApplication::applicationPid());
    auto first = std::make_unique<SingleInstanceGuard>(name);
    ASSERT_TRUE(first->tryAcquire());
    SingleInstanceGuard second(name);
    EXPECT_FALSE(second.tryAcquire());
    first.reset(); // the first instance ends
    // Destroying the first guard frees the name, so the second guard can now take it.
    EXPECT_TRUE(second.tryAcquire());
}

} // namespace

TEST(StartupTest, QtsOwnDialogsSpeakChinese)
{
    // Once the translations are installed, Qt's standard Ok and Cancel button texts and the
    // QFileDialog strings come out in Chinese.
    ASSERT_TRUE(Startup::installTranslations(*QCoreApplication::instance()));
    QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Open);
    EXPECT_EQ(buttons.button(QDialogButtonBox::Ok)->text(), QStringLiteral("确定"));
    EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("取消"));
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("查找范围："));
}
