#include "engine/core/IniFile.h"

#include "engine/core/Iconv.h"
#include "engine/core/WholeFileWriter.h"

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QByteArray kByteOrderMark("\xEF\xBB\xBF");

// What section and key names are found by: equal for the names that match without regard to case.
QString folded(const QString &name)
{
    return name.toCaseFolded();
}

QString partName(IniFile::Part part)
{
    switch (part) {
    case IniFile::Part::Section:
        return QStringLiteral("节名");
    case IniFile::Part::Key:
        return QStringLiteral("键名");
    case IniFile::Part::Value:
        break;
    }
    return QStringLiteral("值");
}

bool isAscii(QByteArrayView bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return uchar(c) < 0x80; });
}

// What a line's bytes say about their encoding: UTF-8 text is rarely code page 936 text that
// reads well, and code page 936 text is valid UTF-8 only by accident, for a character or two.
struct LineEvidence {
    bool validUtf8 = false;
    int utf8 = 0;          // well-formed UTF-8 sequences of two bytes or more
    int gbk = 0;           // common code page 936 characters (GB2312's rows, the euro sign) less the rest
    bool fourByte = false; // holds a four-byte GB18030 sequence
};

LineEvidence evidence(QByteArrayView bytes)
{
    LineEvidence e;
    e.validUtf8 = bytes.isValidUtf8();
    const auto *b = reinterpret_cast<const uchar *>(bytes.data());
    const qsizetype n = bytes.size();
    const auto continuation = [&](qsizetype i, uchar low = 0x80, uchar high = 0xBF) {
        return i < n && b[i] >= low && b[i] <= high;
    };
    for (qsizetype i = 0; i < n;) {
        const uchar c = b[i];
        qsizetype length = 0;
        if (c >= 0xC2 && c <= 0xDF)
            length = continuation(i + 1) ? 2 : 0;
        else if (c >= 0xE0 && c <= 0xEF)
            length =
                continuation(i + 1, c == 0xE0 ? 0xA0 : 0x80, c == 0xED ? 0x9F : 0xBF) && continuation(i + 2) ? 3 : 0;
        else if (c >= 0xF0 && c <= 0xF4)
            length = continuation(i + 1, c == 0xF0 ? 0x90 : 0x80, c == 0xF4 ? 0x8F : 0xBF) && continuation(i + 2) &&
                             continuation(i + 3)
                         ? 4
                         : 0;
        if (length > 0)
            ++e.utf8;
        i += length > 0 ? length : 1;
    }
    for (qsizetype i = 0; i < n;) {
        const uchar c = b[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        if (c == 0x80) { // the euro sign
            ++e.gbk;
            ++i;
            continue;
        }
        const uchar t = i + 1 < n ? b[i + 1] : 0;
        if (c == 0xFF || t < 0x30 || (t > 0x39 && t < 0x40) || t == 0x7F || t == 0xFF) {
            --e.gbk;
            ++i;
            continue;
        }
        if (t <= 0x39) {
            if (i + 3 < n && b[i + 2] >= 0x81 && b[i + 2] <= 0xFE && b[i + 3] >= 0x30 && b[i + 3] <= 0x39) {
                e.fourByte = true;
                i += 4;
            } else {
                --e.gbk;
                ++i;
            }
            continue;
        }
        e.gbk += c >= 0xA1 && c <= 0xF7 && t >= 0xA1 && t <= 0xFE ? 1 : -1;
        i += 2;
    }
    return e;
}

} // namespace

// Text to and from the bytes of one encoding.
class IniFile::Codec {
public:
    explicit Codec(Encoding encoding) : m_encoding(encoding) {}

