#pragma once

#include "engine/money/Settlement.h"
#include "windows/documents/TradeListForm.h"

// The list of sales receipts or purchase payments: the documents of a period, page by page,
// newest number first, with the lines of the current one, and their approval and un-approval
// through the settlement posting.
class TfrmSettlementList : public TfrmTradeList {
    Q_OBJECT
public:
    // What the two kinds call their columns and search fields.
    struct Captions {
        QString billCode;    // "单据编码"
        QString partyCode;   // "客户编码"
        QString partyName;   // "客户名称"
        QString amount;      // "收款金额"
        QString fromAdvance; // "是否预收款余额结算"
        QString myCode;      // "自定义单号"
        QString lineCode;    // "业务单据编码"
        QString lineAmount;  // "本次收款"
        QString lineNote;    // "备注说明"
    };

protected:
    TfrmSettlementList(const Settlement &settlement, const QString &printType, Captions captions,
                       FormFactory createForm, QWidget *parent);

    void changeStoredApproval(const QString &billCode, bool approve) override;

private:
    const Settlement &m_settlement;
};
