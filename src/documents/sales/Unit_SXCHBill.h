#pragma once

#include "documents/Bill.h"
#include "documents/UnitBaseBillForm.h"

#include <QString>

class QAction;
class QComboBox;
class QKeyEvent;
class QLabel;
class QLineEdit;

// The sales delivery entry window: goods leaving one of the firm's warehouses for a customer.
// The list window creates it, calls AddRecord, EditRecord, ViewRecord or CopyRecord (each shows
// it modally) and frees it when it returns. Saving, approving and reading go through the
// document store and the approval of the sales delivery kind; the window gathers the input.
class TfrmSXCHBill : public TfrmBaseBillForm {
    Q_OBJECT
public:
    static constexpr int kColumns = 15;

    explicit TfrmSXCHBill(QWidget *parent = nullptr);
    ~TfrmSXCHBill() override;

    // ---- Steps of the base form.
    void InitGrid() override;
    bool AuditBill() override;
    bool SaveNewBill() override;
    bool SaveEditBill() override;
    void PrintBill() override;
    bool CheckBill() override;
    bool NewBill() override;
    // New / edit / view a delivery; each shows the window modally. A delivery that cannot be
    // read shows nothing.
    void AddRecord() override;
    void EditRecord(const QString &ABillCode) override;
    void ViewRecord(const QString &ABillCode) override;
    // A new delivery that starts as a copy of the stored one (without its numbers and its order).
    void CopyRecord(const QString &ABillCode);

    void FormShow() override;
    // Header labels and grid titles from the field dictionary, as the list window shows them.
    void ApplyListCaptions();

    // ---- Command handlers.
    void edtCustomRightButtonClick();
    void cbbStockDropDown();
    void edtShTypeRightButtonClick();
    void edtMoneyTypeRightButtonClick();
    void edtCarNoRightButtonClick();
    // Enter in the scan field.
    void edtSNKeyPress();
    void edtYhMoneyKeyUp();
    void edtJKKeyUp();
    void btnSelectSPClick();
    void btnSelectPriceClick();
    // Shows the totals of the priced lines.
    void strGridClick();
    void strGridKeyDown(int &Key, Qt::KeyboardModifiers Shift) override;
    void mmDelClick() override;

    // ---- Header and footer controls (object names as the member names).
    QLabel *lbCustom;
    QLineEdit *edtCustom;
    QAction *edtCustomButton;
    QLabel *lbAddr;
    QLineEdit *edtAddr;
    QLabel *lbPhone;
    QLineEdit *edtPhone;
    QLabel *lbMan;
    QLineEdit *edtMan;
    QLabel *lbStock;
    QComboBox *cbbStock;
    QLabel *lbShType;
    QLineEdit *edtShType;
    QAction *edtShTypeButton;
    QLabel *lbMoneyType;
    QLineEdit *edtMoneyType;
    QAction *edtMoneyTypeButton;
    QLabel *lbCarNo;
    QLineEdit *edtCarNo;
    QAction *edtCarNoButton;
    QLabel *lbFPCode;
    QLineEdit *edtFPCode;
    QLabel *lbWLMoney;
    QLineEdit *edtWLMoney;
    QLabel *lbDBillCode;
    QLineEdit *edtDBillCode;
    QLabel *lbJK;
    QLineEdit *edtJK;
    QLabel *lbJKHint;

    QLabel *lbSumQty;
    QLineEdit *edtSumQty;
    QLabel *lbSumMoney;
    QLineEdit *edtSumMoney;
    QLabel *lbYhMoney;
    QLineEdit *edtYhMoney;
    QLabel *lbYsMoney;
    QLineEdit *edtYsMoney;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The exact sum of the line amounts shown; the amount due is computed from it, not from the
    // rounded total field.
    Decimal m_linesMoney;

    void buildHeader();
    void buildFooter();
    void showModal();
    // Fills the header and the lines from the stored delivery; false when there is none.
    // A copy leaves the numbers, the order number and the date of a new delivery.
    bool loadBill(const QString &ABillCode, bool asCopy);
    // The delivery as shown, for the document store. Throws on a number that cannot be read.
    Bill collectRecord() const;
    bool saveBill(bool isNew);
    // Shows the totals of the lines and the amount due after the bill discount.
    void showTotals(Decimal qty, Decimal money);
    QString warehouse() const;
    QString customerCode() const;
    void dropDownWarehouses();
    // The goods button and the scan field need both; a missing one is said and focused.
    bool warehouseAndCustomerChosen();
    // Goods chosen in a picker go into the grid, which then takes the quantity.
    void pickGoods(bool prepared, const QString &searchText);
    bool isGridKeyTarget(QWidget *widget) const;
    // Writes the text of the open cell editor into its cell, so that a recalculation sees what
    // is being typed.
    void commitCellEditor(QWidget *editor);
    void pickLookup(int listNumber, QLineEdit *target);
};
