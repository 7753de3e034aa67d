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
    setCurrentIndex(findText(current));
}
