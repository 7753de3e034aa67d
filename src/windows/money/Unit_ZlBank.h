#pragma once

#include "windows/widgets/UnitBaseBaseInfoNotLeftManager.h"

class DataGrid;

// "结算帐户管理": the settlement accounts with their opening amount and shown balance (opening
// amount plus the movements of the approved money documents), a child window of the main window
// opened by "mmZlBank".
class TfrmZlBank : public TfrmBaseBaseInfoNotLeftManager {
    Q_OBJECT
public:
    explicit TfrmZlBank(QWidget *parent = nullptr);
    ~TfrmZlBank() override;

    void AddRecord() override;
    void EditRecord() override;
    void DelRecord() override;
    void RefreshRecord(const ListFilter &AFilter) override;

protected:
    void FormShow() override;

private:
    // The trimmed code of the current row; empty (after the warning) when the list has none.
    QString currentCode();
};

// Whether an advance-money, income or expense, or receipt or payment document names the account.
bool CheckBankUse(const QString &code);

// The grid of the open account list window, or nullptr while the list is closed.
DataGrid *openAccountListGrid();
