#pragma once

#include "windows/widgets/UnitBaseBaseInfoNotLeftManager.h"

class AccountComboBox;
class QDateEdit;
class QPushButton;

// "帐户余额明细表": the ledger of one settlement account or of all, for a range of days, opened by
// "mmBankDetail". It only reads; it opens on the current month for all accounts.
class TfrmBankDetail : public TfrmBaseBaseInfoNotLeftManager {
    Q_OBJECT
public:
    explicit TfrmBankDetail(QWidget *parent = nullptr);
    ~TfrmBankDetail() override;

    // Lists the days of the date boxes for the account code (all accounts when blank).
    void showLedger(const QString &accountCode);
    void RefreshRecord(const ListFilter &AFilter) override;
    void btnSearchClick();

    QDateEdit *dDate1;
    QDateEdit *dDate2;
    AccountComboBox *cbbBank;
    QPushButton *btnSearch;

protected:
    void FormShow() override;
};
