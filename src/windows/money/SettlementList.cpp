/*
 * Sets up TfrmTradeList for one Settlement. The kind's module key, fixed Texts and the
 * kind-specific wording from Captions are passed to the base list. The Texts turn off the copy
 * command and flagged captions, supply the delete question and eight search fields, and do not
 * require shown lines for approval. The constructor lays out the header and detail grid columns.
 * changeStoredApproval is the single hook through which approval and un-approval reach
 * SettlementPosting.
 */
#include "windows/money/SettlementList.h"

#include "engine/core/Settings.h"
#include "engine/core/UnitDm.h"
#include "engine/money/SettlementPosting.h"
#include "windows/widgets/DataGrid.h"

// m_settlement is a reference, so the Settlement given here must outlive the list. Each search
// field pairs a stored field name with its caption, and the party name and code captions change
// with the kind through Captions.
TfrmSettlementList::TfrmSettlementList(const Settlement &settlement, const QString &printType, Captions captions,
                                       FormFactory createForm, QWidget *parent)
    : TfrmTradeList(settlement.kind, settlement.kind.moduleKey,
                    Texts{.viewNeedsBill = QStringLiteral("请选择一张单后点查看。"),
                          .printType = printType,
                          .copyCommand = false,
                          .searchFields = {{QStringLiteral("BillCode"), QStringLiteral("单据编号")},
                                           {QStringLiteral("BILLMan"), QStringLiteral("经手人")},
                                           {QStringLiteral("CusName"), captions.partyName},
                                           {QStringLiteral("CusCode"), captions.partyCode},
                                           {QStringLiteral("MyBillCode"), QStringLiteral("自定义单号")},
                                           {QStringLiteral("BillNote"), QStringLiteral("摘要说明")},
                                           {QStringLiteral("BANKCODE"), QStringLiteral("帐户编码")},
                                           {QStringLiteral("BANKNAME"), QStringLiteral("帐户名称")}},
                          .flaggedCaptions = false,
                          .deleteQuestion = QStringLiteral("是否要删除当前选中的单据？"),
                          .approvalNeedsShownLines = false},
                    std::move(createForm), parent),
      m_settlement(settlement)
{
    // In the header grid only BILLMONEY has both a sum footer and the money format. In the detail
    // grid, GETEDMONEY sums but has no money format.
    setHeaderColumns({
        {QStringLiteral("BILLCODE"), captions.billCode, 150},
        {QStringLiteral("DDATE"), QStringLiteral("业务日期"), 80},
        {QStringLiteral("BILLMAN"), QStringLiteral("经手人"), 70},
        {QStringLiteral("CUSCODE"), captions.partyCode, 90},
        {QStringLiteral("CUSNAME"), captions.partyName, 150},
        {QStringLiteral("BILLNOTE"), QStringLiteral("摘要说明"), 150},
        {QStringLiteral("BILLMONEY"), captions.amount, 100, FooterValueType::Sum, ColumnFormat::Money},
        {QStringLiteral("OPERMAN"), QStringLiteral("操作员"), 70},
        {QStringLiteral("ISSH"), QStringLiteral("审核状态"), 60},
        {QStringLiteral("SHMAN"), QStringLiteral("审核人"), 70},
        {QStringLiteral("INPUTDATE"), QStringLiteral("录入时间"), 130},
        {QStringLiteral("LASTDATE"), QStringLiteral("最后修改时间"), 130},
        {QStringLiteral("BANKCODE"), QStringLiteral("帐户编码"), 90},
        {QStringLiteral("BANKNAME"), QStringLiteral("帐户名称"), 120},
        {QStringLiteral("YSYF"), captions.fromAdvance, 90},
        {QStringLiteral("MYBILLCODE"), captions.myCode, 100},
    });
    DBGridDetail->setColumns({
        {QStringLiteral("SH"), QStringLiteral("序号"), 40},
        {QStringLiteral("BUSBILLCODE"), captions.lineCode, 150},
        {QStringLiteral("BILLTYPE"), QStringLiteral("单据类型"), 100},
        {QStringLiteral("GETEDMONEY"), captions.lineAmount, 100, FooterValueType::Sum},
        {QStringLiteral("GETNOTE"), captions.lineNote, 150},
    });
}

// Called with the stored document number. Nothing here catches exceptions, so a failed posting
// reaches the calling base list.
void TfrmSettlementList::changeStoredApproval(const QString &billCode, bool approve)
{
    SettlementPosting posting(*dm(), m_settlement);
    if (approve)
        posting.approve(billCode, globals().sUserName);
    else
        posting.unapprove(billCode, globals().sUserName);
}
