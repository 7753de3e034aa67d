/*
 * Exercises the account-set backup and restore code from the stream format up to whole runs
 * against a real set. The first tests drive CompressStream and DecompressStream through in-memory
 * buffers to pin the ".fbz" layout: a little-endian length followed by one zlib stream. They also
 * check how the stream refuses damaged or oversized input. The name tests cover how copy, exit,
 * download and record names are formed, how backups are found and ranked for a set, which
 * temporary files count as leftovers, and how a restore history is read back. The fixture tests
 * back up and restore a set opened by the embedded engine, checking each Outcome and that refused,
 * failed or stopped runs leave the set and both folders as they were.
 */
#include "engine/core/AccountSetBackup.h"
#include "engine/core/DbConnection.h"
#include "engine/core/DbTransaction.h"
#include "engine/core/FbzStream.h"
#include "engine/core/IniFile.h"
#include "engine/core/Settings.h"
#include "engine/core/SqlError.h"
#include "engine/core/SqlStatement.h"
#include "engine/core/TemporaryFileClaim.h"
#include "engine/core/UnitDm.h"
#include "support/DamagedAccountSet.h"
#include "support/DmTest.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QtEndian>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <optional>
#include <thread>

#include <unistd.h>

namespace {

using AccountSetBackup::Outcome;
using AccountSetBackup::Step;

// Text that compresses well, then bytes that hardly do; each longer than one block of the stream.
QByteArray sampleBytes()
{
    QByteArray bytes;
    // Repeats the text until the buffer reaches 400 KiB; the last append can overshoot by part of
    // one repeat, so the exact size follows from the text's UTF-8 length.
    while (bytes.size() < 400 * 1024)
        bytes += QByteArrayLiteral("SXCH2024-000017,一号库,12.5000;");
    // A xorshift generator with a fixed seed makes the hard-to-compress tail the same on every
    // run, so a failing case can be reproduced.
    quint32 x = 2463534242u;
    // Appends 300 * 1024 + 7 = 307207 bytes, one per step.
    for (int i = 0; i < 300 * 1024 + 7; ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        // char(x) keeps only the low byte of the 32-bit state.
        bytes += char(x);
    }
    return bytes;
}

// Runs CompressStream from a read-only buffer into a write-only one and returns what was written.
// EXPECT_TRUE marks the test failed without leaving the helper, so a failed compression still
// returns whatever bytes came out.
QByteArray compressed(const QByteArray &plain)
{
    QBuffer in;
    in.setData(plain);
    in.open(QIODevice::ReadOnly);
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    EXPECT_TRUE(CompressStream(in, out));
    return out.data();
}

// Keeps DecompressStream's verdict together with the output it produced, so a test can check both
// that a file is refused and how much was written before the refusal.
struct Inflated {
    bool ok = false;
    QByteArray bytes;
};

Inflated inflated(const QByteArray &fbz)
{
    QBuffer in;
    in.setData(fbz);
    in.open(QIODevice::ReadOnly);
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    Inflated result;
    // bytes is filled even when ok is false; the damaged-file test relies on this partial output
    // to bound the writes.
    result.ok = DecompressStream(in, out);
    result.bytes = out.data();
    return result;
}

// Overwrites the first four bytes, which hold the header length, with a little-endian value. fbz
// is taken by value, so the caller's array is left unchanged. It needs at least four bytes, which
// both callers' inputs have.
QByteArray withLength(QByteArray fbz, qint32 length)
{
    qToLittleEndian<qint32>(length, fbz.data());
    return fbz;
}

TEST(FbzStream, TheFileIsALittleEndianLengthAndOneLevel9ZlibStream)
{
    const QByteArray plain = sampleBytes();
    const QByteArray fbz = compressed(plain);
    const qint32 n = qint32(plain.size());
    // Builds the expected header byte by byte rather than with qToLittleEndian, so the check does
    // not share code with the writer; a size of 0x0001F404, for example, would give the bytes 04
    // F4 01 00.
    const char header[] = {char(n & 0xFF), char((n >> 8) & 0xFF), char((n >> 16) & 0xFF), char((n >> 24) & 0xFF)};
    EXPECT_EQ(fbz.left(4), QByteArray(header, 4));
    // The rest is exactly what zlib's one-shot compression at level 9 makes of the whole file
    // (Qt puts a big-endian length before it instead).
    EXPECT_EQ(fbz.mid(4), qCompress(plain, 9).mid(4));
    EXPECT_EQ(fbz.mid(4, 2), QByteArray("\x78\xDA", 2)); // RFC 1950 header of the highest levels

    // The round trip has to reproduce the input exactly, including the incompressible tail.
    const Inflated back = inflated(fbz);
    EXPECT_TRUE(back.ok);
    EXPECT_EQ(back.bytes, plain);
}

TEST(FbzStream, DamagedFilesAreRefusedWithoutWritingPastTheLength)
{
    const QByteArray plain = sampleBytes();
    const QByteArray good = compressed(plain);
    QByteArray damaged = good;
    // XOR with 0x5A changes the middle byte whatever its value, which damages the deflate data
    // while leaving the header intact.
    damaged[good.size() / 2] = char(damaged[good.size() / 2] ^ 0x5A);
    const struct {
        const char *what;
        QByteArray file;
    } cases[] = {
        {"empty file", QByteArray()},
        {"length only", good.left(4)},
        {"truncated stream", good.left(good.size() - 9)},
        {"damaged stream", damaged},
        {"not a zlib stream", good.left(4) + QByteArray(1000, 'z')},
        {"negative length", withLength(good, -5)},
        {"zero length", withLength(good, 0)},
        {"length one short", withLength(good, qint32(plain.size() - 1))},
        {"length one long", withLength(good, qint32(plain.size() + 1))},
        {"length beyond any inflation of the stream", withLength(good.left(200), 0x7FFFFFFF)},
        {"bytes after the stream", good + "x"},
    };
    // Every case must be refused. The second check bounds the output by the real plain size, so
    // even the case whose header claims 0x7FFFFFFF bytes may not write beyond what the stream
    // truly holds.
    for (const auto &c : cases) {
        const Inflated result = inflated(c.file);
        EXPECT_FALSE(result.ok) << c.what;
        EXPECT_LE(result.bytes.size(), plain.size()) << c.what;
    }
}

TEST(FbzStream, AFileTheLengthCannotDescribeIsRefusedBeforeAnythingIsWritten)
{
    QTemporaryDir dir;
    QFile big(dir.filePath(QStringLiteral("Big.FDB")));
    ASSERT_TRUE(big.open(QIODevice::ReadWrite));
    ASSERT_TRUE(big.resize(Fbz::kMaxLength + 1)); // sparse: costs no disk
    big.seek(0);
    QBuffer empty;
    empty.open(QIODevice::ReadOnly);
    // The casts give the initializer list a single element type. The oversized file and the empty
    // buffer then run through the same checks.
    for (QIODevice *source : {static_cast<QIODevice *>(&big), static_cast<QIODevice *>(&empty)}) {
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        EXPECT_FALSE(CompressStream(*source, out));
        // Not even the four-byte header may be written when compression is refused.
        EXPECT_TRUE(out.data().isEmpty());
    }
}

// The table shows the naming rules. A name without a suffix gets ".FDB". An ".fdb" suffix in any
// case is kept as typed. An ".fbz" suffix in any case is replaced with ".FDB". fbzName then gives
// the lowercase ".fbz". Only the last path component is examined.
TEST(BackupNames, MenuExitAndCloudNames)
{
    const struct {
        const char *chosen;
        const char *copy;
        const char *fbz;
    } menu[] = {
        {"/b/month1", "/b/month1.FDB", "/b/month1.fbz"},
        {"/b/month1.fdb", "/b/month1.fdb", "/b/month1.fbz"},
        {"/b/Month1.FDB", "/b/Month1.FDB", "/b/Month1.fbz"},
        {"/b/month1.fbz", "/b/month1.FDB", "/b/month1.fbz"}, // the suffix the save dialog adds
        {"/b/month1.FBZ", "/b/month1.FDB", "/b/month1.fbz"},
        {"/old.fdb/month1", "/old.fdb/month1.FDB", "/old.fdb/month1.fbz"}, // a folder's name does not count
    };
    for (const auto &c : menu) {
        const QString copy = AccountSetBackup::menuCopyName(QString::fromUtf8(c.chosen));
        EXPECT_EQ(copy, QString::fromUtf8(c.copy)) << c.chosen;
        EXPECT_EQ(AccountSetBackup::fbzName(copy), QString::fromUtf8(c.fbz)) << c.chosen;
    }

    // The exit name is built from the time as the date followed by hours, minutes and seconds
    // joined by underscores. The download name puts the set name between "DBK_" and "_Dbak",
    // followed by the digits of the time. A trailing slash on the folder must not produce a
    // doubled separator.
    const QDateTime now(QDate(2024, 3, 5), QTime(7, 8, 9));
    for (const QString &folder : {QStringLiteral("/f"), QStringLiteral("/f/")}) {
        const QString copy = AccountSetBackup::exitCopyName(folder, now);
        EXPECT_EQ(copy, QStringLiteral("/f/2024-03-05 07_08_09.FDB"));
        EXPECT_EQ(AccountSetBackup::fbzName(copy), QStringLiteral("/f/2024-03-05 07_08_09.fbz"));
        EXPECT_EQ(AccountSetBackup::cloudDownloadName(folder, QStringLiteral("门店"), now),
                  QStringLiteral("/f/DBK_门店_Dbak20240305070809.fbz"));
    }
}

// Writes the record the program keeps beside a backup of the set: the stored form, so a change
// of it shows here.
void writeRecordFor(const QString &backupFile, const char *setName, qint64 length = -1)
{
    // Reads the whole backup so the record can carry its true size and SHA-256. An ASSERT failure
    // here returns only from this helper, not from the calling test.
    QFile backup(backupFile);
    ASSERT_TRUE(backup.open(QIODevice::ReadOnly));
    const QByteArray bytes = backup.readAll();
    QFile record(AccountSetBackup::recordName(backupFile));
    ASSERT_TRUE(record.open(QIODevice::WriteOnly));
    // The length goes in as a JSON string. It is the file's real size unless the caller passes
    // one, which lets a test write a record that does not fit its file. The "made" time is fixed.
    record.write(QStringLiteral("{\"accountSet\": \"%1\", \"made\": \"2024-03-05 06:00:00\", \"length\": \"%2\", "
                                "\"sha256\": \"%3\"}")
                     .arg(QString::fromUtf8(setName))
                     .arg(length < 0 ? bytes.size() : length)
                     .arg(QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex()))
                     .toUtf8());
}

