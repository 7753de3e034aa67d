#pragma once

#include "engine/printing/ReportJob.h"
#include "engine/printing/ReportLayout.h"
#include "engine/printing/ReportTemplate.h"

#include <QDate>
#include <QFile>
#include <QList>
#include <QVariantList>

#include <gtest/gtest.h>

// The default delivery template (reports/00-btSXCH.fr3) and a delivery in the columns it reads.
namespace DeliveryPrint {

inline ReportTemplate defaultTemplate()
{
    QFile file(QStringLiteral(VELMO_SCHEMA_DIR "/../reports/00-btSXCH.fr3"));
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot read " << file.fileName().toStdString();
        return {};
    }
    return TemplateXml::read(file.readAll());
}

// header: BILLCODE CUSNAME CUSADDR CUSPHONE CKNAME BILLMAN DDATE YSMONEY BILLQTY YHMONEY BILLNOTE OPERMAN SHMAN;
// each line: SPCODE SPNAME SPKG SPDW SPQTY JKPRICE SPMONEY SPNOTE.
inline ReportData data(const QVariantList &header, const QList<QVariantList> &lines)
{
    ReportData data;
    data.master = DataSet({QStringLiteral("BILLCODE"), QStringLiteral("CUSNAME"), QStringLiteral("CUSADDR"),
                           QStringLiteral("CUSPHONE"), QStringLiteral("CKNAME"), QStringLiteral("BILLMAN"),
                           QStringLiteral("DDATE"), QStringLiteral("YSMONEY"), QStringLiteral("BILLQTY"),
                           QStringLiteral("YHMONEY"), QStringLiteral("BILLNOTE"), QStringLiteral("OPERMAN"),
                           QStringLiteral("SHMAN")});
    data.master.appendRow(header);
    data.detail = DataSet({QStringLiteral("SPCODE"), QStringLiteral("SPNAME"), QStringLiteral("SPKG"),
                           QStringLiteral("SPDW"), QStringLiteral("SPQTY"), QStringLiteral("JKPRICE"),
                           QStringLiteral("SPMONEY"), QStringLiteral("SPNOTE")});
    for (const QVariantList &line : lines)
        data.detail.appendRow(line);
    return data;
}

// A delivery of `lines` lines, each with a date and a name of 40 characters: what a template that
// works out too much is tried on.
inline ReportData datedNames(int lines)
{
    ReportData data;
    data.master = DataSet({QStringLiteral("BILLCODE")});
    data.master.appendRow({QStringLiteral("XS.1")});
    data.detail = DataSet({QStringLiteral("DDATE"), QStringLiteral("SPNAME")});
    for (int i = 0; i < lines; ++i)
        data.detail.appendRow({QDate(2026, 12, 14), QString(40, QChar(u'货'))});
    return data;
}

// Delivery XS.1 of `lines` goods, S0 商品0, S1 商品1, ..., each one piece at 2.50.
inline ReportData numberedGoods(int lines)
{
    QList<QVariantList> detail;
    for (int i = 0; i < lines; ++i)
        detail.append({QStringLiteral("S%1").arg(i), QStringLiteral("商品%1").arg(i), QString(), QStringLiteral("个"),
                       1, 2.5, 2.5, QString()});
    return data({QStringLiteral("XS.1"), QString(), QString(), QString(), QString(), QString(), QDate(2026, 12, 15),
                 2.5 * lines, lines, 0, QString(), QString(), QString()},
                detail);
}

// A layout of the template on the data (or on `lines` dated names): the prepared report, or why it
// was refused.
struct Outcome {
    QString problem;
    PreparedReport report;
};

// What the default templates read besides their data: the company's name, address and phone,
// and the amount in capitals.
inline ReportEnvironment company()
{
    ReportEnvironment environment;
    environment.texts.insert(QStringLiteral("COMPANYNAME"), QStringLiteral("东方商行"));
    environment.texts.insert(QStringLiteral("COMPANYADDRESS"), QStringLiteral("东方路1号"));
    environment.texts.insert(QStringLiteral("COMPANYPHONE"), QStringLiteral("010-12345678"));
    environment.smallToBig = [](const ReportValue &amount) { return amount.toText(); };
    return environment;
}

inline Outcome layOut(const ReportTemplate &report, const ReportData &data,
                      const ReportEnvironment &environment = ReportEnvironment())
{
    Outcome outcome;
    try {
        outcome.report = layoutReport(report, data, environment);
    } catch (const TemplateError &e) {
        outcome.problem = e.message();
    }
    return outcome;
}

inline Outcome layOut(const ReportTemplate &report, int lines)
{
    return layOut(report, datedNames(lines));
}

} // namespace DeliveryPrint
