/*
 * Configures the trade list for other receipts or other issues. It sets the search fields, the
 * header columns and the line columns, with the captions passed in filling the titles of the code,
 * the type and the warehouse. The print type is passed through, and the copy command is turned
 * off.
 */
#include "windows/documents/InOutListForm.h"

#include "engine/documents/BillColumns.h"
#include "engine/documents/BillKind.h"
#include "windows/widgets/DataGrid.h"

namespace {

// Pairs each searchable field name with the caption offered for it; only the INOUTTYPE caption
// varies between the two lists.
QList<std::pair<QString, QString>> searchFields(const QString &typeCaption)
{
    return {{QStringLiteral("CKNAME"), QStringLiteral("仓库名称")},
            {QStringLiteral("BillCode"), QStringLiteral("单据编号")},
            {QStringLiteral("BILLMan"), QStringLiteral("经手人")},
            {QStringLiteral("CUSCODE"), QStringLiteral("单位编码")},
            {QStringLiteral("CUSNAME"), QStringLiteral("单位名称")},
            {QStringLiteral("CUSPHONE"), QStringLiteral("联系电话")},
            {QStringLiteral("CUSADDR"), QStringLiteral("联系地址")},
            {QStringLiteral("CUSMAN"), QStringLiteral("联系人")},
            {QStringLiteral("INOUTTYPE"), typeCaption},
            {QStringLiteral("MyBillCode"), QStringLiteral("自定义单号")},
            {QStringLiteral("BillNote"), QStringLiteral("摘要说明")}};
}

} // namespace

TfrmInOutList::TfrmInOutList(const BillKind &kind, const QString &printType, Captions captions, FormFactory createForm,
                             QWidget *parent)
    : TfrmTradeList(kind, kind.moduleKey,
                    Texts{.viewNeedsBill = QStringLiteral("请选择一张单后点查看。"),
                          .printType = printType,
                          .copyCommand = false,
                          .searchFields = searchFields(captions.type)},
                    std::move(createForm), parent)
{
    // Columns given only a field name take what BillColumns::header supplies for them, while
    // CUSCODE gets its own caption and a width of 90; the ColumnRun entry stands for a group of
    // columns that BillColumns expands.
    setHeaderColumns(BillColumns::header({
        {"BILLCODE", captions.billCode},
        {"DDATE"},
        {"BILLMAN"},
        {"CUSCODE", QStringLiteral("对方单位编码"), 90},
        {"CUSNAME", QStringLiteral("单位名称")},
        {"CUSPHONE"},
        {"CUSADDR"},
        {"CUSMAN"},
        {"INOUTTYPE", captions.type},
        {"BILLMONEY"},
        {"BILLQTY"},
        {"BILLNOTE"},
        ColumnRun::Stamps,
        {"SHMAN"},
        {"MYBILLCODE"},
        {"CKNAME", captions.warehouse},
    }));
    // The line columns follow the same rules, here through BillColumns::line.
    setLineColumns(BillColumns::line({
        {"SH"},
        {"SPCODE"},
        {"SPNAME"},
        {"SPDW"},
        {"SPKG"},
        {"SPSN"},
        {"SPCOLOR"},
        {"SPPINPAI"},
        ColumnRun::Priced,
        {"SPNOTE"},
    }));
}
