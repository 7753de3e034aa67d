#pragma once

#include "engine/masterdata/WarehouseStore.h"
#include "windows/widgets/UnitBaseBaseInfoInputForm.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The warehouse edit dialog, used by the warehouse list and by the document forms' "==新增仓库==".
// The caller creates it, calls AddRecord or EditRecord (each returns when the modal dialog
// closes) and frees it. It also keeps the default warehouse and renames a warehouse everywhere.
class TfrmEditCkInfo : public TfrmBaseBaseInfoInput {
    Q_OBJECT
public:
    explicit TfrmEditCkInfo(QWidget *parent = nullptr);

    bool SaveNewRecord() override;
    bool SaveEditRecord() override;
    bool CheckInput() override;
    void AddRecord() override;
    // Loads the warehouse of that name and shows the dialog; reports a warehouse that is gone.
    void EditRecord(const QString &ACode) override;

    QCheckBox *btnDefault;
    QLineEdit *edtAddr;
    QLineEdit *edtMan;
    QLineEdit *edtPhone;
    QLineEdit *edtNote;
    QComboBox *cbbState;
    QPushButton *btnEditCode;

    QLabel *lblAddr;
    QLabel *lblMan;
    QLabel *lblPhone;
    QLabel *lblNote;
    QLabel *lblState;

    void edtManRightButtonClick();
    void btnEditCodeClick();
    // Makes the name box's warehouse the default while "设为默认仓库" is ticked; unticking never
    // clears an existing default.
    void SaveDefaultCk();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
    WarehouseRecord gather() const;
};
