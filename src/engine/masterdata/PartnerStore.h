#pragma once

#include "engine/core/ListFilter.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <optional>

class Tdm;

// A partner (customer or supplier) as the edit dialog shows it. Texts are stored trimmed.
struct Partner {
    QString code;
    QString name;
    QString man;
    QString phone;
    QString addr;
    QString fax;
    QString email;
    QString url;
    QString bank;
    QString accNo;
    QString taxNo;
    QString note;
    QString priceSource; // CUSFIELD1: empty, or the whole text of a price-source item
    int classId = 0;
    bool inUse = true; // CUSSTATE
    QString imCode;
};

// Reading and changing the partner table ZLCUSTOM and the tables that hold copies of its code.
// Values always travel as bound parameters.
class PartnerStore {
public:
    // The list's statement, ordered by the code (the key), so pages never repeat a row.
    static ListSource listSource();

    static constexpr const char *kClassTable = "ZlCustomClass";
    // A change or deletion found the partner gone (another client deleted or recoded it).
    static constexpr const char *kGoneMessage = "该往来单位已不存在。";

    enum class RecodeResult { Recoded, CodeTaken };
    enum class DeleteResult { Deleted, InUse };

    explicit PartnerStore(Tdm &dm);

    // Next automatic code "K" + five digits; throws SqlError with the reason when none can be
    // drawn.
    QString nextAutoCode();
    bool exists(const QString &code);
    std::optional<Partner> find(const QString &code);

    // Adds a partner stamped with now and the logged-in operator, both balances 0.
    void insert(const Partner &partner);
    // Rewrites the partner's own columns (never its balances or creation time), stamped with
    // now and the operator. Throws SqlError(kGoneMessage) when the partner no longer exists.
    void update(const Partner &partner);

    // Gives the partner a new code in every table that holds it, in one transaction. An
    // existing or unchanged new code is refused before anything is written. Throws SqlError
    // (everything rolled back) on a failure, also when the old code no longer exists.
    RecodeResult recode(const QString &oldCode, const QString &newCode);

    // Whether a document or money record names the partner (customer prices do not count).
    bool isInUse(const QString &code);
    // Deletes an unused partner together with its customer prices, in one transaction.
    // Throws SqlError(kGoneMessage) when the partner no longer exists.
    DeleteResult remove(const QString &code);

    // Rewrites the pinyin code of each (code, name) pair from the name, in one transaction;
    // returns the rows changed.
    int regenerateImCodes(const QList<QPair<QString, QString>> &codesAndNames);

    // The pinyin search code of a partner name.
    static QString imCodeOf(const QString &name);

    // The four price-source items: number, ")" and the dictionary caption of the goods price
    // column, or the default text.
    QStringList priceSourceItems();
    static QStringList defaultPriceSourceItems();

private:
    Tdm &m_dm;
};
