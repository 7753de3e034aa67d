// The INI reader on any file, the settings read from it, and one write into it: a write the
// writer refuses leaves the file byte for byte as it was; a write it takes reads back as written,
// changes no other key and leaves the bytes of every line but the one it writes as they were, in
// whatever encoding the file is; a write of the value a key reads changes no byte. A file too
// large to read reads as empty and is never written.
//
// Input: three length bytes (section, key, value), then the section, key and value bytes, then
// the file. The top bit of the first byte reads the three as UTF-16 (so that lone surrogates
// occur), else as UTF-8.
#include "InputFile.h"
#include "engine/core/IniFile.h"
#include "engine/core/Settings.h"

#include <QFile>
#include <QHash>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString text(const std::uint8_t *data, std::size_t size, bool utf16)
{
    if (!utf16)
        return QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    QString s;
    for (std::size_t i = 0; i + 1 < size; i += 2)
        s += QChar(char16_t(data[i] | data[i + 1] << 8));
    return s;
}

// The lines of a file as bytes, each without its line feed: in units of two bytes after a
// UTF-16 byte-order mark, else of one.
std::vector<QByteArray> lines(const QByteArray &bytes)
{
    const bool utf16 = bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF");
    const qsizetype unit = utf16 ? 2 : 1;
    const QByteArray lineFeed = !utf16                     ? QByteArray("\n")
                                : bytes.startsWith("\xFF") ? QByteArray("\n\0", 2)
                                                           : QByteArray("\0\n", 2);
    std::vector<QByteArray> result;
    qsizetype start = 0;
    for (qsizetype at = 0; at + unit <= bytes.size(); at += unit) {
        if (std::memcmp(bytes.constData() + at, lineFeed.constData(), std::size_t(unit)) == 0) {
            result.push_back(bytes.mid(start, at - start));
            start = at + unit;
        }
    }
    result.push_back(bytes.mid(start));
    return result;
}

// Whether a write left every line of the file before it but the one it wrote as it was: what
// differs is at most one line of before, and in after that line, or the one it adds with a
// section line, and a blank line before that, and what a last line without a line break gets.
bool othersKept(const QByteArray &before, const QByteArray &after)
{
    const std::vector<QByteArray> old = lines(before);
    const std::vector<QByteArray> now = lines(after);
    const bool utf16 = before.startsWith("\xFF\xFE") || before.startsWith("\xFE\xFF");
    const QByteArray carriageReturn = !utf16                      ? QByteArray("\r")
                                      : before.startsWith("\xFF") ? QByteArray("\r\0", 2)
                                                                  : QByteArray("\0\r", 2);
    // A last line without a line break keeps its bytes and, when a line follows it, gets the
    // file's, which may be CRLF.
    const auto kept = [&](std::size_t i, const QByteArray &line) {
        return old[i] == line || (i + 1 == old.size() && line == old[i] + carriageReturn);
    };
    const std::size_t common = std::min(old.size(), now.size());
    std::size_t prefix = 0;
    while (prefix < common && kept(prefix, now[prefix]))
        ++prefix;
    std::size_t suffix = 0;
    while (prefix + suffix < common && kept(old.size() - 1 - suffix, now[now.size() - 1 - suffix]))
        ++suffix;
    return prefix + suffix + 1 >= old.size() && now.size() - prefix - suffix <= 4;
}

// Every key the reader finds, by case-folded section and key, with the value it reads.
// Hashed, not sorted: a layout file of 50,000 keys is read twice an input.
QHash<std::pair<QString, QString>, QString> everyValue(const IniFile &ini)
{
    QHash<std::pair<QString, QString>, QString> values;
    for (const QString &section : ini.sections()) {
        const QString folded = section.toCaseFolded();
        const QStringList keys = ini.keys(section);
        values.reserve(values.size() + keys.size());
        for (const QString &key : keys)
            values.insert({folded, key.toCaseFolded()}, ini.readString(section, key, QStringLiteral("missing")));
    }
    return values;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 3)
        return 0;
    const bool utf16 = data[0] & 0x80;
    const std::size_t lengths[3] = {std::size_t(data[0] & 0x7F), data[1], data[2]};
    std::size_t at = 3;
    QString parts[3];
    for (int i = 0; i < 3; ++i) {
        const std::size_t n = std::min(lengths[i], size - at);
        parts[i] = text(data + at, n, utf16);
        at += n;
    }
    const QString &section = parts[0];
    const QString &key = parts[1];
    const QString &value = parts[2];

    const QString path =
        writeInput(QStringLiteral("SysSet.ini"), reinterpret_cast<const char *>(data + at), qint64(size - at));

    try {
        IniFile ini(path);
        Settings settings;
        SettingsFile::read(ini, inputFolder().path() + QLatin1Char('/'), settings);
        SettingsFile::readServerConfig(ini);
        SettingsFile::readDBType(ini);
        const auto before = everyValue(ini);
        const QByteArray bytesBefore = fileBytes(path);
        const bool unchanged =
            ini.valueExists(section, key) && ini.readString(section, key, QString()) == value.trimmed();

        try {
            ini.writeString(section, key, value);
        } catch (const IniRefused &) {
            if (fileBytes(path) != bytesBefore)
                std::abort();
            return 0;
        } catch (const IniWriteError &) {
            if (ini.readError().isEmpty() || !before.isEmpty() || fileBytes(path) != bytesBefore)
                std::abort();
            return 0;
        }
        // A value is stored without the blanks around it, as it is read.
        if (ini.readString(section, key, QStringLiteral("missing")) != value.trimmed())
            std::abort();
        const QByteArray bytesAfter = fileBytes(path);
        if (!othersKept(bytesBefore, bytesAfter) || (unchanged && bytesAfter != bytesBefore))
            std::abort();
        auto after = everyValue(ini);
        after.remove({section.toCaseFolded(), key.toCaseFolded()});
        auto expected = before;
        expected.remove({section.toCaseFolded(), key.toCaseFolded()});
        if (after != expected)
            std::abort();
    } catch (...) {
        std::abort();
    }
    return 0;
}
