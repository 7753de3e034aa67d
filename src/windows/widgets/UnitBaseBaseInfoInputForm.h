#pragma once

#include "windows/widgets/UnitBaseInputForm.h"

#include <functional>

class QLineEdit;

// Edit mode of edit dialogs and document forms.
enum TOpType { otAdd = 0, otEdit = 1, otView = 2 };

// The edit dialog of one master record or single-table money document: it holds the edit mode
// and runs the add, save and view flow; descendants fill in the record's own steps.
class TfrmBaseBaseInfoInput : public TfrmBaseInput {
    Q_OBJECT
public:
    explicit TfrmBaseBaseInfoInput(QWidget *parent = nullptr);

    TOpType FOpt = otAdd;

    // Descendants insert / update the record shown; an exception is reported by the save flow,
    // false ends the save without a message.
    virtual bool SaveNewRecord() { return true; }
    virtual bool SaveEditRecord() { return true; }
    // Descendants show a warning and return false on the first bad input.
    virtual bool CheckInput() { return true; }
    // The code a new record starts with: the next automatic code where the dialog's setting asks
    // for one (the reason shown when none can be drawn), else empty.
    virtual QString NewAutoCode() { return QString(); }
    // For CheckInput: true unless a new record's code is already stored (exists finds it: the
    // warning takenText, the code box selected for retyping) or the look-up fails (shown).
    bool NewCodeIsFree(QLineEdit *codeBox, const std::function<bool(const QString &)> &exists,
                       const QString &takenText);
    virtual void AddRecord();
    virtual void EditRecord(const QString &ACode);
    void ViewRecord(const QString &ACode);

    virtual void btnAddClick();
    virtual void btnSaveClick();

protected:
    void showEvent(QShowEvent *event) override;
};
