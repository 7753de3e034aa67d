#pragma once

#include "engine/masterdata/WarehouseStore.h"
#include "windows/masterdata/RecordEditor.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

// The warehouse edit dialog, used by the warehouse list and by the document forms' "==新增仓库==".
// The caller creates it, calls AddRecord or EditRecord (the warehouse of that name; a warehouse
// that is gone is reported) and frees it. It also keeps the default warehouse and renames a
// warehouse everywhere ("修改名称").
class TfrmEditCkInfo : public RecordEditor {
    Q_OBJECT
public:
    explicit TfrmEditCkInfo(QWidget *parent = nullptr);

    bool CheckInput() override;

    QCheckBox *btnDefault;
    QLineEdit *edtAddr;
    QLineEdit *edtMan;
    QLineEdit *edtPhone;
    QLineEdit *edtNote;
    QComboBox *cbbState;

    QLabel *lblAddr;
    QLabel *lblMan;
    QLabel *lblPhone;
    QLabel *lblNote;
    QLabel *lblState;

    void edtManRightButtonClick();
    // Makes the name box's warehouse the default while "设为默认仓库" is ticked; unticking never
    // clears an existing default.
    void SaveDefaultCk();

protected:
    void startNew() override;
    bool readStored(const QString &code) override;
    bool insertRecord() override;
    void updateRecord() override;
    void afterSave() override;

private:
    WarehouseRecord gather() const;
};
