#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// How many lines each document has, kept in LINE_COUNTS per lines table and document number by
// triggers, so that every writer keeps them in its own transaction: LINES counts every line,
// GOODSLINES the lines whose goods are in the goods table (the line reports join the goods and
// leave the others out). A report that jumps to a deep page finds the documents before it from
// these counts instead of counting their lines one by one.
//
// A document without a row (its lines were written before the counts existed) is counted from
// its lines. A row is never behind its lines, since the program writes a document's lines all at
// once after removing the old ones; a goods item added or removed moves the counts of the
// documents whose lines name it.
class LineCounts {
public:
    explicit LineCounts(QSqlDatabase db) : m_db(std::move(db)) {}

    // The lines tables whose documents are counted (those whose lines name goods).
    static const QStringList &linesTables();

    // The number of lines (withGoods: of lines whose goods exist) of the document numbered by
    // alias.BILLCODE in linesTable, as an expression: the row kept, or the lines counted. Its one
    // value to bind is the table's name.
    static QString countOf(const QString &alias, const QString &linesTable, bool withGoods);

    // The definitions an account set has: the table, a trigger per lines table, the goods
    // trigger.
    static QStringList definitions();

    // Makes the table and the triggers in an account set made before them and counts the lines
    // of its documents. Nothing otherwise. Throws SqlError.
    void ensure();
    // Whether the table and the triggers are made (what ensure() reads first). Throws SqlError.
    bool made();

private:
    bool exists(const QString &systemTable, const QString &nameColumn, const QString &name);

    QSqlDatabase m_db;
};
