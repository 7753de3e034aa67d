#pragma once

#include "engine/core/ListFilter.h"

#include "engine/core/DataSet.h"

#include <QDate>
#include <QString>
#include <QStringList>

class Tdm;

// One employee as the edit dialog saves it (ZLEMPLOYEE without the stamps).
struct EmployeeRecord {
    QString code;
    QString name;
    QString sex; // "男性" or "女性"
    QString phone;
    QString addr;
    QDate inDate; // date of joining; stored without a time
    QString note;
    bool employed = true;
    int classId = 0; // department
    QString imCode;
};

// Reading and writing the employee table. Documents keep the employee's name, not the code, so
// neither a recode nor a deletion touches other tables. Values travel as bound parameters only.
class EmployeeStore {
public:
    // The list's statement, ordered by the code (the key), so pages never repeat a row.
    static ListSource listSource();

    explicit EmployeeStore(Tdm &dm) : m_dm(dm) {}

    // The row of one code (empty when it does not exist).
    DataSet row(const QString &code);
    bool codeExists(const QString &code);

    // Inserts a new employee stamped with the current time and operator. Throws SqlError (e.g. a
    // code that exists already).
    void insert(const EmployeeRecord &employee);
    // Saves the employee found under oldCode; record.code may give it a new number. Throws
    // SqlError when the new number is taken or the employee no longer exists.
    void update(const QString &oldCode, const EmployeeRecord &employee);
    // Deletes one employee; false when no row had the code.
    bool remove(const QString &code);
    // Writes the pinyin code of each name to its employee (codes and names pair up) with one
    // prepared statement; returns the rows changed.
    int setIMCodes(const QStringList &codes, const QStringList &names);

    // The pinyin search code of an employee name.
    static QString imCodeOf(const QString &name);

private:
    Tdm &m_dm;
};
