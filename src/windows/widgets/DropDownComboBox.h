#pragma once

#include <QComboBox>
#include <QPointer>

#include <functional>

// A combo box that refills its list each time it drops down (the accounts, warehouses or
// printers in use at that moment).
//
// Every click on it shows the list: on its text (when nothing can be typed there) as on its
// arrow, a slow click as a quick one, a click on it while its list shows, and a click on it while
// another such box's list shows (that list takes the click to close itself, so this box opens
// afterwards). A plain combo box opens on some of these and closes again on others.
class DropDownComboBox : public QComboBox {
public:
    explicit DropDownComboBox(QWidget *parent = nullptr);
    std::function<void()> onDropDown;

    // Refills the list and shows it; a list that shows already stays as it is (the row under
    // the pointer stays where it is).
    void showPopup() override;

protected:
    bool event(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void dropDownByClick();
    bool isListShown() const;

    QPointer<QWidget> m_list; // the list's pop-up window
    // The button is down on the box (its list showing): its release is no choice and closes
    // nothing, however long the click took.
    bool m_clickOnBox = false;
};
