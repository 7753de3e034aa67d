#pragma once

#include "windows/documents/OrderedTradeBillForm.h"

class QAction;

// The sales delivery entry window: goods leaving one of the firm's warehouses for a customer.
// The list window creates it, calls AddRecord, EditRecord, ViewRecord or CopyRecord (each shows
// it modally) and frees it when it returns. Beyond a document made from an order, the "更多"
// menu copies the lines of a purchase, other or production receipt.
class TfrmSXCHBill : public TfrmOrderedTradeBill {
    Q_OBJECT
public:
    explicit TfrmSXCHBill(QWidget *parent = nullptr);
    ~TfrmSXCHBill() override;

    QAction *N5; // "从其它入库单中选择" (N4 of the base: "从采购进货单中选择")
    QAction *N6; // "从生产入库单中选择"

    // The copy commands: lines of a purchase receipt, an other receipt, a production receipt.
    void N4Click();
    void N5Click();
    void N6Click();

private:
    void copyLinesFrom(const QString &sourceType);
};
