#pragma once

// Tells the main window which windows and dialogs of the program exist, so their menu items
// open them.
void registerShellWindows();
