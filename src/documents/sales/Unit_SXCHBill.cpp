/*
 * Builds the sales delivery entry window on the trade bill form. The constructor adds the invoice
 * and order number inputs, the order picker button on the order field and three copy commands,
 * then calls FormCreate last. The own-header overrides tie the two inputs to FPCODE and DBILLCODE.
 * The order picker fills the customer and delivery header from an approved order and replaces the
 * lines with its open lines. The copy commands replace only the lines, through copyLinesFrom with
 * a source bill type code.
 */
#include "documents/sales/Unit_SXCHBill.h"

#include "core/Settings.h"
#include "documents/BillKind.h"
#include "documents/TakenLines.h"
#include "documents/Unit_SelectDBill.h"
#include "documents/Unit_SelectOtherBill.h"
#include "widgets/CommonDialogs.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QStyle>

// The fifth text is the stock warning; %1 takes the product.
TfrmSXCHBill::TfrmSXCHBill(QWidget *parent)
    : TfrmTradeBillForm(BillKind::salesDelivery(), QStringLiteral("frmSXCHBill"),
                        Texts{QStringLiteral("新建销售送货单"), QStringLiteral("编辑销售送货单"),
                              QStringLiteral("查看销售送货单"), QStringLiteral("btSXCH"),
                              QStringLiteral("商品【%1】的当前出库数量大于该商品的库存数量，是否继续保存该单据？"),
                              QStringLiteral("审核成功")},
                        parent)
{
    lbFPCode = headerLabel(QStringLiteral("发票号码"), "lbFPCode");
    edtFPCode = headerEdit("edtFPCode");
    lbDBillCode = headerLabel(QStringLiteral("订单号"), "lbDBillCode");
    edtDBillCode = headerEdit("edtDBillCode");
    edtDBillCodeButton =
        edtDBillCode->addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView), QLineEdit::TrailingPosition);
    edtDBillCodeButton->setObjectName(QStringLiteral("edtDBillCodeButton"));
    connect(edtDBillCodeButton, &QAction::triggered, this, &TfrmSXCHBill::edtDBillCodeRightButtonClick);

    // N4 comes from the base menu and is reused under this window's caption, while N5 and N6 are
    // appended to the same mMenu.
    N4->setText(QStringLiteral("从采购进货单中选择"));
    N4->setVisible(true);
    N5 = mMenu->addAction(QStringLiteral("从其它入库单中选择"));
    N5->setObjectName(QStringLiteral("N5"));
    N6 = mMenu->addAction(QStringLiteral("从生产入库单中选择"));
    N6->setObjectName(QStringLiteral("N6"));
    connect(N4, &QAction::triggered, this, &TfrmSXCHBill::N4Click);
    connect(N5, &QAction::triggered, this, &TfrmSXCHBill::N5Click);
    connect(N6, &QAction::triggered, this, &TfrmSXCHBill::N6Click);

    layOutHeader({{lbFPCode, edtFPCode}, {lbDBillCode, edtDBillCode}}, 1);
    setColumnWidths({40, 66, 107, 76, 42, 105, 57, 47, 60, 57, 40, 65, 68, 54, 40});
    // FormCreate runs after every own header widget and menu command exists.
    FormCreate();
}

TfrmSXCHBill::~TfrmSXCHBill() = default;

void TfrmSXCHBill::clearOwnHeader()
{
    edtFPCode->clear();
    edtDBillCode->clear();
}

void TfrmSXCHBill::loadOwnHeader(const DataSet &header, bool asCopy)
{
    // Both header texts are trimmed on load and on collect, so stray spaces in stored values do
    // not reach the inputs.
    edtFPCode->setText(header.value(0, QStringLiteral("FPCODE")).toString().trimmed());
    // A copy names no order, so that approving it cannot advance the source's order a second time.
    edtDBillCode->setText(asCopy ? QString() : header.value(0, QStringLiteral("DBILLCODE")).toString().trimmed());
}

void TfrmSXCHBill::collectOwnHeader(BillRow &header) const
{
    header.setText(QStringLiteral("DBILLCODE"), edtDBillCode->text().trimmed());
    header.setText(QStringLiteral("FPCODE"), edtFPCode->text().trimmed());
}

QList<QWidget *> TfrmSXCHBill::ownInputs() const
{
    return {edtFPCode, edtDBillCode};
}

QList<std::pair<QLabel *, const char *>> TfrmSXCHBill::ownCaptionLabels() const
{
    return {{lbDBillCode, "DBILLCODE"}, {lbFPCode, "FPCODE"}};
}

void TfrmSXCHBill::edtDBillCodeRightButtonClick()
{
    // In view mode the button does nothing, so a viewed bill cannot change.
    if (FOpt == otView)
        return;
    // The customer has to come first because the picker is limited to that customer's orders
    // through FstrCusCode.
    if (edtCustom->text().trimmed().isEmpty()) {
        ShowInfo(QStringLiteral("请选择客户。"), QStringLiteral("友情提示"));
        edtCustom->setFocus();
        return;
    }
    TfrmSelectDBill picker(this);
    picker.FstrCusCode = customerCode();
    picker.FstrBillType = QStringLiteral("DH");
    picker.FDBillType = tradeKind().billType;
    picker.ShowModal();
    // A cancelled picker leaves the header and lines untouched.
    if (!picker.FIsSelect)
        return;
    const BillRow order = TakenLines::orderHeader(picker.chosenHeader());
    const auto text = [&](const char *column) { return order.text(QLatin1String(column)); };
    // The customer text is rebuilt as code, a closing bracket and name; for example code C01 and
    // name Acme give "C01)Acme".
    edtCustom->setText(text("CUSCODE") + QLatin1Char(')') + text("CUSNAME"));
    cbbStock->setEditText(text("CKNAME"));
    edtAddr->setText(text("CUSADDR"));
    edtPhone->setText(text("CUSPHONE"));
    edtMan->setText(text("CUSMAN"));
    edtShType->setText(text("SHTYPE"));
    edtMoneyType->setText(text("MONEYTYPE"));
    edtCarNo->setText(text("CARNO"));
    // Freight and discount are formatted with the money pattern, as the other money inputs show
    // them.
    edtWLMoney->setText(order.decimal(QStringLiteral("WLMONEY")).format(globals().MoneySet));
    edtYhMoney->setText(order.decimal(QStringLiteral("YHMONEY")).format(globals().MoneySet));
    edtDBillCode->setText(text("DBILLCODE"));
    edtNote->setText(text("BILLNOTE"));
    // The chosen order's open lines replace the current lines rather than being added to them.
    replaceLines(TakenLines::openOrderLines(picker.chosenLines()));
}

// The same sourceType both limits the picker to that kind of bill and tells TakenLines how to copy
// the lines, so the two always agree; header fields are never touched here.
void TfrmSXCHBill::copyLinesFrom(const QString &sourceType)
{
    if (FOpt == otView)
        return;
    TfrmSelectOtherBill picker(this);
    picker.FstrBillType = sourceType;
    picker.ShowModal();
    if (picker.FIsSelect)
        replaceLines(TakenLines::copiedLines(picker.chosenLines(), sourceType));
}

void TfrmSXCHBill::N4Click()
{
    // JH for purchase receipts, RK for other receipts and SC for production receipts, as in the
    // three handlers below.
    copyLinesFrom(QStringLiteral("JH"));
}

void TfrmSXCHBill::N5Click()
{
    copyLinesFrom(QStringLiteral("RK"));
}

void TfrmSXCHBill::N6Click()
{
    copyLinesFrom(QStringLiteral("SC"));
}
