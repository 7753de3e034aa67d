/*
 * Checks OperatorLogin against the ZLUSERINFO table: login, the list of operators in use, recovery
 * through a question and answer, password and hint changes, and the check of the session password.
 * SetUp adds four operators to the template's admin row: E001 zhang, in use, with a plain password
 * and a plain hint; E002 li, stopped; E003 wang, in use, with no password; and E004 zhao, whose
 * password is already hashed. Each test calls OperatorLogin through dm() and then reads columns
 * back with stored(). It checks both the answer it gets and what was written, mainly that plain
 * passwords and answers are replaced by hashes.
 */
#include "engine/core/OperatorLogin.h"
#include "engine/core/PasswordHash.h"
#include "engine/core/SqlError.h"
#include "support/DmTest.h"

namespace {

// Turns a UTF-8 literal into a QString, so the Chinese literals and the char pointer fields of the
// case tables compare as QString.
QString q(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// A template account set (admin with an empty plain password) plus a few operators whose
// passwords and answers were stored in plain text elsewhere.
class OperatorLoginTest : public DmTest {
protected:
    void SetUp() override
    {
        DmTest::SetUp();
        // zhang is the only operator given a question and a plain answer, so the recovery and hint
        // tests can see that answer being hashed when it first matches.
        addOperator("E001", "zhang", QStringLiteral("Pass 1"), 1, q("我的生日是多少"), QStringLiteral("0101"));
        // A USESTATE of 0 marks li as stopped, so li must be refused even though "x" is his exact
        // stored password.
        addOperator("E002", "li", QStringLiteral("x"), 0);
        // A typed null QString variant binds SQL NULL rather than empty text, so an empty typed
        // password must fail for wang while it succeeds for admin.
        addOperator("E003", "wang", QVariant(QMetaType(QMetaType::QString)), 1);
        // zhao starts with a hash, which covers the path where nothing has to be upgraded and lets
        // later tests show that other rows stay as they were.
        addOperator("E004", "zhao", PasswordHash::make(QStringLiteral("abc")), 1);
    }

    // Binds the six values by position, in the order of the column list. The default question and
    // answer are QVariants without a value, and StatementTest shows that such a variant is stored
    // as NULL.
    void addOperator(const char *code, const char *name, const QVariant &password, int state,
                     const QVariant &question = {}, const QVariant &answer = {})
    {
        execSql(
            QStringLiteral("INSERT INTO ZLUSERINFO (USERCODE, USERNAME, USERPASSWORD, USESTATE, USERWENTI, USERDAAN) "
                           "VALUES (?, ?, ?, ?, ?, ?)"),
            {q(code), q(name), password, state, question, answer});
    }

    // The column name is spliced into the SQL text because an identifier cannot be a bound
    // parameter, so only literal column names from these tests are passed. A NULL column reads
    // back as an empty QString through toString().
    QString stored(const char *code, const char *column)
    {
        return scalar(QStringLiteral("SELECT %1 FROM ZLUSERINFO WHERE USERCODE = ?").arg(QLatin1String(column)),
                      {q(code)})
            .toString();
    }

    // Throws away the session data that checkLogin returns and keeps only whether a login was
    // granted.
    bool logsIn(const QString &name, const QString &password)
    {
        return OperatorLogin::checkLogin(dm(), name, password).has_value();
    }
};

// Both the name and the password are trimmed before comparing, and only operators with USESTATE 1
// are accepted. When a case is accepted, the returned userCode and password hash are checked as
// well.
TEST_F(OperatorLoginTest, LoginChecksTrimmedNameAndPasswordOfOperatorsInUse)
{
    struct Case {
        const char *name;
        const char *password;
        const char *code; // nullptr: refused
    } const cases[] = {
        {"admin", "", "admin"}, // the template's first login, without a password
        {"  admin ", "   ", "admin"},    {"admin", "x", nullptr},      {"zhang", "Pass 1", "E001"},
        {" zhang ", " Pass 1 ", "E001"}, {"zhang", "pass 1", nullptr}, // letter case counts
        {"zhang", "Pass", nullptr},      {"li", "x", nullptr},         // stopped
        {"wang", "", nullptr},                                         // no password stored at all
        {"zhao", "abc", "E004"},         {"zhao", "abcd", nullptr},    {"nobody", "", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.name) + " / " + c.password);
        const auto result = OperatorLogin::checkLogin(dm(), q(c.name), q(c.password));
        // A failure here stops the whole test rather than only this case, because ASSERT returns
        // from the test body.
        ASSERT_EQ(result.has_value(), c.code != nullptr);
        if (!result)
            continue;
        EXPECT_EQ(result->userCode, q(c.code));
        // What the session keeps is a hash of the trimmed password, never the password.
        EXPECT_TRUE(PasswordHash::isHash(result->passwordHash));
        // The hash is made from the trimmed text, so " Pass 1 " verifies as "Pass 1", and "   "
        // verifies as the empty password for admin.
        EXPECT_TRUE(PasswordHash::verify(q(c.password).trimmed(), result->passwordHash));
    }
}

// A wrong password leaves the plain value alone. A right one replaces it with a hash, and later
// logins check against that hash without writing it again.
TEST_F(OperatorLoginTest, PlainStoredPasswordIsAcceptedOnceAndThenFoundHashed)
{
    EXPECT_FALSE(logsIn(QStringLiteral("zhang"), QStringLiteral("wrong")));
    EXPECT_EQ(stored("E001", "USERPASSWORD"), QStringLiteral("Pass 1")) << "a failed login changes nothing";

    for (const char *code : {"admin", "E001"}) {
        // admin's password is empty, so QString() stands for it in this loop, and "Pass 1" stands
        // for zhang's.
        const bool admin = QLatin1String(code) == QLatin1String("admin");
        const QString name = admin ? QStringLiteral("admin") : QStringLiteral("zhang");
        const QString password = admin ? QString() : QStringLiteral("Pass 1");
        SCOPED_TRACE(code);
        ASSERT_TRUE(logsIn(name, password));
        const QString hash = stored(code, "USERPASSWORD");
        EXPECT_TRUE(PasswordHash::isHash(hash)) << hash.toStdString();
        EXPECT_TRUE(PasswordHash::verify(password, hash));

        ASSERT_TRUE(logsIn(name, password));
        // make() salts each hash, so writing the hash again would give a different string; an
        // unchanged value shows that nothing was rewritten.
        EXPECT_EQ(stored(code, "USERPASSWORD"), hash) << "a hash is not made again";
        EXPECT_FALSE(logsIn(name, QStringLiteral("other")));
    }
}

// li is left out because he is stopped, while wang is listed even though he has no password.
// Sorting makes the comparison independent of the order in which the names are returned.
TEST_F(OperatorLoginTest, OperatorListHoldsOnlyOperatorsInUse)
{
    QStringList names = OperatorLogin::activeOperatorNames(dm());
    names.sort();
    EXPECT_EQ(names, (QStringList{QStringLiteral("admin"), QStringLiteral("wang"), QStringLiteral("zhang"),
                                  QStringLiteral("zhao")}));
}

TEST_F(OperatorLoginTest, RecoveryNeedsNameQuestionAndAnswerAndSetsANewPassword)
{
    // The name is trimmed before lookup, and an unknown operator gives an empty question instead
    // of an error.
    EXPECT_EQ(OperatorLogin::hintQuestionByName(dm(), QStringLiteral(" zhang ")), q("我的生日是多少"));
    EXPECT_EQ(OperatorLogin::hintQuestionByName(dm(), QStringLiteral("nobody")), QString());

    struct Case {
        const char *name;
        const char *question;
        const char *answer;
        bool matches;
    } const cases[] = {
        {"zhang", "我的生日是多少", "0101", true},
        {" zhang ", " 我的生日是多少 ", " 0101 ", true},
        {"zhang", "我的生日是多少", "0102", false},
        {"zhang", "我的家乡在那里", "0101", false},
        {"li", "我的生日是多少", "0101", false},
        {"admin", "", "", false}, // no hint set: blank fields never identify anyone
    };
    // The cases run in order on the same rows. The first case finds zhang's plain "0101" and
    // stores it hashed, so the trimmed second case already matches against the hash.
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.name) + " / " + c.question + " / " + c.answer);
        EXPECT_EQ(OperatorLogin::hintMatches(dm(), q(c.name), q(c.question), q(c.answer)), c.matches);
    }
    const QString answerHash = stored("E001", "USERDAAN");
    EXPECT_TRUE(PasswordHash::isHash(answerHash)) << "a matching plain answer is stored hashed";
    EXPECT_TRUE(PasswordHash::verify(QStringLiteral("0101"), answerHash));

    // A wrong answer refuses the reset and leaves even the plain password untouched.
    EXPECT_FALSE(OperatorLogin::resetPasswordByHint(dm(), QStringLiteral("zhang"), q("我的生日是多少"),
                                                    QStringLiteral("0102"), QStringLiteral("new")));
    EXPECT_EQ(stored("E001", "USERPASSWORD"), QStringLiteral("Pass 1"));

    // The new password " new " is trimmed before it is hashed, which is why "new" logs in below.
    EXPECT_TRUE(OperatorLogin::resetPasswordByHint(dm(), QStringLiteral("zhang"), q("我的生日是多少"),
                                                   QStringLiteral("0101"), QStringLiteral(" new ")));
    EXPECT_TRUE(logsIn(QStringLiteral("zhang"), QStringLiteral("new")));
    EXPECT_FALSE(logsIn(QStringLiteral("zhang"), QStringLiteral("Pass 1")));
    EXPECT_TRUE(logsIn(QStringLiteral("zhao"), QStringLiteral("abc"))) << "no other operator is touched";
}