TEST(BackupNames, TheBackupsOfAnAccountSetAreItsOwnNewestFirstThenThoseOfUnknownOrigin)
{
    const QDateTime day(QDate(2024, 3, 5), QTime(7, 0));
    struct File {
        const char *path;  // under the program folder
        int minutes;       // after day
        const char *owner; // the set its record names; empty: no record
        qint64 recordLength = -1;
    };
    // Rules the expectations encode. Files whose fitting record names "Test" come first, newest
    // first by modification time. Files with no record, or with a record that does not fit, come
    // next, also newest first. A fitting record naming another set excludes the file. Plain ".FDB"
    // copies and other names are not offered. The AutoDir folder is searched too.
    const struct {
        const char *what;
        QList<File> files;
        QStringList expected;
    } cases[] = {
        {"no backup", {{"Backup/notes.txt", 9, "Test"}}, {}},
        {"own before unknown, each newest first",
         {{"Backup/a.fbz", 1, "Test"}, {"Backup/b.FBZ", 2, ""}, {"Backup/c.fbz", 3, "Test"}, {"Backup/d.fbz", 4, ""}},
         {"Backup/c.fbz", "Backup/a.fbz", "Backup/d.fbz", "Backup/b.FBZ"}},
        {"another set's exit backup is left out, however new",
         {{"Backup/2024-03-05 07_01_00.fbz", 1, "Test"}, {"Backup/2024-03-05 07_05_00.fbz", 5, "Other"}},
         {"Backup/2024-03-05 07_01_00.fbz"}},
        {"a set whose name only starts alike is another",
         {{"Backup/a.fbz", 1, "Test"}, {"Backup/b.fbz", 5, "Test2"}},
         {"Backup/a.fbz"}},
        {"a record that does not fit its file vouches for nothing",
         {{"Backup/a.fbz", 1, "Test", 2}, {"Backup/b.fbz", 5, "Other", 2}},
         {"Backup/b.fbz", "Backup/a.fbz"}},
        {"a plain copy may be one cut short", {{"Backup/a.fbz", 1, ""}, {"Backup/b.FDB", 2, ""}}, {"Backup/a.fbz"}},
        {"a name proves nothing: another set's download renamed as this set's is of unknown origin",
         {{"Backup/a.fbz", 1, "Test"},
          {"Backup/DBK_Test_Dbak20240305070500.fbz", 5, "Other"},
          {"Backup/DBK_Test_Dbak20240305070300.fbz", 3, ""},
          {"Backup/DBK_Other_Dbak20240305070400.fbz", 4, "Test"}},
         {"Backup/DBK_Other_Dbak20240305070400.fbz", "Backup/a.fbz", "Backup/DBK_Test_Dbak20240305070300.fbz"}},
        {"the exit folder",
         {{"Backup/a.fbz", 1, "Test"}, {"exits/2024-03-05 07_03_00.fbz", 3, "Test"}},
         {"exits/2024-03-05 07_03_00.fbz", "Backup/a.fbz"}},
    };
    // Each case gets a fresh folder, so files from one case cannot show up in another;
    // SCOPED_TRACE labels any failure with the case.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString appPath = dir.path() + QLatin1Char('/');
        QDir().mkpath(appPath + QStringLiteral("Backup"));
        QDir().mkpath(appPath + QStringLiteral("exits"));
        // Points AutoDir at the "exits" folder, which is how the last case's exit backup gets
        // found.
        IniFile(SettingsFile::path(appPath))
            .writeString(QLatin1String(SettingsFile::kSysSet), QStringLiteral("AutoDir"),
                         appPath + QStringLiteral("exits"));
        for (const File &f : c.files) {
            const QString name = appPath + QString::fromUtf8(f.path);
            QFile file(name);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            // Written out first: a write at the close would make it changed now.
            ASSERT_TRUE(file.write(f.path) > 0 && file.flush());
            // The modification time is the only thing that orders the results, so each file gets
            // day plus its minutes.
            ASSERT_TRUE(file.setFileTime(day.addSecs(f.minutes * 60), QFileDevice::FileModificationTime));
            file.close();
            // An empty owner string means the file gets no record at all.
            if (*f.owner)
                writeRecordFor(name, f.owner, f.recordLength);
        }
        QStringList found;
        // Paths are compared relative to the program folder so the expected lists do not depend on
        // the temporary directory.
        for (const AccountSetBackup::BackupFile &backup : AccountSetBackup::backupsOf(appPath, QStringLiteral("Test")))
            found << QDir(appPath).relativeFilePath(backup.path);
        EXPECT_EQ(found, c.expected);
    }
}

