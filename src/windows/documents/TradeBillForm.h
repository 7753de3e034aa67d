#pragma once

#include "engine/documents/Bill.h"
#include "windows/documents/UnitBaseBillForm.h"

#include <QString>

#include <utility>

class QAction;
class QComboBox;
class QKeyEvent;
class QLabel;
class QLineEdit;

// The entry window of the documents between the firm and a customer (deliveries, orders): the
// customer with its contacts, the warehouse, the delivery and settlement methods, the car number,
// the transport cost, the discount for all lines and on the whole document, the goods entry
// (picker, search text, barcode, recent prices) and the totals. The kind describes the tables,
// the lines and their arithmetic; a form of a kind adds its own header fields through the hooks
// below. Saving, approving and reading go through the document store and approval of the kind.
class TfrmTradeBillForm : public TfrmBaseBillForm {
    Q_OBJECT
public:
    // The partner on the other side of the kind's documents and the warehouse the form names,
    // as the form shows them.
    struct Party {
        enum class Presence { Required, Optional, None };
        QString caption;            // "客户名称"
        QString choose;             // "请选择客户。"
        QString warehouse;          // the warehouse's caption: "发货仓库"
        QString amountDue;          // "应收金额"
        QString pickerKind;         // price columns of the goods picker: "XS"
        bool neededForGoods = true; // the goods entry asks for the partner first
        Presence presence = Presence::Required;
        QString warehouseColumn = QStringLiteral("CKNAME");       // header column of the warehouse box
        QString chooseWarehouse = QStringLiteral("请选择仓库。"); // before goods are entered
        QString warehouseMissing = QStringLiteral("请选择仓库");  // at saving
        bool defaultWarehouse = true;                             // a new document starts in "DefaultCK"
        bool hasWarehouse = true; // false: the kind names no warehouse (a bill of materials)
        // The goods are entered for the warehouse: the goods entry asks for it first and the
        // goods picker shows its stock. False: the lines name warehouses of their own.
        bool warehouseForGoods = true;

        static Party customer();
        // warehouseCaption: "收货仓库", "退货仓库"
        static Party supplier(const QString &warehouseCaption);
    };

    // What the form of a kind says.
    struct Texts {
        QString newCaption;                  // "新建销售送货单"
        QString editCaption;                 // "编辑销售送货单"
        QString viewCaption;                 // "查看销售送货单"
        QString printType;                   // "btSXCH"
        QString stockQuestion;               // with %1 for the goods code; empty: no stock question
        QString approvedMessage = QString(); // said after the form's own approval, if any
        QString priceNeedsCustomer = QStringLiteral("请选择客户。"); // the recent prices without a customer
        Party party = Party::customer();
        // Delivery and settlement methods, car number, transport cost, the discounts and the
        // amount due: the trade documents have them, the stock documents do not.
        bool tradeTerms = true;
        QString incompleteLines = QStringLiteral("表格中的商品资料填写不完整。如：数量、单价等商品信息");
    };

    TfrmTradeBillForm(const BillKind &kind, const QString &windowName, Texts texts, QWidget *parent = nullptr);
    ~TfrmTradeBillForm() override;

    const BillKind &tradeKind() const { return m_tradeKind; }

    // ---- Steps of the base form.
    void InitGrid() override;
    bool AuditBill() override;
    bool SaveNewBill() override;
    bool SaveEditBill() override;
    void PrintBill() override;
    bool CheckBill() override;
    bool NewBill() override;
    // New / edit / view a document; each shows the window modally. A document that cannot be
    // read shows nothing.
    void AddRecord() override;
    void EditRecord(const QString &ABillCode) override;
    void ViewRecord(const QString &ABillCode) override;
    // A new document that starts as a copy of the stored one (without its numbers).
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
    QLabel *lbWLMoney;
    QLineEdit *edtWLMoney;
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

    // ---- What a form of a kind adds; the constructor of the form builds its own fields, lays
    // out the header with them and ends with FormCreate().
    // Lays out the header: the customer row, the warehouse row, then the handler, the form's own
    // fields (label and control pairs) and the transport cost, then the note and the discount.
    void layOutHeader(const QList<std::pair<QWidget *, QWidget *>> &ownFields, int transportCostAt);
    QLabel *headerLabel(const QString &text, const char *name, bool required = false);
    QLineEdit *headerEdit(const char *name);
    // The grid's column widths, from column 0.
    void setColumnWidths(const QList<int> &widths);
    // The form's own fields: emptied for a new document, filled from a stored one (a copy: as
    // a new document takes them), written into the header, read-only when viewing, and their
    // labels with the header column whose dictionary caption titles them.
    virtual void clearOwnHeader() {}
    virtual void loadOwnHeader(const DataSet &header, bool asCopy);
    virtual void collectOwnHeader(BillRow &header) const;
    virtual QList<QWidget *> ownInputs() const { return {}; }
    virtual QList<std::pair<QLabel *, const char *>> ownCaptionLabels() const { return {}; }
    // The form's own checks at saving, after the handler's (false: the form said why).
    virtual bool checkOwnHeader() { return true; }
    // The form's own condition for entering goods, after the warehouse's (false: it said why).
    virtual bool ownGoodsPrecondition() { return true; }
    // The totals of the lines were recalculated (not when a stored document is shown).
    virtual void linesTotalled(const Bill &shown) { Q_UNUSED(shown); }
    // The button at the end of a header field that opens its picker.
    QAction *pickerButton(QLineEdit *edit, const char *name);
    // A warehouse drop-down as the header's: refilled with the warehouses in use when it opens,
    // only a choice changes it.
    QComboBox *warehouseBox(const char *name);

    const Texts &texts() const { return m_texts; }
    QString warehouse() const;
    // The warehouse the goods of the lines are entered for: the header's, or none.
    QString linesWarehouse() const;
    QString customerCode() const;
    // A header field read as a number for the store; a text that is no number throws, naming
    // the field by its label.
    static Decimal fieldNumber(const QLineEdit *edit, const QLabel *label);
    void dropDownWarehouses();
    // The goods button and the scan field need both; a missing one is said and focused.
    bool warehouseAndCustomerChosen();
    void showModal();
    // Every line replaced by lines taken from another document, then the totals.
    void replaceLines(const QList<BillRow> &lines);

private:
    // The exact sum of the line amounts shown; the amount due is computed from it, not from the
    // rounded total field.
    Decimal m_linesMoney;
    const BillKind &m_tradeKind;
    Texts m_texts;

    void buildHeader();
    void buildFooter();
    // Fills the header and the lines from the stored document; false when there is none.
    // A copy leaves the numbers and the date of a new document and its lines' counters at 0.
    bool loadBill(const QString &ABillCode, bool asCopy);
    // The document as shown, for the document store. Throws on a number that cannot be read.
    Bill collectRecord() const;
    // The header column of the lines' amount total: BILLMONEY, a product's cost amount SPMONEY.
    QString moneyTotalColumn() const;
    // Shows the totals of the lines and the amount due after the bill discount.
    void showTotals(Decimal qty, Decimal money);
    // Goods chosen in a picker go into the grid, which then takes the quantity.
    void pickGoods(bool prepared, const QString &searchText);
    bool isGridKeyTarget(QWidget *widget) const;
    // Writes the text of the open cell editor into its cell, so that the totals follow what is
    // being typed.
    void commitCellEditor(QWidget *editor);
    void pickLookup(int listNumber, QLineEdit *target);
};
