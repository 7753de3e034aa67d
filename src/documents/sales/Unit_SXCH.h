#pragma once

#include "documents/TradeListForm.h"

#include <QPointer>

class QAction;
class QCloseEvent;
class QRadioButton;

// The list of sales deliveries. Beyond the trade list: the settled-state filters and the invoice
// and car number commands.
class TfrmSXCH : public TfrmTradeList {
    Q_OBJECT
public:
    explicit TfrmSXCH(QWidget *parent = nullptr);
    ~TfrmSXCH() override;

    // Settled-state filters; either also restricts the list to approved deliveries.
    QRadioButton *btnOvered; // "已结算单据"
    QRadioButton *btnNoOver; // "未结算单据"

    QAction *N12; // "更新发票号码"
    QAction *g1;  // "更新送货车号"

    void SearchRecord(const QString &ABeginDate, const QString &AEndDate, const QString &AFieldName,
                      const QString &AFieldValue, bool ALike, TBillState ABs) override;

    void N12Click();
    void g1Click();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    // The invoice / car number dialog of the current delivery, written when answered.
    void updateHeaderText(const QString &column, const QString &caption, const QString &what,
                          const QString &done);
};

// The open delivery list, or null.
inline QPointer<TfrmSXCH> frmSXCH;
