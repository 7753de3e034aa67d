/*
 * Drives the account drop-down: each drop-down clears the list and refills it from the account
 * store. Every item keeps the account code as its data and the name under a second role, so
 * currentAccount rebuilds the choice from the chosen item alone. showAccount instead leaves one
 * given account as the sole, chosen item.
 */
#include "windows/money/AccountComboBox.h"

#include "engine/core/SqlError.h"
#include "engine/core/UnitDm.h"
#include "engine/money/AccountStore.h"
#include "windows/widgets/CommonDialogs.h"
#include "windows/widgets/TypingRefuser.h"

AccountComboBox::AccountComboBox(QWidget *parent) : DropDownComboBox(parent)
{
    onDropDown = [this] { refill(); };
    installEventFilter(new TypingRefuser(this));
}

namespace {
// Names sit one role above Qt::UserRole, where addItem stores each item's code, so the two never
// overwrite each other.
constexpr int kNameRole = Qt::UserRole + 1;
} // namespace

void AccountComboBox::refill()
{
    const QString current = currentText();
    clear();
    try {
        if (dm())
            for (const AccountChoice &account : AccountStore(*dm()).activeAccounts()) {
                addItem(account.shown(), account.code);
                setItemData(count() - 1, account.name, kNameRole);
            }
    } catch (const std::exception &e) {
        ShowError(errorText(e), QStringLiteral("错误提示"));
    }
    // findText gives -1 when the earlier text is no longer offered, so the choice is then cleared
    // rather than moved to another account.
    setCurrentIndex(findText(current));
}

AccountChoice AccountComboBox::currentAccount() const
{
    const int index = currentIndex();
    if (index < 0)
        return {};
    return AccountChoice{itemData(index).toString(), itemData(index, kNameRole).toString()};
}

void AccountComboBox::showAccount(const AccountChoice &account)
{
    clear();
    if (account.isEmpty())
        return;
    addItem(account.shown(), account.code);
    setItemData(0, account.name, kNameRole);
    setCurrentIndex(0);
}
