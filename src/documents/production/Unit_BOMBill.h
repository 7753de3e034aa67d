#pragma once

#include "documents/TradeBillForm.h"

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;

// The bill of materials entry window: a product and the materials one unit of it needs, without
// a warehouse. The totals are the product's: the required quantities and the cost amount, and
// the cost price, which follows the cost amount at every recalculation but may be typed over.
// Approving it moves no stock. Its list creates it, calls AddRecord, EditRecord or ViewRecord
// (each shows it modally) and frees it when it returns.
class TfrmBOMBill : public TfrmTradeBillForm {
    Q_OBJECT
public:
    explicit TfrmBOMBill(QWidget *parent = nullptr);
    ~TfrmBOMBill() override;

    void InitGrid() override;
    bool NewBill() override;

    // The product from the goods picker, with its purchase price as the cost price.
    void edtSpCodeRightButtonClick();

    QLabel *lbSpCode;
    QLineEdit *edtSpCode;
    QAction *edtSpCodeButton;
    QLineEdit *edtSpName;
    QLineEdit *edtSpKg;
    QLineEdit *edtSpSn;
    QLineEdit *edtDW;
    QLineEdit *edtPinPai;
    QLineEdit *edtColor;
    QComboBox *cbbState;
    QLineEdit *edtPrice;
    QLineEdit *edtSpNote;

protected:
    void clearOwnHeader() override;
    void loadOwnHeader(const DataSet &header, bool asCopy) override;
    void collectOwnHeader(BillRow &header) const override;
    QList<QWidget *> ownInputs() const override;
    QList<std::pair<QLabel *, const char *>> ownCaptionLabels() const override;
    bool checkOwnHeader() override;
    void linesTotalled(const Bill &shown) override;

private:
    QList<std::pair<QLabel *, QLineEdit *>> m_productTexts; // name to colour, with their columns
    QLabel *lbState;
    QLabel *lbPrice;
    QLabel *lbSpNote;
};
