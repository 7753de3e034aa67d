#pragma once

#include "windows/masterdata/PickerWindow.h"

// The employee picker: the operator chooses one active employee. The caller shows it with
// ShowModal and, when chose() is true, reads the chosen row (every column of ZLEMPLOYEE) from
// selectedRows().
class TfrmSelectEmp : public PickerWindow {
    Q_OBJECT
public:
    explicit TfrmSelectEmp(QWidget *parent = nullptr);

protected:
    void reportLoadFailure(const QString &message) override;
    bool takeChoice() override;
    void addRecord() override;
    bool upPageReloadsFirstPage() const override { return true; }
    bool loadsOnShow() const override { return true; }
};
