#pragma once

class QWidget;

// Moves a top-level window to the centre of the program's main window, or of the screen while
// no main window is showing.
void centreOnMainWindow(QWidget &window);
