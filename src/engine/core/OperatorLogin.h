#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <optional>

class Tdm;

// The operator checks behind the login, password recovery, password and hint changes and the
// screen lock. Names, passwords, questions and answers are used trimmed. Passwords and hint
// answers are kept as salted hashes; a stored plain value (an account set made elsewhere) is
// accepted once and replaced by its hash. Database failures throw SqlError.
namespace OperatorLogin {

// The login box takes at most this many characters, so no password box may take more.
inline constexpr int kPasswordMaxLength = 20;

// Names of the operators in use, for the login list.
QStringList activeOperatorNames(Tdm &dm);

struct LoginResult {
    QString userCode;     // trimmed USERCODE
    QString passwordHash; // a hash of the password, for later checks of the session
};

// Checks the name and password of an operator in use; nothing when they do not match.
std::optional<LoginResult> checkLogin(Tdm &dm, const QString &name, const QString &password);

// Runs the login's statements for every operator (the operators offered, each one's login rows,
// the write of a rehashed password, the rights) in a transaction that it rolls back, so nothing
// changes: the check that opens an account set in a process of its own meets what the login will.
// Throws SqlError.
void rehearseLogin(const QSqlDatabase &db);

// The stored hint question of the operator with this name, or empty.
QString hintQuestionByName(Tdm &dm, const QString &name);
// The stored hint question of the operator with this code, trimmed, or empty.
QString hintQuestionByCode(Tdm &dm, const QString &code);

// Whether name, question and answer belong to one operator.
bool hintMatches(Tdm &dm, const QString &name, const QString &question, const QString &answer);

// Sets a new password for the operator whose name, question and answer match (checked again,
// in the same transaction as the change). False, with nothing changed, when none matches.
bool resetPasswordByHint(Tdm &dm, const QString &name, const QString &question, const QString &answer,
                         const QString &newPassword);

// Stores the new password of the operator with this code; returns the hash stored. Throws
// SqlError when no such operator exists.
QString changePassword(Tdm &dm, const QString &userCode, const QString &newPassword);

// Replaces the hint question and answer of the operator with this code after checking his
// password and the old question and answer (a hint never set counts as empty text). False,
// with nothing changed, when they do not match.
bool changeHint(Tdm &dm, const QString &userCode, const QString &password, const QString &oldQuestion,
                const QString &oldAnswer, const QString &newQuestion, const QString &newAnswer);

// Whether the typed password is the logged-in operator's (globals().sUserPwd holds its hash).
bool sessionPasswordMatches(const QString &typed);

} // namespace OperatorLogin
