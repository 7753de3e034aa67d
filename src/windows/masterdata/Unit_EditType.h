#pragma once

#include "windows/masterdata/RecordEditor.h"

#include <functional>

class QLabel;
class QLineEdit;

// Adds entries to one lookup list, or renames one entry. Enter in the name box saves, so several
// entries can be typed in a row.
//
// EditRecord's code is not used: it shows the entry FId with FCurrentName, and nothing without
// one.
class TfrmEditType : public RecordEditor {
    Q_OBJECT
public:
    explicit TfrmEditType(QWidget *parent = nullptr);

    int FType = 0;        // the list a new entry goes to
    int FId = 0;          // the entry renamed in edit mode
    QString FCurrentName; // its text, shown for editing
    // Runs after each save with the entry's ID, so the list shows it at once.
    std::function<void(int id)> FAfterSave;

    bool CheckInput() override;

    QLineEdit *edtName;
    QLabel *lblName;

protected:
    bool readStored(const QString &code) override;
    bool insertRecord() override;
    void updateRecord() override;
    void afterSave() override;
    bool FormKeyPress(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    int m_savedId = 0; // the entry saved last
};
