#include "engine/core/IniFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class IniFileTest : public ::testing::Test {
protected:
    QString path() const { return m_dir.filePath(QStringLiteral("SysSet.ini")); }

    void writeRaw(const QByteArray &text)
    {
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    QByteArray readRaw() const
    {
        QFile file(path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir m_dir;
};

TEST_F(IniFileTest, NamesMatchWithoutRegardToCase)
{
    writeRaw("[SysSet]\nDefaultCK=总仓\niPageSize=80\n[FloatSet]\nPriceSet=0.000\n");
    IniFile ini(path());
    EXPECT_EQ(ini.readString(QStringLiteral("sysset"), QStringLiteral("DefaultCk"), QString()), QStringLiteral("总仓"));
    EXPECT_EQ(ini.readInteger(QStringLiteral("SYSSET"), QStringLiteral("IPAGESIZE"), 50), 80);
    EXPECT_EQ(ini.readString(QStringLiteral("floatset"), QStringLiteral("pRICEsET"), QStringLiteral("0.00")),
              QStringLiteral("0.000"));

    // Writing with another spelling changes the one key; it does not add a second.
    ini.writeString(QStringLiteral("Sysset"), QStringLiteral("DefaultCk"), QStringLiteral("分仓"));
    EXPECT_EQ(readRaw(), QByteArray("[SysSet]\nDefaultCK=分仓\niPageSize=80\n[FloatSet]\nPriceSet=0.000\n"));
}

TEST_F(IniFileTest, MissingOrNonNumericValuesGiveTheDefault)
{
    writeRaw("[SysSet]\nFontSize=abc\nSXPrice=\nJHPrice= 3 \nPageCount=12x\n");
    IniFile ini(path());
    struct Case {
        const char *key;
        int defaultValue;
        int expected;
    } cases[] = {{"FontSize", 8, 8}, {"SXPrice", 1, 1}, {"JHPrice", 1, 3}, {"PageCount", 100, 100}, {"Missing", 7, 7}};
    for (const Case &c : cases)
        EXPECT_EQ(ini.readInteger(QStringLiteral("SysSet"), QString::fromLatin1(c.key), c.defaultValue), c.expected)
            << c.key;
    EXPECT_EQ(ini.readString(QStringLiteral("Servercfg"), QStringLiteral("ServerIP"), QStringLiteral("127.0.0.1")),
              QStringLiteral("127.0.0.1"));
    EXPECT_EQ(ini.readString(QStringLiteral("SysSet"), QStringLiteral("SXPrice"), QStringLiteral("x")), QString());
}

TEST_F(IniFileTest, WritesKeepOrderCommentsAndUnknownKeys)
{
    writeRaw(
        "; written by hand\r\n[SysSet]\r\nUnknownKey=keep me\r\nDBType=326\r\n\r\n[Servercfg]\r\nServerIP=10.0.0.1\r\n");
    IniFile ini(path());
    ini.writeInteger(QStringLiteral("SysSet"), QStringLiteral("DBType"), 929);
    ini.writeString(QStringLiteral("SysSet"), QStringLiteral("DefaultEmp"), QString());
    ini.writeString(QStringLiteral("FloatSet"), QStringLiteral("CountSet"), QStringLiteral("0."));
    EXPECT_EQ(readRaw(),
              QByteArray("; written by hand\r\n[SysSet]\r\nUnknownKey=keep me\r\nDBType=929\r\nDefaultEmp=\r\n\r\n"
                         "[Servercfg]\r\nServerIP=10.0.0.1\r\n\r\n[FloatSet]\r\nCountSet=0.\r\n"));
    EXPECT_TRUE(ini.valueExists(QStringLiteral("sysset"), QStringLiteral("defaultemp")));
    EXPECT_EQ(ini.keys(QStringLiteral("SYSSET")),
              (QStringList{QStringLiteral("UnknownKey"), QStringLiteral("DBType"), QStringLiteral("DefaultEmp")}));
}

TEST_F(IniFileTest, ByteOrderMarksBeforeTheFirstLineAreKeptAndNeverTurnItIntoASection)
{
    // Three marks: reading skips them all, so a write that kept only some would make the first
    // line read differently afterwards.
    const QByteArray marks("\xEF\xBB\xBF\xEF\xBB\xBF\xEF\xBB\xBF");
    writeRaw(marks + "[Servercfg]\nServerIP=10.0.0.1\n");
    IniFile ini(path());
    EXPECT_EQ(ini.readString(QStringLiteral("Servercfg"), QStringLiteral("ServerIP"), QString()),
              QStringLiteral("10.0.0.1"));
    ini.writeString(QStringLiteral("SysSet"), QStringLiteral("DBType"), QStringLiteral("929"));
    EXPECT_EQ(readRaw(), marks + "[Servercfg]\nServerIP=10.0.0.1\n\n[SysSet]\nDBType=929\n");
    EXPECT_EQ(ini.readString(QStringLiteral("Servercfg"), QStringLiteral("ServerIP"), QString()),
              QStringLiteral("10.0.0.1"));
}

TEST_F(IniFileTest, NewFileIsCreatedOwnerOnlyAndTwoObjectsDoNotClobber)
{
    IniFile first(path());
    IniFile second(path());
    EXPECT_FALSE(first.exists());
    first.writeString(QStringLiteral("Servercfg"), QStringLiteral("PWD"), QStringLiteral("OTQ3"));
    second.writeString(QStringLiteral("SysSet"), QStringLiteral("IME"), QStringLiteral("拼音"));
    EXPECT_EQ(first.readString(QStringLiteral("SysSet"), QStringLiteral("IME"), QString()), QStringLiteral("拼音"));
    EXPECT_EQ(second.readString(QStringLiteral("servercfg"), QStringLiteral("pwd"), QString()), QStringLiteral("OTQ3"));
    EXPECT_EQ(QFile::permissions(path()) &
                  (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup | QFileDevice::WriteOther),
              QFileDevice::Permissions());
    // No temporary file is left beside it.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("SysSet.ini")});
}

TEST_F(IniFileTest, UnwritableFolderThrows)
{
    IniFile ini(m_dir.filePath(QStringLiteral("no/such/folder/SysSet.ini")));
    EXPECT_THROW(ini.writeString(QStringLiteral("SysSet"), QStringLiteral("DBType"), QStringLiteral("326")),
                 IniWriteError);
}

TEST_F(IniFileTest, WriterRefusesWhatWouldNotReadBackAndStoresTheRestExactly)
{
    const QByteArray before("[SysSet]\nDefaultCK=总仓\n\n[Servercfg]\nServerIP=10.0.0.1\n");
    const QString S = QStringLiteral("SysSet");
    const QString K = QStringLiteral("DefaultCK");
    struct Case {
        QString section;
        QString key;
        QString value;
        const char *refusal; // nullptr: stored and read back as written
    } cases[] = {
        // A value with a line break would add a section and a key of its own.
        {S, K, QStringLiteral("a\n[Servercfg]\nServerIP=6.6.6.6"),
         "不能写入配置文件：节 SysSet 键 DefaultCK 的值含有换行符。"},
        {S, K, QStringLiteral("a\rb"), "不能写入配置文件：节 SysSet 键 DefaultCK 的值含有换行符。"},
        {S, K, QString(QChar(0xD800)), "不能写入配置文件：节 SysSet 键 DefaultCK 的值含有无效字符。"},
        {S, QStringLiteral("a=b"), QStringLiteral("1"), "不能写入配置文件：节 SysSet 的键名含有“=”。"},
        {S, QStringLiteral("[a"), QStringLiteral("1"), "不能写入配置文件：节 SysSet 的键名以“[”或“;”开头。"},
        {S, QStringLiteral(";a"), QStringLiteral("1"), "不能写入配置文件：节 SysSet 的键名以“[”或“;”开头。"},
        {S, QStringLiteral("a\nb"), QStringLiteral("1"), "不能写入配置文件：节 SysSet 的键名含有换行符。"},
        {S, QStringLiteral(" a"), QStringLiteral("1"), "不能写入配置文件：节 SysSet 的键名首尾有空白。"},
        {S, QString(), QStringLiteral("1"), "不能写入配置文件：节 SysSet 的键名为空。"},
        {QStringLiteral("a]b"), K, QStringLiteral("1"), "不能写入配置文件：节名含有“]”。"},
        {QStringLiteral("Sys\nSet"), K, QStringLiteral("1"), "不能写入配置文件：节名含有换行符。"},
        {QStringLiteral("SysSet "), K, QStringLiteral("1"), "不能写入配置文件：节名首尾有空白。"},
        {QString(), K, QStringLiteral("1"), "不能写入配置文件：节名为空。"},
        // What the reader takes apart only at the start of a line, or at the first "=", is stored.
        {S, K, QStringLiteral("a=b;[c]"), nullptr},
        {S, K, QString(), nullptr},
        {S, K, QStringLiteral("北 仓\t2"), nullptr},
        // Blanks around a value are left out, as the reader leaves them out.
        {S, K, QStringLiteral(" 总仓"), nullptr},
        {S, K, QStringLiteral("总仓\u3000"), nullptr},
        {S, QStringLiteral("a]b;c[d"), QStringLiteral("=x"), nullptr},
        {QStringLiteral("[a=b;c"), QStringLiteral("新键"), QStringLiteral("]"), nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("[%1] %2=%3").arg(c.section, c.key, c.value).toStdString());
        writeRaw(before);
        IniFile ini(path());
        if (c.refusal) {
            try {
                ini.writeString(c.section, c.key, c.value);
                ADD_FAILURE() << "stored";
            } catch (const IniRefused &e) {
                EXPECT_EQ(QString::fromStdString(e.what()), QString::fromUtf8(c.refusal));
            }
            EXPECT_EQ(readRaw(), before);
        } else {
            ini.writeString(c.section, c.key, c.value);
            EXPECT_EQ(ini.readString(c.section, c.key, QStringLiteral("<missing>")), c.value.trimmed());
            EXPECT_EQ(ini.readString(S, K, QString()), c.key == K ? c.value.trimmed() : QStringLiteral("总仓"));
            EXPECT_EQ(ini.readString(QStringLiteral("Servercfg"), QStringLiteral("ServerIP"), QString()),
                      QStringLiteral("10.0.0.1"));
        }
    }
}

TEST_F(IniFileTest, SeveralKeysAreWrittenAllOrNone)
{
    const QByteArray before("[Servercfg]\nServerIP=10.0.0.1\n");
    writeRaw(before);
    IniFile ini(path());
    const QString section = QStringLiteral("servercfg");
    EXPECT_THROW(ini.writeStrings(section, {{QStringLiteral("ServerIP"), QStringLiteral("10.0.0.2")},
                                            {QStringLiteral("LoginName"), QStringLiteral("a\nb")}}),
                 IniRefused);
    EXPECT_EQ(readRaw(), before);
    ini.writeStrings(section, {{QStringLiteral("ServerIP"), QStringLiteral("10.0.0.2")},
                               {QStringLiteral("LoginName"), QStringLiteral("APP")}});
    EXPECT_EQ(readRaw(), QByteArray("[Servercfg]\nServerIP=10.0.0.2\nLoginName=APP\n"));
}

TEST_F(IniFileTest, DeleteKeyRemovesOnlyThatKey)
{
    writeRaw("[SysSet]\nA=1\nB=2\n");
    IniFile ini(path());
    ini.deleteKey(QStringLiteral("sysset"), QStringLiteral("a"));
    EXPECT_EQ(readRaw(), QByteArray("[SysSet]\nB=2\n"));
}

} // namespace
