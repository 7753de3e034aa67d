#include "engine/core/IniFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>

#include <sys/stat.h>

namespace {

const QByteArray kByteOrderMark("\xEF\xBB\xBF");

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The key names are found by: equal for exactly the names sameName matches.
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

} // namespace

IniRefused::IniRefused(const QString &message, QString problem)
    : IniWriteError(message.toStdString()), m_problem(std::move(problem))
{
}

IniFile::IniFile(QString path) : m_path(std::move(path)) {}

QString IniFile::refusal(Part part, const QString &text)
{
    // Stored as UTF-8, which has no form for a lone surrogate.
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
    const auto refuse = [&] {
        content.refusal = QStringLiteral("配置文件 %1 超过1MB，可能已损坏，不能读取。").arg(m_path);
        return content;
    };
    if (QFileInfo(m_path).size() > kMaxBytes)
        return refuse();
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return content;
    // Held to the limit however the file grows meanwhile, or whatever it is (a device).
    const QByteArray bytes = file.read(kMaxBytes + 1);
    if (bytes.size() > kMaxBytes)
        return refuse();
    // Byte-order marks before the first line (an editor writes one) belong to the file, not to
    // its first line: all are skipped and written back as found, so a write never turns the
    // first line into a section that was not read as one.
    qsizetype start = 0;
    while (bytes.mid(start, kByteOrderMark.size()) == kByteOrderMark)
        start += kByteOrderMark.size();
    content.marks = bytes.left(start);
    const QString text = QString::fromUtf8(bytes.mid(start));
    if (text.contains(QStringLiteral("\r\n")))
        content.newline = QStringLiteral("\r\n");
    for (qsizetype at = 0; at < text.size();) {
        qsizetype end = text.indexOf(QLatin1Char('\n'), at);
        if (end < 0)
            end = text.size();
        QStringView raw = QStringView(text).mid(at, end - at);
        at = end + 1;
        if (raw.endsWith(QLatin1Char('\r')))
            raw.chop(1);
        Line line;
        line.text = raw.toString();
        const QStringView trimmed = raw.trimmed();
        if (trimmed.startsWith(QLatin1Char('[')) && trimmed.contains(QLatin1Char(']'))) {
            line.kind = Line::Section;
            line.name = trimmed.mid(1, trimmed.indexOf(QLatin1Char(']')) - 1).trimmed().toString();
        } else if (!trimmed.startsWith(QLatin1Char(';')) && trimmed.contains(QLatin1Char('='))) {
            const qsizetype eq = trimmed.indexOf(QLatin1Char('='));
            line.kind = Line::Entry;
            line.name = trimmed.left(eq).trimmed().toString();
            line.value = trimmed.mid(eq + 1).trimmed().toString();
        }
        content.lines.push_back(std::move(line));
    }
    indexSections(content);
    return content;
}

void IniFile::indexSections(Content &content)
{
    content.sections.clear();
    content.sectionNames.clear();
    for (size_t i = 0; i < content.lines.size(); ++i) {
        const Line &line = content.lines[i];
        if (line.kind != Line::Section)
            continue;
        std::vector<size_t> &lines = content.sections[folded(line.name)];
        if (lines.empty())
            content.sectionNames << line.name;
        lines.push_back(i);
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
    QString text;
    for (const Line &line : content.lines)
        text += line.text + content.newline;
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly))
        throw IniWriteError(QStringLiteral("无法写入配置文件 %1：%2").arg(m_path, file.errorString()).toStdString());
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.write(content.marks + text.toUtf8());
    if (!file.commit())
        throw IniWriteError(QStringLiteral("无法写入配置文件 %1：%2").arg(m_path, file.errorString()).toStdString());
}

int IniFile::findSection(const Content &content, const QString &section)
{
    const auto lines = content.sections.constFind(folded(section));
    return lines == content.sections.cend() ? -1 : int(lines->front());
}

int IniFile::findEntry(const Content &content, const QString &section, const QString &key)
{
    const auto lines = content.sections.constFind(folded(section));
    if (lines == content.sections.cend())
        return -1;
    for (const size_t header : *lines) {
        for (size_t i = header + 1; i < content.lines.size() && content.lines[i].kind != Line::Section; ++i)
            if (content.lines[i].kind == Line::Entry && sameName(content.lines[i].name, key))
                return int(i);
    }
    return -1;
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
    return findSection(current(), section) >= 0;
}

QStringList IniFile::sections() const
{
    return current().sectionNames;
}

QStringList IniFile::keys(const QString &section) const
{
    const Content &content = current();
    QStringList names;
    const auto lines = content.sections.constFind(folded(section));
    if (lines == content.sections.cend())
        return names;
    QSet<QString> seen;
    for (const size_t header : *lines) {
        for (size_t i = header + 1; i < content.lines.size() && content.lines[i].kind != Line::Section; ++i) {
            const Line &line = content.lines[i];
            if (line.kind == Line::Entry && !seen.contains(folded(line.name))) {
                seen.insert(folded(line.name));
                names << line.name;
            }
        }
    }
    return names;
}

void IniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    writeStrings(section, {{key, value}});
}

void IniFile::writeStrings(const QString &section, const QList<std::pair<QString, QString>> &entries)
{
    const auto refuse = [](const QString &where, Part part, const QString &problem) {
        throw IniRefused(QStringLiteral("不能写入配置文件：%1%2%3。").arg(where, partName(part), problem), problem);
    };
    if (const QString problem = refusal(Part::Section, section); !problem.isEmpty())
        refuse(QString(), Part::Section, problem);
    for (const auto &[key, value] : entries) {
        if (const QString problem = refusal(Part::Key, key); !problem.isEmpty())
            refuse(QStringLiteral("节 %1 的").arg(section), Part::Key, problem);
        if (const QString problem = refusal(Part::Value, value); !problem.isEmpty())
            refuse(QStringLiteral("节 %1 键 %2 的").arg(section, key), Part::Value, problem);
    }
    Content content = loadForWrite();
    for (const auto &[key, value] : entries)
        set(content, section, key, value.trimmed());
    save(content);
}

void IniFile::set(Content &content, const QString &section, const QString &key, const QString &value)
{
    const int entry = findEntry(content, section, key);
    if (entry >= 0) {
        Line &line = content.lines[size_t(entry)];
        line.value = value;
        line.text = line.name + QLatin1Char('=') + value;
        return;
    }
    Line line;
    line.kind = Line::Entry;
    line.name = key;
    line.value = value;
    line.text = key + QLatin1Char('=') + value;
    const int sectionLine = findSection(content, section);
    if (sectionLine < 0) {
        if (!content.lines.empty() && !content.lines.back().text.trimmed().isEmpty())
            content.lines.push_back(Line{});
        Line header;
        header.kind = Line::Section;
        header.name = section;
        header.text = QLatin1Char('[') + section + QLatin1Char(']');
        content.lines.push_back(header);
        content.lines.push_back(line);
        indexSections(content);
        return;
    }
    // After the section's last entry, before any blank lines that separate it from the next.
    size_t at = size_t(sectionLine) + 1;
    for (size_t i = at; i < content.lines.size() && content.lines[i].kind != Line::Section; ++i)
        if (content.lines[i].kind == Line::Entry)
            at = i + 1;
    content.lines.insert(content.lines.begin() + std::ptrdiff_t(at), line);
    indexSections(content);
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
