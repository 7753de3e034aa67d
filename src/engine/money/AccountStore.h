#pragma once

#include "engine/core/DataSet.h"
#include "engine/core/Decimal.h"
#include "engine/core/ListFilter.h"

#include <QString>

class Tdm;

// One settlement account as its dialog saves it: the opening amount is typed, the movement sum
// BANKMONEY belongs to the approvals and is never written here.
struct AccountRecord {
    QString code;
    QString name;
    QString note;
    Decimal openingAmount;
    bool inUse = true;
};

// Reading and writing the settlement accounts (ZLBANK). The money documents keep copies of the
// account code (KeyHolders::accountCode()): a rename rewrites them all in one transaction, and an
// account any of them names, drafts included, is in use. Values travel as bound parameters only.
// An account as a document names it.
struct AccountChoice {
    QString code = {};
    QString name = {};

    bool isEmpty() const { return code.isEmpty() && name.isEmpty(); }
    // "B1)现金", as the drop-downs show it.
    QString shown() const { return code + QLatin1Char(')') + name; }
};

class AccountStore {
public:
    enum class RenameResult { Renamed, CodeTaken };

    // The list's statement: the accounts by code, with the shown balance (the opening amount plus
    // the movement sum) under the name BANKMONEY.
    static ListSource listSource();

    explicit AccountStore(Tdm &dm) : m_dm(dm) {}

    // The stored row of one account (empty when it does not exist).
    DataSet row(const QString &code);
    bool exists(const QString &code);
    // Whether an advance-money, income or expense, or receipt or payment document names it.
    bool isInUse(const QString &code);
    // The accounts in use, by code, for the documents' drop-downs.
    QList<AccountChoice> activeAccounts();

    // Inserts a new account with a movement sum of 0, the opening amount rounded to the decimals
    // of "MoneySet". Throws SqlError (a code that exists already).
    void insert(const AccountRecord &account);
    // Saves the account of record.code; the movement sum and the input date stay. Throws
    // SqlError when it no longer exists.
    void update(const AccountRecord &account);
    // Deletes one account; false when no row had the code.
    bool remove(const QString &code);
    // Gives the account a new code everywhere it is held, all or nothing. CodeTaken (nothing
    // written) when an account of that code exists; throws SqlError when the old one is gone.
    RenameResult rename(const QString &oldCode, const QString &newCode);

private:
    Tdm &m_dm;
};
