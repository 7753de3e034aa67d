/*
 * Loads an operator's module rights and applies them to menus and windows. load reads every module
 * together with the operator's permission flag. The operator "admin" is unrestricted, and a failed
 * read leaves the rights unloaded, which the apply methods treat as denying the guarded controls.
 * Denied actions and widgets are marked with a property and disable themselves again whenever
 * something re-enables them, so later code cannot undo a denial.
 */
#include "core/OperatorRights.h"

#include "core/SqlStatement.h"

#include <QAbstractButton>
#include <QAction>
#include <QEvent>
#include <QMenu>
#include <QMenuBar>

namespace {

constexpr const char *kDeniedProperty = "rightsDenied";

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Re-disables a denied widget whenever something enables it again.
class DeniedWidgetLock : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::EnabledChange) {
            auto *widget = static_cast<QWidget *>(watched);
            // The isEnabled check keeps the filter from reacting to its own setEnabled(false).
            // Returning false passes the event on to the widget as usual.
            if (widget->isEnabled() && widget->property(kDeniedProperty).toBool())
                widget->setEnabled(false);
        }
        return false;
    }
};

} // namespace

void OperatorRights::load(const QSqlDatabase &db, const QString &userCode)
{
    m_entries.clear();
    m_loaded = false;
    // Set before the query, so "admin" stays unrestricted even when the rights cannot be read.
    m_unrestricted = userCode.trimmed() == QLatin1String("admin");
    try {
        SqlStatement query(
            db, QStringLiteral("SELECT f.MAINKEY, f.UPKEY, f.MODULEENNAME, f.IFFORM, u.CANPOP FROM ZLFUNMODULE f "
                               "LEFT JOIN ZLUSERMODULE u ON u.MAINKEY = f.MAINKEY AND u.USERCODE = ? "
                               "ORDER BY f.MAINKEY"));
        query.exec({userCode.trimmed()});
        while (query.next()) {
            Entry e;
            e.mainKey = query.value(0).toInt();
            e.upKey = query.value(1).toInt();
            e.name = query.value(2).toString().trimmed();
            e.isForm = query.value(3).toInt() == 1;
            // Through the left join, a module with no row for this operator gets a null CANPOP,
            // which counts as not allowed.
            e.allowed = !query.value(4).isNull() && query.value(4).toInt() == 1;
            m_entries << e;
        }
        m_loaded = true;
    } catch (const std::exception &) {
        m_entries.clear(); // unreadable rights deny everything guarded
    }
}

void OperatorRights::deny(QObject *control)
{
    control->setProperty(kDeniedProperty, true);
    if (auto *action = qobject_cast<QAction *>(control)) {
        action->setEnabled(false);
        // The connection uses action as its context, so it ends when the action is destroyed.
        QObject::connect(action, &QAction::enabledChanged, action, [action](bool enabled) {
            if (enabled)
                action->setEnabled(false);
        });
    } else if (auto *widget = qobject_cast<QWidget *>(control)) {
        widget->setEnabled(false);
        // The filter is parented to the widget, so it is deleted along with it.
        widget->installEventFilter(new DeniedWidgetLock(widget));
    }
}

void OperatorRights::applyToMenu(QMenuBar &menuBar) const
{
    if (m_unrestricted)
        return;
    for (QAction *top : menuBar.actions()) {
        if (!top->menu())
            continue;
        for (QAction *item : top->menu()->actions()) {
            // Only the second level of each top menu is checked. Separators and items marked free
            // are never denied.
            if (item->isSeparator() || item->property(kFreeProperty).toBool())
                continue;
            // An item that opens a submenu is matched by the submenu's object name.
            const QString name = item->menu() ? item->menu()->objectName() : item->objectName();
            if (!m_loaded) {
                deny(item);
                continue;
            }
            // Any form entry with that name that is not allowed denies the item. Names compare
            // without regard to case.
            for (const Entry &e : m_entries)
                if (e.isForm && sameName(e.name, name) && !e.allowed)
                    deny(item);
        }
    }
}

bool OperatorRights::allowsMenuItem(const QString &name) const
{
    if (m_unrestricted)
        return true;
    if (!m_loaded)
        return false;
    for (const Entry &e : m_entries)
        if (e.isForm && sameName(e.name, name) && !e.allowed)
            return false;
    return true;
}

void OperatorRights::applyToWindow(const QString &moduleKey, QWidget &window) const
{
    if (m_unrestricted)
        return;
    QList<QObject *> controls;
    for (QWidget *w : window.findChildren<QWidget *>())
        controls << w;
    for (QAction *a : window.findChildren<QAction *>())
        controls << a;
    if (!m_loaded) {
        // Without readable rights only closing the window stays possible.
        for (QObject *c : controls)
            if ((qobject_cast<QAbstractButton *>(c) || qobject_cast<QAction *>(c)) &&
                !sameName(c->objectName(), QStringLiteral("btnClose")))
                deny(c);
        return;
    }
    // When no entry carries the module's name, parentKey stays 0 and the entries with UPKEY 0 are
    // the ones checked.
    int parentKey = 0;
    for (const Entry &e : m_entries)
        if (sameName(e.name, moduleKey)) {
            parentKey = e.mainKey;
            break;
        }
    for (const Entry &e : m_entries) {
        // Only the module's direct children are checked. A control is denied when its object name
        // matches a child the operator may not use; unnamed controls are never matched.
        if (e.upKey != parentKey || e.allowed)
            continue;
        for (QObject *c : controls)
            if (!c->objectName().isEmpty() && sameName(c->objectName(), e.name))
                deny(c);
    }
}
