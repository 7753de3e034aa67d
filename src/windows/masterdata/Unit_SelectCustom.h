#pragma once

#include "windows/masterdata/PickerWindow.h"

// The partner picker: the operator chooses one active customer or supplier. The caller shows it
// with ShowModal and, when chose() is true, reads the chosen row (every column of ZLCUSTOM)
// from selectedRows().
class TfrmSelectCustom : public PickerWindow {
    Q_OBJECT
public:
    explicit TfrmSelectCustom(QWidget *parent = nullptr);

protected:
    void reportLoadFailure(const QString &message) override;
    bool takeChoice() override;
    void addRecord() override;
    bool upPageReloadsFirstPage() const override { return true; }
    bool loadsOnShow() const override { return true; }
};
