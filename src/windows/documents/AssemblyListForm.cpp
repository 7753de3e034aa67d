/*
 * Sets up the list of one assembly kind on the generic trade list. It supplies the list's texts
 * and search fields, and the header columns of each document's product with the kind's captions.
 * It also supplies the line columns, where the goods columns are named as materials and each
 * line's warehouse comes first.
 */
#include "windows/documents/AssemblyListForm.h"

#include "engine/documents/BillColumns.h"
#include "engine/documents/BillKind.h"
#include "windows/widgets/DataGrid.h"

// There is no copy command and no flagged captions, and approval does not need the lines shown.
// The print type is "bt" followed by the kind's code, as the entry window builds it.
TfrmAssemblyList::TfrmAssemblyList(const BillKind &kind, Captions captions, FormFactory createForm, QWidget *parent)
    : TfrmTradeList(kind, kind.moduleKey,
                    Texts{.viewNeedsBill = QStringLiteral("请选择一张单后点查看。"),
                          .printType = QStringLiteral("bt") + kind.code,
                          .copyCommand = false,
                          .searchFields = {{QStringLiteral("CKNAME"), QStringLiteral("仓库名称")},
                                           {QStringLiteral("BillCode"), QStringLiteral("单据编号")},
                                           {QStringLiteral("BILLMan"), QStringLiteral("经手人")},
                                           {QStringLiteral("MyBillCode"), QStringLiteral("自定义单号")},
                                           {QStringLiteral("BillNote"), QStringLiteral("摘要说明")},
                                           {QStringLiteral("SPCODE"), QStringLiteral("产品编码")},
                                           {QStringLiteral("SPNAME"), QStringLiteral("产品名称")},
                                           {QStringLiteral("SPKG"), QStringLiteral("规格型号")},
                                           {QStringLiteral("SPDW"), QStringLiteral("计量单位")},
                                           {QStringLiteral("SPSN"), QStringLiteral("条形码")},
                                           {QStringLiteral("SPPINPAI"), QStringLiteral("品牌")},
                                           {QStringLiteral("SPCOLOR"), QStringLiteral("颜色")},
                                           {QStringLiteral("SPNOTE"), QStringLiteral("产品备注")},
                                           {QStringLiteral("SHMAN"), QStringLiteral("审核人")}},
                          .flaggedCaptions = false,
                          .deleteQuestion = QStringLiteral("是否要删除当前选中的单据？"),
                          .approvalNeedsShownLines = false},
                    std::move(createForm), parent)
{
    // The product's goods columns come from the Goods run, with its unit captioned by the kind.
    // CKNAME is 90 wide, and BILLQTY, the lines' quantity total, is 90 wide with no footer value.
    setHeaderColumns(BillColumns::header({
        {"BILLCODE", QStringLiteral("单据编码")},
        {"DDATE"},
        {"BILLMAN"},
        {"CKNAME", QStringLiteral("所在仓库"), 90},
        {"MYBILLCODE"},
        {ColumnRun::Goods, {{"SPDW", captions.unit}}},
        {"SPQTY", captions.quantity},
        {"SPPRICE", captions.price},
        {"SPMONEY", captions.money},
        {"SPNOTE"},
        {"ISSH"},
        {"SHMAN"},
        {"INPUTDATE"},
        {"LASTDATE"},
        {"OPERMAN"},
        {"BILLQTY", captions.linesQuantity, 90, FooterValueType::None},
        {"BILLNOTE"},
    }));
    // The line's warehouse takes the kind's caption; the line quantity and amount show no footer
    // value.
    setLineColumns(BillColumns::line({
        {"CKNAME", captions.lineWarehouse},
        {"SH"},
        {ColumnRun::Goods,
         {{"SPCODE", QStringLiteral("物料编码")},
          {"SPNAME", QStringLiteral("物料名称")},
          {"SPDW", captions.lineUnit},
          {"SPPINPAI", QStringLiteral("品牌")}}},
        {"SPQTY", captions.lineQuantity, 0, FooterValueType::None},
        {"SPPRICE"},
        {"SPMONEY", {}, 0, FooterValueType::None},
        {"SPNOTE", QStringLiteral("备注")},
    }));
}
