#pragma once

#include "windows/widgets/DropDownComboBox.h"

// The drop-down of the settlement accounts: refilled with the accounts in use ("code)name") each
// time it drops down, keeping the choice while it is still offered; nothing can be typed.
class AccountComboBox : public DropDownComboBox {
public:
    explicit AccountComboBox(QWidget *parent = nullptr);

    // Puts the accounts in use into the list (a failure to read them is shown).
    void refill();
};
