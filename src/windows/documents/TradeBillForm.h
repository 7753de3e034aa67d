#pragma once

#include "engine/documents/Bill.h"
#include "engine/documents/BillEditor.h"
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
    using Party = BillParty;

    // What the form of a kind says.
    struct Texts {
        QString newCaption;                  // "新建销售送货单"
        QString editCaption;                 // "编辑销售送货单"
        QString viewCaption;                 // "查看销售送货单"
        QString printType;                   // "btSXCH"
        QString approvedMessage = QString(); // said after the form's own approval, if any
    };

    TfrmTradeBillForm(const BillKind &kind, const QString &windowName, Texts texts, QWidget *parent = nullptr);
    ~TfrmTradeBillForm() override;

    const BillKind &tradeKind() const { return m_tradeKind; }
    // The document shown.
    BillEditor &editor() { return m_editor; }
    const BillEditor &editor() const { return m_editor; }
    // Shows the partner in the header (its code and name, its contact details) as the partner
    // picker does.
    void choosePartner(const BillPartner &partner);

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
    virtual void loadOwnHeader(const BillHeader &header, bool asCopy);
    virtual void collectOwnHeader(BillRow &own) const;
    virtual QList<QWidget *> ownInputs() const { return {}; }
    virtual QList<std::pair<QLabel *, const char *>> ownCaptionLabels() const { return {}; }
    // Takes the operator to a field of the form's own that a refused save names (opens its
    // picker or drops its list down).
    virtual void goToOwnField(const QString &column);
    // The totals of the lines were recalculated (not when a stored document is shown).
    virtual void linesTotalled(const BillTotals &totals) { Q_UNUSED(totals); }
    // The button at the end of a header field that opens its picker.
    QAction *pickerButton(QLineEdit *edit, const char *name);
    // A warehouse drop-down as the header's: refilled with the warehouses in use when it opens,
    // only a choice changes it.
    QComboBox *warehouseBox(const char *name);

    const Texts &texts() const { return m_texts; }
    const BillEntry &entry() const { return m_editor.entry(); }
    const BillParty &party() const { return m_editor.entry().party; }
    QString warehouse() const;
    // The warehouse the goods of the lines are entered for: the header's, or none.
    QString linesWarehouse() const;
    QString customerCode() const;
    // A header field read as a number for the store; a text that is no number throws, naming
    // the field by its label.
    static Decimal fieldNumber(const QLineEdit *edit, const QLabel *label);
    void dropDownWarehouses();
    // Goods can be entered: the warehouse, the partner and what else the kind needs first are
    // chosen; a missing one is said and focused.
    bool warehouseAndCustomerChosen();
    void showModal();
    // Every line replaced by lines taken from another document, then the totals.
    void replaceLines(const QList<BillRow> &lines);
    // Takes the operator to the field a refused save or goods entry names; a partner's picker
    // opens only for a save.
    void goToField(const QString &column, bool openPicker = true);

private:
    const BillKind &m_tradeKind;
    Texts m_texts;
    BillEditor m_editor;

    void buildHeader();
    void buildFooter();
    // Fills the header and the lines from the stored document; false when there is none.
    // A copy leaves the numbers and the date of a new document and its lines' counters at 0.
    bool loadBill(const QString &ABillCode, bool asCopy);
    void showHeader(const BillHeader &header);
    // Writes what the header shows into the document. Throws on an amount that is no number.
    void writeHeader();
    void forgetPartner();
    // Writes the header values goods entry looks at (the warehouse, the form's own fields).
    void writeGoodsEntryHeader();
    void showTotals(const BillTotals &totals);
    // Goods chosen in a picker go into the grid, which then takes the quantity.
    void pickGoods(bool prepared, const QString &searchText);
    bool isGridKeyTarget(QWidget *widget) const;
    // Writes the text of the open cell editor into its cell, so that the totals follow what is
    // being typed.
    void commitCellEditor(QWidget *editor);
    void pickLookup(int listNumber, QLineEdit *target);
};
