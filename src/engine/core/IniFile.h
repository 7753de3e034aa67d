#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <stdexcept>
#include <utility>
#include <vector>

// Thrown when the settings file cannot be written.
class IniWriteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Thrown, before anything is written, for a section, key or value that the file could not give
// back as written: the file is left as it was. what() says which part and why; problem() is the
// why alone ("含有换行符"), for a window that names the part in its own words.
class IniRefused : public IniWriteError {
public:
    IniRefused(const QString &message, QString problem);
    const QString &problem() const { return m_problem; }

private:
    QString m_problem;
};

// An INI file read and written the way the program's settings need it: section and key names
// match without regard to case, a missing key gives the caller's default, integers are decimal
// text, the file's order, comments and unknown keys survive every write. Like the profile
// functions it stands in for, every call goes to the file itself, so two objects on one file
// never overwrite each other's keys. Writes replace the file atomically and leave it readable
// by its owner only (it holds a database password). A write is refused (IniRefused) when what
// it would store reads back otherwise: the reader ends a line at a line break, takes a line that
// starts with "[" for a section and with ";" for a comment, splits a key from its value at the
// first "=", ends a section name at "]", and trims blanks off names and values.
class IniFile {
public:
    enum class Part { Section, Key, Value };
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

    // Why text cannot be written as that part and read back unchanged ("含有换行符"), or an
    // empty string when it can. A value is written without the blanks around it (the reader
    // trims them), so those are no reason.
    static QString refusal(Part part, const QString &text);

    // Throw IniRefused for what cannot be stored, IniWriteError when the file cannot be written.
    void writeString(const QString &section, const QString &key, const QString &value);
    void writeInteger(const QString &section, const QString &key, int value);
    // Several keys of one section in one write: all of them or, refused or failed, none.
    void writeStrings(const QString &section, const QList<std::pair<QString, QString>> &entries);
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
        QByteArray marks; // the byte-order marks the file starts with
    };

    Content load() const;
    static void set(Content &content, const QString &section, const QString &key, const QString &value);
    void save(const Content &content) const;
    // Index of the entry line of key in section, or -1.
    static int findEntry(const Content &content, const QString &section, const QString &key);
    // Index of the section line, or -1.
    static int findSection(const Content &content, const QString &section);

    QString m_path;
};