TEST(BackupNames, ARecordIsBelievedOnlyOfTheFileItWasWrittenFor)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("2024-03-05 06_00_00.fbz"));
    QFile backup(file);
    ASSERT_TRUE(backup.open(QIODevice::WriteOnly));
    backup.write("the set's backup");
    backup.close();
    writeRecordFor(file, "门店");

    // With the third argument true, identify checks the content hash and parses the record's
    // "made" time.
    const AccountSetBackup::BackupFile own = AccountSetBackup::identify(file, QStringLiteral("门店"), true);
    EXPECT_EQ(own.origin, AccountSetBackup::Origin::ThisSet);
    EXPECT_EQ(own.setName, QStringLiteral("门店"));
    EXPECT_EQ(own.made, QDateTime(QDate(2024, 3, 5), QTime(6, 0)));
    EXPECT_EQ(AccountSetBackup::identify(file, QStringLiteral("总店"), true).origin,
              AccountSetBackup::Origin::OtherSet);

    // Another file of the same length put in its place: the length alone still fits, the content
    // does not.
    ASSERT_TRUE(backup.open(QIODevice::WriteOnly));
    backup.write("another backup!!");
    backup.close();
    // The two texts are both 16 bytes long. With false only the length is compared, so the
    // replacement still counts as this set's. With true the SHA-256 differs and the origin becomes
    // Unknown.
    EXPECT_EQ(AccountSetBackup::identify(file, QStringLiteral("门店"), false).origin,
              AccountSetBackup::Origin::ThisSet);
    EXPECT_EQ(AccountSetBackup::identify(file, QStringLiteral("门店"), true).origin, AccountSetBackup::Origin::Unknown);

    // A record that is not one of ours.
    for (const QByteArray &bytes :
         {QByteArray("not json"), QByteArray("{\"accountSet\": \"门店\"}"), QByteArray(8192, ' ') + "{}"}) {
        QFile record(AccountSetBackup::recordName(file));
        ASSERT_TRUE(record.open(QIODevice::WriteOnly));
        record.write(bytes);
        record.close();
        EXPECT_EQ(AccountSetBackup::identify(file, QStringLiteral("门店"), false).origin,
                  AccountSetBackup::Origin::Unknown);
    }
}

// Only a restore's temporary file that no running program claims is a leftover. No account set's
// file is ever one, whatever its name, nor the copies the last version made beside the sets (they
// are named as a set may be).
TEST(BackupNames, OnlyUnclaimedTemporaryFilesOfRestoresAreRemovedAsLeftovers)
{
    QTemporaryDir dir;
    const struct {
        const char *name;
        bool removed;
    } files[] = {
        {".restore-a1B2c3.tmp", true},
        {".restore-a1B2c3.FDB", false},
        {".backup-a1B2c3.FDB", false},
        {".backup-2024Q4.FDB", false},
        {".restore-abc123.FDB", false},
        {".restore-a1B2c.tmp", false},
        {".restore-a1B2c3D.tmp", false},
        {".restore-a1B2c3.tmp.txt", false},
        {"restore-a1B2c3.tmp", false},
        {".restore-a1B2c3.TMP", false},
        {".damaged-a1B2c3.FDB", false},
        {"Test.FDB", false},
        {"Test.FDB.damaged-20261216014000", false},
    };
    QStringList kept;
    for (const auto &f : files) {
        QFile file(dir.filePath(QString::fromLatin1(f.name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Records the survivors by file name alone, since entryList below returns bare names.
        if (!f.removed)
            kept << file.fileName().section(QLatin1Char('/'), -1);
    }
    // Claimed by a running restore: this process's claim counts as another program's would.
    QFile claimedFile(dir.filePath(QStringLiteral(".restore-Claim1.tmp")));
    ASSERT_TRUE(claimedFile.open(QIODevice::ReadWrite));
    TemporaryFileClaim claim;
    // The claim is taken on the open file's name and handle, and that file stays open for the
    // whole test.
    ASSERT_TRUE(claim.claim(claimedFile.fileName(), claimedFile.handle()));
    kept << QStringLiteral(".restore-Claim1.tmp");
    // Of the names a leftover has, only plain files go.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral(".restore-Folder.tmp")));
    QTemporaryDir elsewhere;
    ASSERT_TRUE(QFile(elsewhere.filePath(QStringLiteral("target"))).open(QIODevice::WriteOnly));
    // A symbolic link with a leftover's name must be kept. Its target in another folder must
    // survive as well, which is checked after the sweep.
    ASSERT_TRUE(
        QFile::link(elsewhere.filePath(QStringLiteral("target")), dir.filePath(QStringLiteral(".restore-Linked.tmp"))));
    kept << QStringLiteral(".restore-Linked.tmp");

    AccountSetBackup::removeLeftovers(dir.path());
    // Names starting with a dot are hidden on Unix and would not be listed without QDir::Hidden.
    QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
    // Both lists are sorted because the directory listing and the order of insertion need not
    // agree.
    left.sort();
    kept.sort();
    EXPECT_EQ(left, kept);
    EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral(".restore-Folder.tmp"))).isDir());
    EXPECT_TRUE(QFileInfo::exists(elsewhere.filePath(QStringLiteral("target"))));

    // Once its maker lets it go (a killed program's claim ends with it), it is a leftover.
    claim.release();
    // With the claim released, the second sweep removes the file the first one left alone.
    AccountSetBackup::removeLeftovers(dir.path());
    EXPECT_FALSE(QFileInfo::exists(claimedFile.fileName()));
}

