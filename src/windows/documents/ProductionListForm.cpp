/*
 * Sets up the list of the production documents: the search fields, among them the department and
 * the person, the header and line columns of its grids, and how a department search matches. The
 * captions that differ between the kinds arrive through Captions; the copy command is turned off.
 */
#include "windows/documents/ProductionListForm.h"

#include "engine/documents/BillColumns.h"
#include "engine/documents/BillKind.h"
#include "windows/widgets/DataGrid.h"

namespace {

// The search field of the department; narrowFilter compares against it ignoring case, as "DeptID".
const QString kDeptId = QStringLiteral("DeptID");

} // namespace

TfrmProductionList::TfrmProductionList(const BillKind &kind, const QString &printType, Captions captions,
                                       FormFactory createForm, QWidget *parent)
    : TfrmTradeList(kind, kind.moduleKey,
                    Texts{.viewNeedsBill = QStringLiteral("请选择一张单后点查看。"),
                          .printType = printType,
                          .copyCommand = false,
                          .searchFields = {{QStringLiteral("CKNAME"), QStringLiteral("仓库名称")},
                                           {QStringLiteral("BillCode"), QStringLiteral("单据编号")},
                                           {QStringLiteral("BILLMan"), QStringLiteral("经手人")},
                                           {kDeptId, captions.deptSearch},
                                           {QStringLiteral("LRMan"), captions.personSearch},
                                           {QStringLiteral("MyBillCode"), QStringLiteral("自定义单号")},
                                           {QStringLiteral("BillNote"), QStringLiteral("摘要说明")}}},
                    std::move(createForm), parent)
{
    // The bill code, person, note and warehouse columns take the kind's captions; the others are
    // named by column only.
    setHeaderColumns(BillColumns::header({
        {"BILLCODE", captions.billCode},
        {"DDATE"},
        {"BILLMAN"},
        {"LRMAN", captions.person},
        {"BILLMONEY"},
        {"BILLQTY"},
        {"BILLNOTE", captions.note},
        ColumnRun::Stamps,
        {"SHMAN"},
        {"MYBILLCODE"},
        {"CKNAME", captions.warehouse},
    }));
    // The line columns: SH, the goods run, the priced run and the line note.
    setLineColumns(BillColumns::line({
        {"SH"},
        ColumnRun::Goods,
        ColumnRun::Priced,
        {"SPNOTE"},
    }));
}

void TfrmProductionList::narrowFilter(ListFilter &filter) const
{
    // A search on the department is marked wholeNumbers, since the department is stored as its
    // class number; any other search, or none, leaves the filter as it is.
    if (filter.match && filter.match->column.compare(kDeptId, Qt::CaseInsensitive) == 0)
        filter.match->wholeNumbers = true;
}
