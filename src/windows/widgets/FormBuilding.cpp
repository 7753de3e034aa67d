/*
 * Factories and layout helpers shared by the editor dialogs: each named widget is made as a child
 * of the given parent, and the grid and tab-order helpers place and chain widgets that already
 * exist.
 */
#include "windows/widgets/FormBuilding.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace FormBuilding {

QLineEdit *lineEdit(QWidget *parent, const char *name)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    return edit;
}

QLabel *fieldLabel(QWidget *parent, const QString &text, QWidget *buddy, bool required)
{
    auto *label = new QLabel(text, parent);
    label->setBuddy(buddy);
    if (required)
        label->setStyleSheet(QStringLiteral("color: red"));
    return label;
}

void layOutPairs(QGridLayout &grid, const QList<QPair<QLabel *, QWidget *>> &pairs, int pairsPerRow, int firstRow,
                 int fieldSpan)
{
    const int columnsPerPair = 1 + fieldSpan;
    for (int i = 0; i < pairs.size(); ++i) {
        const int row = firstRow + i / pairsPerRow;
        // Example: pairsPerRow 2 and fieldSpan 1 give 2 columns a pair; pair 3 goes to row
        // firstRow + 1, its label in column 2 and its field in column 3.
        const int column = (i % pairsPerRow) * columnsPerPair;
        grid.addWidget(pairs[i].first, row, column);
        grid.addWidget(pairs[i].second, row, column + 1, 1, fieldSpan);
    }
}

void chainTabOrder(QWidget *first, std::initializer_list<QWidget *> next)
{
    QWidget *previous = first;
    for (QWidget *w : next) {
        // Each call places w right after previous; an empty next leaves the tab order unchanged.
        QWidget::setTabOrder(previous, w);
        previous = w;
    }
}

QToolButton *toolButton(QWidget *bar, const char *name, const QString &caption, QStyle::StandardPixmap icon,
                        int minimumWidth)
{
    auto *button = new QToolButton(bar);
    button->setObjectName(QLatin1String(name));
    button->setText(caption);
    button->setIcon(bar->style()->standardIcon(icon));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setAutoRaise(true);
    button->setMinimumWidth(minimumWidth);
    return button;
}

} // namespace FormBuilding