// What the start-up learnt of a damaged set's backups comes back from its text, and only the
// program folder's own backups come back: the text arrives as an argument anyone could give.
TEST(BackupNames, ARestoreHistoryReadsBackAndNamesNothingOutsideTheBackupFolder)
{
    QTemporaryDir dir;
    const QString appPath = dir.path() + QLatin1Char('/');
    // The history's paths are built from the absolute Backup path, since relative paths are
    // refused below.
    const QString backup = QFileInfo(appPath + QStringLiteral("Backup")).absoluteFilePath();
    ASSERT_TRUE(QDir().mkpath(backup));
    AccountSetBackup::RestoreHistory history;
    history.setName = QStringLiteral("门店");
    history.restored = backup + QStringLiteral("/2024-03-04 18_00_00.fbz");
    // unusable maps each path to its reason; the round trip must return the same map.
    history.unusable.insert(backup + QStringLiteral("/2024-03-05 18_00_00.fbz"), QStringLiteral("备份中的账套已损坏"));
    history.unusable.insert(backup + QStringLiteral("/readme.fbz"), QStringLiteral("备份文件不完整或已损坏"));
    const std::optional<AccountSetBackup::RestoreHistory> read =
        AccountSetBackup::historyFrom(AccountSetBackup::historyText(history), appPath);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->setName, history.setName);
    EXPECT_EQ(read->restored, history.restored);
    EXPECT_EQ(read->unusable, history.unusable);

    // Too many to carry: the restored one alone still goes on.
    AccountSetBackup::RestoreHistory many = history;
    // Each name is the number zero-padded to 40 digits, so 2000 entries exceed kMaxHistorySize.
    // historyText then drops the list but keeps the restored file.
    for (int i = 0; i < 2000; ++i)
        many.unusable.insert(backup + QStringLiteral("/%1.fbz").arg(i, 40, 10, QLatin1Char('0')),
                             QStringLiteral("备份中的账套已损坏"));
    const QByteArray carried = AccountSetBackup::historyText(many);
    EXPECT_LE(carried.size(), AccountSetBackup::kMaxHistorySize);
    const std::optional<AccountSetBackup::RestoreHistory> readMany = AccountSetBackup::historyFrom(carried, appPath);
    ASSERT_TRUE(readMany.has_value());
    EXPECT_EQ(readMany->restored, history.restored);
    EXPECT_TRUE(readMany->unusable.isEmpty());

    // Builds a history text by hand with no JSON escaping, so the refused cases can put values in
    // that historyText itself would not produce. The four-argument arg fills %1 to %4 in a single
    // pass.
    const auto text = [&](const QString &set, const QString &restored, const QString &path, const QString &why) {
        return QStringLiteral(R"({"accountSet":"%1","restored":"%2","unusable":[{"path":"%3","why":"%4"}]})")
            .arg(set, restored, path, why)
            .toUtf8();
    };
    const QString sound = backup + QStringLiteral("/a.fbz");
    const QString why = QStringLiteral("备份中的账套已损坏");
    // The refusals show the rules historyFrom applies. The text must fit the size bound and be a
    // JSON object. The set name must be present and must not be a path. The restored and unusable
    // paths must be absolute ".fbz" files directly in the Backup folder. Each reason must be
    // non-empty, and 201 characters is refused. unusable must be an array.
    const struct {
        const char *what;
        QByteArray text;
    } refused[] = {
        {"longer than the bound", QByteArray(AccountSetBackup::kMaxHistorySize, ' ') + text("门店", sound, sound, why)},
        {"no JSON object", "[]"},
        {"a set name that is a path", text("../门店", sound, sound, why)},
        {"no set name", text("", sound, sound, why)},
        {"a restored file outside the folder", text("门店", QStringLiteral("/etc/a.fbz"), sound, why)},
        {"a way out of the folder", text("门店", backup + QStringLiteral("/../data/a.fbz"), sound, why)},
        {"a file in a folder below it", text("门店", backup + QStringLiteral("/old/a.fbz"), sound, why)},
        {"a relative path", text("门店", QStringLiteral("Backup/a.fbz"), sound, why)},
        {"no backup", text("门店", backup + QStringLiteral("/a.FDB"), sound, why)},
        {"an unusable file outside the folder", text("门店", sound, dir.filePath(QStringLiteral("a.fbz")), why)},
        {"no reason", text("门店", sound, sound, QString())},
        {"a reason longer than the program's own", text("门店", sound, sound, QString(201, QLatin1Char('x')))},
        {"a list that is no list", R"({"accountSet":"门店","restored":"","unusable":{}})"},
    };
    for (const auto &c : refused)
        EXPECT_FALSE(AccountSetBackup::historyFrom(c.text, appPath).has_value()) << c.what;
    // An empty restored path is accepted, so a history can list unusable backups with none
    // restored.
    EXPECT_TRUE(AccountSetBackup::historyFrom(text("门店", QString(), sound, why), appPath).has_value());
}

TEST(BackupNames, TheExitFolderIsAutoDirOrTheProgramsBackupFolder)
{
    QTemporaryDir dir;
    Settings s;
    s.sAppPath = dir.path() + QLatin1Char('/');
    // As a new program folder's settings name it: the program's own folder, made when first needed.
    {
        // Writes the default settings a new program folder gets and reads them back into s, as
        // start-up does.
        IniFile ini(SettingsFile::path(s.sAppPath));
        SettingsFile::writeDefaults(ini, s.sAppPath);
        SettingsFile::read(ini, s.sAppPath, s);
    }
    ASSERT_FALSE(s.AutoDir.trimmed().isEmpty());
    EXPECT_EQ(AccountSetBackup::exitBackupFolder(s), s.AutoDir);
    // The Backup folder exists at this point. It is removed next so the blank case can show that
    // the call creates it.
    EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("Backup"))).isDir());
    ASSERT_TRUE(QDir(dir.filePath(QStringLiteral("Backup"))).removeRecursively());
    s.AutoDir = QStringLiteral("  ");
    // A blank AutoDir, spaces included, falls back to the Backup folder inside the program folder.
    EXPECT_EQ(AccountSetBackup::exitBackupFolder(s), dir.filePath(QStringLiteral("Backup")));
    EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("Backup"))).isDir()); // created when missing
    s.AutoDir = dir.path();
    EXPECT_EQ(AccountSetBackup::exitBackupFolder(s), dir.path());
    s.AutoDir = dir.filePath(QStringLiteral("gone"));
    // An AutoDir naming a folder that does not exist gives an empty result, and the folder is not
    // created.
    EXPECT_EQ(AccountSetBackup::exitBackupFolder(s), QString());
    EXPECT_FALSE(QFileInfo::exists(s.AutoDir));
}

