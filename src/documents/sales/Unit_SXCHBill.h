#pragma once

#include "documents/TradeBillForm.h"

class QAction;
class QLabel;
class QLineEdit;

// The sales delivery entry window: goods leaving one of the firm's warehouses for a customer.
// The list window creates it, calls AddRecord, EditRecord, ViewRecord or CopyRecord (each shows
// it modally) and frees it when it returns. Beyond the trade form it has the invoice number and
// the number of the order it delivers, whose button takes the header and the open lines of an
// approved order of the customer; the "更多" menu copies the lines of a purchase, other or
// production receipt.
class TfrmSXCHBill : public TfrmTradeBillForm {
    Q_OBJECT
public:
    explicit TfrmSXCHBill(QWidget *parent = nullptr);
    ~TfrmSXCHBill() override;

    QLabel *lbFPCode;
    QLineEdit *edtFPCode;
    QLabel *lbDBillCode;
    QLineEdit *edtDBillCode;
    QAction *edtDBillCodeButton;
    QAction *N5; // "从其它入库单中选择" (N4 of the base: "从采购进货单中选择")
    QAction *N6; // "从生产入库单中选择"

    // The order pick-up.
    void edtDBillCodeRightButtonClick();
    // The copy commands: lines of a purchase receipt, an other receipt, a production receipt.
    void N4Click();
    void N5Click();
    void N6Click();

protected:
    void clearOwnHeader() override;
    void loadOwnHeader(const DataSet &header, bool asCopy) override;
    void collectOwnHeader(BillRow &header) const override;
    QList<QWidget *> ownInputs() const override;
    QList<std::pair<QLabel *, const char *>> ownCaptionLabels() const override;

private:
    void copyLinesFrom(const QString &sourceType);
};
