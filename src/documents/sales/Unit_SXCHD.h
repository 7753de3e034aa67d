#pragma once

#include "documents/TradeListForm.h"

#include <QPointer>

class QCloseEvent;
class QLabel;
class QRadioButton;

// The list of customer orders. Beyond the trade list: the delivery progress of each order
// ("到货状态", complete orders drawn green), the filters of complete and incomplete orders, and
// the approval and un-approval of the current order. An order moves no stock: its approval makes
// it available to deliveries, and it keeps its approval while a delivery names it.
class TfrmSXCHD : public TfrmTradeList {
    Q_OBJECT
public:
    explicit TfrmSXCHD(QWidget *parent = nullptr);
    ~TfrmSXCHD() override;

    // Progress filters, in one choice with the approval-state buttons.
    QRadioButton *btnOver;   // "已完成订单"
    QRadioButton *btnNoOver; // "未完成订单"
    // Legend beside the paging controls.
    QLabel *lbDone;
    QLabel *lbOpen;
    QLabel *lbUnapproved;

    void ConfirRecord() override;
    void CancelRecord() override;
    void SearchRecord(const QString &ABeginDate, const QString &AEndDate, const QString &AFieldName,
                      const QString &AFieldValue, bool ALike, TBillState ABs) override;

    // Green for an order whose delivered quantity reached the ordered one, over the base's red
    // of an unapproved row.
    static QColor DBGridMainGetCellParams(const DataSet &rows, int row);
    static inline const QColor kCompleteColor{0, 128, 0};

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void changeApproval(bool approve);
};

// The open order list, or null.
inline QPointer<TfrmSXCHD> frmSXCHD;
