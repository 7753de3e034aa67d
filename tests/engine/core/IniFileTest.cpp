#include "engine/core/IniFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>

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

TEST_F(IniFileTest, ASectionWrittenTwiceReadsAsOne)
{
    writeRaw("[Main]\nA=1\n\n[Other]\nB=2\n[MAIN]\na=3\nC=4\n");
    IniFile ini(path());
    EXPECT_EQ(ini.sections(), (QStringList{QStringLiteral("Main"), QStringLiteral("Other")}));
    EXPECT_EQ(ini.keys(QStringLiteral("main")), (QStringList{QStringLiteral("A"), QStringLiteral("C")}));
    EXPECT_EQ(ini.readString(QStringLiteral("main"), QStringLiteral("a"), QString()), QStringLiteral("1"));
    EXPECT_EQ(ini.readString(QStringLiteral("Main"), QStringLiteral("c"), QString()), QStringLiteral("4"));
    EXPECT_FALSE(ini.valueExists(QStringLiteral("Other"), QStringLiteral("C")));
    // A new key goes to the first part, after its last entry.
    ini.writeString(QStringLiteral("main"), QStringLiteral("D"), QStringLiteral("5"));
    EXPECT_EQ(readRaw(), QByteArray("[Main]\nA=1\nD=5\n\n[Other]\nB=2\n[MAIN]\na=3\nC=4\n"));
    EXPECT_EQ(ini.keys(QStringLiteral("MAIN")),
              (QStringList{QStringLiteral("A"), QStringLiteral("D"), QStringLiteral("C")}));
}

// One object reads on while others change the file: each read sees the file as it is then.
TEST_F(IniFileTest, AChangeFromOutsideIsSeenByTheNextRead)
{
    const QByteArray before("[Servercfg]\nServerIP=10.0.0.1\n");
    struct Case {
        const char *name;
        std::function<void()> change;
        const char *expected;
    } cases[] = {
        {"rewritten in place, longer", [this] { writeRaw("[Servercfg]\nServerIP=10.0.0.12\n"); }, "10.0.0.12"},
        // Same size and same file: only its modification time tells.
        {"rewritten in place, same size, later",
         [this] {
             writeRaw("[Servercfg]\nServerIP=10.0.0.2\n");
             QFile file(path());
             ASSERT_TRUE(file.open(QIODevice::ReadWrite));
             ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime));
         },
         "10.0.0.2"},
        // Same size, a new file renamed over it, as an editor or another instance saves.
        {"replaced, same size",
         [this] {
             QSaveFile file(path());
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             file.write("[Servercfg]\nServerIP=10.0.0.3\n");
             ASSERT_TRUE(file.commit());
         },
         "10.0.0.3"},
        {"written by another object",
         [this] {
             IniFile(path()).writeString(QStringLiteral("SERVERCFG"), QStringLiteral("serverip"),
                                         QStringLiteral("10.0.0.4"));
         },
         "10.0.0.4"},
        {"deleted", [this] { ASSERT_TRUE(QFile::remove(path())); }, "127.0.0.1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        writeRaw(before);
        const IniFile ini(path());
        EXPECT_EQ(ini.readString(QStringLiteral("Servercfg"), QStringLiteral("ServerIP"), QStringLiteral("127.0.0.1")),
                  QStringLiteral("10.0.0.1"));
        c.change();
        EXPECT_EQ(ini.readString(QStringLiteral("Servercfg"), QStringLiteral("ServerIP"), QStringLiteral("127.0.0.1")),
                  QString::fromLatin1(c.expected));
    }
}

// A settings file is a few kilobytes. One past the limit is not read, whatever it holds, and
// never written, so nothing of it is lost; one at the limit is read.
TEST_F(IniFileTest, AFileOverTheLimitIsRefusedNamingItAndNeverWritten)
{
    const QByteArray tail("\n[Servercfg]\nServerIP=1.2.3.4\n");
    const auto sized = [&](const QByteArray &head, char fill, qint64 size) {
        QByteArray bytes = head;
        bytes += QByteArray(qsizetype(size) - head.size() - tail.size(), fill);
        return bytes + tail;
    };
    struct Case {
        const char *name;
        QByteArray bytes;
        bool read;
    } cases[] = {
        {"one long value", sized("[SysSet]\nDefaultCK=", 'A', IniFile::kMaxBytes + 1), false},
        {"many lines", sized("[SysSet]\n", '\n', IniFile::kMaxBytes + 1), false},
        {"one long value at the limit", sized("[SysSet]\nDefaultCK=", 'A', IniFile::kMaxBytes), true},
    };
    const QString refusal = QStringLiteral("配置文件 %1 超过1MB，可能已损坏，不能读取。").arg(path());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        writeRaw(c.bytes);
        IniFile ini(path());
        EXPECT_EQ(ini.readString(QStringLiteral("Servercfg"), QStringLiteral("ServerIP"), QStringLiteral("127.0.0.1")),
                  QString::fromLatin1(c.read ? "1.2.3.4" : "127.0.0.1"));
        if (c.read) {
            EXPECT_EQ(ini.readError(), QString());
            continue;
        }
        EXPECT_EQ(ini.readError(), refusal);
        EXPECT_EQ(ini.sections(), QStringList());
        for (const std::function<void()> &write : std::initializer_list<std::function<void()>>{
                 [&] { ini.writeString(QStringLiteral("SysSet"), QStringLiteral("DBType"), QStringLiteral("929")); },
                 [&] { ini.deleteKey(QStringLiteral("Servercfg"), QStringLiteral("ServerIP")); }}) {
            try {
                write();
                ADD_FAILURE() << "written";
            } catch (const IniWriteError &e) {
                EXPECT_EQ(QString::fromStdString(e.what()), refusal);
            }
            EXPECT_EQ(readRaw(), c.bytes);
        }
    }
}

// The settings file of 20,000 sections kept in the fuzz corpus, after the fuzz input's three
// length bytes and the section, key and value they measure.
TEST_F(IniFileTest, TwentyThousandSectionsAreListedWithTheirKeys)
{
    QFile input(QStringLiteral(VELMO_INI_CORPUS "/twenty-thousand-sections"));
    ASSERT_TRUE(input.open(QIODevice::ReadOnly));
    const QByteArray bytes = input.readAll();
    writeRaw(bytes.mid(3 + (quint8(bytes[0]) & 0x7F) + quint8(bytes[1]) + quint8(bytes[2])));
    const IniFile ini(path());
    const QStringList sections = ini.sections();
    ASSERT_EQ(sections.size(), 20001);
    EXPECT_EQ(sections.front(), QStringLiteral("s0"));
    EXPECT_EQ(sections.at(19999), QStringLiteral("s19999"));
    EXPECT_EQ(sections.back(), QStringLiteral("Servercfg"));
    EXPECT_EQ(ini.keys(QStringLiteral("s19999")), QStringList());
    EXPECT_EQ(ini.keys(QStringLiteral("servercfg")), QStringList{QStringLiteral("ServerIP")});
    EXPECT_TRUE(ini.sectionExists(QStringLiteral("S12345")));
    EXPECT_EQ(ini.readString(QStringLiteral("Servercfg"), QStringLiteral("ServerIP"), QString()),
              QStringLiteral("1.2.3.4"));
}

TEST_F(IniFileTest, DeleteKeyRemovesOnlyThatKey)
{
    writeRaw("[SysSet]\nA=1\nB=2\n");
    IniFile ini(path());
    ini.deleteKey(QStringLiteral("sysset"), QStringLiteral("a"));
    EXPECT_EQ(readRaw(), QByteArray("[SysSet]\nB=2\n"));
}

} // namespace
