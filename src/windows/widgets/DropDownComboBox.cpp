#include "windows/widgets/DropDownComboBox.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QChildEvent>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMouseEvent>

namespace {

// The box a click at a screen position lands on, if it is one of these.
DropDownComboBox *dropDownAt(const QPoint &global)
{
    for (QWidget *w = QApplication::widgetAt(global); w; w = w->parentWidget())
        if (auto *box = dynamic_cast<DropDownComboBox *>(w))
            return box;
    return nullptr;
}

} // namespace

DropDownComboBox::DropDownComboBox(QWidget *parent) : QComboBox(parent)
{
    m_list = view()->parentWidget();
    if (m_list)
        m_list->installEventFilter(this);
}

bool DropDownComboBox::isListShown() const
{
    return m_list && m_list->isVisible();
}

void DropDownComboBox::showPopup()
{
    if (isListShown())
        return;
    if (onDropDown)
        onDropDown();
    QComboBox::showPopup();
}

void DropDownComboBox::dropDownByClick()
{
    showPopup();
    m_clickOnBox = isListShown() && (QGuiApplication::mouseButtons() & Qt::LeftButton);
}

bool DropDownComboBox::event(QEvent *event)
{
    // The text field of an editable box takes the clicks on the text: it is watched for them.
    if (event->type() == QEvent::ChildPolished && lineEdit() &&
        static_cast<QChildEvent *>(event)->child() == lineEdit())
        lineEdit()->installEventFilter(this);
    return QComboBox::event(event);
}

void DropDownComboBox::mousePressEvent(QMouseEvent *event)
{
    // Anywhere on the box, arrow or not, editable or not.
    if (event->button() == Qt::LeftButton && !isListShown()) {
        event->accept();
        dropDownByClick();
        return;
    }
    QComboBox::mousePressEvent(event);
}

bool DropDownComboBox::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease)
        return QComboBox::eventFilter(watched, event);
    auto *mouse = static_cast<QMouseEvent *>(event);
    if (lineEdit() && watched == lineEdit()) {
        // A text that cannot be typed into opens the list like the arrow.
        if (type == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton && lineEdit()->isReadOnly() &&
            !isListShown()) {
            dropDownByClick();
            return true;
        }
    } else if (watched == m_list) {
        // The list's window gets every click while it shows, also those beside it.
        if (type == QEvent::MouseButtonRelease) {
            if (m_clickOnBox) {
                m_clickOnBox = false;
                return true;
            }
        } else {
            const QPoint global = mouse->globalPosition().toPoint();
            // A click on the box keeps its list showing.
            m_clickOnBox = rect().contains(mapFromGlobal(global));
            if (m_clickOnBox)
                return true;
            // A click on another box closes this list, then opens that one.
            QPointer<DropDownComboBox> other = dropDownAt(global);
            if (other && other != this && other->isEnabled())
                QMetaObject::invokeMethod(
                    other,
                    [other] {
                        other->setFocus(Qt::MouseFocusReason);
                        other->dropDownByClick();
                    },
                    Qt::QueuedConnection);
        }
    }
    return QComboBox::eventFilter(watched, event);
}
