/*
 * Extends the trade list for orders in four ways: it colours completed orders, adds two
 * delivery-progress filters and a colour legend, and approves or unapproves the current order. A
 * row whose delivered quantity reaches its ordered quantity takes kCompleteColor; every other row
 * takes the base colour. narrowFilter turns the radio choice into filter.fullyDelivered.
 * changeApproval checks the current row and its state, runs BillApproval, and reloads at the same
 * document code on success and failure alike.
 */
#include "windows/documents/OrderListForm.h"

#include "engine/core/DbDecimal.h"
#include "engine/core/Settings.h"
#include "engine/core/SqlError.h"
#include "engine/core/UnitDm.h"
#include "engine/documents/BillApproval.h"
#include "engine/documents/BillError.h"
#include "windows/widgets/CommonDialogs.h"
#include "windows/widgets/DataGrid.h"

#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QRadioButton>

namespace {

const QString kInfoTitle = QStringLiteral("友情提示");
const QString kWarningTitle = QStringLiteral("系统警告");
const QString kErrorTitle = QStringLiteral("错误提示");

// Each legend is white text on the background given.
QLabel *legend(QWidget *parent, const QString &text, const QString &background)
{
    auto *l = new QLabel(text, parent);
    l->setStyleSheet(
        QStringLiteral("QLabel { color: white; background-color: %1; padding: 2px 6px; }").arg(background));
    return l;
}

} // namespace

TfrmOrderList::TfrmOrderList(const BillKind &kind, const QString &moduleKey, Texts texts, FormFactory createForm,
                             QWidget *parent)
    : TfrmTradeList(kind, moduleKey, std::move(texts), std::move(createForm), parent)
{
    // The list's row colours come from the static hook below.
    DBGridMain->model()->setRowColorHook(&TfrmOrderList::DBGridMainGetCellParams);

    // The progress filters start the list again at the current month, every approval state.
    auto radio = [this](const char *name, const QString &caption) {
        auto *r = new QRadioButton(caption, gbOption);
        r->setObjectName(QLatin1String(name));
        gbOption->layout()->addWidget(r);
        // Clicking a progress filter refreshes the list through RefreshRecord.
        connect(r, &QRadioButton::clicked, this, &TfrmOrderList::RefreshRecord);
        return r;
    };
    btnOver = radio("btnOver", QStringLiteral("已完成订单"));
    btnNoOver = radio("btnNoOver", QStringLiteral("未完成订单"));

    // The "已完成" legend uses kCompleteColor, the same colour that completed rows take.
    lbDone = legend(pnlPage, QStringLiteral("已完成"), kCompleteColor.name());
    lbOpen = legend(pnlPage, QStringLiteral("未完成"), QStringLiteral("#3A6EA5"));
    lbUnapproved = legend(pnlPage, QStringLiteral("未审核"), QStringLiteral("red"));
    for (QLabel *l : {lbDone, lbOpen, lbUnapproved})
        pnlPage->layout()->addWidget(l);
}

QColor TfrmOrderList::DBGridMainGetCellParams(const DataSet &rows, int row)
{
    // For example, BILLQTY 10 with BILLDHQTY 10 or 12 is complete, while BILLDHQTY 8 falls through
    // to the base colour.
    const QVariant ordered = rows.value(row, QStringLiteral("BILLQTY"));
    const QVariant delivered = rows.value(row, QStringLiteral("BILLDHQTY"));
    // Rows missing either quantity keep the base colours, as their state column stays empty.
    if (!ordered.isNull() && !delivered.isNull()) {
        try {
            if (DbDecimal::fromDb(delivered) >= DbDecimal::fromDb(ordered))
                return kCompleteColor;
        } catch (const std::exception &) {
            // A quantity that does not read keeps the base colours too.
        }
    }
    return TfrmTradeList::DBGridMainGetCellParams(rows, row);
}

void TfrmOrderList::narrowFilter(ListFilter &filter) const
{
    // When neither order radio is checked, the filter keeps whatever fullyDelivered value it
    // already held.
    if (btnOver->isChecked())
        filter.fullyDelivered = true;
    else if (btnNoOver->isChecked())
        filter.fullyDelivered = false;
}

void TfrmOrderList::ConfirRecord()
{
    changeApproval(true);
}

void TfrmOrderList::CancelRecord()
{
    changeApproval(false);
}

void TfrmOrderList::changeApproval(bool approve)
{
    if (currentDataRow() < 0) {
        ShowInfo(QStringLiteral("当前没有订单据。"), kInfoTitle);
        return;
    }
    // Asking for the state the order is already in does nothing beyond a warning.
    if (currentIsApproved() == approve) {
        ShowWarning(approve ? QStringLiteral("单据已经处于审核状态，不需执行此操作。")
                            : QStringLiteral("单据已经处于未审核状态，不需执行此操作。"),
                    kWarningTitle);
        return;
    }
    const QString code = currentBillCode();
    try {
        // Acts only on an order still in the state shown; an order a document names keeps its
        // approval, and one under an approved document is not approved (checked in the same
        // transaction).
        BillApproval approval(*dm(), kind());
        if (approve)
            approval.approve(code, globals().sUserName, true);
        else
            approval.unapprove(code, globals().sUserName);
    } catch (const BillError &e) {
        // A refusal is shown as a warning; any other failure is shown as an error.
        if (e.isRefusal())
            ShowWarning(e.message(), kWarningTitle);
        else
            ShowError(e.message(), kErrorTitle);
        // The list is reloaded on failure too, so it shows the order's state as stored.
        reloadAt(code);
        return;
    } catch (const std::exception &e) {
        ShowError(errorText(e), kErrorTitle);
        reloadAt(code);
        return;
    }
    // On success the list is reloaded at the same order before the success message is shown.
    reloadAt(code);
    ShowInfo(approve ? QStringLiteral("审核成功") : QStringLiteral("去审成功。"), kInfoTitle);
}
