#pragma once

#include <QString>
#include <QStringList>

#include <stdexcept>
#include <vector>

// Thrown when the settings file cannot be written.
class IniWriteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// An INI file read and written the way the program's settings need it: section and key names
// match without regard to case, a missing key gives the caller's default, integers are decimal
// text, the file's order, comments and unknown keys survive every write. Like the profile
// functions it stands in for, every call goes to the file itself, so two objects on one file
// never overwrite each other's keys. Writes replace the file atomically and leave it readable
// by its owner only (it holds a database password).
class IniFile {
public:
    explicit IniFile(QString path);

    const QString &path() const { return m_path; }
    bool exists() const;

    QString readString(const QString &section, const QString &key, const QString &defaultValue) const;
    // Decimal text; a missing, empty or non-numeric value gives the default.
    int readInteger(const QString &section, const QString &key, int defaultValue) const;
    bool valueExists(const QString &section, const QString &key) const;
    bool sectionExists(const QString &section) const;
    QStringList sections() const;
    QStringList keys(const QString &section) const;

    // Throw IniWriteError when the file cannot be written.
    void writeString(const QString &section, const QString &key, const QString &value);
    void writeInteger(const QString &section, const QString &key, int value);
    void deleteKey(const QString &section, const QString &key);

private:
    struct Line {
        enum Kind { Other, Section, Entry } kind = Other;
        QString text;  // the line as it stands in the file
        QString name;  // section name or key
        QString value; // entry value
    };
    struct Content {
        std::vector<Line> lines;
        QString newline = QStringLiteral("\n");
    };

    Content load() const;
    void save(const Content &content) const;
    // Index of the entry line of key in section, or -1.
    static int findEntry(const Content &content, const QString &section, const QString &key);
    // Index of the section line, or -1.
    static int findSection(const Content &content, const QString &section);

    QString m_path;
};