    // nullopt: the bytes are not text in this encoding. UTF-16 reads anything (an odd byte at
    // the end and a lone surrogate as U+FFFD).
    std::optional<QString> decode(QByteArrayView bytes)
    {
        switch (m_encoding) {
        case Encoding::Utf8:
            if (!bytes.isValidUtf8())
                return std::nullopt;
            return QString::fromUtf8(bytes);
        case Encoding::Cp936:
        case Encoding::Gb18030:
            return chinese(bytes, false);
        case Encoding::Utf16Le:
        case Encoding::Utf16Be:
            break;
        }
        const qsizetype units = bytes.size() / 2;
        QString text(units, Qt::Uninitialized);
        const auto *data = reinterpret_cast<const uchar *>(bytes.data());
        for (qsizetype i = 0; i < units; ++i) {
            const uchar first = data[2 * i];
            const uchar second = data[2 * i + 1];
            text[i] =
                QChar(m_encoding == Encoding::Utf16Le ? char16_t(first | second << 8) : char16_t(first << 8 | second));
        }
        if (!QStringView(text).isValidUtf16()) {
            for (qsizetype i = 0; i < text.size(); ++i) {
                if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
                    ++i;
                else if (text[i].isSurrogate())
                    text[i] = QChar(QChar::ReplacementCharacter);
            }
        }
        if (bytes.size() % 2 != 0)
            text += QChar(QChar::ReplacementCharacter);
        return text;
    }

    // As much of the text as the bytes hold, U+FFFD for what is not text in this encoding.
    QString decodeLeniently(QByteArrayView bytes)
    {
        if (m_encoding == Encoding::Cp936 || m_encoding == Encoding::Gb18030)
            return *chinese(bytes, true);
        if (m_encoding == Encoding::Utf8)
            return QString::fromUtf8(bytes);
        return *decode(bytes);
    }

    // nullopt: the encoding has no form for the text.
    std::optional<QByteArray> encode(QStringView text)
    {
        switch (m_encoding) {
        case Encoding::Utf8:
            if (!text.isValidUtf16())
                return std::nullopt;
            return text.toUtf8();
        case Encoding::Cp936:
        case Encoding::Gb18030:
            if (!text.isValidUtf16())
                return std::nullopt;
            if (!m_fromUnicode)
                m_fromUnicode.emplace(m_encoding == Encoding::Cp936 ? "CP936" : "GB18030", "UTF-8");
            return m_fromUnicode->convertAll(text.toUtf8());
        case Encoding::Utf16Le:
        case Encoding::Utf16Be:
            break;
        }
        QByteArray bytes(2 * text.size(), Qt::Uninitialized);
        for (qsizetype i = 0; i < text.size(); ++i) {
            const char16_t unit = text[i].unicode();
            const char high = char(unit >> 8);
            const char low = char(unit & 0xFF);
            bytes[2 * i] = m_encoding == Encoding::Utf16Le ? low : high;
            bytes[2 * i + 1] = m_encoding == Encoding::Utf16Le ? high : low;
        }
        return bytes;
    }

    // For what every encoding has: line breaks and the INI syntax.
    QByteArray plain(const char *ascii) { return encode(QString::fromLatin1(ascii)).value_or(QByteArray(ascii)); }

private:
    // Code page 936 and GB18030 read alike: GB18030 (which holds every two-byte character of
    // code page 936 as it maps it, and four-byte ones besides) with code page 936's euro sign,
    // the single byte 0x80, which GB18030 lacks. Leniently a byte that starts no character reads
    // as U+FFFD and the next byte starts anew.
    std::optional<QString> chinese(QByteArrayView bytes, bool lenient)
    {
        if (isAscii(bytes))
            return QString::fromLatin1(bytes);
        if (!m_toUnicode)
            m_toUnicode.emplace("UTF-8", "GB18030");
        if (!m_toUnicode->isOpen())
            return lenient ? std::optional(QString::fromUtf8(bytes)) : std::nullopt;
        const std::optional<QByteArray> utf8 =
            m_toUnicode->convertReplacing(bytes, [lenient](unsigned char byte) -> std::optional<QByteArray> {
                if (byte == 0x80)
                    return QByteArrayLiteral("\xE2\x82\xAC");
                if (lenient)
                    return QByteArrayLiteral("\xEF\xBF\xBD");
                return std::nullopt;
            });
        if (!utf8)
            return lenient ? std::optional(QString::fromUtf8(bytes)) : std::nullopt;
        return QString::fromUtf8(*utf8);
    }

    Encoding m_encoding;
    // Opened when first needed: most files are UTF-8.
    std::optional<Iconv> m_toUnicode;
    std::optional<Iconv> m_fromUnicode;
};

IniRefused::IniRefused(const QString &message, QString problem)
    : IniWriteError(message.toStdString()), m_problem(std::move(problem))
{
}

