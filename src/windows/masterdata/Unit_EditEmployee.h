#pragma once

#include "engine/masterdata/EmployeeStore.h"
#include "windows/masterdata/ClassChoice.h"
#include "windows/masterdata/RecordEditor.h"

#include <QPointer>

class DataGrid;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

// The employee edit dialog. The caller creates it, calls AddRecord or EditRecord (the employee
// with the code; nothing is shown when there is none) and frees it.
class TfrmEditEmployee : public RecordEditor {
    Q_OBJECT
public:
    // The labels follow the column titles of this employee list while it is open (its titles may
    // have been renamed there); the window that opens the dialog passes its list.
    void takeLabelsFrom(const DataGrid *list) { m_labelSource = list; }

    static constexpr const char *kClassTable = "ZlEmployeeClass";

    explicit TfrmEditEmployee(QWidget *parent = nullptr);

    bool CheckInput() override;
    // Loads the employee with the code and shows it read-only.
    void ShowRecord(const QString &ACode);

    QLineEdit *edtName;
    QComboBox *cbbSex;
    QComboBox *cbbState;
    QLineEdit *edtClass;
    // Shows the chosen class (its id; "7)一车间" as the class picker gives it); id 0 names none.
    void chooseClass(int id, const QString &shown) { m_class.choose(id, shown); }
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
    void edtClassRightButtonClick() { m_class.pick(this); }
    // Stores the name as the documents' default handler while "设为单据的默认经手人" is ticked.
    void SaveDefaultEmp();

protected:
    void startNew() override;
    void startStored() override;
    bool readStored(const QString &code) override;
    bool insertRecord() override;
    void updateRecord() override;
    void afterSave() override;
    void showEvent(QShowEvent *event) override;

private:
    ClassChoice m_class;
    QPointer<const DataGrid> m_labelSource;
    bool load(const QString &code);
    EmployeeRecord gather(const QString &code) const;

    QString FOldCode; // the number the edited employee is stored under
};
