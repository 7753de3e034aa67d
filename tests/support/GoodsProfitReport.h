#pragma once

#include "engine/printing/ReportJob.h"
#include "engine/printing/ReportTemplate.h"

#include <QDate>
#include <QFile>

#include <functional>

// The goods profit report (reports/09-btSpLRSum.fr3) and lines in the columns it reads: what a
// share-of-total column is tried on.
namespace GoodsProfitReport {

inline const QString kShareOfTotal = QStringLiteral("[从表.SPMONEY * 100 / SUM(从表.SPMONEY)]");

// The report as it ships, read from that folder, or with its cost price column showing each
// line's share of the total amount instead.
inline ReportTemplate read(const QString &reportsDir, bool shareOfTotal)
{
    QFile file(reportsDir + QStringLiteral("/09-btSpLRSum.fr3"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    ReportTemplate report = TemplateXml::read(file.readAll());
    if (shareOfTotal)
        for (TemplateBand &band : report.bands)
            for (TemplateObject &o : band.objects)
                if (o.text == QStringLiteral("[从表.MYPRICE]"))
                    o.text = kShareOfTotal;
    return report;
}

// `count` lines of 500 goods sold to one customer, line i of the amount amount(i).
inline ReportData lines(int count, const std::function<double(int)> &amount)
{
    ReportData data;
    data.master = DataSet({QStringLiteral("BILLCODE")});
    data.master.appendRow({QString()});
    data.detail = DataSet({QStringLiteral("BILLCODE"), QStringLiteral("CUSNAME"), QStringLiteral("DDATE"),
                           QStringLiteral("SPCODE"), QStringLiteral("SPNAME"), QStringLiteral("SPKG"),
                           QStringLiteral("SPQTY"), QStringLiteral("JKPRICE"), QStringLiteral("SPMONEY"),
                           QStringLiteral("MYPRICE"), QStringLiteral("SPINMONEY"), QStringLiteral("MYMONEY")});
    for (int i = 0; i < count; ++i)
        data.detail.appendRow({QStringLiteral("XS.%1").arg(i), QStringLiteral("华东商贸"), QDate(2026, 12, 1),
                               QStringLiteral("S%1").arg(i % 500), QStringLiteral("商品%1").arg(i % 500), QString(),
                               2.0, 5.0, amount(i), 3.0, 6.0, 4.0});
    return data;
}

} // namespace GoodsProfitReport
