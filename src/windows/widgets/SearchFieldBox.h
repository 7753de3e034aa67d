#pragma once

#include "engine/core/TFieldObj.h"

#include <QComboBox>
#include <QList>

#include <functional>

// The field box of a list's search: its items carry TFieldObj, it is cleared and refilled by
// onFill each time it drops down (keeping the field chosen before), and it takes no typing, so
// a field is only ever chosen from the list.
class SearchFieldBox : public QComboBox {
    Q_OBJECT
public:
    explicit SearchFieldBox(QWidget *parent = nullptr);

    // Adds the searchable fields with addField.
    std::function<void()> onFill;

    void addField(const QString &enName, const QString &chName);
    // Clears the items and runs onFill; the chosen field stays chosen when it is still there,
    // else the box is blank.
    void refill();
    QList<TFieldObj> fields() const;
    // The chosen item's field (empty without a choice).
    TFieldObj chosenField() const;

    void showPopup() override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
};
