#pragma once

#include <QKeyEvent>
#include <QObject>

// Swallows typed characters, so a combo's text is always one of its items (or what the program
// put there). Navigation keys still work. Install it on the combo box.
class TypingRefuser : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const auto *key = static_cast<QKeyEvent *>(event);
            const int k = key->key();
            if (!key->text().isEmpty() && k != Qt::Key_Tab && k != Qt::Key_Backtab && k != Qt::Key_Return &&
                k != Qt::Key_Enter && k != Qt::Key_Escape)
                return true;
        }
        return QObject::eventFilter(watched, event);
    }
};
