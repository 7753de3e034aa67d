#pragma once

#include "engine/core/ListFilter.h"

#include "engine/core/DataSet.h"
#include "engine/core/Decimal.h"

#include <QString>
#include <QStringList>

class Tdm;

// One goods item as the edit dialog saves it (ZLSPINFO without the stamps).
struct GoodsItem {
    QString code;
    QString name;
    QString brand;   // SPPINPAI
    QString color;   // SPCOLOR
    QString spec;    // SPKG
    QString barcode; // SPSN
    int classId = 0;
    QString unit;     // SPDW
    Decimal inPrice;  // SPINPRICE
    Decimal outPrice; // SPOUTPRICE
    QString price2;   // SPFIELD1, kept as formatted text
    QString price3;   // SPFIELD2, kept as formatted text
    QString note;
    bool active = true;
    Decimal low;  // SPLOW
    Decimal high; // SPHI
    QString imCode;
};

// Reading and writing the goods table and every copy of a goods code. Values travel as bound
// parameters only; multi-table changes run in one transaction on the data module's connection.
class GoodsStore {
public:
    // The list's statement, ordered by the code (the key), so pages never repeat a row.
    static ListSource listSource();

    // Firebird refuses IN lists beyond 1500 values; longer code lists go in slices of this size.
    static constexpr int kCodesPerStatement = 500;

    explicit GoodsStore(Tdm &dm) : m_dm(dm) {}

    // The row of one code (empty when it does not exist).
    DataSet row(const QString &code);

    bool codeExists(const QString &code);
    // Whether an item with this name / size-and-model text exists (trimmed, exact).
    bool nameExists(const QString &name);
    bool specExists(const QString &spec);

    // Inserts a new item stamped with the current time and operator. Throws SqlError (e.g. a
    // code another client took meanwhile).
    void insert(const GoodsItem &item);
    // Saves an existing item and refreshes the copies of its texts in the stock rows, together.
    // Throws SqlError when the item no longer exists.
    void update(const GoodsItem &item);
    // Rewrites the code in every table that holds it, in one transaction. Throws SqlError when
    // the new code exists already or the old one does not.
    void recode(const QString &oldCode, const QString &newCode);

    // Whether a document line, stock row, bill of materials, assembly or disassembly names any of
    // the codes. Customer prices do not count.
    bool inUse(const QStringList &codes);
    // Deletes the items unless one of them is in use; false (nothing deleted) then. Their
    // customer prices stay.
    bool remove(const QStringList &codes);

    // Batch edits of the listed items, in one transaction; return the rows changed.
    int setState(const QStringList &codes, bool active);
    int setHigh(const QStringList &codes, Decimal value);
    int setLow(const QStringList &codes, Decimal value);
    int setClass(const QStringList &codes, int classId);
    // Writes the pinyin code of each name to its item (codes and names pair up).
    int setIMCodes(const QStringList &codes, const QStringList &names);

    // The pinyin search code of a goods name.
    static QString imCodeOf(const QString &name);

private:
    int updateColumn(const char *column, const QVariant &value, const QStringList &codes);

    Tdm &m_dm;
};