// ---- Backups and restores of a real account set opened by the embedded engine.

class AccountSetBackupTest : public DmTest {
protected:
    void SetUp() override
    {
        // DmTest::SetUp's own connection is closed here, so dm()'s connection is the only one
        // attaching the file. Tests that expect the file to be free once dm() lets it go depend on
        // this.
        DmTest::SetUp();
        // Only the data module stays attached, as in the program.
        DbConnection::close(connectionName());
        backupDir = folder() + QStringLiteral("/Backup");
        ASSERT_TRUE(QDir().mkpath(backupDir));
    }

    QString path(const QString &name) const { return backupDir + QLatin1Char('/') + name; }

    // A ".fbz" of the account set as it stands.
    QString backUp(const QString &name)
    {
        // Only the ".fbz" path is returned. The test that lists the Backup folder shows no ".FDB"
        // copy is left behind.
        const QString copy = path(name + QStringLiteral(".FDB"));
        EXPECT_EQ(AccountSetBackup::backup(dm(), dbFile(), copy, AccountSetBackup::fbzName(copy)), Outcome::Done);
        return AccountSetBackup::fbzName(copy);
    }

    // A failed open returns from the helper only; a short write is not checked.
    static void write(const QString &file, const QByteArray &bytes)
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    static QByteArray read(const QString &file)
    {
        QFile f(file);
        // A missing file reads as empty, so it compares equal to an empty file.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Leftovers of a restore in the account sets' folder.
    QStringList temporaryFiles() const
    {
        // Restore temporaries are hidden dot-files in the data folder; listing them with Hidden
        // lets every test check that none are left.
        return QDir(folder() + QStringLiteral("/data"))
            .entryList({QStringLiteral(".restore*")}, QDir::Files | QDir::Hidden);
    }

    QString backupDir;
};

TEST_F(AccountSetBackupTest, ARestoredBackupHoldsTheBackedUpRows)
{
    addWarehouse(QStringLiteral("一号库"));
    addWarehouse(QStringLiteral("二号库"));
    const QStringList backedUp = warehouses();
    const qint64 fileSize = QFileInfo(dbFile()).size();

    const QString copy = path(QStringLiteral("month1.FDB"));
    QList<Step> steps;
    // Progress is reported many times per step, so only changes of step are recorded. The done and
    // total counters are ignored.
    ASSERT_EQ(AccountSetBackup::backup(dm(), dbFile(), copy, AccountSetBackup::fbzName(copy),
                                       [&](Step step, qint64, qint64) {
                                           if (steps.isEmpty() || steps.last() != step)
                                               steps << step;
                                       }),
              Outcome::Done);
    EXPECT_EQ(steps, (QList<Step>{Step::Checking, Step::Compressing}));
    // No copy of the set anywhere; the record says whose the backup is.
    EXPECT_EQ(QDir(backupDir).entryList(QDir::Files),
              (QStringList{QStringLiteral("month1.fbz"), QStringLiteral("month1.fbz.set")}));
    EXPECT_EQ(AccountSetBackup::identify(path(QStringLiteral("month1.fbz")), QStringLiteral("Test"), true).origin,
              AccountSetBackup::Origin::ThisSet);
    const QByteArray fbz = read(path(QStringLiteral("month1.fbz")));
    // The header length must equal the set file's size as it was before the backup.
    EXPECT_EQ(qFromLittleEndian<qint32>(fbz.constData()), fileSize);
    EXPECT_EQ(fbz.mid(4, 2), QByteArray("\x78\xDA", 2));
    EXPECT_TRUE(dm().isConnected());

    // Changes the set after the backup, removing one warehouse and adding another, so the restore
    // has something to undo.
    dm().exec(QStringLiteral("DELETE FROM ZLCKINFO WHERE CKNAME = ?"), {QStringLiteral("一号库")});
    addWarehouse(QStringLiteral("三号库"));
    ASSERT_NE(warehouses(), backedUp);
    EXPECT_EQ(AccountSetBackup::restore(dm(), path(QStringLiteral("month1.fbz")), dbFile()), Outcome::Done);
    EXPECT_EQ(warehouses(), backedUp); // through the reconnected data module
    EXPECT_TRUE(temporaryFiles().isEmpty());

    // A plain copy restores too: the ".FDB" a copy of the set once was.
    const QString plainCopy = path(QStringLiteral("plain.FDB"));
    // The plain copy is taken between holdFile and releaseFile, the same pair the backup holds
    // around its own file work.
    dm().holdFile();
    ASSERT_TRUE(QFile::copy(dbFile(), plainCopy));
    dm().releaseFile();
    addWarehouse(QStringLiteral("四号库"));
    // The plain copy was taken right after the first restore, so restoring it brings back the
    // backed-up rows and undoes the warehouse added since.
    EXPECT_EQ(AccountSetBackup::restore(dm(), plainCopy, dbFile()), Outcome::Done);
    EXPECT_EQ(warehouses(), backedUp);
}

TEST_F(AccountSetBackupTest, ADamagedAccountSetIsFoundAtOpenAndItsNewestBackupRestoresIt)
{
    addWarehouse(QStringLiteral("一号库"));
    const QStringList backedUp = warehouses();
    const QString backup = backUp(QStringLiteral("month1"));
    // Looks up ZLCOMPANY's relation id in the engine's system table, so damageFirstRecord can be
    // given that table.
    const int company = dm().scalar(QStringLiteral("SELECT RDB$RELATION_ID FROM RDB$RELATIONS "
                                                   "WHERE RDB$RELATION_NAME = 'ZLCOMPANY'"))
                            .toInt();
    // Drops the module before the file is altered underneath it; createModuleOnly below makes a
    // fresh one, as a new start would.
    m_module.reset();
    QString error;
    ASSERT_TRUE(damageFirstRecord(dbFile(), company, &error)) << error.toStdString();

    // Opened as at start-up: the file opens, the settings' first read meets the damage.
    createModuleOnly();
    QStringList damage;
    // The damage handler has to be set before DataModuleCreate, which reports damage through it
    // instead of through errors.
    dm().onDamaged = [&](const QString &message) { damage << message; };
    EXPECT_FALSE(dm().DataModuleCreate());
    EXPECT_TRUE(dm().isDamaged());
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(damage.size(), 1);
    EXPECT_TRUE(damage[0].contains(QStringLiteral("consistency check"))) << damage[0].toStdString();

    // The backup made before the damage is the only one found for the set's name, so it is the one
    // a restore would offer.
    const QList<AccountSetBackup::BackupFile> offered =
        AccountSetBackup::backupsOf(globals().sAppPath, globals().sDBName);
    ASSERT_EQ(offered.size(), 1);
    EXPECT_EQ(offered[0].path, backup);
    EXPECT_EQ(AccountSetBackup::restore(dm(), backup, dbFile()), Outcome::Done);
    // After the restore, the module opens the set without reporting damage.
    EXPECT_TRUE(dm().DataModuleCreate());
    EXPECT_FALSE(dm().isDamaged());
    EXPECT_EQ(warehouses(), backedUp);

    // A failure that is no damage is told as before.
    m_module.reset();
    // A missing file is an ordinary failure: it is reported through errors, and damage keeps its
    // single earlier message.
    ASSERT_TRUE(QFile::remove(dbFile()));
    createModuleOnly();
    dm().onDamaged = [&](const QString &message) { damage << message; };
    EXPECT_FALSE(dm().DataModuleCreate());
    EXPECT_FALSE(dm().isDamaged());
    EXPECT_EQ(errors, QStringList{QStringLiteral("账套文件不存在，不能启动应用程序！")});
    EXPECT_EQ(damage.size(), 1);
}

TEST_F(AccountSetBackupTest, RunsOnAThreadOfItsOwnWhileTheConnectionIsReleasedOnItsOwnThread)
{
    addWarehouse(QStringLiteral("一号库"));
    const QStringList backedUp = warehouses();
    const QString copy = path(QStringLiteral("worker.FDB"));
    // The GUI thread runs its event loop meanwhile, as a window does.
    const auto onWorker = [](const std::function<Outcome()> &work) {
        Outcome outcome = Outcome::FileBusy;
        QEventLoop loop;
        std::thread worker([&] {
            outcome = work();
            QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
        });
        loop.exec();
        worker.join();
        return outcome;
    };
    // Atomic because it is written on the worker thread and read on this one.
    std::atomic<bool> heldWhileCompressing{false};
    EXPECT_EQ(onWorker([&] {
                  return AccountSetBackup::backup(dm(), dbFile(), copy, AccountSetBackup::fbzName(copy),
                                                  [&](Step step, qint64, qint64) {
                                                      if (step == Step::Compressing)
                                                          heldWhileCompressing = dm().isFileHeld();
                                                  });
              }),
              Outcome::Done);
    EXPECT_TRUE(heldWhileCompressing.load());
    EXPECT_FALSE(dm().isFileHeld());
    // The false argument keeps the check from opening the connection itself, so this proves the
    // backup reopened it.
    EXPECT_TRUE(QSqlDatabase::database(QLatin1String(Tdm::kConnectionName), false).isOpen());

    addWarehouse(QStringLiteral("二号库"));
    // Restores the backup taken above, removing the warehouse added after it.
    EXPECT_EQ(onWorker([&] { return AccountSetBackup::restore(dm(), path(QStringLiteral("worker.fbz")), dbFile()); }),
              Outcome::Done);
    EXPECT_EQ(warehouses(), backedUp); // through the data module reconnected on its own thread
}

TEST_F(AccountSetBackupTest, ABadBackupLeavesTheAccountSetAsItWas)
{
    const QByteArray good = read(backUp(QStringLiteral("good")));
    addWarehouse(QStringLiteral("备份之后"));
    const QStringList live = warehouses();
    QByteArray damaged = good;
    damaged[good.size() / 3] = char(damaged[good.size() / 3] ^ 0x5A);
    // The real length from the header, used to build the off-by-one cases.
    const qint32 length = qFromLittleEndian<qint32>(good.constData());
    // A valid stream of plain text that inflates without fault but holds no database, so only the
    // check can refuse it.
    const QByteArray notADatabase = compressed(QByteArray(70000, 'x'));
    const struct {
        const char *name;
        QByteArray bytes;
        Outcome outcome;
    } cases[] = {
        {"damaged.fbz", damaged, Outcome::InflateFailed},
        {"truncated.fbz", good.left(good.size() / 2), Outcome::InflateFailed},
        {"negative.fbz", withLength(good, -1), Outcome::InflateFailed},
        {"longer.fbz", withLength(good, length + 1), Outcome::InflateFailed},
        {"shorter.fbz", withLength(good, length - 1), Outcome::InflateFailed},
        // The check in a process of its own finds no database there: damage, as for the set.
        {"text.fbz", notADatabase, Outcome::Damaged},
        {"text.FDB", QByteArray(70000, 'x'), Outcome::Damaged},
    };
    for (const auto &c : cases) {
        const QString file = path(QString::fromLatin1(c.name));
        write(file, c.bytes);
        // Each bad source must leave the set readable with the same rows and no restore
        // temporaries behind.
        EXPECT_EQ(AccountSetBackup::restore(dm(), file, dbFile()), c.outcome) << c.name;
        EXPECT_EQ(warehouses(), live) << c.name; // still opens, unchanged
        EXPECT_TRUE(temporaryFiles().isEmpty()) << c.name;
    }
    // A missing source gives its own outcome, separate from those for damaged backups.
    EXPECT_EQ(AccountSetBackup::restore(dm(), path(QStringLiteral("missing.fbz")), dbFile()), Outcome::SourceMissing);
}

// The restore's file removed under it (by hand, or by a program of an older version's sweep) says
// nothing of the backup: the restore fails saying what happened, and the set stays as it was.
TEST_F(AccountSetBackupTest, ARestoresFileRemovedUnderItFailsTheRestoreNotTheBackup)
{
    const QString fbz = backUp(QStringLiteral("good"));
    addWarehouse(QStringLiteral("备份之后"));
    const QStringList live = warehouses();
    AccountSetBackup::PreparedRestore prepared;
    bool removed = false;
    // During the check, deletes every restore temporary in the data folder once. The remove call
    // comes first in the or-expression, so it runs for every file instead of stopping after the
    // first success.
    const Outcome outcome = prepared.prepare(fbz, dbFile(), [&](Step step, qint64, qint64) {
        if (step != Step::Checking || removed)
            return;
        for (const QString &file : temporaryFiles())
            removed = QFile::remove(folder() + QStringLiteral("/data/") + file) || removed;
    });
    EXPECT_TRUE(removed);
    EXPECT_EQ(outcome, Outcome::ReplaceFailed);
    EXPECT_TRUE(prepared.errorText().startsWith(QStringLiteral("恢复用的临时文件已被删除或替换：")))
        << prepared.errorText().toStdString();
    // After a failed prepare, commit reports the same failure and replaces nothing.
    EXPECT_EQ(prepared.commit(dm()), Outcome::ReplaceFailed);
    EXPECT_EQ(warehouses(), live);
    EXPECT_TRUE(temporaryFiles().isEmpty());
}

TEST_F(AccountSetBackupTest, TheFileAPreparedRestoreReplacesIsKeptOnceBesideIt)
{
    const QString backup = backUp(QStringLiteral("good"));
    addWarehouse(QStringLiteral("备份之后"));
    const QStringList live = warehouses();
    // Lists the copies of the set kept beside it under ".damaged-" names.
    const auto kept = [this] {
        return QDir(folder() + QStringLiteral("/data"))
            .entryList({QStringLiteral("Test.FDB.damaged-*")}, QDir::Files | QDir::Hidden);
    };

    // Prepared and dropped: nothing changes, nothing is left.
    {
        AccountSetBackup::PreparedRestore dropped;
        ASSERT_EQ(dropped.prepare(backup, dbFile()), Outcome::Done);
        // company() reports the company name from the backup. It matches the live set's name
        // because only warehouses changed since the backup; the value is trimmed before comparing.
        EXPECT_EQ(dropped.company(),
                  dm().scalar(QStringLiteral("SELECT FIRST 1 COMPANYNAME FROM ZLCOMPANY")).toString().trimmed());
    }
    EXPECT_TRUE(temporaryFiles().isEmpty());
    EXPECT_TRUE(kept().isEmpty());
    EXPECT_EQ(warehouses(), live);

    // A start that kept the file before it was killed: the same file is not kept again.
    const QString earlier = dbFile() + QStringLiteral(".damaged-20240101000000");
    dm().holdFile();
    // Makes the earlier name a hard link to the set's own file, as if a killed start had kept it.
    // commit must recognise it as the same file and report it instead of keeping the file again.
    ASSERT_EQ(::link(QFile::encodeName(dbFile()).constData(), QFile::encodeName(earlier).constData()), 0);
    dm().releaseFile();
    AccountSetBackup::PreparedRestore prepared;
    ASSERT_EQ(prepared.prepare(backup, dbFile()), Outcome::Done);
    QString keptAs;
    ASSERT_EQ(prepared.commit(dm(), &keptAs), Outcome::Done);
    EXPECT_EQ(keptAs, earlier);
    EXPECT_EQ(kept(), QStringList{QFileInfo(earlier).fileName()});
    // The rows differ from the live ones because the commit replaced the set with the backup.
    EXPECT_NE(warehouses(), live);

    // A file of its own: kept under a new name, holding what the account set held.
    addWarehouse(QStringLiteral("第二次"));
    const QStringList second = warehouses();
    // The same PreparedRestore is reused for a second prepare and commit.
    ASSERT_EQ(prepared.prepare(backup, dbFile()), Outcome::Done);
    ASSERT_EQ(prepared.commit(dm(), &keptAs), Outcome::Done);
    EXPECT_EQ(kept().size(), 2);
    EXPECT_TRUE(keptAs.startsWith(dbFile() + QStringLiteral(".damaged-"))) << keptAs.toStdString();
    // Opens the kept copy on its own connection to check it holds the rows the set had just before
    // the second restore.
    DbParams params;
    params.database = keptAs;
    {
        QSqlDatabase db = DbConnection::open(QStringLiteral("kept"), params);
        EXPECT_EQ(Sql::scalar(db, QStringLiteral("SELECT COUNT(*) FROM ZLCKINFO")).toInt(), second.size());
    }
    // The inner scope ends the QSqlDatabase handle before the connection is closed by name.
    DbConnection::close(QStringLiteral("kept"));
    EXPECT_TRUE(temporaryFiles().isEmpty());
}

// The end of the program stops a backup at whatever step it is in, and nothing of it is left:
// neither a part of the ".fbz" nor its record, nor anything beside the set.
TEST_F(AccountSetBackupTest, AStoppedBackupLeavesNothingBehind)
{
    const QString copy = path(QStringLiteral("month1.FDB"));
    const QDir data(folder() + QStringLiteral("/data"));
    const QStringList before = data.entryList(QDir::Files | QDir::Hidden);
    // Runs once with the stop raised during checking and once during compressing.
    for (const Step step : {Step::Checking, Step::Compressing}) {
        SCOPED_TRACE(int(step));
        bool stop = false;
        int stepsAfterTheStop = 0;
        const Outcome outcome = AccountSetBackup::backup(
            dm(), dbFile(), copy, AccountSetBackup::fbzName(copy),
            [&](Step now, qint64, qint64) {
                // The counter is updated before stop, so the report that raises the stop is not
                // itself counted.
                stepsAfterTheStop += stop && now != step ? 1 : 0;
                stop = stop || now == step;
            },
            nullptr, AccountSetBackup::CheckWait{AccountSetCheck::kAnswerLimit, [&] { return stop; }});
        EXPECT_EQ(outcome, Outcome::Stopped);
        EXPECT_EQ(stepsAfterTheStop, 0);
        EXPECT_TRUE(QDir(backupDir).entryList(QDir::Files | QDir::Hidden).isEmpty())
            << QDir(backupDir).entryList(QDir::Files | QDir::Hidden).join(QLatin1Char(' ')).toStdString();
        // The data folder must list exactly what it held before, so nothing is left beside the set
        // either.
        EXPECT_EQ(data.entryList(QDir::Files | QDir::Hidden), before);
        EXPECT_TRUE(dm().isConnected());
    }
    EXPECT_NO_THROW(warehouses());
}

TEST_F(AccountSetBackupTest, AnExistingCopyNameStopsTheBackupAndIsLeftAlone)
{
    const QString copy = path(QStringLiteral("month1.FDB"));
    write(copy, "someone else's file");
    // The existing file has the copy's name, so the backup stops with CopyExists and no ".fbz" is
    // made.
    EXPECT_EQ(AccountSetBackup::backup(dm(), dbFile(), copy, AccountSetBackup::fbzName(copy)), Outcome::CopyExists);
    EXPECT_EQ(read(copy), QByteArray("someone else's file"));
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("month1.fbz"))));
    EXPECT_TRUE(dm().isConnected());
    EXPECT_NO_THROW(warehouses());
}