IniFile::IniFile(QString path) : m_path(std::move(path)) {}

QString IniFile::refusal(Part part, const QString &text)
{
    // UTF-8 and GB18030 have no form for a lone surrogate; it is refused in a UTF-16 file too,
    // so that what can be stored does not depend on the file.
    if (!QStringView(text).isValidUtf16())
        return QStringLiteral("含有无效字符");
    if (text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r')))
        return QStringLiteral("含有换行符");
    if (part != Part::Value && text.isEmpty())
        return QStringLiteral("为空");
    // A value is stored without the blanks around it, as the reader would take it; a section
    // or key name with them is the program's own mistake.
    if (part != Part::Value && text != text.trimmed())
        return QStringLiteral("首尾有空白");
    if (part == Part::Section && text.contains(QLatin1Char(']')))
        return QStringLiteral("含有“]”");
    if (part == Part::Key && text.contains(QLatin1Char('=')))
        return QStringLiteral("含有“=”");
    if (part == Part::Key && (text.startsWith(QLatin1Char('[')) || text.startsWith(QLatin1Char(';'))))
        return QStringLiteral("以“[”或“;”开头");
    return QString();
}

bool IniFile::exists() const
{
    return QFileInfo::exists(m_path);
}

QString IniFile::readError() const
{
    return current().refusal;
}

IniFile::Stamp IniFile::stamp() const
{
    struct stat info;
    Stamp stamp;
    if (::stat(QFile::encodeName(m_path).constData(), &info) != 0)
        return stamp;
    stamp.exists = true;
    stamp.device = quint64(info.st_dev);
    stamp.inode = quint64(info.st_ino);
    stamp.size = qint64(info.st_size);
    stamp.modified = qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    stamp.changed = qint64(info.st_ctim.tv_sec) * 1000000000 + info.st_ctim.tv_nsec;
    return stamp;
}

const IniFile::Content &IniFile::current() const
{
    // Taken before the file is read: a change while it is read gives the next read a new stamp.
    const Stamp now = stamp();
    if (!m_cache || now != m_cacheStamp) {
        m_cache = std::make_shared<const Content>(load());
        m_cacheStamp = now;
    }
    return *m_cache;
}

IniFile::Content IniFile::load() const
{
    Content content;
    const auto refuse = [&](const QString &why) {
        content.refusal = why;
        return content;
    };
    const auto unreadable = [&](int error) {
        return refuse(QStringLiteral("配置文件 %1 无法读取：%2").arg(m_path, qt_error_string(error)));
    };
    const auto tooLarge = [&] {
        return refuse(QStringLiteral("配置文件 %1 超过1MB，可能已损坏，不能读取。").arg(m_path));
    };
    // Not waiting for a writer should the path be a FIFO; what is checked is what was opened, so
    // a path swapped meanwhile makes no difference.
    const int fd = ::open(QFile::encodeName(m_path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        // A missing file is empty until the first write creates it.
        return errno == ENOENT ? content : unreadable(errno);
    }
    const auto closeFile = qScopeGuard([fd] { ::close(fd); });
    struct stat info;
    if (::fstat(fd, &info) != 0)
        return unreadable(errno);
    if (!S_ISREG(info.st_mode))
        return refuse(QStringLiteral("配置文件 %1 不是普通文件，不能读取。").arg(m_path));
    if (info.st_size > kMaxBytes)
        return tooLarge();
    // Held to the limit however the file grows meanwhile.
    QByteArray bytes(qsizetype(info.st_size) + 1, Qt::Uninitialized);
    qsizetype size = 0;
    for (;;) {
        if (size == bytes.size()) {
            if (size > kMaxBytes)
                return tooLarge();
            bytes.resize(qMin<qsizetype>(2 * size, kMaxBytes + 1));
        }
        const ssize_t n = ::read(fd, bytes.data() + size, size_t(bytes.size() - size));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return unreadable(errno);
        if (n == 0)
            break;
        size += n;
    }
    bytes.truncate(size);
    content = parse(bytes);
    content.bytes = std::move(bytes);
    indexSections(content);
    return content;
}

IniFile::Content IniFile::parse(const QByteArray &bytes)
{
    Content content;
    // Byte-order marks before the first line (an editor writes one) belong to the file, not to
    // its first line: all are skipped and written back as found, so a write never turns the
    // first line into a section that was not read as one.
    qsizetype start = 0;
    qsizetype unit = 1;
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        content.encoding = bytes.startsWith("\xFF") ? Encoding::Utf16Le : Encoding::Utf16Be;
        unit = 2;
        const QByteArray mark = bytes.left(2);
        while (bytes.mid(start, 2) == mark)
            start += 2;
    } else {
        while (bytes.mid(start, kByteOrderMark.size()) == kByteOrderMark)
            start += kByteOrderMark.size();
    }
    content.marks = bytes.left(start);

    // The lines are split in bytes, each then decoded: a line feed is never part of another
    // character in these encodings, and the bytes of a line are what a write keeps.
    const QByteArray lineFeed =
        unit == 1 ? QByteArray("\n")
                  : (content.encoding == Encoding::Utf16Le ? QByteArray("\n\0", 2) : QByteArray("\0\n", 2));
    struct Range {
        qsizetype at;
        qsizetype size;
    };
    std::vector<Range> ranges; // of each line, its line feed left out
    for (qsizetype at = start; at < bytes.size();) {
        qsizetype end = bytes.indexOf(lineFeed, at);
        // In UTF-16 only a whole unit counts.
        while (end >= 0 && (end - start) % unit != 0)
            end = bytes.indexOf(lineFeed, end + 1);
        if (end < 0)
            end = bytes.size();
        ranges.push_back({at, end - at});
        at = end + unit;
    }
    const auto lineBytes = [&](size_t i) { return QByteArrayView(bytes).sliced(ranges[i].at, ranges[i].size); };

    std::vector<QString> texts(ranges.size());
    if (unit == 2) {
        Codec codec(content.encoding);
        for (size_t i = 0; i < ranges.size(); ++i)
            texts[i] = *codec.decode(lineBytes(i));
    } else {
        // Without a mark the file is UTF-8 (what this program writes) unless its lines say code
        // page 936, what a Windows program writes in China, more strongly: decided over all
        // lines, so one damaged or odd line does not change how the others read.
        std::vector<std::optional<LineEvidence>> evidences(ranges.size());
        qint64 utf8 = 0;
        qint64 gbk = 0;
        bool fourByte = false;
        for (size_t i = 0; i < ranges.size(); ++i) {
            if (isAscii(lineBytes(i)))
                continue;
            const LineEvidence &e = evidences[i].emplace(evidence(lineBytes(i)));
            utf8 += e.utf8;
            gbk += qMax(e.gbk, 0);
            fourByte = fourByte || e.fourByte;
        }
        if (start == 0 && gbk > utf8)
            // A file with GB18030's own sequences is written back in GB18030, else in code page
            // 936, which refuses what it cannot hold.
            content.encoding = fourByte ? Encoding::Gb18030 : Encoding::Cp936;
        const bool chineseFile = content.encoding != Encoding::Utf8;
        Codec utf8Codec(Encoding::Utf8);
        Codec chineseCodec(Encoding::Cp936);
        for (size_t i = 0; i < ranges.size(); ++i) {
            const QByteArrayView line = lineBytes(i);
            if (!evidences[i]) {
                texts[i] = QString::fromLatin1(line);
                continue;
            }
            const LineEvidence &e = *evidences[i];
            if (!chineseFile && e.validUtf8) {
                texts[i] = QString::fromUtf8(line);
                continue;
            }
            // A line of UTF-8 in a code page 936 file (an earlier write of this program's) reads
            // as UTF-8 when that reads better.
            if (chineseFile && !(e.validUtf8 && e.utf8 > e.gbk)) {
                if (std::optional<QString> text = chineseCodec.decode(line)) {
                    texts[i] = std::move(*text);
                    continue;
                }
            }
            // Not the file's encoding: read as well as it can be. Its bytes stay as they are
            // unless its value is written with another value.
            if (e.validUtf8) {
                texts[i] = QString::fromUtf8(line);
                continue;
            }
            const bool chineseLine = chineseFile ? e.gbk >= e.utf8 : e.gbk > e.utf8;
            texts[i] = chineseLine ? chineseCodec.decodeLeniently(line) : utf8Codec.decodeLeniently(line);
        }
    }

    content.lines.reserve(ranges.size());
    for (size_t i = 0; i < ranges.size(); ++i) {
        Line line;
        line.bytes = bytes.mid(ranges[i].at, ranges[i].size);
        line.ended = ranges[i].at + ranges[i].size < bytes.size();
        QString &text = texts[i];
        if (text.endsWith(QLatin1Char('\r'))) {
            text.chop(1);
            if (line.ended)
                content.newline = QStringLiteral("\r\n");
        }
        const QStringView trimmed = QStringView(text).trimmed();
        if (trimmed.startsWith(QLatin1Char('[')) && trimmed.contains(QLatin1Char(']'))) {
            line.kind = Line::Section;
            line.name = trimmed.mid(1, trimmed.indexOf(QLatin1Char(']')) - 1).trimmed().toString();
        } else if (!trimmed.startsWith(QLatin1Char(';')) && trimmed.contains(QLatin1Char('='))) {
            const qsizetype eq = trimmed.indexOf(QLatin1Char('='));
            line.kind = Line::Entry;
            line.name = trimmed.left(eq).trimmed().toString();
            line.value = trimmed.mid(eq + 1).trimmed().toString();
        }
        line.text = std::move(text);
        content.lines.push_back(std::move(line));
    }
    return content;
}

void IniFile::indexSections(Content &content)
{
    content.sections.clear();
    content.sectionNames.clear();
    // Taken anew at every section line, after the one insertion that may move it.
    SectionIndex *section = nullptr;
    for (size_t i = 0; i < content.lines.size(); ++i) {
        const Line &line = content.lines[i];
        if (line.kind == Line::Section) {
            section = &content.sections[folded(line.name)];
            if (section->headers.empty())
                content.sectionNames << line.name;
            section->headers.push_back(i);
        } else if (line.kind == Line::Entry && section) {
            const QString key = folded(line.name);
            if (!section->entries.contains(key)) {
                section->entries.insert(key, i);
                section->keys << line.name;
            }
        }
    }
}

IniFile::Content IniFile::loadForWrite() const
{
    Content content = load();
    // What was not read cannot be written back.
    if (!content.refusal.isEmpty())
        throw IniWriteError(content.refusal.toStdString());
    return content;
}

void IniFile::save(const Content &content) const
{
    // Whether or not the write goes through, the next read reads the file.
    m_cache.reset();
    Codec codec(content.encoding);
    const QByteArray lineFeed = codec.plain("\n");
    const QByteArray carriageReturn = codec.plain("\r");
    const QByteArray newline = codec.plain(content.newline == QLatin1String("\n") ? "\n" : "\r\n");
    QByteArray bytes = content.marks;
    for (size_t i = 0; i < content.lines.size(); ++i) {
        const Line &line = content.lines[i];
        bytes += line.bytes;
        if (line.ended)
            bytes += lineFeed;
        else if (i + 1 < content.lines.size())
            bytes += line.bytes.endsWith(carriageReturn) ? lineFeed : newline;
    }
    // Nothing changed: the file is left as it is.
    if (bytes == content.bytes)
        return;
    const auto refuse = [&](const QString &problem) {
        throw IniRefused(QStringLiteral("不能写入配置文件 %1：%2。").arg(m_path, problem), problem);
    };
    // The reader would refuse it.
    if (bytes.size() > kMaxBytes)
        refuse(QStringLiteral("写入后将超过1MB"));
    // The file must read back as meant, every line: a code page 936 file whose only line that
    // reads better so than as UTF-8 is rewritten would otherwise read as UTF-8, its other lines
    // changed.
    const Content written = parse(bytes);
    if (written.lines.size() != content.lines.size() ||
        !std::equal(written.lines.cbegin(), written.lines.cend(), content.lines.cbegin(),
                    [](const Line &a, const Line &b) { return a.text == b.text; }))
        refuse(QStringLiteral("写入后读出的内容会不同"));

    // Whole or not at all: a full disk leaves the old file as it was.
    WholeFileWriter file(m_path);
    if (!file.open() || !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) || !file.write(bytes) ||
        !file.commit()) {
        const QString why = file.errorText().isEmpty()
                                ? QStringLiteral("无法写入配置文件 %1：不能设置文件的权限").arg(m_path)
                                : file.errorText();
        throw IniWriteError(why.toStdString());
    }
}

