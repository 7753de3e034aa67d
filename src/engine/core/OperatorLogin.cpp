#include "engine/core/OperatorLogin.h"

#include "engine/core/DbTransaction.h"
#include "engine/core/OperatorRights.h"
#include "engine/core/PasswordHash.h"
#include "engine/core/Settings.h"
#include "engine/core/SqlError.h"
#include "engine/core/SqlStatement.h"
#include "engine/core/UnitDm.h"

namespace OperatorLogin {

namespace {

// The login's reads: the operators offered, then the rows of the name chosen.
const QString kActiveNames = QStringLiteral("SELECT USERNAME FROM ZLUSERINFO WHERE USESTATE = 1");
const QString kLoginRows = QStringLiteral("SELECT USERCODE, USERPASSWORD FROM ZLUSERINFO "
                                          "WHERE USERNAME = ? AND USESTATE = 1 ORDER BY USERCODE");
// Its one write: a plain password replaced by its hash, while it is still the one checked.
const QString kRehash =
    QStringLiteral("UPDATE ZLUSERINFO SET USERPASSWORD = ? WHERE USERCODE = ? AND USERPASSWORD = ?");

// The database compares text ignoring trailing blanks; a stored plain value is compared alike.
QString chopTrailingBlanks(QString text)
{
    qsizetype n = text.size();
    while (n > 0 && text.at(n - 1) == QLatin1Char(' '))
        --n;
    text.truncate(n);
    return text;
}

// Checks a typed secret against a stored column value. A NULL matches nothing, or empty text
// where nullIsEmpty; *rehash says a stored plain value matched and must be replaced.
bool verifyStored(const QVariant &stored, const QString &plain, bool *rehash, bool nullIsEmpty = false)
{
    *rehash = false;
    if (stored.isNull() && !nullIsEmpty)
        return false;
    QString value = stored.isNull() ? QString() : stored.toString();
    if (!PasswordHash::isHash(value))
        value = chopTrailingBlanks(value);
    return PasswordHash::verify(plain, value, rehash);
}

// Rows of the operators with this name and question whose answer matches, in code order.
struct HintMatch {
    QString userCode; // as stored
    bool answerNeedsRehash = false;
};

std::optional<HintMatch> findHintMatch(Tdm &dm, const QString &name, const QString &question, const QString &answer)
{
    // A blank field never identifies an operator: otherwise an operator without a hint could
    // be taken over with three empty boxes.
    if (name.isEmpty() || question.isEmpty() || answer.isEmpty())
        return std::nullopt;
    const DataSet rows = dm.query(QStringLiteral("SELECT USERCODE, USERDAAN FROM ZLUSERINFO "
                                                 "WHERE USERNAME = ? AND USERWENTI = ? ORDER BY USERCODE"),
                                  {name, question});
    for (int i = 0; i < rows.rowCount(); ++i) {
        bool rehash = false;
        if (verifyStored(rows.value(i, QStringLiteral("USERDAAN")), answer, &rehash))
            return HintMatch{rows.value(i, QStringLiteral("USERCODE")).toString(), rehash};
    }
    return std::nullopt;
}

} // namespace

QStringList activeOperatorNames(Tdm &dm)
{
    const DataSet rows = dm.query(kActiveNames);
    QStringList names;
    for (int i = 0; i < rows.rowCount(); ++i)
        names << rows.value(i, 0).toString();
    return names;
}

std::optional<LoginResult> checkLogin(Tdm &dm, const QString &name, const QString &password)
{
    const QString plain = password.trimmed();
    const DataSet rows = dm.query(kLoginRows, {name.trimmed()});
    for (int i = 0; i < rows.rowCount(); ++i) {
        const QVariant stored = rows.value(i, QStringLiteral("USERPASSWORD"));
        bool rehash = false;
        if (!verifyStored(stored, plain, &rehash))
            continue;
        const QString code = rows.value(i, QStringLiteral("USERCODE")).toString();
        LoginResult result{code.trimmed(), stored.toString()};
        if (rehash) {
            result.passwordHash = PasswordHash::make(plain);
            // Only while the plain value is still the one just checked.
            dm.exec(kRehash, {result.passwordHash, code, stored});
        }
        return result;
    }
    return std::nullopt;
}

void rehearseLogin(const QSqlDatabase &db)
{
    // Rolled back at the end: the engine has done the write (the row's new version, its indexes)
    // and nothing has changed.
    DbTransaction transaction(db);
    const DataSet names = Sql::fetch(db, kActiveNames);
    SqlStatement loginRows(db, kLoginRows);
    SqlStatement rehash(db, kRehash);
    for (int i = 0; i < names.rowCount(); ++i) {
        const DataSet rows = loginRows.exec({names.value(i, 0).toString().trimmed()}).fetchAll();
        for (int r = 0; r < rows.rowCount(); ++r) {
            const QVariant code = rows.value(r, QStringLiteral("USERCODE"));
            const QVariant stored = rows.value(r, QStringLiteral("USERPASSWORD"));
            rehash.exec({stored, code, stored});
            OperatorRights().load(db, code.toString());
        }
    }
}

QString hintQuestionByName(Tdm &dm, const QString &name)
{
    return dm.scalar(QStringLiteral("SELECT USERWENTI FROM ZLUSERINFO WHERE USERNAME = ?"), {name.trimmed()})
        .toString();
}

QString hintQuestionByCode(Tdm &dm, const QString &code)
{
    return dm.scalar(QStringLiteral("SELECT USERWENTI FROM ZLUSERINFO WHERE USERCODE = ?"), {code.trimmed()})
        .toString()
        .trimmed();
}

bool hintMatches(Tdm &dm, const QString &name, const QString &question, const QString &answer)
{
    const QString plainAnswer = answer.trimmed();
    const std::optional<HintMatch> match = findHintMatch(dm, name.trimmed(), question.trimmed(), plainAnswer);
    if (!match)
        return false;
    if (match->answerNeedsRehash)
        dm.exec(QStringLiteral("UPDATE ZLUSERINFO SET USERDAAN = ? WHERE USERCODE = ?"),
                {PasswordHash::make(plainAnswer), match->userCode});
    return true;
}

bool resetPasswordByHint(Tdm &dm, const QString &name, const QString &question, const QString &answer,
                         const QString &newPassword)
{
    const QString plainAnswer = answer.trimmed();
    DbTransaction transaction(dm.database());
    const std::optional<HintMatch> match = findHintMatch(dm, name.trimmed(), question.trimmed(), plainAnswer);
    if (!match)
        return false;
    if (match->answerNeedsRehash)
        dm.exec(QStringLiteral("UPDATE ZLUSERINFO SET USERDAAN = ? WHERE USERCODE = ?"),
                {PasswordHash::make(plainAnswer), match->userCode});
    dm.exec(QStringLiteral("UPDATE ZLUSERINFO SET USERPASSWORD = ? WHERE USERCODE = ?"),
            {PasswordHash::make(newPassword.trimmed()), match->userCode});
    transaction.commit();
    return true;
}

QString changePassword(Tdm &dm, const QString &userCode, const QString &newPassword)
{
    const QString hash = PasswordHash::make(newPassword.trimmed());
    const int changed = dm.exec(QStringLiteral("UPDATE ZLUSERINFO SET USERPASSWORD = ? WHERE USERCODE = ?"),
                                {hash, userCode.trimmed()});
    // A password change that found no operator must not be reported as done.
    if (changed < 1)
        throw SqlError(QStringLiteral("当前操作员不存在。"));
    return hash;
}

bool changeHint(Tdm &dm, const QString &userCode, const QString &password, const QString &oldQuestion,
                const QString &oldAnswer, const QString &newQuestion, const QString &newAnswer)
{
    const QString plainPassword = password.trimmed();
    const QString plainAnswer = oldAnswer.trimmed();
    DbTransaction transaction(dm.database());
    const DataSet rows = dm.query(
        QStringLiteral("SELECT USERCODE, USERPASSWORD, USERWENTI, USERDAAN FROM ZLUSERINFO WHERE USERCODE = ?"),
        {userCode.trimmed()});
    if (rows.isEmpty())
        return false;
    const QString code = rows.value(0, QStringLiteral("USERCODE")).toString();
    bool passwordRehash = false;
    if (!verifyStored(rows.value(0, QStringLiteral("USERPASSWORD")), plainPassword, &passwordRehash))
        return false;
    // A hint never set is empty text, so an operator can set his first one.
    if (rows.value(0, QStringLiteral("USERWENTI")).toString().trimmed() != oldQuestion.trimmed())
        return false;
    bool answerRehash = false;
    if (!verifyStored(rows.value(0, QStringLiteral("USERDAAN")), plainAnswer, &answerRehash, true))
        return false;

    if (passwordRehash)
        dm.exec(QStringLiteral("UPDATE ZLUSERINFO SET USERPASSWORD = ? WHERE USERCODE = ?"),
                {PasswordHash::make(plainPassword), code});
    dm.exec(QStringLiteral("UPDATE ZLUSERINFO SET USERWENTI = ?, USERDAAN = ? WHERE USERCODE = ?"),
            {newQuestion.trimmed(), PasswordHash::make(newAnswer.trimmed()), code});
    transaction.commit();
    return true;
}

bool sessionPasswordMatches(const QString &typed)
{
    return PasswordHash::verify(typed.trimmed(), globals().sUserPwd);
}

} // namespace OperatorLogin
