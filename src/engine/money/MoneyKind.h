#pragma once

#include <QString>

// What tells one kind of single-table money document from another: its table and type, number
// header, rights module, which fields it has and how its approval moves the balances. The store,
// the posting, the dialog and the list of a kind are driven by this description.
struct MoneyKind {
    QString table;        // "YSYFMONEY"
    int billType = 0;     // BILLTYPE in a table of two kinds (1 or 2); 0 for a table of one kind
    QString numberHeader; // "RS."
    QString moduleKey;    // "mmYsMoney"
    // Drafts that count once approved (ISSH, SHMAN); without: an opening balance.
    bool approval = true;
    bool hasPartner = true;
    bool hasAccount = true;
    bool hasIncomeType = false; // income or expense (SZTYPE) and the fee type (FEETYPE)
    // The partner's advance balance the approval moves by the amount ("YSMONEY"), if any.
    QString partnerBalance = QString();
    // How the approval moves the account's BANKMONEY: +1 adds the amount, -1 subtracts it, 0
    // adds it for income ("日常收入") and subtracts it otherwise.
    int accountSign = 0;
    // The opening balances: at most one of the kind per partner, and fixed once a receipt or
    // payment line names it; the refusals for both.
    bool onePerPartner = false;
    QString repeatedPartner = QString();
    QString namedEditRefusal = QString();
    QString namedDeleteRefusal = QString();

    bool hasType() const { return billType != 0; }

    static const MoneyKind &openingReceivable(); // INITMONEY 1, "YS."
    static const MoneyKind &openingPayable();    // INITMONEY 2, "YF."
    static const MoneyKind &advanceReceipt();    // YSYFMONEY 1, "RS."
    static const MoneyKind &advancePayment();    // YSYFMONEY 2, "RF."
    static const MoneyKind &incomeExpense();     // SZBILL, "SZ."

    static inline const QString kIncome = QStringLiteral("日常收入");
    static inline const QString kExpense = QStringLiteral("日常支出");
};
