#pragma once

#include "engine/core/DataSet.h"

#include <QList>
#include <QPair>
#include <QString>

class Tdm;

namespace UserRights {

// Data of one node of the rights tree (one catalogue entry with the operator's mark).
struct TNoteRecord {
    int MainKey = 0;
    int UpKey = 0;
    QString ModuleChName;
    int IfForm = 0;
    int IsPop = 0; // CANPOP as read; 0 when the operator has no row for the entry
};

} // namespace UserRights

// An operator as the operator dialog saves it. Passwords and hint answers arrive as typed and
// are stored as salted hashes, as the login expects.
struct OperatorInput {
    QString code;
    QString name;
    QString password;
    QString question;
    QString answer;
    QString note;
    bool inUse = true;
};

// Operators (ZLUSERINFO) and their rights rows (ZLUSERMODULE). Only the built-in administrator
// may grant rights or delete operators; an operator who is not him may change only his own
// row, never his rights. Refusals and database failures throw SqlError with the message the
// user sees. Values travel as bound parameters only.
class OperatorStore {
public:
    explicit OperatorStore(Tdm &dm) : m_dm(dm) {}

    // Exactly "admin": the one operator the rights never restrict.
    static bool isAdministrator(const QString &userCode);

    // The grid rows in code order: USERCODE, USERNAME, USESTATE, USERNOTE (never the secrets).
    DataSet operators();
    // The same columns of one operator (empty when he does not exist).
    DataSet row(const QString &userCode);
    bool codeExists(const QString &userCode);
    // Whether another operator than exceptCode already has this name (trimmed, exact).
    bool nameTaken(const QString &name, const QString &exceptCode = QString());
    // The trimmed name of the employee with this code, or empty.
    QString employeeName(const QString &empCode);

    // Adds the operator with one denied rights row per catalogue entry, in one transaction.
    void add(const OperatorInput &input);
    // Saves the operator's name, password, state, hint and note; the code never changes. An
    // empty password, question or answer keeps the stored one. The name may only become that
    // of the employee with the operator's own code, and never another operator's name.
    void edit(const QString &actingUser, const OperatorInput &input);
    // Deletes the operator and his rights rows together.
    void remove(const QString &actingUser, const QString &userCode);

    // The rights tree of an operator: every catalogue entry in parent order (UPKEY, MAINKEY)
    // with his mark; entries he has no row for come unmarked (denied).
    QList<UserRights::TNoteRecord> rights(const QString &userCode);
    // Stores the marks (MAINKEY, allowed) for the operator in one transaction. Catalogue entries
    // without a row for him get one, denied unless marked.
    void saveRights(const QString &actingUser, const QString &userCode, const QList<QPair<int, bool>> &marks);

private:
    void insertMissingRights(const QString &userCode);

    Tdm &m_dm;
};
