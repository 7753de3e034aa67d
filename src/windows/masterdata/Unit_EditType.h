#pragma once

#include "windows/widgets/UnitBaseBaseInfoInputForm.h"

#include <functional>

class QLabel;
class QLineEdit;

// Adds entries to one lookup list, or renames one entry. Enter in the name box saves, so several
// entries can be typed in a row.
class TfrmEditType : public TfrmBaseBaseInfoInput {
    Q_OBJECT
public:
    explicit TfrmEditType(QWidget *parent = nullptr);

    int FType = 0;        // the list a new entry goes to
    int FId = 0;          // the entry renamed in edit mode
    QString FCurrentName; // its text, shown for editing
    // Runs after each save with the entry's ID, so the list shows it at once.
    std::function<void(int id)> FAfterSave;

    bool SaveNewRecord() override;
    bool SaveEditRecord() override;
    bool CheckInput() override;
    void AddRecord() override;
    // Shows the entry FId with FCurrentName; does nothing without one.
    void EditRecord(const QString &ACode) override;

    QLineEdit *edtName;
    QLabel *lblName;

protected:
    bool FormKeyPress(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
};
