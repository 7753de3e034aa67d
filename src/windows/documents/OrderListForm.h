#pragma once

#include "windows/documents/TradeListForm.h"

#include <QColor>

class QLabel;
class QRadioButton;

// The list of an order kind (customer orders, purchase orders). Beyond the trade list: the
// delivery progress of each order (complete orders drawn green), the filters of complete and
// incomplete orders, the legend, and the approval and un-approval of the current order. An order
// moves no stock: its approval makes it available to the documents made from it, and it keeps
// its approval while one of them names it.
class TfrmOrderList : public TfrmTradeList {
    Q_OBJECT
public:
    // Progress filters, in one choice with the approval-state buttons.
    QRadioButton *btnOver;   // "已完成订单"
    QRadioButton *btnNoOver; // "未完成订单"
    // Legend beside the paging controls.
    QLabel *lbDone;
    QLabel *lbOpen;
    QLabel *lbUnapproved;

    void ConfirRecord() override;
    void CancelRecord() override;

    // Green for an order whose delivered quantity reached the ordered one, over the base's red
    // of an unapproved row.
    static QColor DBGridMainGetCellParams(const DataSet &rows, int row);
    static inline const QColor kCompleteColor{0, 128, 0};

protected:
    TfrmOrderList(const BillKind &kind, const QString &moduleKey, Texts texts, FormFactory createForm, QWidget *parent);

    void narrowFilter(ListFilter &filter) const override;

private:
    void changeApproval(bool approve);
};
