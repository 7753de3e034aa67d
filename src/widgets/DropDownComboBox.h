#pragma once

#include <QComboBox>

#include <functional>

// A combo box that refills its list each time it drops down (the accounts, warehouses or
// printers in use at that moment).
class DropDownComboBox : public QComboBox {
public:
    using QComboBox::QComboBox;
    std::function<void()> onDropDown;

    void showPopup() override
    {
        if (onDropDown)
            onDropDown();
        QComboBox::showPopup();
    }
};
