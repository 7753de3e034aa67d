#pragma once

#include "engine/core/ListFilter.h"
#include "engine/documents/BillColumns.h"
#include "engine/reports/BillLinePages.h"
#include "windows/widgets/FilterPair.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

class QWidget;
class TfrmBaseBillForm;

// How a report column's numbers are shown: with the setting "CountSet", "PriceSet" or "MoneySet".
using ReportFormat = ColumnFormat;

struct ReportColumn {
    QString field;
    QString caption;
    ReportFormat format = ReportFormat::Plain;
    bool sum = false;             // a footer sum over the page shown
    QColor text = QColor();       // the column's text and title colour
    QColor background = QColor(); // its cells' background
};

// The columns of a report over document lines, in their order: the documents' columns and the
// lines' as the catalogue describes them, and columns of the report's own (a joined or computed
// one). A report repeats a document's header on each of its lines, so a header column sums only
// where the report says so; a line column sums as the catalogue says.
class ReportColumns {
public:
    ReportColumns &header(const QList<ColumnPick> &picks);
    ReportColumns &lines(const QList<ColumnPick> &picks);
    ReportColumns &own(const char *field, const char *caption);

    // The columns, each under its column's name.
    QList<ReportColumn> columns() const;
    // The header's and the lines' column names, in their order.
    QStringList headerNames() const;
    QStringList lineNames() const;
    // The columns with each line column under the name lineName gives it.
    QList<ReportColumn> columns(const std::function<QString(const QString &)> &lineName) const;

private:
    enum class Side { Header, Line, Own };
    QList<std::pair<Side, ReportColumn>> m_columns;
};

// A line-detail report: one row per document line, its document's header repeated on every line,
// the goods' current class beside it. Everything a window needs is here: the tables and kind,
// the select list, the columns, the filter pairs in their order, the field dictionary's table and
// flag, the rights key, the failure text and the entry form that shows a row's document.
struct LineDetailReport {
    QString formName;    // "frmSXCHDetail": the saved layout's name
    QString caption;     // "销售送货明细表"
    QString rightsKey;   // "mmSXCHDetail"
    QString headerTable; // "BUSBILL"
    QString linesTable;  // "BUSBILL_2"
    // A header table that holds several kinds: the kind's column and value ("BILLTYPE", "XS").
    QString kindColumn = QString();
    QString kindValue = QString();
    // The select list: the header's columns, then the line's (a name the header already uses
    // is selected as name + "_1"), then the goods' CLASSID. setColumns() makes them.
    QStringList headerFields;
    QStringList lineFields;
    // The documents' department (DEPTID) joined, its name selected as CLASSNAME: a document
    // whose department was deleted is left out.
    bool joinsDepartment = false;
    // The grid's captions in the field dictionary: the goods table's, then this table's with the
    // flag (empty for a table of one kind); no table: the captions stay.
    QString dictionaryTable = QString(); // "BUSBILL"
    QString dictionaryFlag = QString();  // "SXCH"
    QString failureText;                 // "生成销售送货单明细报表出错："
    QList<ReportColumn> columns;
    QList<FilterPairSpec> pairs;
    // The entry form that opens a row's document read-only; none leaves "查看" disabled.
    std::function<std::unique_ptr<TfrmBaseBillForm>(QWidget *owner)> viewForm = {};

    // The report's rows over the days (both included), in the approval state (nothing: every
    // document), under conditions on the header (alias a) and on the lines and their goods (b and
    // c), in date, number and line order. oneGoods: the line conditions name one goods code of
    // the lines, so the lines are found through their goods index (BillLineQuery::linesFirst).
    BillLineQuery query(const DatePeriod &days, std::optional<bool> approved, const SqlWhere &headerWhere,
                        const SqlWhere &lineWhere, bool oneGoods = false) const;
    // The pages of that query: a page never repeats or skips a line.
    std::shared_ptr<const KeyedPageSource> pages(const DatePeriod &days, std::optional<bool> approved,
                                                 const SqlWhere &headerWhere, const SqlWhere &lineWhere,
                                                 bool oneGoods = false) const;
    // The name a line column has in the result ("BILLCODE_1").
    QString resultName(const QString &lineField) const;
    // The report's columns, and the select list they make: the header's columns with the kind
    // column and alsoHeader, the lines' number with their columns and alsoLines (fields read
    // but not shown). After the tables and the kind are set.
    void setColumns(const ReportColumns &shown, const QStringList &alsoHeader = {}, const QStringList &alsoLines = {});

    // The trade documents' reports.
    static const LineDetailReport &salesDelivery();
    static const LineDetailReport &salesReturn();
    static const LineDetailReport &purchaseReceipt();
    static const LineDetailReport &purchaseReturn();
    // Bills of materials, disassemblies and assemblies: the product header, its material lines.
    static const LineDetailReport &billOfMaterials();
    static const LineDetailReport &disassembly();
    static const LineDetailReport &assembly();
    // Warehouse documents.
    static const LineDetailReport &otherReceipt();
    static const LineDetailReport &otherIssue();
    static const LineDetailReport &stockTake();
    static const LineDetailReport &transfer();
    // Material issues and returns, production receipts.
    static const LineDetailReport &materialIssue();
    static const LineDetailReport &materialReturn();
    static const LineDetailReport &productionReceipt();
    // Purchase and customer orders.
    static const LineDetailReport &purchaseOrder();
    static const LineDetailReport &customerOrder();
    static QList<const LineDetailReport *> all();
};

// For the descriptions: a column with its caption as written, and the entry form of a kind.
inline ReportColumn reportColumn(const char *field, const char *caption, ReportFormat format = ReportFormat::Plain,
                                 bool sum = false)
{
    return ReportColumn{QLatin1String(field), QString::fromUtf8(caption), format, sum};
}

// What the line reports show alike: the goods under their short captions ("单位", "品牌") in
// the order the reports have them, the freight as held, the discount as a price.
namespace ReportPicks {
inline ColumnPick goods()
{
    return {ColumnRun::GoodsBarcodeLast, {{"SPDW", QStringLiteral("单位")}, {"SPPINPAI", QStringLiteral("品牌")}}};
}
inline ColumnPick freight(const QString &caption = QString())
{
    return ColumnPick("WLMONEY", caption).as(ColumnFormat::Plain);
}
inline ColumnPick discount()
{
    return ColumnPick("JK").as(ColumnFormat::Price);
}
} // namespace ReportPicks

template<typename Form>
std::unique_ptr<TfrmBaseBillForm> makeViewForm(QWidget *owner)
{
    return std::make_unique<Form>(owner);
}
