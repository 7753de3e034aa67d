#pragma once

#include "windows/documents/ProductBillForm.h"

class QComboBox;
class QLabel;
class QLineEdit;

// The bill of materials entry window: a product and the materials one unit of it needs, without
// a warehouse. The totals are the product's: the required quantities and the cost amount, and
// the cost price, which follows the cost amount at every recalculation but may be typed over.
// Approving it moves no stock. Its list creates it, calls AddRecord, EditRecord or ViewRecord
// (each shows it modally) and frees it when it returns.
class TfrmBOMBill : public TfrmProductBillForm {
    Q_OBJECT
public:
    explicit TfrmBOMBill(QWidget *parent = nullptr);
    ~TfrmBOMBill() override;

    bool NewBill() override;

    QComboBox *cbbState;
    QLineEdit *edtPrice;
    QLabel *lbHint; // what a bill of materials is for, under the product

protected:
    // The product's purchase price is its cost price.
    void productPicked(Decimal purchasePrice) override;
    void clearOwnHeader() override;
    void loadOwnHeader(const BillHeader &header, bool asCopy) override;
    void collectOwnHeader(BillRow &header) const override;
    QList<QWidget *> ownInputs() const override;
    QList<std::pair<QLabel *, const char *>> ownCaptionLabels() const override;
    void linesTotalled(const BillTotals &totals) override;

private:
    QLabel *lbState;
    QLabel *lbPrice;
};
