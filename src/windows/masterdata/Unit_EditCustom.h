#pragma once

#include "engine/masterdata/PartnerStore.h"
#include "windows/masterdata/ClassChoice.h"
#include "windows/masterdata/RecordEditor.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

// The partner edit dialog: adds, edits and recodes customers and suppliers. The caller
// creates it, calls AddRecord or EditRecord (the partner with the code; nothing is shown when
// there is none) and frees it.
class TfrmEditCustom : public RecordEditor {
    Q_OBJECT
public:
    explicit TfrmEditCustom(QWidget *parent = nullptr);

    bool CheckInput() override;

    QLineEdit *edtName;
    QComboBox *cbbState;
    QLineEdit *edtClass;
    // Shows the chosen class (its id; "7)一车间" as the class picker gives it); id 0 names none.
    void chooseClass(int id, const QString &shown) { m_class.choose(id, shown); }
    QLineEdit *edtMan;
    QLineEdit *edtPhone;
    QLineEdit *edtFax;
    QLineEdit *edtEmail;
    QLineEdit *edtAddr;
    QLineEdit *edtUrl;
    QLineEdit *edtBank;
    QLineEdit *edtAcc;
    QLineEdit *edtTax;
    QLineEdit *edtRemark;
    QLineEdit *edtIMCode;
    QCheckBox *btnAutoCode;
    QComboBox *cbbPrice;

    QLabel *lblName;
    QLabel *lblState;
    QLabel *lblClass;
    QLabel *lblMan;
    QLabel *lblPhone;
    QLabel *lblFax;
    QLabel *lblEmail;
    QLabel *lblAddr;
    QLabel *lblUrl;
    QLabel *lblBank;
    QLabel *lblAcc;
    QLabel *lblTax;
    QLabel *lblRemark;
    QLabel *lblIMCode;
    QLabel *lblPrice;

    void edtNameChange();
    void edtClassRightButtonClick() { m_class.pick(this); }
    void cbbPriceDropDown();

protected:
    void startNew() override;
    bool readStored(const QString &code) override;
    bool insertRecord() override;
    void updateRecord() override;
    void showEvent(QShowEvent *event) override;

private:
    ClassChoice m_class;
    Partner gather(const QString &code) const;
};
