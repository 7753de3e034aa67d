#pragma once

#include "engine/masterdata/PartnerStore.h"
#include "windows/widgets/UnitBaseBaseInfoInputForm.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The partner edit dialog: adds, edits and recodes customers and suppliers. The caller
// creates it, calls AddRecord or EditRecord (each returns when the modal dialog closes) and
// frees it.
class TfrmEditCustom : public TfrmBaseBaseInfoInput {
    Q_OBJECT
public:
    static constexpr const char *kStateInUse = "启用";
    static constexpr const char *kStateStopped = "停用";

    explicit TfrmEditCustom(QWidget *parent = nullptr);

    bool SaveNewRecord() override;
    bool SaveEditRecord() override;
    bool CheckInput() override;
    QString NewAutoCode() override;
    void AddRecord() override;
    // Loads the partner with the code and shows the dialog; shows nothing when there is none.
    void EditRecord(const QString &ACode) override;

    QLineEdit *edtName;
    QComboBox *cbbState;
    QLineEdit *edtClass;
    // Shows the chosen class (its id; "7)一车间" as the class picker gives it); id 0 names none.
    void chooseClass(int id, const QString &shown);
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
    QPushButton *btnEditCode;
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
    void edtClassRightButtonClick();
    void cbbPriceDropDown();
    void btnAutoCodeClick(bool checked);
    void btnEditCodeClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    // The class chosen (0: none); the box shows it.
    int m_classId = 0;
    void FormShow();
    Partner gather(const QString &code) const;
};
