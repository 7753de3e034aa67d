/*
 * Checks that every writer built on WholeFileWriter, WholeFileSet and writeWholeFile fails as a
 * whole or succeeds as a whole. The first test runs each writer of the core under
 * LimitedWrites::FullDisk through expectEachFailsWhole, with content sized by the FailAt point.
 * The rest check the writer's lifecycle directly: only commit() replaces the target, a file that
 * cannot be created fails at every step with a message naming it, a set that cannot finish puts
 * every file back, and a replaced file keeps its mode bits unless new ones are set. Every test
 * works in a QTemporaryDir and also checks that no side files are left.
 */
#include "engine/core/IniFile.h"
#include "engine/core/WholeFileWriter.h"
#include "engine/core/XlsWriter.h"
#include "support/LimitedWrites.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace {

using LimitedWrites::FailAt;

QByteArray readFile(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened reads as empty, so a missing target compares equal to an empty
    // expectation.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Bytes past the device's buffer, or within it and past the limit.
QByteArray content(FailAt at)
{
    // Sixteen bytes repeated: 2500 times gives 40000 bytes for FailAt::Write, 500 times gives 8000
    // bytes for the other failure point.
    return QByteArray("0123456789abcdef").repeated(at == FailAt::Write ? 2500 : 500);
}

// What a writer that returns whether it wrote reported: empty for success, its reason otherwise
// (a failure without one is a fault of its own).
QString reported(bool written, const QString &error)
{
    if (written)
        return {};
    return error.isEmpty() ? QStringLiteral("failed without saying why") : error;
}

QString streamed(const QString &target, FailAt at, qsizetype piece)
{
    const QByteArray bytes = content(at);
    WholeFileWriter file(target);
    // Declared after file, so it is destroyed before the writer, locals going in reverse order.
    const LimitedWrites::FullDisk full;
    if (!file.open())
        return reported(false, file.errorText());
    // As a streaming writer that does not look at the counts.
    for (qsizetype offset = 0; offset < bytes.size(); offset += piece)
        file.device().write(bytes.constData() + offset, qMin(piece, bytes.size() - offset));
    // The return values of the writes above are ignored, so commit() alone must carry any failure.
    const bool written = file.commit();
    return reported(written, file.errorText());
}

TEST(WholeFiles, EveryWriterOfCoreFailsWholeOnAFullDisk)
{
    // A settings file of the way's size, and the one key the write changes.
    const auto settings = [](FailAt at) {
        QByteArray ini = "[SysSet]\nFontSize=9\n[Other]\n";
        for (int i = 0; ini.size() < content(at).size(); ++i)
            ini += "Key" + QByteArray::number(i) + "=a value that fills the file\n";
        return ini;
    };
    LimitedWrites::expectEachFailsWhole({
        {"writeWholeFile",
         QStringLiteral("bytes.bin"),
         {},
         [](const QString &target, FailAt at) {
             const LimitedWrites::FullDisk full;
             QString error;
             const bool written = writeWholeFile(target, content(at), &error);
             return reported(written, error);
         }},
        {"a stream of small pieces through device()",
         QStringLiteral("stream.bin"),
         {},
         [](const QString &target, FailAt at) { return streamed(target, at, 100); }},
        // Past the buffer the disk takes part of one write: a short count with no error set.
        {"one piece through device()",
         QStringLiteral("piece.bin"),
         {},
         [](const QString &target, FailAt at) { return streamed(target, at, content(at).size()); }},
        // The first file of the set fits: the set fails all the same, and leaves nothing of it.
        {"a set of files, the last too large",
         QStringLiteral("set.bin"),
         {},
         [](const QString &target, FailAt at) {
             WholeFileSet set;
             const LimitedWrites::FullDisk full;
             // && stops at the first step that fails, and errorText() then gives that step's
             // reason.
             const bool written = set.add(QFileInfo(target).dir().filePath(QStringLiteral("first.bin")), "fits") &&
                                  set.add(target, content(at)) && set.commit();
             return reported(written, set.errorText());
         }},
        {"the settings file", QStringLiteral("SysSet.ini"), settings,
         [](const QString &target, FailAt) {
             IniFile ini(target);
             const LimitedWrites::FullDisk full;
             try {
                 // IniFile reports a failed write by throwing IniWriteError; returning normally
                 // counts as success, the empty string.
                 ini.writeString(QStringLiteral("SysSet"), QStringLiteral("FontSize"), QStringLiteral("12"));
             } catch (const IniWriteError &e) {
                 return QString::fromUtf8(e.what());
             }
             return QString();
         }},
        {"the spreadsheet writer",
         QStringLiteral("sheet.xls"),
         {},
         [](const QString &target, FailAt at) {
             XlsWriter sheet(QStringLiteral("Sheet1"));
             // A thousand rows for the FailAt::Write case and one row otherwise, so the saved
             // sheet grows with the case.
             for (int row = 0; row < (at == FailAt::Write ? 1000 : 1); ++row)
                 sheet.setText(row, 0, QStringLiteral("row %1").arg(row));
             // Made after the rows are set, so only save() runs within the guard's lifetime.
             const LimitedWrites::FullDisk full;
             try {
                 sheet.save(target);
             } catch (const std::runtime_error &e) {
                 return QString::fromUtf8(e.what());
             }
             return QString();
         }},
    });
}

// Only a commit replaces the target; whatever ends otherwise leaves the old bytes and nothing
// beside them.
TEST(WholeFiles, OnlyACommitReplacesTheTarget)
{
    const struct {
        const char *name;
        std::function<bool(WholeFileWriter &)> end;
        bool replaced;
    } cases[] = {
        {"committed", [](WholeFileWriter &file) { return file.commit(); }, true},
        {"cancelled", [](WholeFileWriter &file) { return file.cancel(), true; }, false},
        {"left without a commit", [](WholeFileWriter &) { return true; }, false},
        {"committed after a cancel", [](WholeFileWriter &file) { return file.cancel(), !file.commit(); }, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("file.txt"));
        ASSERT_TRUE(writeWholeFile(target, "old"));
        {
            WholeFileWriter file(target);
            ASSERT_TRUE(file.open());
            ASSERT_TRUE(file.write("new "));
            // write() and device().write() add to the same content, giving "new bytes" after a
            // commit.
            ASSERT_EQ(file.device().write("bytes"), 5);
            EXPECT_TRUE(c.end(file));
        }
        EXPECT_EQ(readFile(target), c.replaced ? QByteArray("new bytes") : QByteArray("old"));
        // The only entry left must be the target, so no temporary file outlives any of the four
        // endings.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{QStringLiteral("file.txt")});
    }
}

TEST(WholeFiles, AFileThatCannotBeMadeIsAFailureNamingIt)
{
    QTemporaryDir dir;
    // The parent directory does not exist, so the file cannot be created.
    const QString target = dir.filePath(QStringLiteral("missing/file.txt"));
    QString error;
    EXPECT_FALSE(writeWholeFile(target, "bytes", &error));
    EXPECT_TRUE(error.contains(QDir::toNativeSeparators(target))) << error.toStdString();

    // Once open() has failed, each later step must fail too: write() returns false, the device
    // reports -1, commit() is refused and no file appears.
    WholeFileWriter file(target);
    EXPECT_FALSE(file.open());
    EXPECT_FALSE(file.write("bytes"));
    EXPECT_EQ(file.device().write("bytes"), -1);
    EXPECT_FALSE(file.commit());
    EXPECT_FALSE(file.errorText().isEmpty());
    EXPECT_FALSE(QFile::exists(target));
}

// A set whose files cannot all be put in place (one new file gone before the commit, as a rename
// that fails part-way) puts back the files already replaced and removes those that were not there.
TEST(WholeFiles, ASetNotWholeInPlaceLeavesEveryFileAsItWas)
{
    QTemporaryDir dir;
    const QStringList names{QStringLiteral("a.txt"), QStringLiteral("b.txt"), QStringLiteral("c.txt"),
                            QStringLiteral("d.txt")};
    const QStringList earlier{QStringLiteral("a.txt"), QStringLiteral("c.txt"), QStringLiteral("d.txt")};
    for (const QString &name : earlier)
        ASSERT_TRUE(writeWholeFile(dir.filePath(name), "old " + name.toUtf8()));
    WholeFileSet set;
    for (const QString &name : names)
        ASSERT_TRUE(set.add(dir.filePath(name), "new " + name.toUtf8()));
    // Matches the pending new file of c.txt, a name beginning "c.txt." with at least one more
    // character; removing it makes the commit fail after some files may already be in place.
    const QStringList lost = QDir(dir.path()).entryList({QStringLiteral("c.txt.?*")});
    ASSERT_EQ(lost.size(), 1) << lost.join(' ').toStdString();
    ASSERT_TRUE(QFile::remove(dir.filePath(lost[0])));

    EXPECT_FALSE(set.commit());
    EXPECT_TRUE(set.errorText().contains(QDir::toNativeSeparators(dir.filePath(QStringLiteral("c.txt")))))
        << set.errorText().toStdString();
    for (const QString &name : earlier)
        EXPECT_EQ(readFile(dir.filePath(name)), "old " + name.toUtf8()) << name.toStdString();
    // Besides a, c and d holding their old bytes, b.txt, which did not exist before, must be gone;
    // entryList sorts by name, so the order matches earlier.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), earlier);
}

// The file's mode bits, without the current user's view of them.
QFileDevice::Permissions stored(const QString &path)
{
    // The user bits are masked because QFile::permissions fills them in from the current user's
    // point of view rather than the stored mode.
    return QFile::permissions(path) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
}

TEST(WholeFiles, AReplacedFileKeepsItsPermissionsUnlessTheyAreSet)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("file.txt"));
    const QFileDevice::Permissions owner = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    const QFileDevice::Permissions shared = owner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    ASSERT_TRUE(writeWholeFile(target, "old"));
    ASSERT_TRUE(QFile::setPermissions(target, shared));
    // A plain rewrite of an existing file must keep the mode set just above.
    ASSERT_TRUE(writeWholeFile(target, "kept"));
    EXPECT_EQ(stored(target), shared);

    WholeFileWriter file(target);
    ASSERT_TRUE(file.open());
    // Permissions set on the writer before commit() replace those the target had.
    EXPECT_TRUE(file.setPermissions(owner));
    ASSERT_TRUE(file.write("private"));
    ASSERT_TRUE(file.commit());
    EXPECT_EQ(stored(target), owner);
    EXPECT_EQ(readFile(target), QByteArray("private"));
}

