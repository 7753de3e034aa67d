#pragma once

#include "engine/core/DbDecimal.h"
#include "engine/core/Decimal.h"
#include "engine/core/UnitDm.h"
#include "engine/documents/Bill.h"
#include "engine/documents/BillError.h"

#include <QDate>
#include <QList>
#include <QString>

#include <ostream>

#include <gtest/gtest.h>

// Readable Decimals in failure messages.
inline void PrintTo(const Decimal &value, std::ostream *os)
{
    *os << value.toString().toStdString();
}

// Documents and values the document tests build their cases from.
namespace BillTestData {

inline Decimal dec(const char *text)
{
    return *Decimal::parse(QString::fromUtf8(text));
}

inline Decimal dec(const QVariant &value)
{
    return DbDecimal::fromDb(value);
}

struct LineSpec {
    QString code;
    const char *qty;
    const char *price = "1";
    int sh = 0; // 0: the line's position from 1
};

// A sales delivery as a form hands it over: warehouse, order number and lines with their texts.
// An amount due, when given, is reached through the bill discount (the store computes the amount
// due as the lines' total less the bill discount).
inline Bill delivery(const QString &warehouse, const QList<LineSpec> &lines, const QString &order = QString(),
                     const char *amountDue = nullptr)
{
    Bill record;
    record.header.setDate(QStringLiteral("DDATE"), QDate(2024, 3, 4));
    record.header.setText(QStringLiteral("CUSCODE"), QStringLiteral("C001"));
    record.header.setText(QStringLiteral("CUSNAME"), QStringLiteral("华东客户"));
    record.header.setText(QStringLiteral("BILLMAN"), QStringLiteral("张三"));
    record.header.setText(QStringLiteral("CKNAME"), warehouse);
    record.header.setText(QStringLiteral("DBILLCODE"), order);
    Decimal qty, money;
    for (int i = 0; i < lines.size(); ++i) {
        const LineSpec &spec = lines[i];
        BillRow line;
        line.set(QStringLiteral("SH"), spec.sh ? spec.sh : i + 1);
        line.setText(QStringLiteral("SPCODE"), spec.code);
        line.setText(QStringLiteral("SPNAME"), QStringLiteral("商品") + spec.code);
        line.setText(QStringLiteral("SPKG"), QStringLiteral("规格") + spec.code);
        line.setText(QStringLiteral("SPDW"), QStringLiteral("个"));
        line.setText(QStringLiteral("SPSN"), QStringLiteral("69") + spec.code);
        line.setText(QStringLiteral("SPPINPAI"), QStringLiteral("牌"));
        line.setText(QStringLiteral("SPCOLOR"), QStringLiteral("红"));
        line.setDecimal(QStringLiteral("SPQTY"), dec(spec.qty));
        line.setDecimal(QStringLiteral("SPPRICE"), dec(spec.price));
        line.setDecimal(QStringLiteral("JK"), dec("1"));
        line.setDecimal(QStringLiteral("JKPRICE"), dec(spec.price));
        line.setDecimal(QStringLiteral("SPMONEY"), dec(spec.qty) * dec(spec.price));
        line.setText(QStringLiteral("SPNOTE"), QString());
        line.setDecimal(QStringLiteral("SPINPRICE"), dec("1.3333"));
        line.setDecimal(QStringLiteral("SPINMONEY"), dec(spec.qty) * dec("1.3333"));
        record.lines << line;
        qty += dec(spec.qty);
        money += dec(spec.qty) * dec(spec.price);
    }
    record.header.setDecimal(QStringLiteral("BILLQTY"), qty);
    record.header.setDecimal(QStringLiteral("BILLMONEY"), money);
    if (amountDue)
        record.header.setDecimal(QStringLiteral("YHMONEY"), money - dec(amountDue));
    return record;
}

// "qty@cost" of the goods in the warehouse, as stored; "none" without a row.
inline QString stockOf(Tdm &dm, const QString &warehouse, const QString &goods)
{
    const DataSet rows = dm.query(
        QStringLiteral("SELECT SPQTY, SPPRICE FROM STOCKINFO WHERE CKNAME = ? AND SPCODE = ?"), {warehouse, goods});
    if (rows.isEmpty())
        return QStringLiteral("none");
    return dec(rows.value(0, 0)).toString() + QLatin1Char('@') + dec(rows.value(0, 1)).toString();
}

// The message of the BillError fn throws; empty (and a failure) when it throws none.
template<typename Fn>
QString refusalOf(Fn &&fn)
{
    try {
        fn();
    } catch (const BillError &e) {
        return e.message();
    }
    ADD_FAILURE() << "no BillError";
    return QString();
}

} // namespace BillTestData
