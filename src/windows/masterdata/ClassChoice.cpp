/*
 * Keeps a class id and its text together in a read-only line edit: choose sets both, pick takes
 * them from the class picker, and showStored looks the text up from the id.
 */
#include "windows/masterdata/ClassChoice.h"

#include "engine/core/UnitDm.h"
#include "windows/widgets/Unit_ClassSelect.h"

#include <QLineEdit>

ClassChoice::ClassChoice(QLineEdit *box, QString classTable) : m_box(box), m_table(std::move(classTable)) {}

void ClassChoice::choose(int id, const QString &shown)
{
    // Blank text means no class: choose(7, "7)一车间") keeps id 7 and shows the text, while choose(7,
    // " ") sets id 0 and empties the box.
    m_id = shown.trimmed().isEmpty() ? 0 : id;
    m_box->setText(m_id ? shown : QString());
}

void ClassChoice::pick(QWidget *parent)
{
    TfrmClassSelect picker(parent);
    picker.ShowMe(m_table);
    choose(picker.chosenClassId(), picker.GetClass());
}

void ClassChoice::showStored(int id)
{
    choose(id, dm()->GetZlClassCodeAndName(m_table, id));
}