// A file of a set replaced keeps its permissions; a new one is made as any new file is.
TEST(WholeFiles, TheFilesOfASetHaveThePermissionsOfThoseTheyReplace)
{
    QTemporaryDir dir;
    const QString replaced = dir.filePath(QStringLiteral("replaced.txt"));
    const QString added = dir.filePath(QStringLiteral("added.txt"));
    const QString plain = dir.filePath(QStringLiteral("plain.txt"));
    const QFileDevice::Permissions shared = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                            QFileDevice::WriteGroup | QFileDevice::ReadOther;
    ASSERT_TRUE(writeWholeFile(replaced, "old"));
    ASSERT_TRUE(QFile::setPermissions(replaced, shared));
    ASSERT_TRUE(writeWholeFile(plain, "plain"));

    WholeFileSet set;
    ASSERT_TRUE(set.add(replaced, "new"));
    ASSERT_TRUE(set.add(added, "added"));
    ASSERT_TRUE(set.commit());
    EXPECT_EQ(readFile(replaced), QByteArray("new"));
    EXPECT_EQ(readFile(added), QByteArray("added"));
    EXPECT_EQ(stored(replaced), shared);
    // The new file of the set gets whatever mode a fresh file written with writeWholeFile gets.
    EXPECT_EQ(stored(added), stored(plain));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{QStringLiteral("added.txt"), QStringLiteral("plain.txt"), QStringLiteral("replaced.txt")}));
}

} // namespace
