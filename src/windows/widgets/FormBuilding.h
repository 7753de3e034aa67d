#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStyle>

#include <initializer_list>

class QGridLayout;
class QLabel;
class QLineEdit;
class QToolButton;
class QWidget;

// The pieces the program's editor dialogs and tool bars are built from, so that each field,
// label and tool button looks and behaves the same everywhere.
namespace FormBuilding {

// A line edit named `name`.
QLineEdit *lineEdit(QWidget *parent, const char *name);
// The label of a field (its buddy); a field that must be filled has a red label.
QLabel *fieldLabel(QWidget *parent, const QString &text, QWidget *buddy, bool required = false);
// Lays label and field pairs on the grid from row `firstRow`, `pairsPerRow` pairs to a row; each
// field spans `fieldSpan` columns.
void layOutPairs(QGridLayout &grid, const QList<QPair<QLabel *, QWidget *>> &pairs, int pairsPerRow, int firstRow = 0,
                 int fieldSpan = 1);
// The tab order from `first` through each of `next` in turn.
void chainTabOrder(QWidget *first, std::initializer_list<QWidget *> next);
// A tool-bar button named `name`: the caption under the icon, raised when the mouse is over it.
QToolButton *toolButton(QWidget *bar, const char *name, const QString &caption, QStyle::StandardPixmap icon,
                        int minimumWidth);

} // namespace FormBuilding
