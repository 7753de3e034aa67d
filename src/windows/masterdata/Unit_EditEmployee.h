#pragma once

#include "engine/masterdata/EmployeeStore.h"
#include "windows/widgets/UnitBaseBaseInfoInputForm.h"

#include <QPointer>

class DataGrid;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

// The employee edit dialog. The caller creates it, calls AddRecord or EditRecord (each returns
// when the modal dialog closes) and frees it.
class TfrmEditEmployee : public TfrmBaseBaseInfoInput {
    Q_OBJECT
public:
    // The labels follow the column titles of this employee list while it is open (its titles may
    // have been renamed there); the window that opens the dialog passes its list.
    void takeLabelsFrom(const DataGrid *list) { m_labelSource = list; }

    static constexpr const char *kClassTable = "ZlEmployeeClass";

    explicit TfrmEditEmployee(QWidget *parent = nullptr);

    bool SaveNewRecord() override;
    bool SaveEditRecord() override;
    bool CheckInput() override;
    QString NewAutoCode() override;
    void AddRecord() override;
    // Loads the employee with the code and shows the dialog; shows nothing when there is none.
    void EditRecord(const QString &ACode) override;
    // Loads the employee with the code and shows it read-only.
    void ShowRecord(const QString &ACode);

    QLineEdit *edtName;
    QComboBox *cbbSex;
    QComboBox *cbbState;
    QLineEdit *edtClass;
    // Shows the chosen class (its id; "7)一车间" as the class picker gives it); id 0 names none.
    void chooseClass(int id, const QString &shown);
    QDateEdit *dDate;
    QLineEdit *edtPhone;
    QLineEdit *edtAddr;
    QPlainTextEdit *mmNote;
    QCheckBox *btnDefault;
    QLineEdit *edtIMCode;
    QCheckBox *btnAutoCode;

    QLabel *lblName;
    QLabel *lblSex;
    QLabel *lblState;
    QLabel *lblClass;
    QLabel *lblDate;
    QLabel *lblPhone;
    QLabel *lblAddr;
    QLabel *lblNote;
    QLabel *lblIMCode;

    void edtNameChange();
    void edtClassRightButtonClick();
    void btnAutoCodeClick(bool checked);
    // Stores the name as the documents' default handler while "设为单据的默认经手人" is ticked.
    void SaveDefaultEmp();

protected:
    void showEvent(QShowEvent *event) override;

private:
    // The class chosen (0: none); the box shows it.
    int m_classId = 0;
    void FormShow();
    QPointer<const DataGrid> m_labelSource;
    bool load(const QString &code);
    EmployeeRecord gather(const QString &code) const;
    QString nextAutoCode();

    QString FOldCode; // the number the edited employee is stored under
};
