#pragma once

#include <QDate>
#include <QDateEdit>

// A date box of the program: "yyyy-MM-dd" with a calendar that drops down.
inline QDateEdit *dateBox(QWidget *parent, const char *name, const QDate &date)
{
    auto *box = new QDateEdit(date, parent);
    box->setObjectName(QLatin1String(name));
    box->setCalendarPopup(true);
    box->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    return box;
}
