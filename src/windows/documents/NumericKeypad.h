#pragma once

#include <QWidget>

class QToolButton;

// An on-screen keypad in the numeric-pad layout. Its buttons never take the focus; each click
// sends the key (press and release) to the widget that has the focus, so it types into an open
// cell editor as a keyboard would.
class NumericKeypad : public QWidget {
    Q_OBJECT
public:
    explicit NumericKeypad(QWidget *parent = nullptr);

    // The button of a key (Qt::Key_0 .. Qt::Key_9, Key_Period, Key_Minus, Key_Backspace,
    // Key_Return), or nullptr.
    QToolButton *button(int key) const;

private:
    void send(int key, const QString &text);
};