TEST_F(AccountSetBackupTest, NothingIsCopiedOrReplacedWhileTheFileIsStillInUse)
{
    const QString fbz = backUp(QStringLiteral("good"));
    addWarehouse(QStringLiteral("备份之后"));
    const QStringList live = warehouses();
    const QString copy = path(QStringLiteral("again.FDB"));

    // A second attachment: closing the data module's connection does not free the file.
    DbParams params;
    params.database = dbFile();
    // Keeps the file attached on a second connection, so releasing dm()'s own connection does not
    // free it.
    DbConnection::open(QStringLiteral("second"), params);
    EXPECT_EQ(AccountSetBackup::backup(dm(), dbFile(), copy, AccountSetBackup::fbzName(copy)), Outcome::FileBusy);
    // The restore is refused with ReplaceFailed while the second attachment holds the file.
    EXPECT_EQ(AccountSetBackup::restore(dm(), fbz, dbFile()), Outcome::ReplaceFailed);
    DbConnection::close(QStringLiteral("second"));
    EXPECT_FALSE(QFileInfo::exists(copy));
    EXPECT_EQ(warehouses(), live);
    EXPECT_TRUE(temporaryFiles().isEmpty());

    // An open transaction keeps its connection: nothing is released under it.
    {
        // While the transaction is open, both calls are refused and the connection stays up, so
        // the transaction is still active afterwards.
        DbTransaction transaction(dm().database());
        EXPECT_EQ(AccountSetBackup::backup(dm(), dbFile(), copy, AccountSetBackup::fbzName(copy)), Outcome::FileBusy);
        EXPECT_EQ(AccountSetBackup::restore(dm(), fbz, dbFile()), Outcome::ReplaceFailed);
        EXPECT_TRUE(dm().isConnected());
        EXPECT_TRUE(transaction.isActive());
    }
    EXPECT_FALSE(QFileInfo::exists(copy));
    EXPECT_EQ(warehouses(), live);
}