// changePassword trims the new text, stores its hash under the given code and returns that hash.
// admin still logging in shows that no other row changed, and an unknown code is reported by
// throwing SqlError.
TEST_F(OperatorLoginTest, PasswordChangeStoresAHashForTheOperatorOnly)
{
    const QString hash = OperatorLogin::changePassword(dm(), QStringLiteral("E001"), QStringLiteral(" n1 "));
    EXPECT_EQ(stored("E001", "USERPASSWORD"), hash);
    EXPECT_TRUE(PasswordHash::verify(QStringLiteral("n1"), hash));
    EXPECT_TRUE(logsIn(QStringLiteral("zhang"), QStringLiteral("n1")));
    EXPECT_TRUE(logsIn(QStringLiteral("admin"), QString()));

    // An empty new password is allowed.
    OperatorLogin::changePassword(dm(), QStringLiteral("E001"), QString());
    EXPECT_TRUE(logsIn(QStringLiteral("zhang"), QString()));

    EXPECT_THROW(OperatorLogin::changePassword(dm(), QStringLiteral("E999"), QStringLiteral("x")), SqlError);
}

// All four cases work on admin's row, which starts with an empty password and no hint. The first
// three fail and change nothing. In the last, " " trims to empty for the password, the old
// question and the old answer, so it matches and sets the trimmed new hint.
TEST_F(OperatorLoginTest, HintChangeNeedsPasswordAndOldHint)
{
    // admin has never set a hint: empty old question and answer let him set the first one.
    struct Case {
        const char *password;
        const char *oldQuestion;
        const char *oldAnswer;
        bool changes;
    } const cases[] = {
        {"x", "", "", false},
        {"", "我的家乡在那里", "", false},
        {"", "", "y", false},
        {" ", " ", " ", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.password) + " / " + c.oldQuestion + " / " + c.oldAnswer);
        EXPECT_EQ(OperatorLogin::changeHint(dm(), QStringLiteral("admin"), q(c.password), q(c.oldQuestion),
                                            q(c.oldAnswer), q(" 我的家乡在那里 "), QStringLiteral(" Town ")),
                  c.changes);
    }
    EXPECT_EQ(stored("admin", "USERWENTI"), q("我的家乡在那里"));
    EXPECT_TRUE(PasswordHash::verify(QStringLiteral("Town"), stored("admin", "USERDAAN")));
    // Giving the right plain password to changeHint also upgrades the stored password to a hash.
    EXPECT_TRUE(PasswordHash::isHash(stored("admin", "USERPASSWORD"))) << "the plain password was replaced too";
    EXPECT_EQ(OperatorLogin::hintQuestionByCode(dm(), QStringLiteral("admin")), q("我的家乡在那里"));

    // Now the old hint is needed, and the new one works for recovery.
    EXPECT_FALSE(OperatorLogin::changeHint(dm(), QStringLiteral("admin"), QString(), QString(), QString(),
                                           q("我的生日是多少"), QStringLiteral("x")));
    EXPECT_TRUE(OperatorLogin::hintMatches(dm(), QStringLiteral("admin"), q("我的家乡在那里"), QStringLiteral("Town")));

    // A plain answer stored elsewhere is checked like a password.
    EXPECT_TRUE(OperatorLogin::changeHint(dm(), QStringLiteral("E001"), QStringLiteral("Pass 1"), q("我的生日是多少"),
                                          QStringLiteral("0101"), q("我的生日是多少"), QStringLiteral("0202")));
    EXPECT_TRUE(OperatorLogin::hintMatches(dm(), QStringLiteral("zhang"), q("我的生日是多少"), QStringLiteral("0202")));
}

// The session keeps only a hash in globals().sUserPwd. The typed text is trimmed before it is
// verified, letter case counts, and an empty text does not match a hash of "Ab".
TEST_F(OperatorLoginTest, SessionPasswordIsCheckedLikeTheLogin)
{
    globals().sUserPwd = PasswordHash::make(QStringLiteral("Ab"));
    EXPECT_TRUE(OperatorLogin::sessionPasswordMatches(QStringLiteral(" Ab ")));
    EXPECT_FALSE(OperatorLogin::sessionPasswordMatches(QStringLiteral("ab")));
    EXPECT_FALSE(OperatorLogin::sessionPasswordMatches(QString()));
}

} // namespace
