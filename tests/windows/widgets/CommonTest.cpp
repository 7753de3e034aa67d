/*
 * Checks the shared helpers: spelling amounts in capitals, validating date text, finding month
 * ends, cutting SQL before WHERE, Base64, clearing and locking form widgets, fitting grid columns,
 * and reading the program version. Most groups are value-parameterized gtest suites whose PrintTo
 * names each case by its input. The widget tests build small forms in memory and inspect them
 * after one call. FixedClock fixes Clock's now while it lives, so ClearInputs sees a known today.
 */
#include "engine/core/Common.h"
#include "engine/core/Clock.h"
#include "windows/widgets/CommonDialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryFile>
#include <QTest>
#include <QTextEdit>
#include <QTimeEdit>

#include <gtest/gtest.h>

#include <ostream>

namespace {

QString q(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// Parses through Decimal so amounts are exact decimals. A bad literal throws instead of silently
// producing a wrong case.
Decimal dec(const char *text)
{
    const auto value = Decimal::parse(QString::fromLatin1(text));
    if (!value)
        throw std::invalid_argument(text);
    return *value;
}

// ---- MoneyToChinese ----

struct MoneyCase {
    const char *amount;
    const char *capitals;
};

// gtest uses the PrintTo found for the parameter type, so failure output names the amount instead
// of raw bytes.
void PrintTo(const MoneyCase &c, std::ostream *os)
{
    *os << c.amount;
}

class MoneyToChineseTest : public ::testing::TestWithParam<MoneyCase> {};

TEST_P(MoneyToChineseTest, SpellsEveryDigitWithItsUnit)
{
    EXPECT_EQ(MoneyToChinese(dec(GetParam().amount)), q(GetParam().capitals));
}

// Every position is spelled out even when it is zero, and 元, 角 and 分 always appear. With exact
// decimals, "1.005" rounds half away from zero to 1.01 and "-1.005" to -1.01. "9.995" carries to
// 10.00, leaving the units digit zero. "-0.004" rounds to 0 and loses its sign. After 亿 the units
// restart at 万, so a trillion reads as 壹万 followed by the 亿 positions.
INSTANTIATE_TEST_SUITE_P(
    Amounts, MoneyToChineseTest,
    ::testing::Values(MoneyCase{"1234.56", "壹仟贰佰叁拾肆元伍角陆分"}, MoneyCase{"100", "壹佰零拾零元零角零分"},
                      MoneyCase{"0", "零元零角零分"}, MoneyCase{"-5", "负伍元零角零分"},
                      MoneyCase{"1234567890", "壹拾贰亿叁仟肆佰伍拾陆万柒仟捌佰玖拾零元零角零分"},
                      MoneyCase{"100000000000", "壹仟零佰零拾零亿零仟零佰零拾零万零仟零佰零拾零元零角零分"},
                      // Rounded to fen half away from zero, exactly.
                      MoneyCase{"1.005", "壹元零角壹分"}, MoneyCase{"-1.005", "负壹元零角壹分"},
                      MoneyCase{"0.994", "零元玖角玖分"}, MoneyCase{"9.995", "壹拾零元零角零分"},
                      // What rounds to zero is not negative.
                      MoneyCase{"-0.004", "零元零角零分"},
                      // Past the hundred-billions the ten-thousand cycle goes on.
                      MoneyCase{"1000000000000", "壹万零仟零佰零拾零亿零仟零佰零拾零万零仟零佰零拾零元零角零分"}));

// ---- IsValidDate ----

struct DateTextCase {
    const char *text;
    bool valid;
};

void PrintTo(const DateTextCase &c, std::ostream *os)
{
    *os << '"' << c.text << '"';
}

class IsValidDateTest : public ::testing::TestWithParam<DateTextCase> {};

TEST_P(IsValidDateTest, AcceptsOnlyRealDatesInTheProgramFormat)
{
    EXPECT_EQ(IsValidDate(q(GetParam().text)), GetParam().valid);
}

// Surrounding spaces and tabs are trimmed, and one-digit months and days are allowed. Other
// separators, day-first order, a time part, empty or blank text, and non-ASCII digits are refused,
// as is the 29th of February outside a leap year.
INSTANTIATE_TEST_SUITE_P(Texts, IsValidDateTest,
                         ::testing::Values(DateTextCase{"2024-02-29", true}, DateTextCase{"  2024-02-29\t", true},
                                           DateTextCase{" 2024-02-30 ", false}, DateTextCase{"2023-02-29", false},
                                           DateTextCase{"2024-13-01", false}, DateTextCase{"2024-00-10", false},
                                           DateTextCase{"2024-2-5", true}, DateTextCase{"2024/02/05", false},
                                           DateTextCase{"05-02-2024", false},
                                           DateTextCase{"2024-02-05 10:00:00", false}, DateTextCase{"", false},
                                           DateTextCase{"   ", false}, DateTextCase{"二〇二四-02-05", false}));

// ---- LastDayOfMonth ----

struct MonthEndCase {
    QDate date;
    QDate lastDay;
};

void PrintTo(const MonthEndCase &c, std::ostream *os)
{
    *os << c.date.toString(Qt::ISODate).toStdString();
}

class LastDayOfMonthTest : public ::testing::TestWithParam<MonthEndCase> {};

TEST_P(LastDayOfMonthTest, GivesTheMonthsLastDay)
{
    EXPECT_EQ(LastDayOfMonth(GetParam().date), GetParam().lastDay);
}

// Covers a leap and a common February, a century year not divisible by 400 (not leap), one
// divisible by 400 (leap), December, and dates that already fall on the month end.
INSTANTIATE_TEST_SUITE_P(Dates, LastDayOfMonthTest,
                         ::testing::Values(MonthEndCase{QDate(2024, 2, 10), QDate(2024, 2, 29)},
                                           MonthEndCase{QDate(2023, 2, 1), QDate(2023, 2, 28)},
                                           MonthEndCase{QDate(2100, 2, 14), QDate(2100, 2, 28)},
                                           MonthEndCase{QDate(2000, 2, 29), QDate(2000, 2, 29)},
                                           MonthEndCase{QDate(2023, 12, 5), QDate(2023, 12, 31)},
                                           MonthEndCase{QDate(2024, 1, 31), QDate(2024, 1, 31)},
                                           MonthEndCase{QDate(2024, 4, 1), QDate(2024, 4, 30)}));

// ---- SqlBeforeWhere ----

struct SqlCase {
    const char *sql;
    const char *before;
};

void PrintTo(const SqlCase &c, std::ostream *os)
{
    *os << c.sql;
}

class SqlBeforeWhereTest : public ::testing::TestWithParam<SqlCase> {};

TEST_P(SqlBeforeWhereTest, CutsBeforeTheFirstWhere)
{
    EXPECT_EQ(SqlBeforeWhere(q(GetParam().sql)), q(GetParam().before));
}

// When a WHERE is found, the prefix up to it comes back uppercased, quoted text included, with the
// whitespace before WHERE kept. Without one, the text returns unchanged. The match ignores case
// and also follows a newline. The first WHERE wins, so a subquery's later WHERE goes with the
// rest.
INSTANTIATE_TEST_SUITE_P(
    Statements, SqlBeforeWhereTest,
    ::testing::Values(SqlCase{"select * from busbill where billtype='XS'", "SELECT * FROM BUSBILL "},
                      SqlCase{"select * from busbill", "select * from busbill"},
                      SqlCase{"Select Name From ZlSpInfo", "Select Name From ZlSpInfo"},
                      SqlCase{"SELECT a FROM t\nWhere a=1", "SELECT A FROM T\n"},
                      SqlCase{"select 'abc' as x from t where 1=1", "SELECT 'ABC' AS X FROM T "},
                      SqlCase{"select * from t where a in (select b from u where c=1)", "SELECT * FROM T "},
                      SqlCase{"select * from 客户 where 1=1", "SELECT * FROM 客户 "}, SqlCase{"", ""}));

// ---- Base64 ----

struct Base64Case {
    const char *plain;
    const char *encoded;
};

void PrintTo(const Base64Case &c, std::ostream *os)
{
    *os << c.plain;
}

class Base64Test : public ::testing::TestWithParam<Base64Case> {};

TEST_P(Base64Test, EncodesUtf8AndDecodesBack)
{
    EXPECT_EQ(Base64Encode(q(GetParam().plain)), q(GetParam().encoded));
    EXPECT_EQ(Base64Decode(q(GetParam().encoded)), q(GetParam().plain));
}

// Text is encoded as UTF-8 before Base64. The f and fo cases check padding: one byte gives two '='
// signs and two bytes give one.
INSTANTIATE_TEST_SUITE_P(
    Texts, Base64Test,
    ::testing::Values(Base64Case{"", ""}, Base64Case{"f", "Zg=="}, Base64Case{"fo", "Zm8="}, Base64Case{"foo", "Zm9v"},
                      Base64Case{"foobar", "Zm9vYmFy"}, Base64Case{"947", "OTQ3"}, Base64Case{"密码", "5a+G56CB"},
                      Base64Case{"服务器 192.168.1.8 密钥", "5pyN5Yqh5ZmoIDE5Mi4xNjguMS44IOWvhumSpQ=="}));

TEST(Base64, LongTextStaysOnOneLineAndWrappedTextStillDecodes)
{
    // Twenty repeats give output longer than 76 characters, the usual MIME line width, yet the
    // encoder must emit a single line. Decoding must then accept the text rewrapped with CRLF or
    // with LF alone.
    const QString plain = q("云端密钥 ").repeated(20);
    const QString encoded = Base64Encode(plain);
    ASSERT_GT(encoded.size(), 76);
    EXPECT_FALSE(encoded.contains(QLatin1Char('\r')) || encoded.contains(QLatin1Char('\n')));

    QString wrapped;
    for (qsizetype at = 0; at < encoded.size(); at += 76)
        wrapped += encoded.mid(at, 76) + QStringLiteral("\r\n");
    EXPECT_EQ(Base64Decode(wrapped), plain);
    EXPECT_EQ(Base64Decode(QString(wrapped).remove(QLatin1Char('\r'))), plain);
}

// ---- ClearInputs / SetViewOnly ----

class FixedClock {
public:
    // Replaces Clock's now for the object's lifetime; the destructor clears the override by
    // passing an empty function.
    explicit FixedClock(QDateTime now)
    {
        Clock::setNowForTesting([now] { return now; });
    }
    ~FixedClock() { Clock::setNowForTesting({}); }
};

TEST(ClearInputs, EmptiesEditsAndMemosAndSetsDatePickersToToday)
{
    // Fixed so the date pickers' expected "today" is known.
    const FixedClock clock(QDateTime(QDate(2024, 3, 15), QTime(10, 20, 30)));
    QDialog form;
    auto *group = new QGroupBox(&form);
    auto *edtName = new QLineEdit(q("旧名称"), group);
    auto *edtCode = new QLineEdit(q("S00001"), &form);
    auto *memo = new QTextEdit(q("备注"), &form);
    auto *plainMemo = new QPlainTextEdit(q("说明"), group);
    // With an action added, this line edit carries a button and is expected to keep its text.
    auto *buttoned = new QLineEdit(q("1)默认分类"), &form);
    buttoned->addAction(QIcon(), QLineEdit::TrailingPosition);
    auto *combo = new QComboBox(&form);
    combo->setEditable(true);
    combo->setEditText(q("个"));
    auto *spin = new QSpinBox(&form);
    spin->setValue(7);
    auto *check = new QCheckBox(&form);
    check->setChecked(true);
    auto *dateEdit = new QDateEdit(QDate(2020, 1, 1), group);
    auto *dateTimeEdit = new QDateTimeEdit(QDateTime(QDate(2020, 1, 1), QTime(8, 0)), &form);
    auto *timeEdit = new QTimeEdit(QTime(8, 0), &form);

    // Line edits without actions and both memo kinds are emptied, and date and date-time pickers
    // get today's date, including those inside the group box. Combos, spins, checks, the buttoned
    // edit and the time-only edit keep their values.
    ClearInputs(form);

    EXPECT_TRUE(edtName->text().isEmpty());
    EXPECT_TRUE(edtCode->text().isEmpty());
    EXPECT_TRUE(memo->toPlainText().isEmpty());
    EXPECT_TRUE(plainMemo->toPlainText().isEmpty());
    EXPECT_EQ(buttoned->text(), q("1)默认分类"));
    EXPECT_EQ(combo->currentText(), q("个"));
    EXPECT_EQ(spin->value(), 7);
    EXPECT_TRUE(check->isChecked());
    EXPECT_EQ(dateEdit->date(), QDate(2024, 3, 15));
    EXPECT_EQ(dateTimeEdit->date(), QDate(2024, 3, 15));
    EXPECT_EQ(timeEdit->time(), QTime(8, 0));
}

TEST(SetViewOnly, LeavesOnlyCloseAndPrintUsable)
{
    QDialog form;
    auto *edtCode = new QLineEdit(&form);
    auto *label = new QLabel(q("编码"), &form);
    auto *group = new QGroupBox(&form);
    auto *memo = new QTextEdit(group);
    auto *bottom = new QWidget(&form);
    auto *btnSave = new QPushButton(q("保存(&S)"), bottom);
    btnSave->setObjectName(QStringLiteral("btnSave"));
    auto *btnClose = new QPushButton(q("关闭(&C)"), bottom);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    auto *btnPrint = new QPushButton(q("打印"), bottom);
    // The object name is in mixed case, and this button is still expected to stay enabled
    // alongside Close.
    btnPrint->setObjectName(QStringLiteral("BTNprint"));
    // Shown so the mouse clicks below are delivered to real, visible widgets.
    form.show();

    SetViewOnly(form);

    for (QWidget *w : {static_cast<QWidget *>(edtCode), static_cast<QWidget *>(label), static_cast<QWidget *>(group),
                       static_cast<QWidget *>(memo), static_cast<QWidget *>(btnSave)})
        EXPECT_FALSE(w->isEnabled()) << w->metaObject()->className();
    EXPECT_TRUE(btnClose->isEnabled());
    EXPECT_TRUE(btnPrint->isEnabled());

    // The spies show that disabled Save ignores a click while Close still emits clicked.
    QSignalSpy closeClicks(btnClose, &QPushButton::clicked);
    QSignalSpy saveClicks(btnSave, &QPushButton::clicked);
    QTest::mouseClick(btnClose, Qt::LeftButton);
    QTest::mouseClick(btnSave, Qt::LeftButton);
    EXPECT_EQ(closeClicks.count(), 1);
    EXPECT_EQ(saveClicks.count(), 0);
}

// ---- AutoFitGridColumns ----

TEST(AutoFitGridColumns, FitsContentPlusTwentyAndKeepsHiddenColumnsHidden)
{
    // Column 1 gets long text so its content width exceeds column 0's, and column 2 is hidden.
    QStandardItemModel model(2, 3);
    model.setItem(0, 0, new QStandardItem(q("S00001")));
    model.setItem(1, 1, new QStandardItem(q("一个相当长的商品名称，用来撑宽这一列")));
    model.setItem(0, 2, new QStandardItem(q("隐藏")));
    QTableView grid;
    grid.setModel(&model);
    grid.setColumnHidden(2, true);

    std::vector<int> content;
    // Measures each visible column's content width, then sets it back to 5, so the fit below
    // starts from narrow columns.
    for (int c = 0; c < 2; ++c) {
        grid.setColumnWidth(c, 5);
        grid.resizeColumnToContents(c);
        content.push_back(grid.columnWidth(c));
        grid.setColumnWidth(c, 5);
    }
    ASSERT_GT(content[1], content[0]);

    AutoFitGridColumns(grid);
    // Each visible column ends at its content width plus 20.
    EXPECT_EQ(grid.columnWidth(0), content[0] + 20);
    EXPECT_EQ(grid.columnWidth(1), content[1] + 20);
    EXPECT_TRUE(grid.isColumnHidden(2));

    // Fitting again does not add another 20.
    AutoFitGridColumns(grid);
    EXPECT_EQ(grid.columnWidth(0), content[0] + 20);
    EXPECT_EQ(grid.columnWidth(1), content[1] + 20);
}

// ---- Version ----

TEST(Version, OwnExecutableCarriesTheProgramVersionOtherFilesNone)
{
    // The test binary itself carries the version from the build macros; a fresh temporary file and
    // a missing path must both give empty strings.
    const QString own = QCoreApplication::applicationFilePath();
    const QString majorMinor = QStringLiteral("%1.%2").arg(VELMO_VERSION_MAJOR).arg(VELMO_VERSION_MINOR);
    EXPECT_EQ(GetMajorMinorVersion(own), majorMinor);
    // The full version string continues past major.minor with a further '.' part.
    EXPECT_TRUE(GetFileVersionStr(own).startsWith(majorMinor + QLatin1Char('.')))
        << GetFileVersionStr(own).toStdString();

    QTemporaryFile other;
    ASSERT_TRUE(other.open());
    for (const QString &file : {other.fileName(), QStringLiteral("/nonexistent/VelmoERP")}) {
        EXPECT_TRUE(GetMajorMinorVersion(file).isEmpty());
        EXPECT_TRUE(GetFileVersionStr(file).isEmpty());
    }
}

} // namespace
