#pragma once

#include "windows/documents/TradeBillForm.h"

class QAction;
class QLabel;
class QLineEdit;

// The entry window of the documents whose header names one product: a bill of materials, an
// assembly, a disassembly. The product is chosen in the goods picker only; its code and texts
// are read-only, its note is typed. A form of a kind places the product fields in its header and
// adds its own fields through the hooks of the trade form, calling these first.
class TfrmProductBillForm : public TfrmTradeBillForm {
    Q_OBJECT
public:
    ~TfrmProductBillForm() override;

    // The grid keeps the titles of its materials: they are not the goods of the dictionary's
    // captions.
    void InitGrid() override;

    // The product from the goods picker (only its current row), over the warehouse of
    // productPickerWarehouse().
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
    QLabel *lbSpNote;
    QLineEdit *edtSpNote;

protected:
    TfrmProductBillForm(const BillKind &kind, const QString &windowName, Texts texts, QWidget *parent);

    // The code and the texts, each after its label, in header order (the note is not among them).
    QList<QWidget *> productFields() const;
    // Shows the product of a row holding SPCODE, SPNAME, SPKG, SPDW, SPSN, SPPINPAI, SPCOLOR and
    // SPNOTE.
    void showProduct(const BillRow &product);

    // The warehouse whose stock the product picker shows: none.
    virtual QString productPickerWarehouse() const { return QString(); }
    // A product was taken from the goods picker, with its purchase price.
    virtual void productPicked(Decimal purchasePrice) = 0;

    void clearOwnHeader() override;
    void loadOwnHeader(const BillHeader &header, bool asCopy) override;
    void collectOwnHeader(BillRow &header) const override;
    QList<QWidget *> ownInputs() const override;
    QList<std::pair<QLabel *, const char *>> ownCaptionLabels() const override;

private:
    QList<std::pair<QLabel *, QLineEdit *>> m_productTexts; // name to colour, with their columns
};
