#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>

// The logged-in operator's rights: one entry per catalogue row (a main-menu item, or a control
// of the window an item opens) with whether the operator may use it. Rights fail closed: an
// entry without a row for the operator is denied, and rights that cannot be read deny every
// guarded item. Only the operator "admin" is unrestricted.
class OperatorRights {
public:
    struct Entry {
        int mainKey = 0;
        int upKey = 0;
        QString name; // component name, compared without regard to case
        bool isForm = false;
        bool allowed = false;
    };

    // Name of a dynamic property that marks menu items open to every operator (exit, lock, ...).
    static constexpr const char *kFreeProperty = "rightsFree";

    // Reads the catalogue with the operator's rows; on failure every guarded item is denied.
    void load(const QSqlDatabase &db, const QString &userCode);

    bool isUnrestricted() const { return m_unrestricted; }
    bool isLoaded() const { return m_loaded; }
    const QList<Entry> &entries() const { return m_entries; }

    // Whether the main-menu item of this name is open to the operator, by the rule the menu
    // follows (for windows that offer an item's function without the menu at hand). The windows
    // apply the rights with widgets/OperatorRightsUi.h.
    bool allowsMenuItem(const QString &name) const;
    // Whether a loaded catalogue denies the operator the control of this name in the window of
    // the module key (the catalogue's entries below the module's entry).
    bool deniesControl(const QString &moduleKey, const QString &controlName) const;

private:
    QList<Entry> m_entries;
    bool m_loaded = false;
    bool m_unrestricted = false;
};
