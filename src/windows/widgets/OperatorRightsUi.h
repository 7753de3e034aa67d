#pragma once

#include "engine/core/OperatorRights.h"

class QMenuBar;
class QObject;
class QWidget;

// The operator's rights applied to the windows. Denied controls stay disabled even when a
// window's own logic enables them again.

// Disables the second-level items of the menu bar the operator is denied. Never enables.
void ApplyRightsToMenu(const OperatorRights &rights, QMenuBar &menuBar);
// Disables the controls of a window that the operator is denied under the window's key.
void ApplyRightsToWindow(const OperatorRights &rights, const QString &moduleKey, QWidget &window);
// Keeps a control (widget or action) disabled even when the window's own logic enables it.
void DenyControl(QObject *control);

// The data module's rights commands: MenuPop reads the logged-in operator's rights (once per
// login) and disables the menu items he is denied; ModuleIfTrue disables the controls of a
// window that he is denied under its module key.
void MenuPop(QMenuBar &menuBar);
void ModuleIfTrue(const QString &AParentName, QWidget &Frm);
