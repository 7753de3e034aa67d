/*
 * Checks the templates a new account set starts with: every print type has a visible template,
 * each template reads and lays out inside its page margins on one made-up row shaped like the data
 * its print binds, and each lays out past one page on two hundred lines. dataOf builds that data
 * in one of two ways. Prints with no header table take their columns from kSourceColumns. The
 * others take the column names and types of their header and lines tables from the test database.
 * madeUp fills every column with one value of its type, plainEnvironment supplies the company
 * texts and the two callbacks that layout is given, and visibleTemplates reads the REPORTS rows
 * grouped by type.
 */
#include "engine/core/UnitDm.h"
#include "engine/printing/PrintTypes.h"
#include "engine/printing/ReportLayout.h"
#include "engine/printing/ReportTemplate.h"
#include "engine/printing/ReportValue.h"
#include "support/DmTest.h"

#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

#include <gtest/gtest.h>

#include <map>

// The templates a new account set starts with (reports/*.fr3, loaded into REPORTS by the build):
// each print type has one, and each lays out on data with exactly the columns its print binds.

namespace {

QString q(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// The result columns of the reports and of the label rows, as the windows that print them fill
// them; ":number", ":date" and ":bool" give the column's type (text otherwise).
struct SourceColumns {
    TBillType type;
    const char *columns;
};

// Each type whose binding has no header table needs an entry here, or dataOf fails the test. A
// column written "SPQTY:number" becomes a double column named SPQTY, and a bare name becomes a
// text column.
constexpr SourceColumns kSourceColumns[] = {
    {btNotGetMoney,
     "CUSCODE CUSNAME BILLMONEY:number YHMONEY:number YSMONEY:number GETEDMONEY:number NOGETMONEY:number"},
    {btNotPayMoney,
     "CUSCODE CUSNAME BILLMONEY:number YHMONEY:number YSMONEY:number GETEDMONEY:number NOGETMONEY:number"},
    {btDaySale, "DDATE:date SPCODE SPNAME SPKG SPDW SPPINPAI SPCOLOR SPSN SPQTY:number SPMONEY:number"},
    {btMonthSale, "DDATE SPCODE SPNAME SPKG SPDW SPPINPAI SPCOLOR SPSN SPQTY:number SPMONEY:number"},
    {btYearSale, "DDATE SPCODE SPNAME SPKG SPDW SPPINPAI SPCOLOR SPSN SPQTY:number SPMONEY:number"},
    {btEmpSum, "BILLMAN BILLMONEY:number BILLQTY:number YHMONEY:number YSMONEY:number GETEDMONEY:number"},
    {btKhSum, "CUSCODE CUSNAME BILLMONEY:number BILLQTY:number YHMONEY:number YSMONEY:number GETEDMONEY:number"},
    {btBillLRSum, "BILLCODE DDATE:date CUSCODE CUSNAME BILLMAN BILLMONEY:number YHMONEY:number YSMONEY:number "
                  "SPINMONEY:number MYMONEY:number"},
    {btSpLRSum, "DDATE:date BILLCODE CUSCODE CUSNAME BILLMAN SPCODE SPNAME SPKG SPDW SPPINPAI SPCOLOR SPSN "
                "SPQTY:number SPPRICE:number JK:number JKPRICE:number SPMONEY:number MYPRICE:number "
                "SPINMONEY:number MYMONEY:number"},
    {btBarCodeBySn, "SPCODE SPNAME SPKG SPPINPAI SPCOLOR SPDW SPSN SPOUTPRICE:number SPNOTE SPPRINTQTY:number"},
    {btViewStock, "SPNOTE SPSTATE:bool IMCODE CKNAME SPCOLOR SPPINPAI SPLOW:number SPHI:number SPSN SPCODE SPNAME "
                  "SPKG SPDW SPQTY:number SPPRICE:number SPMONEY:number"},
    {btInOutDetail, "CKNAME BILLCODE DDATE:date BILLMAN STYPE ISSH:bool SPQTY:number SPCODE SPNAME SPKG SPDW "
                    "SPCOLOR SPPINPAI SPSN"},
    {btInOutDetailByUnit, "CKNAME BILLCODE CUSCODE CUSNAME DBILLCODE MYBILLCODE DDATE:date BILLMAN STYPE ISSH:bool "
                          "SHMAN SPQTY:number SPCODE SPNAME SPPRICE:number JK:number JKPRICE:number SPMONEY:number "
                          "SPNOTE SPKG SPDW SPCOLOR SPPINPAI SPSN"},
    {btInOutDetailByDept, "CLASSNAME CKNAME BILLCODE DDATE:date BILLMAN STYPE ISSH:bool SHMAN MYBILLCODE "
                          "SPQTY:number SPCODE SPNAME SPPRICE:number SPMONEY:number SPNOTE SPKG SPDW SPCOLOR "
                          "SPPINPAI SPSN"},
};

// A made-up value of a column's type.
QVariant madeUp(QMetaType::Type type)
{
    // Types not listed here, QString among them, fall to the Chinese sample text, so a column of
    // any type still gets a non-empty value.
    switch (type) {
    case QMetaType::QDate:
        return QDate(2024, 5, 6);
    case QMetaType::QDateTime:
        return QDateTime(QDate(2024, 5, 6), QTime(9, 30));
    case QMetaType::Bool:
        return true;
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
        return 3;
    case QMetaType::Double:
        return 1234.5;
    default:
        return q("示例");
    }
}

// One row of made-up values; the columns and types of a query's result.
DataSet oneRow(const QList<std::pair<QString, QMetaType::Type>> &columns)
{
    QStringList names;
    QVariantList values;
    // Names and values are appended in step, so value i of the one row belongs to column i.
    for (const auto &[name, type] : columns) {
        names << name;
        values << madeUp(type);
    }
    DataSet rows(names);
    rows.appendRow(values);
    return rows;
}

DataSet listedColumns(const char *list)
{
    const std::map<QString, QMetaType::Type> kinds{
        {QStringLiteral("number"), QMetaType::Double},
        {QStringLiteral("date"), QMetaType::QDate},
        {QStringLiteral("bool"), QMetaType::Bool},
    };
    QList<std::pair<QString, QMetaType::Type>> columns;
    // For example, "DDATE:date" splits into the name DDATE and the kind "date", giving
    // QMetaType::QDate. "CUSCODE" has no colon, so section 1 is empty and the column is text. A
    // kind missing from the map makes kinds.at throw std::out_of_range.
    for (const QString &column : QString::fromLatin1(list).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString kind = column.section(QLatin1Char(':'), 1);
        columns << std::pair{column.section(QLatin1Char(':'), 0, 0),
                             kind.isEmpty() ? QMetaType::QString : kinds.at(kind)};
    }
    return oneRow(columns);
}

ReportEnvironment plainEnvironment()
{
    ReportEnvironment environment;
    // Every company key a template may bind gets a text, so no company field lays out empty.
    for (const char *name : {"COMPANYNAME", "COMPANYADDRESS", "COMPANYPHONE", "COMPANYFAX", "COMPANYMAN",
                             "COMPANYEMAIL", "COMPANYURL", "COMPANYYB", "COMPANYNOTE"})
        environment.texts.insert(QLatin1String(name), q("示例公司"));
    // Both callbacks return fixed texts whatever they are passed, so a template that shows an
    // amount in capitals or a depot name still gets a value.
    environment.smallToBig = [](const ReportValue &) { return q("壹元整"); };
    environment.depotName = [](int) { return q("生产部"); };
    return environment;
}

class DefaultTemplatesTest : public DmTest {
protected:
    // Detail lines in the cost test: row 0 plus 199 appended copies.
    static constexpr int kLines = 200;

    // The columns and types of SELECT * of a table, on one made-up row.
    DataSet tableRow(const char *table)
    {
        QSqlQuery query(db());
        // WHERE 1=0 returns no rows, but the record still carries each column's name and type,
        // which is all oneRow needs.
        EXPECT_TRUE(query.exec(QStringLiteral("SELECT * FROM %1 WHERE 1=0").arg(QLatin1String(table))))
            << table << ": " << query.lastError().text().toStdString();
        const QSqlRecord record = query.record();
        QList<std::pair<QString, QMetaType::Type>> columns;
        for (int i = 0; i < record.count(); ++i)
            columns << std::pair{record.fieldName(i), QMetaType::Type(record.field(i).metaType().id())};
        return oneRow(columns);
    }

    // What a print of the type binds, as PrintData::documentData builds it for documents.
    ReportData dataOf(TBillType type)
    {
        const PrintBinding &b = PrintTypes::binding(type);
        ReportData data;
        data.beginDate = QDateTime(QDate(2024, 5, 1), QTime(0, 0));
        data.endDate = QDateTime(QDate(2024, 5, 31), QTime(0, 0));
        // With no header table, master and detail are the same listed columns, so bands bound to
        // either dataset see the same fields.
        if (!b.headerTable) {
            for (const SourceColumns &source : kSourceColumns)
                if (source.type == type)
                    data.master = listedColumns(source.columns);
            EXPECT_GT(data.master.columnCount(), 0) << "no source columns listed for " << b.name;
            data.detail = data.master;
            return data;
        }
        data.master = tableRow(b.headerTable);
        const QString header = QLatin1String(b.headerTable);
        // Only the headers BUSBILL and DBILL get an extra column that SELECT * of their table does
        // not return: NOGET, holding the number 1234.5, or DHSTATE, holding a text. Other headers
        // keep their table's columns.
        const QString calculated = header == QLatin1String("BUSBILL") ? QStringLiteral("NOGET")
                                   : header == QLatin1String("DBILL") ? QStringLiteral("DHSTATE")
                                                                      : QString();
        if (!calculated.isEmpty()) {
            QStringList columns = data.master.columns();
            QVariantList values = data.master.row(0);
            columns << calculated;
            values << (calculated == QLatin1String("NOGET") ? QVariant(1234.5) : QVariant(q("未到货")));
            // The master is rebuilt from the widened column list with its single row, so the extra
            // value sits in the new last column.
            data.master = DataSet(columns);
            data.master.appendRow(values);
        }
        // Prints with no lines table lay out their detail bands on the master row.
        data.detail = b.linesTable ? tableRow(b.linesTable) : data.master;
        return data;
    }

    // The visible templates of every type: type -> (name, bytes).
    std::map<int, QList<std::pair<QString, QByteArray>>> visibleTemplates()
    {
        std::map<int, QList<std::pair<QString, QByteArray>>> templates;
        // Only visible rows count. ORDER BY keeps each type's list in ORDERNO order, which is the
        // order the tests walk them in.
        const DataSet rows = dm().query(QStringLiteral(
            "SELECT TYPE, REPORTNAME, REPORTOBJ FROM REPORTS WHERE ISVISIBLE = TRUE ORDER BY TYPE, ORDERNO"));
        for (int row = 0; row < rows.rowCount(); ++row)
            templates[rows.value(row, 0).toInt()]
                << std::pair{rows.value(row, 1).toString(), rows.value(row, 2).toByteArray()};
        return templates;
    }
};

TEST_F(DefaultTemplatesTest, EveryPrintTypeHasAVisibleTemplate)
{
    const auto templates = visibleTemplates();
    // This checks that every type from 0 to kBillTypeCount-1 is present. The size check that
    // follows rules out extra keys, so together they prove the keys are exactly those types.
    for (int type = 0; type < kBillTypeCount; ++type)
        EXPECT_TRUE(templates.contains(type))
            << PrintTypes::binding(TBillType(type)).name << " has no visible template";
    EXPECT_EQ(templates.size(), std::size_t(kBillTypeCount)) << "a template of an unknown print type";
}

// A template naming a column its data lacks fails here, as it would at print time; so does one
// whose objects reach past the printable area of its paper.
TEST_F(DefaultTemplatesTest, EveryTemplateReadsAndLaysOutOnTheColumnsOfItsSourceWithinItsMargins)
{
    const ReportEnvironment environment = plainEnvironment();
    for (const auto &[type, templates] : visibleTemplates()) {
        // This stops the test before TBillType(type) reaches PrintTypes::binding with a type that
        // has no binding.
        ASSERT_LT(type, kBillTypeCount);
        const ReportData data = dataOf(TBillType(type));
        for (const auto &[name, bytes] : templates) {
            SCOPED_TRACE(QStringLiteral("%1 %2")
                             .arg(QLatin1String(PrintTypes::binding(TBillType(type)).name), name)
                             .toStdString());
            try {
                const ReportTemplate report = TemplateXml::read(bytes);
                const PreparedReport prepared = layoutReport(report, data, environment);
                ASSERT_FALSE(prepared.pages.isEmpty());
                // The printable area is the whole page minus its margins. Item rects may exceed it
                // by 0.01 on each side, which absorbs rounding in the layout.
                const QRectF printable = QRectF(QPointF(0, 0), report.page.size()).marginsRemoved(report.page.margins);
                for (const PreparedPage &page : prepared.pages)
                    for (const PageItem &item : page.items)
                        EXPECT_TRUE(printable.adjusted(-0.01, -0.01, 0.01, 0.01).contains(item.rect))
                            << "\"" << item.text.toStdString() << "\" lies outside the margins";
            } catch (const TemplateError &e) {
                // A TemplateError from either reading or layout becomes a failure labelled by
                // SCOPED_TRACE, and the loop goes on to the next template.
                ADD_FAILURE() << e.message().toStdString();
            }
        }
    }
}

// A print of many lines stays within what a run may cost: the budget grows with the lines by more
// than a line of any default template costs (a label with its barcode costs the most).
TEST_F(DefaultTemplatesTest, EveryTemplateLaysOutOnTwoHundredLinesOfItsSource)
{
    const ReportEnvironment environment = plainEnvironment();
    for (const auto &[type, templates] : visibleTemplates()) {
        ReportData data = dataOf(TBillType(type));
        // Copies of row 0 are appended until the detail holds kLines identical rows.
        const QVariantList line = data.detail.row(0);
        for (int i = 1; i < kLines; ++i)
            data.detail.appendRow(line);
        for (const auto &[name, bytes] : templates) {
            SCOPED_TRACE(QStringLiteral("%1 %2")
                             .arg(QLatin1String(PrintTypes::binding(TBillType(type)).name), name)
                             .toStdString());
            try {
                // Two hundred lines must spill onto a second page. A layout refused for its cost
                // throws TemplateError, which is reported below with its message.
                EXPECT_GT(layoutReport(TemplateXml::read(bytes), data, environment).pages.size(), 1);
            } catch (const TemplateError &e) {
                ADD_FAILURE() << e.message().toStdString();
            }
        }
    }
}

} // namespace
