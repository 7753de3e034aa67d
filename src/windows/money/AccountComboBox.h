#pragma once

#include "engine/money/AccountStore.h"
#include "windows/widgets/DropDownComboBox.h"

// The drop-down of the settlement accounts: refilled with the accounts in use ("code)name") each
// time it drops down, keeping the choice while it is still offered; nothing can be typed.
class AccountComboBox : public DropDownComboBox {
public:
    explicit AccountComboBox(QWidget *parent = nullptr);

    // Puts the accounts in use into the list (a failure to read them is shown).
    void refill();
    // The chosen account; empty when none is.
    AccountChoice currentAccount() const;
    // Shows an account (a stored document's) as the only item, chosen.
    void showAccount(const AccountChoice &account);
};
