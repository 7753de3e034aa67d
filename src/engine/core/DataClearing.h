#pragma once

#include "engine/core/SqlError.h"

#include <QList>
#include <QString>
#include <QStringList>

class Tdm;

// Empties tables of the account set for a fresh start: the documents only, or the master data
// as well. All the chosen tables are emptied in one transaction, or none of them.
class DataClearing {
public:
    struct Table {
        const char *name;
        const char *description;
        bool business;           // emptied by "清空业务数据，保留基础资料"
        bool movesStock = false; // a header or lines table of documents whose approval moves stock
    };
    // The tables that can be emptied, in the order they are listed and emptied. The operators
    // and rights, the company data, the print templates, the field captions and the operation
    // log are never among them.
    static const QList<Table> &tables();

    // A failed clearing, after which nothing was cleared. table() names the table whose deletion
    // failed; it is empty when the failure came after the deletions.
    class Failure : public SqlError {
    public:
        Failure(const QString &table, const SqlError &cause) : SqlError(cause.message(), cause.kind()), m_table(table)
        {
        }
        const QString &table() const { return m_table; }

    private:
        QString m_table;
    };

    explicit DataClearing(Tdm &dm) : m_dm(dm) {}

    // Empties the tables (names from tables(), any order given) in one transaction and resets
    // what the emptied documents had built up: the partners' advance balances when YSYFMONEY is
    // emptied, the settlement accounts' movement sums when SZBILL is; a table of documents that
    // move stock requires the movement totals to be rebuilt before they are next read. Then the default warehouse
    // and handler are dropped from the globals when their tables were emptied (the settings file
    // keeps them) and the operation log gets one line. Throws Failure, with nothing cleared, on
    // any failure; the operator needs the right to "清除系统数据".
    void clear(const QStringList &names);
    // The two halves of clear(): the database's (on any thread, through the module given) and
    // the globals' (on the GUI thread, once the tables were emptied).
    void clearTables(const QStringList &names);
    static void forgetDefaults(const QStringList &names);

private:
    Tdm &m_dm;
};
