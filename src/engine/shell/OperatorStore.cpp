/*
 * Reads and changes operators and their per-module rights rows through the shared Tdm, always with
 * bound parameters. Every refusal is thrown as SqlError from inside the method, so in the writing
 * methods a refusal after the DbTransaction opens leaves commit unreached. add and saveRights rely
 * on insertMissingRights to give the operator one row per catalogue entry; saveRights then updates
 * those rows, and rights reads them back through a left join.
 */
#include "engine/shell/OperatorStore.h"

#include "engine/core/DbTransaction.h"
#include "engine/core/PasswordHash.h"
#include "engine/core/SqlError.h"
#include "engine/core/SqlStatement.h"
#include "engine/core/UnitDm.h"

namespace {

// The message literals are UTF-8, so they are decoded as such.
QString q(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// Every refusal leaves by this throw, so nothing after it in the caller runs, commit included.
void refuse(const char *message)
{
    throw SqlError(q(message));
}

} // namespace

bool OperatorStore::isAdministrator(const QString &userCode)
{
    // Compared after trimming but case-sensitively: " admin " passes, "Admin" does not, whereas
    // add refuses the code in any letter case.
    return userCode.trimmed() == QLatin1String("admin");
}

DataSet OperatorStore::operators()
{
    return m_dm.query(
        QStringLiteral("SELECT USERCODE, USERNAME, USESTATE, USERNOTE FROM ZLUSERINFO ORDER BY USERCODE"));
}

DataSet OperatorStore::row(const QString &userCode)
{
    return m_dm.query(
        QStringLiteral("SELECT USERCODE, USERNAME, USESTATE, USERNOTE FROM ZLUSERINFO WHERE USERCODE = ?"),
        {userCode.trimmed()});
}

bool OperatorStore::codeExists(const QString &userCode)
{
    return m_dm.valueExists(QStringLiteral("ZLUSERINFO"), QStringLiteral("USERCODE"), userCode);
}

bool OperatorStore::nameTaken(const QString &name, const QString &exceptCode)
{
    // With the default empty exceptCode, the second condition only excludes an operator whose code
    // is empty, so any holder of the name counts.
    return !m_dm.query(QStringLiteral("SELECT FIRST 1 USERCODE FROM ZLUSERINFO WHERE USERNAME = ? AND USERCODE <> ?"),
                       {name.trimmed(), exceptCode.trimmed()})
                .isEmpty();
}

QString OperatorStore::employeeName(const QString &empCode)
{
    return m_dm.scalar(QStringLiteral("SELECT EMPNAME FROM ZLEMPLOYEE WHERE EMPCODE = ?"), {empCode.trimmed()})
        .toString()
        .trimmed();
}

void OperatorStore::insertMissingRights(const QString &userCode)
{
    // Copies each catalogue entry the operator has no row for, with CANPOP 0. Rows he already has
    // are left alone, so calling it again adds nothing. The code is bound twice, once per
    // placeholder.
    m_dm.exec(QStringLiteral(
                  "INSERT INTO ZLUSERMODULE (USERCODE, MAINKEY, UPKEY, MODULEENNAME, MODULECHNAME, IFFORM, CANPOP) "
                  "SELECT CAST(? AS VARCHAR(100)), f.MAINKEY, f.UPKEY, TRIM(f.MODULEENNAME), "
                  "TRIM(f.MODULECHNAME), f.IFFORM, 0 FROM ZLFUNMODULE f WHERE NOT EXISTS "
                  "(SELECT 1 FROM ZLUSERMODULE u WHERE u.USERCODE = ? AND u.MAINKEY = f.MAINKEY)"),
              {userCode, userCode});
}

void OperatorStore::add(const OperatorInput &input)
{
    const QString code = input.code.trimmed(), name = input.name.trimmed();
    if (code.isEmpty() || name.isEmpty())
        refuse("操作员编码不能为空。");
    if (code.toLower() == QLatin1String("admin") || name == q("管理员"))
        refuse("该名称为内置管理员账号，不能添加，请重新选择。");
    // The existence checks run inside the transaction, together with the inserts they guard.
    DbTransaction transaction(m_dm.database());
    if (codeExists(code))
        refuse("该操作员的编号已经存在，请选择其它职员作为操作员。");
    // The login finds operators by name, so two operators never share one.
    if (nameTaken(name))
        refuse("该职员姓名已被其它操作员使用，请选择其它职员作为操作员。");
    // Both the password and the hint answer are hashed; the question is kept as text.
    m_dm.exec(QStringLiteral(
                  "INSERT INTO ZLUSERINFO (USERCODE, USERNAME, USERPASSWORD, USESTATE, USERWENTI, USERDAAN, USERNOTE) "
                  "VALUES (?, ?, ?, ?, ?, ?, ?)"),
              {code, name, PasswordHash::make(input.password.trimmed()), input.inUse ? 1 : 0, input.question.trimmed(),
               PasswordHash::make(input.answer.trimmed()), input.note.trimmed()});
    // A new operator is denied everything until the administrator grants rights.
    insertMissingRights(code);
    transaction.commit();
}

void OperatorStore::edit(const QString &actingUser, const OperatorInput &input)
{
    const QString code = input.code.trimmed(), name = input.name.trimmed();
    // A non-administrator passes only when editing the row whose code is his own.
    if (!isAdministrator(actingUser) && actingUser.trimmed() != code)
        refuse("您不是系统管理员，不能修改其它操作员信息。");
    if (name.isEmpty())
        refuse("请选择操作员。");
    // Only the exact code "admin" is protected here; the code is trimmed but not lowered.
    if (!input.inUse && code == QLatin1String("admin"))
        refuse("系统内置帐号，不能停用。");
    DbTransaction transaction(m_dm.database());
    const DataSet current = m_dm.query(
        QStringLiteral("SELECT USERNAME, USERPASSWORD, USERWENTI, USERDAAN FROM ZLUSERINFO WHERE USERCODE = ?"),
        {code});
    if (current.isEmpty())
        refuse("该操作员已不存在。");
    // When the name is unchanged, the employee and uniqueness checks are skipped, so an existing
    // name that no longer matches an employee still saves.
    if (name != current.value(0, QStringLiteral("USERNAME")).toString().trimmed()) {
        // A new name only follows the employee behind the operator's own code.
        if (name != employeeName(code))
            refuse("操作员名称只能是工号与其编码相同的职员姓名。");
        if (nameTaken(name, code))
            refuse("该职员姓名已被其它操作员使用，请选择其它职员作为操作员。");
    }
    const QString password = input.password.trimmed();
    const QString question = input.question.trimmed();
    const QString answer = input.answer.trimmed();
    // Each empty secret field falls back to the stored value read above, so a stored hash is
    // written back as it is and not hashed again.
    m_dm.exec(QStringLiteral("UPDATE ZLUSERINFO SET USERNAME = ?, USERPASSWORD = ?, USESTATE = ?, USERWENTI = ?, "
                             "USERDAAN = ?, USERNOTE = ? WHERE USERCODE = ?"),
              {name,
               password.isEmpty() ? current.value(0, QStringLiteral("USERPASSWORD")) : PasswordHash::make(password),
               input.inUse ? 1 : 0, question.isEmpty() ? current.value(0, QStringLiteral("USERWENTI")) : question,
               answer.isEmpty() ? current.value(0, QStringLiteral("USERDAAN")) : PasswordHash::make(answer),
               input.note.trimmed(), code});
    transaction.commit();
}

void OperatorStore::remove(const QString &actingUser, const QString &userCode)
{
    const QString code = userCode.trimmed();
    if (!isAdministrator(actingUser))
        refuse("不是系统管理员，不能删除操作员，请用系统管理员登陆再操作。");
    if (isAdministrator(code))
        refuse("系统内置的管理员帐号不能删除。");
    DbTransaction transaction(m_dm.database());
    // The rights rows go first; if the operator row then turns out not to exist, the refusal
    // throws before commit.
    m_dm.exec(QStringLiteral("DELETE FROM ZLUSERMODULE WHERE USERCODE = ?"), {code});
    // exec returns the number of affected rows, so anything but 1 means there was no such
    // operator.
    if (m_dm.exec(QStringLiteral("DELETE FROM ZLUSERINFO WHERE USERCODE = ?"), {code}) != 1)
        refuse("该操作员已不存在。");
    transaction.commit();
}

QList<UserRights::TNoteRecord> OperatorStore::rights(const QString &userCode)
{
    // The left join yields every catalogue entry once, whether or not the operator has a row for
    // it; a missing row gives a NULL CANPOP.
    const DataSet rows =
        m_dm.query(QStringLiteral("SELECT f.MAINKEY, f.UPKEY, f.MODULECHNAME, f.IFFORM, u.CANPOP FROM ZLFUNMODULE f "
                                  "LEFT JOIN ZLUSERMODULE u ON u.MAINKEY = f.MAINKEY AND u.USERCODE = ? "
                                  "ORDER BY f.UPKEY, f.MAINKEY"),
                   {userCode.trimmed()});
    QList<UserRights::TNoteRecord> records;
    records.reserve(rows.rowCount());
    for (int i = 0; i < rows.rowCount(); ++i) {
        UserRights::TNoteRecord r;
        r.MainKey = rows.value(i, 0).toInt();
        r.UpKey = rows.value(i, 1).toInt();
        r.ModuleChName = rows.value(i, 2).toString().trimmed();
        r.IfForm = rows.value(i, 3).toInt();
        r.IsPop = rows.value(i, 4).isNull() ? 0 : rows.value(i, 4).toInt();
        records << r;
    }
    return records;
}

void OperatorStore::saveRights(const QString &actingUser, const QString &userCode, const QList<QPair<int, bool>> &marks)
{
    const QString code = userCode.trimmed();
    // The target is checked before the acting user, so a request on the administrator's own rights
    // gets that message whoever asks.
    if (isAdministrator(code))
        refuse("当前选中的为系统管理员，不能更改权限。");
    // Nobody but the administrator grants rights, so no operator can widen his own.
    if (!isAdministrator(actingUser))
        refuse("您不是系统管理员，不能修改操作员权限，请联系管理员来操作。");
    DbTransaction transaction(m_dm.database());
    if (!codeExists(code))
        refuse("该操作员已不存在。");
    // Ensures a row exists for every catalogue entry, so each update below has a row to change; a
    // mark for a MAINKEY outside the catalogue changes nothing.
    insertMissingRights(code);
    // Prepared once and executed once per mark.
    SqlStatement update(m_dm.database(),
                        QStringLiteral("UPDATE ZLUSERMODULE SET CANPOP = ? WHERE MAINKEY = ? AND USERCODE = ?"));
    for (const auto &mark : marks)
        update.exec({mark.second ? 1 : 0, mark.first, code});
    transaction.commit();
}
