/*
 * A combo box whose items show the Chinese field name and carry a TFieldObj in their data. The
 * refill method empties the box, lets onFill add the fields again, and restores the earlier choice
 * by English name. The showPopup method runs refill before each drop-down, so the list always
 * comes fresh from onFill.
 */
#include "windows/widgets/SearchFieldBox.h"

#include <QKeyEvent>

SearchFieldBox::SearchFieldBox(QWidget *parent) : QComboBox(parent)
{
    setEditable(false);
    setMinimumWidth(120);
}

void SearchFieldBox::addField(const QString &enName, const QString &chName)
{
    addItem(chName, QVariant::fromValue(TFieldObj{enName, chName}));
}

void SearchFieldBox::refill()
{
    // The choice is saved before clear() wipes it.
    const QString chosen = chosenField().FEnName;
    clear();
    if (onFill)
        onFill();
    int index = -1;
    // The loop stops at the first item with the same English name. If nothing was chosen, the loop
    // is skipped and the index stays -1, which leaves the box blank. Example: "SPCODE" refilled as
    // item 2 gives index 2.
    for (int i = 0; i < count() && index < 0 && !chosen.isEmpty(); ++i)
        if (itemData(i).value<TFieldObj>().FEnName == chosen)
            index = i;
    setCurrentIndex(index);
}

QList<TFieldObj> SearchFieldBox::fields() const
{
    QList<TFieldObj> result;
    for (int i = 0; i < count(); ++i)
        result << itemData(i).value<TFieldObj>();
    return result;
}

TFieldObj SearchFieldBox::chosenField() const
{
    return currentData().value<TFieldObj>();
}

void SearchFieldBox::showPopup()
{
    refill();
    QComboBox::showPopup();
}

void SearchFieldBox::keyPressEvent(QKeyEvent *event)
{
    // Every key is swallowed: typing would otherwise pick items by their first letters.
    event->accept();
}