// Another program that attaches to the set between the module letting it go and the check is no
// damage: the backup fails as one the set was busy for, and the module goes on with the set.
TEST_F(AccountSetBackupTest, ASetAnotherProgramTakesBeforeTheCheckIsBusyNotDamaged)
{
    const QString copy = path(QStringLiteral("busy.FDB"));
    DbParams params;
    params.database = dbFile();
    bool taken = false;
    QString why;
    const Outcome outcome = AccountSetBackup::backup(
        dm(), dbFile(), copy, AccountSetBackup::fbzName(copy),
        [&](Step step, qint64 done, qint64) {
            // Attaches another connection at the first report of the check, after dm() has let the
            // file go, to stand in for a second program.
            if (step == Step::Checking && done == 0 && !taken) {
                DbConnection::open(QStringLiteral("other"), params);
                taken = true;
            }
        },
        &why);
    // The other connection is closed only after backup returns, so it is attached for the whole
    // check.
    DbConnection::close(QStringLiteral("other"));
    EXPECT_TRUE(taken);
    EXPECT_EQ(outcome, Outcome::FileBusy);
    // why carries the text shown for a busy set, not a damage message.
    EXPECT_EQ(why, QStringLiteral("账套文件正被其他程序使用。"));
    EXPECT_TRUE(QDir(backupDir).entryList(QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_FALSE(dm().isFileHeld());
    EXPECT_NO_THROW(warehouses());
}

TEST_F(AccountSetBackupTest, StatementsDuringTheBackupFailCleanlyAndNeverReopenTheFile)
{
    const QString held = QString::fromUtf8(Tdm::kFileHeldText);
    QString fromTimer;
    // A zero-delay timer runs only when events are processed, which happens inside the progress
    // callback below. This puts the statement in the middle of the copy.
    QTimer::singleShot(0, [&] {
        try {
            dm().query(QStringLiteral("SELECT COUNT(*) FROM ZLCKINFO"));
            fromTimer = QStringLiteral("ran");
        } catch (const SqlError &e) {
            fromTimer = e.message();
        }
    });
    bool checked = false;
    const QString copy = path(QStringLiteral("month1.FDB"));
    const Outcome outcome =
        AccountSetBackup::backup(dm(), dbFile(), copy, AccountSetBackup::fbzName(copy), [&](Step step, qint64, qint64) {
            if (step != Step::Compressing || checked)
                return;
            checked = true;
            // The first Compressing report must find the file held, and a statement must then fail
            // with kFileHeldText.
            EXPECT_TRUE(dm().isFileHeld());
            try {
                dm().query(QStringLiteral("SELECT COUNT(*) FROM ZLCKINFO"));
                ADD_FAILURE() << "a statement ran during the copy";
            } catch (const SqlError &e) {
                EXPECT_EQ(e.message(), held);
            }
            // Runs the idle timer kIdleTicks + 1 times, counting 0 through kIdleTicks, so the idle
            // rule fires while the file is held.
            for (int tick = 0; tick <= Tdm::kIdleTicks; ++tick) // the idle rule's ticks
                dm().conOfflineTimerTimer();
            // Delivers the queued timer, whose statement is expected to fail with the same held
            // text.
            QCoreApplication::processEvents(); // the timer's statement
            EXPECT_FALSE(dm().isConnected());
            // Nothing else gets at the file either while it is compressed.
            DbParams params;
            params.database = dbFile();
            // A fresh attachment from outside must fail while the file is being compressed.
            EXPECT_THROW(DbConnection::open(QStringLiteral("intruder"), params), SqlError);
            DbConnection::close(QStringLiteral("intruder"));
        });
    EXPECT_EQ(outcome, Outcome::Done);
    EXPECT_TRUE(checked);
    // The queued statement failed instead of reopening the file.
    EXPECT_EQ(fromTimer, held);
    EXPECT_FALSE(dm().isFileHeld());
    // After the backup, statements work again once dm() has let the file go.
    EXPECT_NO_THROW(warehouses());
}

TEST_F(AccountSetBackupTest, AnAccountSetOf2GiBIsRefusedBeforeAnythingIsWritten)
{
    const QString big = folder() + QStringLiteral("/data/Big.FDB");
    {
        QFile file(big);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // One byte past Fbz::kMaxLength, so the size cannot be written in the length field.
        ASSERT_TRUE(file.resize(Fbz::kMaxLength + 1)); // sparse
    }
    const QString copy = path(QStringLiteral("big.FDB"));
    EXPECT_EQ(AccountSetBackup::backup(dm(), big, copy, AccountSetBackup::fbzName(copy)), Outcome::TooLarge);
    // TooLarge is returned before anything is written to the Backup folder.
    EXPECT_TRUE(QDir(backupDir).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(dm().isConnected()); // never released
}

} // namespace
