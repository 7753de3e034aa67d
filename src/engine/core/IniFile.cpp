#include "engine/core/IniFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

const QByteArray kByteOrderMark("\xEF\xBB\xBF");

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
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

IniFile::Content IniFile::load() const
{
    Content content;
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return content;
    const QByteArray bytes = file.readAll();
    // Byte-order marks before the first line (an editor writes one) belong to the file, not to
    // its first line: all are skipped and written back as found, so a write never turns the
    // first line into a section that was not read as one.
    qsizetype start = 0;
    while (bytes.mid(start, kByteOrderMark.size()) == kByteOrderMark)
        start += kByteOrderMark.size();
    content.marks = bytes.left(start);
    QString text = QString::fromUtf8(bytes.mid(start));
    if (text.contains(QStringLiteral("\r\n")))
        content.newline = QStringLiteral("\r\n");
    QStringList rawLines = text.split(QLatin1Char('\n'));
    if (!rawLines.isEmpty() && rawLines.last().isEmpty())
        rawLines.removeLast();
    for (QString raw : rawLines) {
        if (raw.endsWith(QLatin1Char('\r')))
            raw.chop(1);
        Line line;
        line.text = raw;
        const QString trimmed = raw.trimmed();
        if (trimmed.startsWith(QLatin1Char('[')) && trimmed.contains(QLatin1Char(']'))) {
            line.kind = Line::Section;
            line.name = trimmed.mid(1, trimmed.indexOf(QLatin1Char(']')) - 1).trimmed();
        } else if (!trimmed.startsWith(QLatin1Char(';')) && trimmed.contains(QLatin1Char('='))) {
            const qsizetype eq = trimmed.indexOf(QLatin1Char('='));
            line.kind = Line::Entry;
            line.name = trimmed.left(eq).trimmed();
            line.value = trimmed.mid(eq + 1).trimmed();
        }
        content.lines.push_back(line);
    }
    return content;
}

void IniFile::save(const Content &content) const
{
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
    for (size_t i = 0; i < content.lines.size(); ++i)
        if (content.lines[i].kind == Line::Section && sameName(content.lines[i].name, section))
            return int(i);
    return -1;
}

int IniFile::findEntry(const Content &content, const QString &section, const QString &key)
{
    bool inSection = false;
    for (size_t i = 0; i < content.lines.size(); ++i) {
        const Line &line = content.lines[i];
        if (line.kind == Line::Section)
            inSection = sameName(line.name, section);
        else if (inSection && line.kind == Line::Entry && sameName(line.name, key))
            return int(i);
    }
    return -1;
}

QString IniFile::readString(const QString &section, const QString &key, const QString &defaultValue) const
{
    const Content content = load();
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
    return findEntry(load(), section, key) >= 0;
}

bool IniFile::sectionExists(const QString &section) const
{
    return findSection(load(), section) >= 0;
}

QStringList IniFile::sections() const
{
    QStringList names;
    for (const Line &line : load().lines)
        if (line.kind == Line::Section && !names.contains(line.name, Qt::CaseInsensitive))
            names << line.name;
    return names;
}

QStringList IniFile::keys(const QString &section) const
{
    QStringList names;
    bool inSection = false;
    for (const Line &line : load().lines) {
        if (line.kind == Line::Section)
            inSection = sameName(line.name, section);
        else if (inSection && line.kind == Line::Entry && !names.contains(line.name, Qt::CaseInsensitive))
            names << line.name;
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
    Content content = load();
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
        return;
    }
    // After the section's last entry, before any blank lines that separate it from the next.
    size_t at = size_t(sectionLine) + 1;
    for (size_t i = at; i < content.lines.size() && content.lines[i].kind != Line::Section; ++i)
        if (content.lines[i].kind == Line::Entry)
            at = i + 1;
    content.lines.insert(content.lines.begin() + std::ptrdiff_t(at), line);
}

void IniFile::writeInteger(const QString &section, const QString &key, int value)
{
    writeString(section, key, QString::number(value));
}

void IniFile::deleteKey(const QString &section, const QString &key)
{
    Content content = load();
    const int entry = findEntry(content, section, key);
    if (entry < 0)
        return;
    content.lines.erase(content.lines.begin() + entry);
    save(content);
}
