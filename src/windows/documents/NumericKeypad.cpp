/*
 * Lays out the 14 buttons of kKeys in a grid and, on each click, sends a synthetic key press and
 * release to the focused widget. Each button carries its key in the "keypadKey" property, which
 * button() searches.
 */
#include "windows/documents/NumericKeypad.h"

#include <QApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QPointer>
#include <QToolButton>

namespace {

// row, column and the spans are QGridLayout cells; text is the key event's text, which is empty
// for Backspace.
struct KeySpec {
    int key;
    const char *caption;
    const char *text; // what the key types
    int row;
    int column;
    int rowSpan;
    int columnSpan;
};

// Numeric-pad layout: digits 7-8-9 on top, 0 wide at the bottom, Enter tall at the right.
const KeySpec kKeys[] = {
    {Qt::Key_Backspace, "←", "", 0, 0, 1, 1}, {Qt::Key_Minus, "-", "-", 0, 1, 1, 1},
    {Qt::Key_Period, ".", ".", 0, 2, 1, 1},   {Qt::Key_7, "7", "7", 1, 0, 1, 1},
    {Qt::Key_8, "8", "8", 1, 1, 1, 1},        {Qt::Key_9, "9", "9", 1, 2, 1, 1},
    {Qt::Key_4, "4", "4", 2, 0, 1, 1},        {Qt::Key_5, "5", "5", 2, 1, 1, 1},
    {Qt::Key_6, "6", "6", 2, 2, 1, 1},        {Qt::Key_1, "1", "1", 3, 0, 1, 1},
    {Qt::Key_2, "2", "2", 3, 1, 1, 1},        {Qt::Key_3, "3", "3", 3, 2, 1, 1},
    {Qt::Key_0, "0", "0", 4, 0, 1, 3},        {Qt::Key_Return, "Enter", "\r", 1, 3, 4, 1},
};

} // namespace

NumericKeypad::NumericKeypad(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QGridLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(3);
    for (const KeySpec &spec : kKeys) {
        auto *b = new QToolButton(this);
        b->setText(QString::fromUtf8(spec.caption));
        b->setProperty("keypadKey", spec.key);
        // NoFocus keeps the focus in the cell editor, so focusWidget() still names the editor when
        // a button is clicked.
        b->setFocusPolicy(Qt::NoFocus);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        const int key = spec.key;
        const QString text = QString::fromUtf8(spec.text);
        connect(b, &QToolButton::clicked, this, [this, key, text] { send(key, text); });
        layout->addWidget(b, spec.row, spec.column, spec.rowSpan, spec.columnSpan);
    }
}

// A linear search over the child buttons that returns the first one whose property matches the
// key.
QToolButton *NumericKeypad::button(int key) const
{
    for (QToolButton *b : findChildren<QToolButton *>())
        if (b->property("keypadKey").toInt() == key)
            return b;
    return nullptr;
}

void NumericKeypad::send(int key, const QString &text)
{
    // Enter may close the editor that received the press.
    QPointer<QWidget> target = QApplication::focusWidget();
    // With no focused widget the click does nothing.
    if (!target)
        return;
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &press);
    // The press can delete the target, for example when Enter closes the editor; the QPointer is
    // then null and the release is skipped.
    if (!target)
        return;
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &release);
}
