#include "windows/widgets/UnitBaseForm.h"

#include "windows/widgets/WindowPlacement.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>

TfrmBase::TfrmBase(QWidget *parent) : QDialog(parent)
{
    // Every key event of the application passes here first; only those inside this window are
    // acted on, which gives the window its keys before its controls.
    qApp->installEventFilter(this);
}

TfrmBase::~TfrmBase()
{
    qApp->removeEventFilter(this);
}

TfrmBase *TfrmBase::owningForm(QObject *object)
{
    for (QObject *o = object; o; o = o->parent())
        if (auto *form = qobject_cast<TfrmBase *>(o))
            return form;
    return nullptr;
}

bool TfrmBase::eventFilter(QObject *watched, QEvent *event)
{
    if ((event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) && watched->isWidgetType() &&
        owningForm(watched) == this) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (event->type() == QEvent::ShortcutOverride)
                return false; // let the key press come, and take it then
            return FormKeyPress(key);
        }
    }
    return QDialog::eventFilter(watched, event);
}

bool TfrmBase::FormKeyPress(QKeyEvent *event)
{
    Q_UNUSED(event);
    focusNextChild();
    return true;
}

void TfrmBase::showEvent(QShowEvent *event)
{
    if (!m_shownOnce) {
        m_shownOnce = true;
        setHandCursors();
        if (isWindow())
            centreOnMainWindow(*this);
    }
    QDialog::showEvent(event);
}

void TfrmBase::setHandCursors()
{
    for (QAbstractButton *button : findChildren<QAbstractButton *>())
        button->setCursor(Qt::PointingHandCursor);
}