const IniFile::SectionIndex *IniFile::findSection(const Content &content, const QString &section)
{
    const auto found = content.sections.constFind(folded(section));
    return found == content.sections.cend() ? nullptr : &*found;
}

int IniFile::findEntry(const Content &content, const QString &section, const QString &key)
{
    const SectionIndex *index = findSection(content, section);
    if (!index)
        return -1;
    const auto found = index->entries.constFind(folded(key));
    return found == index->entries.cend() ? -1 : int(*found);
}

QString IniFile::readString(const QString &section, const QString &key, const QString &defaultValue) const
{
    const Content &content = current();
    const int i = findEntry(content, section, key);
    return i < 0 ? defaultValue : content.lines[size_t(i)].value;
}

int IniFile::readInteger(const QString &section, const QString &key, int defaultValue) const
{
    bool ok = false;
    const int value = readString(section, key, QString()).toInt(&ok, 10);
    return ok ? value : defaultValue;
}

bool IniFile::valueExists(const QString &section, const QString &key) const
{
    return findEntry(current(), section, key) >= 0;
}

bool IniFile::sectionExists(const QString &section) const
{
    return findSection(current(), section) != nullptr;
}

QStringList IniFile::sections() const
{
    return current().sectionNames;
}

QStringList IniFile::keys(const QString &section) const
{
    const SectionIndex *index = findSection(current(), section);
    return index ? index->keys : QStringList();
}

void IniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    writeStrings(section, {{key, value}});
}

void IniFile::writeStrings(const QString &section, const QList<std::pair<QString, QString>> &entries)
{
    write({{section, entries, false}});
}

void IniFile::writeSections(const QList<std::pair<QString, QList<std::pair<QString, QString>>>> &sections)
{
    QList<SectionWrite> writes;
    for (const auto &[section, entries] : sections)
        writes.append({section, entries, false});
    write(writes);
}

void IniFile::replaceSection(const QString &section, const QList<std::pair<QString, QString>> &entries)
{
    write({{section, entries, true}});
}

namespace {

[[noreturn]] void refuse(const QString &where, IniFile::Part part, const QString &problem)
{
    throw IniRefused(QStringLiteral("不能写入配置文件：%1%2%3。").arg(where, partName(part), problem), problem);
}

QString keyWhere(const QString &section)
{
    return QStringLiteral("节 %1 的").arg(section);
}

QString valueWhere(const QString &section, const QString &key)
{
    return QStringLiteral("节 %1 键 %2 的").arg(section, key);
}

} // namespace

void IniFile::write(const QList<SectionWrite> &writes)
{
    // Everything is checked before the file is read: a refusal writes nothing.
    for (const SectionWrite &change : writes) {
        if (const QString problem = refusal(Part::Section, change.section); !problem.isEmpty())
            refuse(QString(), Part::Section, problem);
        for (const auto &[key, value] : change.entries) {
            if (const QString problem = refusal(Part::Key, key); !problem.isEmpty())
                refuse(keyWhere(change.section), Part::Key, problem);
            if (const QString problem = refusal(Part::Value, value); !problem.isEmpty())
                refuse(valueWhere(change.section, key), Part::Value, problem);
        }
    }
    Content content = loadForWrite();
    for (qsizetype i = 0; i < writes.size(); ++i) {
        // Each write after the first finds the lines where the one before left them.
        if (i > 0)
            indexSections(content);
        apply(content, writes[i]);
    }
    save(content);
}

