#pragma once

#include <QString>

class QLineEdit;
class QWidget;

// The class box of a master record's dialog: a read-only field showing the class chosen from one
// class table ("7)一车间", as the class picker gives it), whose id the record stores.
class ClassChoice {
public:
    ClassChoice() = default;
    ClassChoice(QLineEdit *box, QString classTable);

    // The class chosen; 0 names none.
    int id() const { return m_id; }
    // Shows the class (its id and its text); a class no longer on record (shown as nothing) names
    // none.
    void choose(int id, const QString &shown);
    // The class picker; no choice empties the box.
    void pick(QWidget *parent);
    // The stored record's class, as the class table names it now.
    void showStored(int id);

private:
    QLineEdit *m_box = nullptr;
    QString m_table;
    int m_id = 0;
};
