/*
 * Applies operator rights by disabling menu items, widgets and actions. DenyControl marks each
 * control with a property and then keeps it disabled: an action through its enabledChanged signal,
 * a widget through an event filter. MenuPop loads the rights before applying them to the menu;
 * ModuleIfTrue uses whatever rights are loaded at that moment.
 */
#include "windows/widgets/OperatorRightsUi.h"

#include "engine/core/UnitDm.h"

#include <QAbstractButton>
#include <QAction>
#include <QEvent>
#include <QMenu>
#include <QMenuBar>

namespace {

// Read by the widget lock, so a widget only stays locked while it carries this mark.
constexpr const char *kDeniedProperty = "rightsDenied";

// Re-disables a denied widget whenever something enables it again.
class DeniedWidgetLock : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // EnabledChange comes after the state has changed, so a denied widget that was just
        // enabled is disabled again at once; returning false lets the event pass on.
        if (event->type() == QEvent::EnabledChange) {
            auto *widget = static_cast<QWidget *>(watched);
            if (widget->isEnabled() && widget->property(kDeniedProperty).toBool())
                widget->setEnabled(false);
        }
        return false;
    }
};

} // namespace

void DenyControl(QObject *control)
{
    control->setProperty(kDeniedProperty, true);
    if (auto *action = qobject_cast<QAction *>(control)) {
        action->setEnabled(false);
        // The connection lives with the action itself, so every later enabling is undone for as
        // long as the action exists.
        QObject::connect(action, &QAction::enabledChanged, action, [action](bool enabled) {
            if (enabled)
                action->setEnabled(false);
        });
    } else if (auto *widget = qobject_cast<QWidget *>(control)) {
        widget->setEnabled(false);
        widget->installEventFilter(new DeniedWidgetLock(widget));
    }
}

void ApplyRightsToMenu(const OperatorRights &rights, QMenuBar &menuBar)
{
    if (rights.isUnrestricted())
        return;
    for (QAction *top : menuBar.actions()) {
        if (!top->menu())
            continue;
        for (QAction *item : top->menu()->actions()) {
            // Separators and items marked free are never checked; an item that opens a submenu is
            // judged by that submenu's object name.
            if (item->isSeparator() || item->property(OperatorRights::kFreeProperty).toBool())
                continue;
            const QString name = item->menu() ? item->menu()->objectName() : item->objectName();
            if (!rights.allowsMenuItem(name))
                DenyControl(item);
        }
    }
}

void ApplyRightsToWindow(const OperatorRights &rights, const QString &moduleKey, QWidget &window)
{
    if (rights.isUnrestricted())
        return;
    QList<QObject *> controls;
    for (QWidget *w : window.findChildren<QWidget *>())
        controls << w;
    for (QAction *a : window.findChildren<QAction *>())
        controls << a;
    if (!rights.isLoaded()) {
        // Without readable rights only closing the window stays possible.
        for (QObject *c : controls)
            if ((qobject_cast<QAbstractButton *>(c) || qobject_cast<QAction *>(c)) &&
                c->objectName().trimmed().compare(QLatin1String("btnClose"), Qt::CaseInsensitive) != 0)
                DenyControl(c);
        return;
    }
    for (QObject *c : controls)
        if (rights.deniesControl(moduleKey, c->objectName()))
            DenyControl(c);
}

void MenuPop(QMenuBar &menuBar)
{
    if (!dm())
        return;
    // Without a data module nothing is loaded or disabled.
    dm()->loadRights();
    ApplyRightsToMenu(dm()->rights(), menuBar);
}

void ModuleIfTrue(const QString &AParentName, QWidget &Frm)
{
    if (dm())
        ApplyRightsToWindow(dm()->rights(), AParentName, Frm);
}
