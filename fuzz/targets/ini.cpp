// The INI reader on any file, the settings read from it, and one write into it: a write the
// writer refuses leaves the file byte for byte as it was; a write it takes reads back as written
// and changes no other key. A file too large to read reads as empty and is never written.
//
// Input: three length bytes (section, key, value), then the section, key and value bytes, then
// the file. The top bit of the first byte reads the three as UTF-16 (so that lone surrogates
// occur), else as UTF-8.
#include "InputFile.h"
#include "engine/core/IniFile.h"
#include "engine/core/Settings.h"

#include <QFile>
#include <QMap>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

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

// Every key the reader finds, by case-folded section and key, with the value it reads.
QMap<std::pair<QString, QString>, QString> everyValue(const IniFile &ini)
{
    QMap<std::pair<QString, QString>, QString> values;
    for (const QString &section : ini.sections()) {
        for (const QString &key : ini.keys(section))
            values.insert({section.toCaseFolded(), key.toCaseFolded()},
                          ini.readString(section, key, QStringLiteral("missing")));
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
