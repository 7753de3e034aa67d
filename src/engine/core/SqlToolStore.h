#pragma once

#include "engine/core/DataSet.h"

#include <QByteArray>
#include <QString>

class Tdm;

// What the SQL tool runs: the statement the operator typed or loaded, as it stands. This is the
// one place where a statement comes from typed text, so only an operator with the right to the
// tool ("mmSQL") runs anything; others get a SqlError.
class SqlToolStore {
public:
    explicit SqlToolStore(Tdm &dm) : m_dm(dm) {}

    // The rows and columns of a query, fetched whole: the statement and its transaction end
    // here, so nothing stays open on a shared server while the rows are looked at. The
    // transaction is rolled back, so a query mode never changes data; a statement that returns
    // no columns is refused.
    DataSet query(const QString &text);
    // Executes the text once, as one statement, with its blank lines left out, and requires the
    // movement totals to be rebuilt in the same transaction; returns the rows it changed.
    int update(const QString &text);

    // The lines of the text that are not blank, each unchanged, joined by line breaks.
    static QString withoutBlankLines(const QString &text);
    // The text of a script file: in the encoding its byte-order mark names, else UTF-8 when it is
    // valid UTF-8, else GBK (code page 936). Line breaks become "\n". Throws std::runtime_error
    // when the file cannot be read.
    static QString readScriptFile(const QString &path);
    static QString decodeScript(const QByteArray &bytes);

private:
    void requireRight() const;

    Tdm &m_dm;
};
