#pragma once

#include "windows/documents/TradeListForm.h"

class QAction;
class QRadioButton;

// The list of a trade kind that is settled by receipts or payments (sales deliveries, purchase
// receipts): beyond the trade list, the settled-state filters and the commands that write the
// invoice and the car number of the current document.
class TfrmSettledTradeList : public TfrmTradeList {
    Q_OBJECT
public:
    struct SettledTexts {
        QString noBills;          // "没有销售送货单据。"
        QString carNoCommandName; // object name of the car-number command: "g1", "N13"
    };

    // Settled-state filters; either also restricts the list to approved documents.
    QRadioButton *btnOvered; // "已结算单据"
    QRadioButton *btnNoOver; // "未结算单据"

    QAction *N12;          // "更新发票号码"
    QAction *carNoCommand; // "更新送货车号"

    void N12Click();
    void carNoCommandClick();

protected:
    TfrmSettledTradeList(const BillKind &kind, const QString &moduleKey, Texts texts, FormFactory createForm,
                         SettledTexts settledTexts, QWidget *parent);

    void narrowFilter(ListFilter &filter) const override;

private:
    // The invoice / car number dialog of the current document, written when answered.
    void updateHeaderText(const QString &column, const QString &caption, const QString &what, const QString &done);

    SettledTexts m_settledTexts;
};
