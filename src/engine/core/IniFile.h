#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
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
// never overwrite each other's keys: a read reuses what the object last parsed only while the
// file is the same one with the same size and times, and a write always reads the file anew.
// Writes replace the file whole or not at all (a full disk leaves the old file and throws
// IniWriteError) and leave it readable by its owner only (it holds a database password). A write is refused (IniRefused) when what it would store reads back
// otherwise: the reader ends a line at a line break, takes a line that starts with "[" for a
// section and with ";" for a comment, splits a key from its value at the first "=", ends a
// section name at "]", and trims blanks off names and values.
//
// A file carried over from Windows reads with its text intact: UTF-16 is known by its
// byte-order mark; without one a file is UTF-8 unless its lines, taken together, read better as
// Windows' "GBK", code page 936 (GB18030 with 0x80 for the euro sign). One damaged or odd line
// does not change how the others read: it reads as well as it can (U+FFFD for what it cannot).
// A write stores what it writes in the file's own encoding and line breaks and leaves every
// other line byte for byte as it was; a key written with the value it has keeps its line, so a
// line that could not be read whole keeps its bytes until its value is changed, and a write
// that changes nothing leaves the file untouched.
//
// A file that is not read whole reads as empty, every key giving its default, readError() says
// why, and every write to it throws IniWriteError with that text, so its content is never
// replaced by what little was read of it: a file larger than kMaxBytes (a settings file is a
// few kilobytes; a damaged or hostile one must not cost seconds and memory at every start), one
// that cannot be opened, and anything but a regular file (a FIFO is never waited on). A write
// that would make the file larger than kMaxBytes is refused. A missing file reads as empty and
// the first write creates it.
class IniFile {
public:
    enum class Part { Section, Key, Value };
    static constexpr qint64 kMaxBytes = 1024 * 1024;

    explicit IniFile(QString path);

    const QString &path() const { return m_path; }
    bool exists() const;
    // Why the file is not read, naming it, or an empty string.
    QString readError() const;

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
    // Keys of several sections (each as writeStrings) in one write: all of them or none.
    void writeSections(const QList<std::pair<QString, QList<std::pair<QString, QString>>>> &sections);
    // The section holds these keys and no others afterwards, in this order, after its first
    // section line (a saved layout): one write, all of it or, refused or failed, none.
    void replaceSection(const QString &section, const QList<std::pair<QString, QString>> &entries);
    void deleteKey(const QString &section, const QString &key);

private:
    enum class Encoding { Utf8, Cp936, Gb18030, Utf16Le, Utf16Be };
    class Codec; // text to and from an encoding's bytes
    struct Line {
        enum Kind { Other, Section, Entry } kind = Other;
        QString text;  // the line as read, without its line break
        QString name;  // section name or key
        QString value; // entry value
        // The line as it stands in the file up to its line feed (a carriage return before it
        // included), and whether one ends it: only the last line may lack it.
        QByteArray bytes;
        bool ended = true;
    };
    struct SectionIndex {
        std::vector<size_t> headers;    // its section lines in file order: one name may head several parts
        QHash<QString, size_t> entries; // the first entry line of each case-folded key
        QStringList keys;               // each once, as first written, in file order
    };
    struct Content {
        std::vector<Line> lines;
        Encoding encoding = Encoding::Utf8;
        QString newline = QStringLiteral("\n"); // for the lines a write adds
        QByteArray marks;                       // the byte-order marks the file starts with
        QByteArray bytes;                       // the file as read, for a write to tell a change
        QString refusal;                        // why the file was not read; empty when it was
        QHash<QString, SectionIndex> sections;  // by case-folded name
        QStringList sectionNames;               // each once, as first written, in file order
    };
    // What identifies one version of the file: a change by anyone, or a replacement, changes it.
    struct Stamp {
        bool exists = false;
        quint64 device = 0;
        quint64 inode = 0;
        qint64 size = 0;
        qint64 modified = 0; // nanoseconds
        qint64 changed = 0;  // nanoseconds
        bool operator==(const Stamp &) const = default;
    };

    // The file as it is now: parsed again only when its stamp differs from the cached one.
    const Content &current() const;
    Content load() const;
    // The lines of the bytes (a whole file) in their encoding, not yet indexed.
    static Content parse(const QByteArray &bytes);
    // The file read now, for a write; throws IniWriteError when it is not read.
    Content loadForWrite() const;
    Stamp stamp() const;
    static void indexSections(Content &content);
    struct SectionWrite {
        QString section;
        QList<std::pair<QString, QString>> entries;
        bool replace = false; // the section holds these keys and no others afterwards
    };
    // Checks every write, reads the file once, applies them in order and saves once.
    void write(const QList<SectionWrite> &writes);
    // One write to the lines, content's sections indexed as they stand.
    static void apply(Content &content, const SectionWrite &change);
    void save(const Content &content) const;
    // The index of section, or nullptr.
    static const SectionIndex *findSection(const Content &content, const QString &section);
    // Index of the entry line of key in section, or -1.
    static int findEntry(const Content &content, const QString &section, const QString &key);

    QString m_path;
    // What the last read parsed, and the stamp of the file it was parsed from. Kept by const
    // reads, so one object is not for two threads at once.
    mutable std::shared_ptr<const Content> m_cache;
    mutable Stamp m_cacheStamp;
};
