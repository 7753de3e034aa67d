/*
 * Combo box of active accounts, refilled from AccountStore each time it drops down, with a
 * TypingRefuser installed as its event filter.
 */
#include "money/AccountComboBox.h"

#include "core/SqlError.h"
#include "core/UnitDm.h"
#include "money/AccountStore.h"
#include "widgets/CommonDialogs.h"
#include "widgets/TypingRefuser.h"

AccountComboBox::AccountComboBox(QWidget *parent) : DropDownComboBox(parent)
{
    onDropDown = [this] { refill(); };
    installEventFilter(new TypingRefuser(this));
}

void AccountComboBox::refill()
{
    const QString current = currentText();
    clear();
    try {
        if (dm())
            addItems(AccountStore(*dm()).activeAccounts());
    } catch (const std::exception &e) {
        ShowError(errorText(e), QStringLiteral("错误提示"));
    }
    // Reselects the earlier text; findText gives -1 when that account is gone, which leaves
    // nothing selected.
    setCurrentIndex(findText(current));
}
