#pragma once

#include <vector>

// What choosing a menu item does.
enum class MenuCommandKind {
    Submenu,     // opens its sub-items, no command of its own
    Separator,   // a separator line
    ListWindow,  // opens (or activates) a child window in a tab
    ModalDialog, // creates, shows and frees a dialog
    LookupList,  // opens the lookup-list editor on list `lookupType`
    Command,     // a command of the main window itself (exit, lock, backup, ...)
};

// One entry of the main menu. `name` is the item's component name, which is also the rights
// key of the window it opens.
struct MainMenuItem {
    const char *name;
    const char *caption;
    const char *parent; // nullptr for the ten top-level items
    int level;          // 1, 2 or 3
    MenuCommandKind kind;
    const char *windowClass;   // ListWindow / ModalDialog
    const char *variable;      // ListWindow: the unit's global variable
    const char *windowCaption; // caption of the window it opens
    int lookupType;            // LookupList
};

// Every item of the main menu, in menu order (a parent comes before its children).
const std::vector<MainMenuItem> &mainMenuItems();