void IniFile::apply(Content &content, const SectionWrite &change)
{
    const QString &section = change.section;
    const bool replace = change.replace;
    Codec codec(content.encoding);
    const QString unstorable = QStringLiteral("含有配置文件的编码不能保存的字符");
    const QByteArray equals = codec.plain("=");
    const QByteArray carriageReturn = codec.plain("\r");
    const bool crlf = content.newline != QLatin1String("\n");
    // An entry line as the file stores it; a rewritten line keeps its line break.
    const auto setEntry = [&](Line &line, const QString &key, const QString &value, bool withReturn) {
        const std::optional<QByteArray> name = codec.encode(key);
        if (!name)
            refuse(keyWhere(section), Part::Key, unstorable);
        const std::optional<QByteArray> text = codec.encode(value);
        if (!text)
            refuse(valueWhere(section, key), Part::Value, unstorable);
        line.kind = Line::Entry;
        line.name = key;
        line.value = value;
        line.text = key + QLatin1Char('=') + value;
        line.bytes = *name + equals + *text + (withReturn ? carriageReturn : QByteArray());
    };

    // Each key once, where first given; a later entry of a key gives its value.
    QList<std::pair<QString, QString>> unique;
    QHash<QString, qsizetype> uniqueKeys;
    for (const auto &[key, value] : change.entries) {
        const QString folding = folded(key);
        if (const auto found = uniqueKeys.constFind(folding); found != uniqueKeys.cend()) {
            unique[*found].second = value.trimmed();
            continue;
        }
        uniqueKeys.insert(folding, unique.size());
        unique.append({key, value.trimmed()});
    }
    std::vector<Line> added;
    const SectionIndex *index = findSection(content, section);
    for (const auto &[key, value] : unique) {
        const auto found = index ? index->entries.constFind(folded(key)) : QHash<QString, size_t>::const_iterator();
        Line *existing = index && found != index->entries.cend() ? &content.lines[*found] : nullptr;
        // A value written as it reads keeps its line's bytes, whatever they are.
        if (existing && existing->value == value) {
            if (replace)
                added.push_back(*existing);
            continue;
        }
        if (existing && !replace) {
            setEntry(*existing, existing->name, value, existing->bytes.endsWith(carriageReturn));
            continue;
        }
        added.emplace_back();
        setEntry(added.back(), key, value, crlf);
    }

    if (!index) {
        if (added.empty())
            return;
        if (!content.lines.empty() && !content.lines.back().text.trimmed().isEmpty()) {
            Line blank;
            blank.bytes = crlf ? carriageReturn : QByteArray();
            content.lines.push_back(std::move(blank));
        }
        Line header;
        header.kind = Line::Section;
        header.name = section;
        header.text = QLatin1Char('[') + section + QLatin1Char(']');
        const std::optional<QByteArray> bytes = codec.encode(header.text);
        if (!bytes)
            refuse(QString(), Part::Section, unstorable);
        header.bytes = *bytes + (crlf ? carriageReturn : QByteArray());
        content.lines.push_back(std::move(header));
        content.lines.insert(content.lines.end(), std::make_move_iterator(added.begin()),
                             std::make_move_iterator(added.end()));
    } else if (replace) {
        // Every entry of the section goes, in each of its parts; the other lines stay.
        std::vector<Line> lines;
        lines.reserve(content.lines.size() + added.size());
        const QString name = folded(section);
        bool inSection = false;
        for (size_t i = 0; i < content.lines.size(); ++i) {
            Line &line = content.lines[i];
            if (line.kind == Line::Section)
                inSection = folded(line.name) == name;
            if (inSection && line.kind == Line::Entry)
                continue;
            lines.push_back(std::move(line));
            if (i == index->headers.front())
                lines.insert(lines.end(), std::make_move_iterator(added.begin()), std::make_move_iterator(added.end()));
        }
        content.lines = std::move(lines);
    } else if (!added.empty()) {
        // After the section's last entry, before any blank lines that separate it from the next.
        size_t at = index->headers.front() + 1;
        for (size_t i = at; i < content.lines.size() && content.lines[i].kind != Line::Section; ++i)
            if (content.lines[i].kind == Line::Entry)
                at = i + 1;
        content.lines.insert(content.lines.begin() + std::ptrdiff_t(at), std::make_move_iterator(added.begin()),
                             std::make_move_iterator(added.end()));
    }
}

void IniFile::writeInteger(const QString &section, const QString &key, int value)
{
    writeString(section, key, QString::number(value));
}

void IniFile::deleteKey(const QString &section, const QString &key)
{
    Content content = loadForWrite();
    const int entry = findEntry(content, section, key);
    if (entry < 0)
        return;
    content.lines.erase(content.lines.begin() + entry);
    save(content);
}
