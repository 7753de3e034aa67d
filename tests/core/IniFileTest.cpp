/*
 * Tests IniFile on a SysSet.ini in a temporary folder made for each test, writing and reading raw
 * bytes so each check covers the exact text left on disk.
 */
#include "core/IniFile.h"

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
        // A file that does not exist reads as empty bytes.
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
    EXPECT_EQ(ini.readString(QStringLiteral("floatset"), QStringLiteral("pRICEsET"), QStringLiteral("0.00")), QStringLiteral("0.000"));

    // Writing with another spelling changes the one key; it does not add a second.
    ini.writeString(QStringLiteral("Sysset"), QStringLiteral("DefaultCk"), QStringLiteral("分仓"));
    // The key keeps the spelling it has in the file, and every other line stays where it was.
    EXPECT_EQ(readRaw(), QByteArray("[SysSet]\nDefaultCK=分仓\niPageSize=80\n[FloatSet]\nPriceSet=0.000\n"));
}

TEST_F(IniFileTest, MissingOrNonNumericValuesGiveTheDefault)
{
    // Integers are read only when the whole value, spaces trimmed, is a number: " 3 " gives 3,
    // while "abc", an empty value, "12x" and a missing key give the default.
    writeRaw("[SysSet]\nFontSize=abc\nSXPrice=\nJHPrice= 3 \nPageCount=12x\n");
    IniFile ini(path());
    struct Case {
        const char *key;
        int defaultValue;
        int expected;
    } cases[] = {{"FontSize", 8, 8}, {"SXPrice", 1, 1}, {"JHPrice", 1, 3}, {"PageCount", 100, 100}, {"Missing", 7, 7}};
    for (const Case &c : cases)
        EXPECT_EQ(ini.readInteger(QStringLiteral("SysSet"), QString::fromLatin1(c.key), c.defaultValue), c.expected) << c.key;
    EXPECT_EQ(ini.readString(QStringLiteral("Servercfg"), QStringLiteral("ServerIP"), QStringLiteral("127.0.0.1")),
              QStringLiteral("127.0.0.1"));
    // A key that is present with an empty value reads as empty, not as the default.
    EXPECT_EQ(ini.readString(QStringLiteral("SysSet"), QStringLiteral("SXPrice"), QStringLiteral("x")), QString());
}

TEST_F(IniFileTest, WritesKeepOrderCommentsAndUnknownKeys)
{
    writeRaw("; written by hand\r\n[SysSet]\r\nUnknownKey=keep me\r\nDBType=326\r\n\r\n[Servercfg]\r\nServerIP=10.0.0.1\r\n");
    IniFile ini(path());
    ini.writeInteger(QStringLiteral("SysSet"), QStringLiteral("DBType"), 929);
    ini.writeString(QStringLiteral("SysSet"), QStringLiteral("DefaultEmp"), QString());
    ini.writeString(QStringLiteral("FloatSet"), QStringLiteral("CountSet"), QStringLiteral("0."));
    // The file's CRLF endings are reused. A new key goes after the last key of its section, before
    // the blank line, and a new section is added at the end after a blank line.
    EXPECT_EQ(readRaw(), QByteArray("; written by hand\r\n[SysSet]\r\nUnknownKey=keep me\r\nDBType=929\r\nDefaultEmp=\r\n\r\n"
                                    "[Servercfg]\r\nServerIP=10.0.0.1\r\n\r\n[FloatSet]\r\nCountSet=0.\r\n"));
    EXPECT_TRUE(ini.valueExists(QStringLiteral("sysset"), QStringLiteral("defaultemp")));
    // Names are listed in file order with their stored spelling.
    EXPECT_EQ(ini.keys(QStringLiteral("SYSSET")),
              (QStringList{QStringLiteral("UnknownKey"), QStringLiteral("DBType"), QStringLiteral("DefaultEmp")}));
}

TEST_F(IniFileTest, NewFileIsCreatedOwnerOnlyAndTwoObjectsDoNotClobber)
{
    IniFile first(path());
    IniFile second(path());
    EXPECT_FALSE(first.exists());
    first.writeString(QStringLiteral("Servercfg"), QStringLiteral("PWD"), QStringLiteral("OTQ3"));
    // This write goes through a second object after the first one wrote. The reads below need both
    // values, so neither object may write back a stale copy of the file.
    second.writeString(QStringLiteral("SysSet"), QStringLiteral("IME"), QStringLiteral("拼音"));
    EXPECT_EQ(first.readString(QStringLiteral("SysSet"), QStringLiteral("IME"), QString()), QStringLiteral("拼音"));
    EXPECT_EQ(second.readString(QStringLiteral("servercfg"), QStringLiteral("pwd"), QString()), QStringLiteral("OTQ3"));
    // A file the class creates has no read or write bit for group or others.
    EXPECT_EQ(QFile::permissions(path()) & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup |
                                              QFileDevice::WriteOther),
              QFileDevice::Permissions());
    // No temporary file is left beside it.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("SysSet.ini")});
}

TEST_F(IniFileTest, UnwritableFolderThrows)
{
    IniFile ini(m_dir.filePath(QStringLiteral("no/such/folder/SysSet.ini")));
    // The folder does not exist, so the write fails and is reported as IniWriteError, the type the
    // dialogs catch.
    EXPECT_THROW(ini.writeString(QStringLiteral("SysSet"), QStringLiteral("DBType"), QStringLiteral("326")), IniWriteError);
}

TEST_F(IniFileTest, DeleteKeyRemovesOnlyThatKey)
{
    writeRaw("[SysSet]\nA=1\nB=2\n");
    IniFile ini(path());
    // Names match in lowercase; the section header and B stay.
    ini.deleteKey(QStringLiteral("sysset"), QStringLiteral("a"));
    EXPECT_EQ(readRaw(), QByteArray("[SysSet]\nB=2\n"));
}

} // namespace
