#include "engine/core/IniFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// A committed input of the settings file's fuzz target: three length bytes, the section, key
// and value they measure (the write the target makes), then the file.
struct FuzzInput {
    QString section;
    QString key;
    QString value;
    QByteArray file;
};

FuzzInput corpusInput(const char *name)
{
    QFile input(QStringLiteral(VELMO_INI_CORPUS "/") + QLatin1String(name));
    if (!input.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = input.readAll();
    if (bytes.size() < 3)
        return {};
    FuzzInput in;
    QString *parts[] = {&in.section, &in.key, &in.value};
    qsizetype at = 3;
    for (int i = 0; i < 3; ++i) {
        const qsizetype length = i == 0 ? quint8(bytes[0]) & 0x7F : quint8(bytes[i]);
        *parts[i] = QString::fromUtf8(bytes.mid(at, length));
        at += length;
    }
    in.file = bytes.mid(at);
    return in;
}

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

    // Keys of several sections likewise; a section the write makes is found by the next part.
    const QByteArray written = readRaw();
    const QString formXY = QStringLiteral("FormXY");
    EXPECT_THROW(ini.writeSections({{section, {{QStringLiteral("ServerIP"), QStringLiteral("10.0.0.3")}}},
                                    {formXY, {{QStringLiteral("X"), QStringLiteral("a\nb")}}}}),
                 IniRefused);
    EXPECT_EQ(readRaw(), written);
    ini.writeSections({{formXY, {{QStringLiteral("X"), QStringLiteral("800")}}},
                       {section, {{QStringLiteral("ServerIP"), QStringLiteral("10.0.0.3")}}},
                       {QStringLiteral("formxy"), {{QStringLiteral("Y"), QStringLiteral("600")}}}});
    EXPECT_EQ(readRaw(), QByteArray("[Servercfg]\nServerIP=10.0.0.3\nLoginName=APP\n\n[FormXY]\nX=800\nY=600\n"));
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
    const QByteArray file = corpusInput("twenty-thousand-sections").file;
    ASSERT_FALSE(file.isEmpty());
    writeRaw(file);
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

// What a Windows program writes: GB18030 (GBK) or UTF-16 with a byte-order mark, CRLF. The text
// reads intact, and a write stores in the file's own encoding and line breaks and leaves the
// other lines' bytes as they were.
TEST_F(IniFileTest, FilesFromWindowsKeepTheirEncodingThroughAWrite)
{
    const QString before = QStringLiteral("[SysSet]\r\nCompanyName=北京商行\r\nFontSize=12\r\n");
    const QString after = QStringLiteral("[SysSet]\r\nCompanyName=北京商行\r\nFontSize=9\r\nIME=拼音\r\n");
    const auto utf16 = [](const QString &text, QStringConverter::Encoding encoding) {
        QStringEncoder encoder(encoding, QStringConverter::Flag::WriteBom);
        return QByteArray(encoder(text));
    };
    struct Case {
        const char *name;
        QByteArray before;
        QByteArray after;
        const char *key;
        QString value; // of key, before the write and after
    } cases[] = {
        {"GB18030", "[SysSet]\r\nCompanyName=\xB1\xB1\xBE\xA9\xC9\xCC\xD0\xD0\r\nFontSize=12\r\n",
         "[SysSet]\r\nCompanyName=\xB1\xB1\xBE\xA9\xC9\xCC\xD0\xD0\r\nFontSize=9\r\nIME=\xC6\xB4\xD2\xF4\r\n",
         "CompanyName", QStringLiteral("北京商行")},
        {"UTF-16LE", utf16(before, QStringConverter::Utf16LE), utf16(after, QStringConverter::Utf16LE), "CompanyName",
         QStringLiteral("北京商行")},
        {"UTF-16BE", utf16(before, QStringConverter::Utf16BE), utf16(after, QStringConverter::Utf16BE), "CompanyName",
         QStringLiteral("北京商行")},
        {"UTF-8", before.toUtf8(), after.toUtf8(), "CompanyName", QStringLiteral("北京商行")},
        // Each line keeps its own line break; an added one takes CRLF, which the file has.
        {"mixed line breaks, no final one", "[SysSet]\nCompanyName=\xB1\xB1\xBE\xA9\xC9\xCC\xD0\xD0\r\nFontSize=12",
         "[SysSet]\nCompanyName=\xB1\xB1\xBE\xA9\xC9\xCC\xD0\xD0\r\nFontSize=9\r\nIME=\xC6\xB4\xD2\xF4\r\n",
         "CompanyName", QStringLiteral("北京商行")},
        // Neither UTF-8 nor GB18030 (0xFF is neither's): read as UTF-8, as it always was, and
        // its bytes kept.
        {"damaged", "[SysSet]\nCompanyName=\xFF\x41\nFontSize=12\n",
         "[SysSet]\nCompanyName=\xFF\x41\nFontSize=9\nIME=" + QStringLiteral("拼音").toUtf8() + "\n", "CompanyName",
         QStringLiteral("\uFFFDA")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        writeRaw(c.before);
        IniFile ini(path());
        const QString key = QString::fromLatin1(c.key);
        EXPECT_EQ(ini.readString(QStringLiteral("SysSet"), key, QString()), c.value);
        EXPECT_EQ(ini.readInteger(QStringLiteral("SysSet"), QStringLiteral("FontSize"), 8), 12);
        ini.writeString(QStringLiteral("SysSet"), QStringLiteral("FontSize"), QStringLiteral("9"));
        ini.writeString(QStringLiteral("SysSet"), QStringLiteral("IME"), QStringLiteral("拼音"));
        EXPECT_EQ(readRaw(), c.after);
        EXPECT_EQ(ini.readString(QStringLiteral("SysSet"), key, QString()), c.value);
        EXPECT_EQ(ini.readString(QStringLiteral("SysSet"), QStringLiteral("IME"), QString()), QStringLiteral("拼音"));
        EXPECT_EQ(ini.readInteger(QStringLiteral("SysSet"), QStringLiteral("FontSize"), 8), 9);
    }
}

// A GB18030 file is told from UTF-8 by bytes that are not UTF-8. Rewriting its only such line
// would leave a file that reads as UTF-8, its other Chinese text changed ("茅" is C3 A9, UTF-8's
// "é"): that write is refused.
TEST_F(IniFileTest, AWriteThatWouldChangeHowTheFileReadsIsRefused)
{
    const QByteArray before("[SysSet]\r\nDefaultCK=\xC3\xA9\r\nCompanyName=\xB1\xB1\r\n");
    writeRaw(before);
    IniFile ini(path());
    EXPECT_EQ(ini.readString(QStringLiteral("SysSet"), QStringLiteral("DefaultCK"), QString()), QStringLiteral("茅"));
    try {
        ini.writeString(QStringLiteral("SysSet"), QStringLiteral("CompanyName"), QStringLiteral("A"));
        ADD_FAILURE() << "written";
    } catch (const IniRefused &e) {
        EXPECT_EQ(QString::fromStdString(e.what()),
                  QStringLiteral("不能写入配置文件 %1：写入后读出的内容会不同。").arg(path()));
    }
    EXPECT_EQ(readRaw(), before);
    // Another Chinese value keeps the file GB18030.
    ini.writeString(QStringLiteral("SysSet"), QStringLiteral("CompanyName"), QStringLiteral("京"));
    EXPECT_EQ(readRaw(), QByteArray("[SysSet]\r\nDefaultCK=\xC3\xA9\r\nCompanyName=\xBE\xA9\r\n"));
    EXPECT_EQ(ini.readString(QStringLiteral("SysSet"), QStringLiteral("DefaultCK"), QString()), QStringLiteral("茅"));
}

// Code page 936 as Windows writes it ("GBK").
const QByteArray kZhangSan("\xD5\xC5\xC8\xFD");              // 张三
const QByteArray kMainStore("\xD6\xF7\xB2\xD6");             // 主仓
const QByteArray kSogou("\xCB\xD1\xB9\xB7\xC6\xB4\xD2\xF4"); // 搜狗拼音

QByteArray utf8(const char *text)
{
    return QByteArray(text);
}

// The text as a UTF-16LE file with a byte-order mark, its "X" a lone high surrogate.
QByteArray utf16WithLoneSurrogate(const QString &text)
{
    QStringEncoder encoder(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
    QByteArray bytes = encoder(text);
    const qsizetype unitAt = text.indexOf(QLatin1Char('X'));
    bytes[2 + 2 * unitAt] = '\x00';
    bytes[2 + 2 * unitAt + 1] = '\xD8';
    return bytes;
}

// The file's encoding is what its lines say taken together, so a line that is damaged, or
// valid in the other encoding by accident, reads as well as it can and changes no other line.
TEST_F(IniFileTest, AFileReadsInTheEncodingItsLinesShowAndABadLineStaysLocal)
{
    const QString replacement(QChar::ReplacementCharacter);
    const QByteArray sogouUtf8 = utf8("搜狗拼音");
    QByteArray sogouDamaged = sogouUtf8; // its second byte lost: the line is still valid code page 936
    sogouDamaged[1] = 'A';
    struct Case {
        const char *name;
        QByteArray bytes;
        QString a, b, c;
    } cases[] = {
        {"code page 936, the euro sign in a comment and a value",
         "; \xBB\xF5\xB1\xD2 \x80\r\n[SysSet]\r\nA=" + kZhangSan + "\r\nB=" + kMainStore + "\r\nC=100\x80\r\n",
         QStringLiteral("张三"), QStringLiteral("主仓"), QStringLiteral("100€")},
        // C3 A9 is UTF-8's "é".
        {"code page 936, a value that is UTF-8 by accident",
         "[SysSet]\r\nA=" + kZhangSan + "\r\nB=\xC3\xA9\r\nC=" + kMainStore + "\r\n", QStringLiteral("张三"),
         QStringLiteral("茅"), QStringLiteral("主仓")},
        {"code page 936, a byte that starts no character",
         "[SysSet]\r\nA=" + kZhangSan + "\r\nB=" + kMainStore + "\r\nC=\xD6\xF7\xFF\xB2\xD6\r\n",
         QStringLiteral("张三"), QStringLiteral("主仓"), QStringLiteral("主") + replacement + QStringLiteral("仓")},
        {"code page 936, a character cut at the end of a line",
         "[SysSet]\r\nA=" + kZhangSan + "\r\nB=" + kMainStore + "\r\nC=\xD6\xF7\xB2\r\n", QStringLiteral("张三"),
         QStringLiteral("主仓"), QStringLiteral("主") + replacement},
        {"GB18030, a four-byte character",
         "[SysSet]\nA=" + kZhangSan + "\nB=" + kMainStore + "\nC=\x95\x32\x82\x36\xB1\xB8\n", QStringLiteral("张三"),
         QStringLiteral("主仓"), QStringLiteral("\U00020000备")},
        {"UTF-8, a damaged byte that leaves the line valid code page 936",
         "[SysSet]\nA=" + utf8("张三") + "\nB=x\nC=" + sogouDamaged + "\n", QStringLiteral("张三"), QStringLiteral("x"),
         replacement + QStringLiteral("A") + replacement + QStringLiteral("狗拼音")},
        {"UTF-8, a character cut at the end of a line",
         "[SysSet]\nA=" + utf8("张三") + "\nB=" + utf8("主仓") + "\nC=" + utf8("主仓").chopped(1) + "\n",
         QStringLiteral("张三"), QStringLiteral("主仓"), QStringLiteral("主") + replacement + replacement},
        // What an earlier version wrote into a file it took for the other encoding.
        {"UTF-8 holding a line of code page 936",
         "[SysSet]\nA=" + utf8("张三") + "\nB=" + utf8("主仓") + "\nC=" + kSogou + "\n", QStringLiteral("张三"),
         QStringLiteral("主仓"), QStringLiteral("搜狗拼音")},
        {"code page 936 holding a line of UTF-8",
         "[SysSet]\r\nA=" + kZhangSan + "\r\nB=" + kMainStore + "\r\nD=\xB1\xB1\xBE\xA9\r\nC=" + sogouUtf8 + "\r\n",
         QStringLiteral("张三"), QStringLiteral("主仓"), QStringLiteral("搜狗拼音")},
        {"UTF-16, a lone surrogate",
         utf16WithLoneSurrogate(QStringLiteral("[SysSet]\r\nA=张三\r\nB=主仓\r\nC=主X仓\r\n")), QStringLiteral("张三"),
         QStringLiteral("主仓"), QStringLiteral("主") + replacement + QStringLiteral("仓")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        writeRaw(c.bytes);
        const IniFile ini(path());
        const QString section = QStringLiteral("SysSet");
        EXPECT_EQ(ini.readString(section, QStringLiteral("A"), QString()), c.a);
        EXPECT_EQ(ini.readString(section, QStringLiteral("B"), QString()), c.b);
        EXPECT_EQ(ini.readString(section, QStringLiteral("C"), QString()), c.c);
    }
}

// A key written with the value it reads keeps its line's bytes, whatever they are, and a write
// that changes nothing leaves the file as it is (not even replaced); a changed value is stored
// in the file's own encoding and leaves the damaged line alone.
TEST_F(IniFileTest, AValueWrittenAsItReadsKeepsItsLineWhateverItsBytes)
{
    const QString replacement(QChar::ReplacementCharacter);
    const QString section = QStringLiteral("SysSet");
    QByteArray sogouDamaged = utf8("搜狗拼音");
    sogouDamaged[1] = 'A';
    struct Case {
        const char *name;
        QByteArray bytes;
        QString damaged;    // how C reads
        QByteArray a, newA; // A's line before and after A is written as 李四
        QByteArray c, newC; // C's line before and after C is written as 主仓
    } cases[] = {
        {"code page 936", "[SysSet]\r\nA=" + kZhangSan + "\r\nC=\xD6\xF7\xFF\xB2\xD6\r\nB=" + kMainStore + "\r\n",
         QStringLiteral("主") + replacement + QStringLiteral("仓"), "A=" + kZhangSan, "A=\xC0\xEE\xCB\xC4",
         "C=\xD6\xF7\xFF\xB2\xD6", "C=" + kMainStore},
        {"UTF-8", "[SysSet]\nA=" + utf8("张三") + "\nC=" + sogouDamaged + "\nB=" + utf8("主仓") + "\n",
         replacement + QStringLiteral("A") + replacement + QStringLiteral("狗拼音"), "A=" + utf8("张三"),
         "A=" + utf8("李四"), "C=" + sogouDamaged, "C=" + utf8("主仓")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        writeRaw(c.bytes);
        struct stat before;
        ASSERT_EQ(::stat(QFile::encodeName(path()).constData(), &before), 0);
        IniFile ini(path());
        ASSERT_EQ(ini.readString(section, QStringLiteral("C"), QString()), c.damaged);
        const QString a = ini.readString(section, QStringLiteral("A"), QString());
        const QString b = ini.readString(section, QStringLiteral("B"), QString());

        for (const std::function<void()> &write : std::initializer_list<std::function<void()>>{
                 [&] { ini.writeString(section, QStringLiteral("c"), c.damaged); },
                 [&] {
                     ini.writeStrings(section, {{QStringLiteral("A"), a}, {QStringLiteral("C"), c.damaged}});
                 },
                 // The last value of a key given twice is the one written.
                 [&] {
                     ini.writeStrings(section,
                                      {{QStringLiteral("C"), QStringLiteral("x")}, {QStringLiteral("C"), c.damaged}});
                 },
                 [&] {
                     ini.replaceSection(
                         section,
                         {{QStringLiteral("A"), a}, {QStringLiteral("C"), c.damaged}, {QStringLiteral("B"), b}});
                 }}) {
            write();
            EXPECT_EQ(readRaw(), c.bytes);
            struct stat after;
            ASSERT_EQ(::stat(QFile::encodeName(path()).constData(), &after), 0);
            EXPECT_EQ(after.st_ino, before.st_ino);
        }

        ini.writeString(section, QStringLiteral("A"), QStringLiteral("李四"));
        QByteArray expected = QByteArray(c.bytes).replace(c.a, c.newA);
        EXPECT_EQ(readRaw(), expected);
        EXPECT_EQ(ini.readString(section, QStringLiteral("C"), QString()), c.damaged);
        ini.writeString(section, QStringLiteral("C"), QStringLiteral("主仓"));
        EXPECT_EQ(readRaw(), expected.replace(c.c, c.newC));
        EXPECT_EQ(ini.readString(section, QStringLiteral("A"), QString()), QStringLiteral("李四"));
    }
}

// A code page 936 file stores the euro sign as its one byte and refuses what the code page
// lacks; a file that holds GB18030's own sequences is written in GB18030, which has everything.
TEST_F(IniFileTest, ACodePage936FileStoresWhatItCanHoldInItsOwnBytes)
{
    struct Case {
        const char *name;
        QByteArray bytes;
        QString value;
        const char *written; // the bytes of B's value; nullptr: refused
    } cases[] = {
        {"code page 936, the euro sign", "[SysSet]\r\nA=" + kZhangSan + "\r\nB=1\r\n", QStringLiteral("€5"),
         "\x80"
         "5"},
        {"code page 936, a character it lacks", "[SysSet]\r\nA=" + kZhangSan + "\r\nB=1\r\n",
         QStringLiteral("\U00020000"), nullptr},
        {"GB18030, the euro sign", "[SysSet]\r\nA=\x95\x32\x82\x36" + kZhangSan + "\r\nB=1\r\n", QStringLiteral("€5"),
         "\xA2\xE3"
         "5"},
        {"GB18030, a four-byte character", "[SysSet]\r\nA=\x95\x32\x82\x36" + kZhangSan + "\r\nB=1\r\n",
         QStringLiteral("\U00020000"), "\x95\x32\x82\x36"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        writeRaw(c.bytes);
        IniFile ini(path());
        if (!c.written) {
            try {
                ini.writeString(QStringLiteral("SysSet"), QStringLiteral("B"), c.value);
                ADD_FAILURE() << "written";
            } catch (const IniRefused &e) {
                EXPECT_EQ(QString::fromStdString(e.what()),
                          QStringLiteral("不能写入配置文件：节 SysSet 键 B 的值含有配置文件的编码不能保存的字符。"));
            }
            EXPECT_EQ(readRaw(), c.bytes);
            continue;
        }
        ini.writeString(QStringLiteral("SysSet"), QStringLiteral("B"), c.value);
        EXPECT_EQ(readRaw(), QByteArray(c.bytes).replace("B=1", "B=" + QByteArray(c.written)));
        EXPECT_EQ(ini.readString(QStringLiteral("SysSet"), QStringLiteral("B"), QString()), c.value);
        EXPECT_EQ(ini.readString(QStringLiteral("SysSet"), QStringLiteral("A"), QString()).right(2),
                  QStringLiteral("张三"));
    }
}

// Whatever stands at the settings path that cannot be read is reported, never waited on (a
// FIFO nobody writes to), and never written over.
TEST_F(IniFileTest, WhatCannotBeReadIsNeitherWaitedOnNorWrittenOver)
{
    const QByteArray bytes("[Servercfg]\nServerIP=10.0.0.1\nPWD=OTQ3\n");
    struct Case {
        const char *name;
        std::function<void()> make;
        const char *refusal; // the start of readError(); %1 the path
        bool root;           // whether it holds for root, whom permissions do not stop
    } cases[] = {
        {"FIFO", [this] { ASSERT_EQ(::mkfifo(QFile::encodeName(path()).constData(), 0600), 0); },
         "配置文件 %1 不是普通文件，不能读取。", true},
        {"folder", [this] { ASSERT_TRUE(QDir().mkdir(path())); }, "配置文件 %1 不是普通文件，不能读取。", true},
        {"link to itself", [this] { ASSERT_TRUE(QFile::link(path(), path())); }, "配置文件 %1 无法读取：", true},
        {"write-only file",
         [&] {
             writeRaw(bytes);
             ASSERT_TRUE(QFile::setPermissions(path(), QFileDevice::WriteOwner));
         },
         "配置文件 %1 无法读取：", false},
    };
    for (const Case &c : cases) {
        if (!c.root && ::geteuid() == 0)
            continue;
        SCOPED_TRACE(c.name);
        c.make();
        struct stat made;
        ASSERT_EQ(::lstat(QFile::encodeName(path()).constData(), &made), 0);
        IniFile ini(path());
        EXPECT_EQ(ini.readString(QStringLiteral("Servercfg"), QStringLiteral("ServerIP"), QStringLiteral("127.0.0.1")),
                  QStringLiteral("127.0.0.1"));
        const QString refusal = ini.readError();
        EXPECT_TRUE(refusal.startsWith(QString::fromUtf8(c.refusal).arg(path()))) << refusal.toStdString();
        for (const std::function<void()> &write : std::initializer_list<std::function<void()>>{
                 [&] { ini.writeString(QStringLiteral("Servercfg"), QStringLiteral("ServerIP"), QStringLiteral("1")); },
                 [&] { ini.deleteKey(QStringLiteral("Servercfg"), QStringLiteral("PWD")); }}) {
            try {
                write();
                ADD_FAILURE() << "written";
            } catch (const IniWriteError &e) {
                EXPECT_EQ(QString::fromStdString(e.what()), refusal);
            }
        }
        struct stat left;
        ASSERT_EQ(::lstat(QFile::encodeName(path()).constData(), &left), 0);
        EXPECT_EQ(left.st_ino, made.st_ino);
        EXPECT_EQ(left.st_mode, made.st_mode);
        if (S_ISREG(left.st_mode)) {
            ASSERT_TRUE(QFile::setPermissions(path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner));
            EXPECT_EQ(readRaw(), bytes);
        }
        ASSERT_TRUE(QFile::remove(path()) || QDir().rmdir(path()));
    }
}

// A write is refused when the file would grow past what the reader reads.
TEST_F(IniFileTest, AWriteThatWouldPassTheLimitIsRefusedAndTheFileKept)
{
    const QByteArray head("[SysSet]\nFontSize=12\nDefaultCK=");
    const QByteArray tail("\n");
    const QByteArray before = head + QByteArray(IniFile::kMaxBytes - 3 - head.size() - tail.size(), 'A') + tail;
    struct Case {
        const char *key;
        const char *value;
        bool written;
    } cases[] = {
        {"FontSize", "12345", true}, // to the limit
        {"FontSize", "123456", false},
        {"IME", "", false},
        {"FontSize", "9", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1=%2").arg(QLatin1String(c.key), QLatin1String(c.value)).toStdString());
        writeRaw(before);
        IniFile ini(path());
        const QString key = QString::fromLatin1(c.key);
        if (c.written) {
            ini.writeString(QStringLiteral("SysSet"), key, QString::fromLatin1(c.value));
            EXPECT_EQ(ini.readError(), QString());
            EXPECT_EQ(ini.readString(QStringLiteral("SysSet"), key, QString()), QString::fromLatin1(c.value));
            continue;
        }
        try {
            ini.writeString(QStringLiteral("SysSet"), key, QString::fromLatin1(c.value));
            ADD_FAILURE() << "written";
        } catch (const IniRefused &e) {
            EXPECT_EQ(QString::fromStdString(e.what()),
                      QStringLiteral("不能写入配置文件 %1：写入后将超过1MB。").arg(path()));
        }
        EXPECT_EQ(readRaw(), before);
    }
}

// The Windows files and the write past the limit of the fuzz corpus, each with the write its
// input makes.
TEST_F(IniFileTest, CorpusFilesFromWindowsAndAtTheLimit)
{
    const auto utf16 = [](const char *text) {
        QStringEncoder encoder(QStringConverter::Utf16LE);
        return QByteArray(encoder(QString::fromUtf8(text)));
    };
    const auto replaced = [](const char *from, const char *to) {
        return [=](QByteArray bytes) { return bytes.replace(from, to); };
    };
    struct Case {
        const char *input;
        const char *key;                               // read before the write and after
        const char *value;                             // of key
        std::function<QByteArray(QByteArray)> written; // the file after the write; none: refused
    } cases[] = {
        {"gbk-company-name-crlf", "CompanyName", "北京商行", replaced("FontSize=12", "FontSize=9")},
        // The euro sign in its comment (0x80) is code page 936's, not GB18030's: the values read
        // right, and the one written is stored in the code page (主仓库 becomes 分仓).
        {"cp936-euro-sign-in-a-comment-crlf", "IME", "搜狗拼音",
         replaced("DefaultCK=\xD6\xF7\xB2\xD6\xBF\xE2", "DefaultCK=\xB7\xD6\xB2\xD6")},
        {"utf16le-bom", "LastLoginUser", "bob",
         [&](const QByteArray &bytes) { return bytes + utf16("FontSize=9\r\n"); }},
        // The last line, without a line break, is left so: the file shrinks by one byte.
        {"write-into-1MiB-without-a-final-line-break", "LastLoginUser", "bob", replaced("FontSize=12", "FontSize=9")},
        {"refused-write-past-the-size-limit", "LastLoginUser", "bob", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.input);
        const FuzzInput in = corpusInput(c.input);
        ASSERT_FALSE(in.file.isEmpty());
        writeRaw(in.file);
        IniFile ini(path());
        const QString key = QString::fromLatin1(c.key);
        EXPECT_EQ(ini.readString(QStringLiteral("SysSet"), key, QString()), QString::fromUtf8(c.value));
        if (c.written) {
            ini.writeString(in.section, in.key, in.value);
            EXPECT_EQ(readRaw(), c.written(in.file));
            EXPECT_EQ(ini.readString(in.section, in.key, QString()), in.value);
        } else {
            EXPECT_THROW(ini.writeString(in.section, in.key, in.value), IniRefused);
            EXPECT_EQ(readRaw(), in.file);
        }
        EXPECT_EQ(ini.readString(QStringLiteral("SysSet"), key, QString()), QString::fromUtf8(c.value));
        EXPECT_EQ(ini.readError(), QString());
    }
}

// A saved layout replaces its section: every entry of it, in each part of it, gives way to the
// ones given, after its first section line; comments and other sections stay.
TEST_F(IniFileTest, ReplacingASectionLeavesExactlyTheGivenKeys)
{
    writeRaw("; layout\r\n[DBGridParams]\r\nA=0,80,1\r\n; kept\r\nB=1,80,1\r\n\r\n[Other]\r\nA=x\r\n"
             "[dbgridparams]\r\nC=2,80,1\r\n");
    IniFile ini(path());
    const QString section = QStringLiteral("DBGridParams");
    ini.replaceSection(section, {{QStringLiteral("C"), QStringLiteral("0,90,1")},
                                 {QStringLiteral("A"), QStringLiteral("1,90,0")},
                                 {QStringLiteral("c"), QStringLiteral(" 0,95,1 ")}});
    EXPECT_EQ(readRaw(), QByteArray("; layout\r\n[DBGridParams]\r\nC=0,95,1\r\nA=1,90,0\r\n; kept\r\n\r\n[Other]\r\n"
                                    "A=x\r\n[dbgridparams]\r\n"));
    EXPECT_EQ(ini.keys(section), (QStringList{QStringLiteral("C"), QStringLiteral("A")}));

    // All or none.
    const QByteArray kept = readRaw();
    EXPECT_THROW(ini.replaceSection(section, {{QStringLiteral("D"), QStringLiteral("1")},
                                              {QStringLiteral("E=F"), QStringLiteral("2")}}),
                 IniRefused);
    EXPECT_EQ(readRaw(), kept);

    // A section the file lacks is added.
    ini.replaceSection(QStringLiteral("FormXY"), {{QStringLiteral("X"), QStringLiteral("800")}});
    EXPECT_EQ(readRaw(), kept + "\r\n[FormXY]\r\nX=800\r\n");
}

// The layout of a grid of 50,000 columns kept in the fuzz corpus: read as the grid reads it,
// every key and then each value, and replaced as the grid saves it.
TEST_F(IniFileTest, FiftyThousandKeysOfALayoutAreReadAndReplaced)
{
    const FuzzInput in = corpusInput("grid-layout-50000-keys");
    ASSERT_FALSE(in.file.isEmpty());
    writeRaw(in.file);
    IniFile ini(path());
    const QString section = QStringLiteral("DBGridParams");
    const QStringList keys = ini.keys(section);
    ASSERT_EQ(keys.size(), 50000);
    QList<std::pair<QString, QString>> entries;
    for (int i = 0; i < keys.size(); ++i) {
        ASSERT_EQ(keys[i], QStringLiteral("F%1").arg(i, 5, 10, QLatin1Char('0')));
        ASSERT_EQ(ini.readString(section, keys[i], QString()), QStringLiteral("%1,80,1").arg(i));
        entries.append({keys[keys.size() - 1 - i], QStringLiteral("%1,60,0").arg(i)});
    }
    ini.replaceSection(section, entries);
    const QStringList replaced = ini.keys(section);
    ASSERT_EQ(replaced.size(), 50000);
    EXPECT_EQ(replaced.front(), QStringLiteral("F49999"));
    EXPECT_EQ(ini.readString(section, QStringLiteral("f00000"), QString()), QStringLiteral("49999,60,0"));
    EXPECT_EQ(ini.readString(section, QStringLiteral("F12345"), QString()), QStringLiteral("37654,60,0"));
}

} // namespace
