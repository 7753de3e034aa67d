/*
 * Centres a window on the first visible main window other than itself, else on the available area
 * of its own screen or the primary one; with no screen at all it does not move.
 */
#include "windows/widgets/WindowPlacement.h"

#include <QApplication>
#include <QMainWindow>
#include <QScreen>
#include <QWidget>

void centreOnMainWindow(QWidget &window)
{
    QRect area;
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (top != &window && top->isVisible() && qobject_cast<QMainWindow *>(top)) {
            area = top->frameGeometry();
            break;
        }
    }
    if (area.isNull()) {
        QScreen *screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
        if (!screen)
            return;
        area = screen->availableGeometry();
    }
    QRect frame = window.frameGeometry();
    frame.moveCenter(area.center());
    window.move(frame.topLeft());
}
