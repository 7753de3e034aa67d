/*
 * Checks how ReportValue converts and shows values, and how ReportExpression parses and evaluates
 * sources against a FakeContext. The FakeContext holds a 主表 and a 从表 dataset, each standing on a
 * current row, plus a few variables, fixed print positions and two user functions that record
 * their calls. Most tests parse a source, evaluate it through the context and compare the result's
 * text or the ExpressionError message. expandText is checked for bracketed parts inside plain
 * text. Later tests measure peak memory for very long or deep sources, and use CountingContext to
 * count the work evaluate reports or to stop it partway.
 */
#include "engine/printing/ReportExpression.h"

#include "engine/core/DataSet.h"

#include <gtest/gtest.h>

#include <QHash>

#include <limits>

#include <sys/resource.h>

namespace {

// Dereferences the parse result without a check, so only literals known to parse as a Decimal may
// be passed.
Decimal dec(const char *text)
{
    return *Decimal::parse(QString::fromLatin1(text));
}

// The two datasets of a printed document, standing on a current row each, a few variables and two
// user functions that record how they were called.
class FakeContext : public ExpressionContext {
public:
    // 主表 gets two rows and 从表 three; masterRow starts at 1, so 主表 reads XS-0002, 2024-03-09, RATE
    // 2. 从表 row 0 is A01, qty 2, price 1.5, due 2024-03-09 08:30.
    FakeContext()
    {
        master.appendRow({QStringLiteral("XS-0001"), QDate(2024, 3, 5), 1, QStringLiteral("M1")});
        master.appendRow({QStringLiteral("XS-0002"), QDate(2024, 3, 9), 2, QStringLiteral("M2")});
        detail.appendRow({QStringLiteral("A01"), 2, 1.5, QDateTime(QDate(2024, 3, 9), QTime(8, 30))});
        // Row 1 holds a typed NULL in SpQty and an invalid QVariant in DueDate; the tests expect
        // both to read as NULL.
        detail.appendRow({QStringLiteral("A02"), QVariant(QMetaType(QMetaType::Double)), 4, QVariant()});
        detail.appendRow({QStringLiteral("A03"), 3.25, 10, QDateTime(QDate(2024, 3, 1), QTime(0, 0))});
        // Keys are stored lower-case because variable() lowers the name before looking it up. The
        // company name holds quotes and brackets so a test can show that its text is never parsed
        // again.
        variables.insert(QStringLiteral("companyname"), ReportValue(QStringLiteral("O'Brien [1] 'x")));
        variables.insert(QStringLiteral("nothing"), ReportValue());
    }

    // An empty dataset means a bare name: 从表 is tried first, then 主表. Any other dataset, or a
    // column the set lacks, gives nullopt. The tests expect that to surface as an error naming the
    // field. Without an explicit row, the dataset's current row is read.
    std::optional<ReportValue> field(const QString &dataset, const QString &name, std::optional<int> row) const override
    {
        if (dataset.isEmpty()) {
            if (auto value = field(QStringLiteral("从表"), name, row))
                return value;
            return field(QStringLiteral("主表"), name, row);
        }
        const bool isMaster = dataset == QStringLiteral("主表");
        if (!isMaster && dataset != QStringLiteral("从表"))
            return std::nullopt;
        const DataSet &set = isMaster ? master : detail;
        if (!set.hasColumn(name))
            return std::nullopt;
        return ReportValue::fromVariant(set.value(row.value_or(isMaster ? masterRow : detailRow), name));
    }
    // Every name other than 主表, including an empty one, gets 从表's row count.
    int rowCount(const QString &dataset) const override
    {
        return dataset == QStringLiteral("主表") ? master.rowCount() : detail.rowCount();
    }
    std::optional<ReportValue> variable(const QString &name) const override
    {
        const auto found = variables.constFind(name.toLower());
        return found == variables.cend() ? std::nullopt : std::optional(*found);
    }
    // Records the name exactly as written and the evaluated arguments, then matches the two known
    // names without regard to case. Any other name returns nullopt, which the tests expect to
    // become an unknown-function error.
    std::optional<ReportValue> callUserFunction(const QString &name, const QList<ReportValue> &args) const override
    {
        calls.append(name);
        lastArgs = args;
        if (name.compare(u"SmallToBig", Qt::CaseInsensitive) == 0)
            return ReportValue(QStringLiteral("大写") + args.value(0).toText());
        if (name.compare(u"GetDepotName", Qt::CaseInsensitive) == 0)
            return ReportValue(QStringLiteral("部门") + args.value(0).toText());
        return std::nullopt;
    }
    // Fixed positions, so for example "page# + '/' + TotalPages#" evaluates to "2/5" and Line# to
    // 7.
    int lineNumber() const override { return 7; }
    int pageNumber() const override { return 2; }
    int totalPages() const override { return 5; }

    DataSet master{
        {QStringLiteral("BILLCODE"), QStringLiteral("DDATE"), QStringLiteral("RATE"), QStringLiteral("SPCODE")}};
    DataSet detail{
        {QStringLiteral("SpCode"), QStringLiteral("SpQty"), QStringLiteral("SpPrice"), QStringLiteral("DueDate")}};
    // Tests move these between evaluations to put a dataset on another row; field() reads them
    // whenever no row is given.
    int masterRow = 1;
    int detailRow = 0;
    QHash<QString, ReportValue> variables;
    // Mutable because the overrides that record into them are const.
    mutable QStringList calls;
    mutable QList<ReportValue> lastArgs;
};

// Parses afresh on every call, so each case pays for its own parse.
ReportValue eval(const QString &source, const ExpressionContext &context)
{
    return ReportExpression::parse(source).evaluate(context);
}

QString evalText(const QString &source, const ExpressionContext &context)
{
    return eval(source, context).toText();
}

// The message of the ExpressionError that parsing and evaluating source throws; empty when none.
QString errorOf(const QString &source, const ExpressionContext &context)
{
    // Other exception types are not caught and fail the test. An empty message is replaced by a
    // marker, so an error without a message is not mistaken for no error, which returns empty.
    try {
        eval(source, context);
    } catch (const ExpressionError &e) {
        return e.message().isEmpty() ? QStringLiteral("(empty message)") : e.message();
    }
    return {};
}

// Both texts are UTF-8, since sources and results hold Chinese dataset names and messages.
struct Case {
    const char *source;
    const char *expected;
};

// Streams the source with each failure, so a failed case is named in the output.
void expectAll(std::initializer_list<Case> cases, const ExpressionContext &context)
{
    for (const Case &c : cases) {
        const QString source = QString::fromUtf8(c.source);
        EXPECT_EQ(evalText(source, context), QString::fromUtf8(c.expected)) << c.source;
    }
}

} // namespace

TEST(ReportValue, ConvertsDatabaseValuesWithoutGuessingAtTexts)
{
    const Decimal two = Decimal::fromInt(2);
    // A Decimal inside a QVariant keeps its exact value and scale.
    const ReportValue fromDecimal = ReportValue::fromVariant(QVariant::fromValue(dec("1.2345")));
    EXPECT_EQ(fromDecimal, ReportValue(dec("1.2345")));
    EXPECT_EQ(ReportValue::fromVariant(QVariant(2)), ReportValue(two));
    EXPECT_EQ(ReportValue::fromVariant(QVariant(qlonglong(2))), ReportValue(two));
    // A double becomes a Decimal equal to the decimal 0.1.
    EXPECT_EQ(ReportValue::fromVariant(QVariant(0.1)), ReportValue(dec("0.1")));
    // A text of digits stays Text, so leading zeros such as in "007" are kept.
    EXPECT_EQ(ReportValue::fromVariant(QVariant(QStringLiteral("007"))).type(), ReportValue::Type::Text);
    EXPECT_EQ(ReportValue::fromVariant(QVariant(true)), ReportValue(true));
    // A QDate becomes a QDateTime at midnight, so dates and datetimes compare as one type.
    EXPECT_EQ(ReportValue::fromVariant(QVariant(QDate(2024, 1, 2))),
              ReportValue(QDateTime(QDate(2024, 1, 2), QTime(0, 0))));
    EXPECT_TRUE(ReportValue::fromVariant(QVariant()).isNull());
    EXPECT_TRUE(ReportValue::fromVariant(QVariant(QMetaType(QMetaType::Double))).isNull()); // a NULL column

    // Trailing zeros are dropped: 3.50 shows as "3.5".
    EXPECT_EQ(ReportValue(dec("3.50")).toText(), QStringLiteral("3.5"));
    // A value at midnight shows only its date; any other time adds hours, minutes and seconds.
    EXPECT_EQ(ReportValue(QDateTime(QDate(2024, 1, 2), QTime(0, 0))).toText(), QStringLiteral("2024-01-02"));
    EXPECT_EQ(ReportValue(QDateTime(QDate(2024, 1, 2), QTime(9, 5, 7))).toText(),
              QStringLiteral("2024-01-02 09:05:07"));
    EXPECT_EQ(ReportValue(false).toText(), QStringLiteral("False"));
    EXPECT_EQ(ReportValue().toText(), QString());

    // Spaces around a number are allowed, but trailing letters give nullopt rather than a partial
    // number.
    EXPECT_EQ(ReportValue(QStringLiteral(" 12.5 ")).toDecimal(), dec("12.5"));
    EXPECT_EQ(ReportValue(QStringLiteral("12a")).toDecimal(), std::nullopt);
    EXPECT_EQ(ReportValue().toDecimal(), std::nullopt);
    EXPECT_TRUE(ReportValue(QStringLiteral("true")).toBool());
    EXPECT_FALSE(ReportValue(QStringLiteral("False")).toBool());
    // A zero Decimal is false, like the text "False".
    EXPECT_FALSE(ReportValue(Decimal()).toBool());
}

TEST(ReportExpression, ArithmeticIsExactAndFollowsPrecedence)
{
    FakeContext context;
    // Decimal arithmetic gives exactly 0.3, where binary doubles would not.
    EXPECT_EQ(eval(QStringLiteral("0.1 + 0.2"), context), ReportValue(dec("0.3")));
    // Worked cases: 1 / 3 rounds to 0.3333, and times 3 gives 0.9999. In '5' + 1 - 2, the + joins
    // "51", which then reads as the number 51, and 51 - 2 = 49.
    expectAll(
        {
            {"2 + 3 * 4", "14"},
            {"(2 + 3) * 4", "20"},
            {"10 - 4 - 3", "3"},
            {"12 / 2 / 3", "2"},
            {"-2 * -3", "6"},
            {"-(1 + 2) * 2", "-6"},
            {"2 / 3", "0.6667"}, // division rounds to four decimals
            {"1 / 3 * 3", "0.9999"},
            {"'5' * 2", "10"},     // a text that reads as a number counts as one
            {"1 + 2 + 'x'", "3x"}, // + joins as soon as one side is a text
            {"'x' + 1 + 2", "x12"},
            {"'5' + 1 - 2", "49"}, // and a joined text that reads as a number counts as one
            {"1 - 2 + 'x' + 1", "-1x1"},
            {"'it''s'", "it's"},
            {"1 < 2 and 3 < 2 or 1 = 1", "True"},
            {"not 1 > 2 and 2 > 1", "True"}, // not binds below the comparison, above and
            {"not (1 > 2 or 2 > 1)", "False"},
            {"true or 1 / 0 = 1", "True"}, // or stops at its first true operand
            {"false and 1 / 0 = 1", "False"},
        },
        context);
    context.detailRow = 1; // SPQTY is NULL on this row: a missing amount counts as zero
    // A NULL joined to a text adds nothing, so SPQTY + 'x' gives "x".
    expectAll({{"从表.SPQTY + 1", "1"}, {"从表.SPQTY * 从表.SPPRICE", "0"}, {"从表.SPQTY + 'x'", "x"}}, context);
}

// Numbers numerically, texts as texts, dates as dates; a number and a text compare as numbers when
// the text reads as one; any other mix is an error. NULL equals only NULL and orders with nothing.
TEST(ReportExpression, ComparesByType)
{
    FakeContext context;
    // '2' < '10' is False because two texts compare as texts, and "2" sorts after "1".
    expectAll(
        {
            {"2 < 10", "True"},
            {"'2' < '10'", "False"},
            {"'10' = 10.0", "True"},
            {"'abc' <> 'ABC'", "True"}, // case matters in data
            {"true > false", "True"},
            {"主表.DDATE < 从表.DUEDATE", "True"}, // the same day, but 08:30
            {"主表.DDATE >= 从表.DUEDATE", "False"},
        },
        context);
    context.detailRow = 1; // SPQTY and DUEDATE are NULL
    // Both DUEDATE and SPQTY are NULL on this row, so they compare equal even though their columns
    // hold different types. Every ordering of a NULL, < as well as >=, is False.
    expectAll(
        {
            {"从表.SPQTY = 0", "False"},
            {"从表.SPQTY <> 0", "True"},
            {"从表.SPQTY = Nothing", "True"},
            {"从表.DUEDATE = 从表.SPQTY", "True"},
            {"从表.SPQTY < 1", "False"},
            {"从表.SPQTY >= 1", "False"},
        },
        context);
    // Each source mixes a pair the rule above refuses: a text that reads as no number against a
    // number, a date against a number, a boolean against a text, and a date against a text.
    for (const char *mixed : {"'abc' = 1", "主表.DDATE = 1", "true = 'True'", "主表.DDATE < '2024-03-10'"})
        EXPECT_TRUE(errorOf(QString::fromUtf8(mixed), context).contains(QStringLiteral("无法比较"))) << mixed;
}

TEST(ReportExpression, IifWorksOutOnlyTheBranchTaken)
{
    const FakeContext context;
    // NoSuchName and NoSuchFunction stand only in branches not taken, so they raise no error. 主表
    // stands on XS-0002, so the IIF gives 1, and 1 + 1 = 2.
    expectAll(
        {
            {"IIF(从表.SPQTY > 1, 'many', 'one')", "many"},
            {"iif(1 > 2, NoSuchName, 'b')", "b"},
            {"IIF(1 < 2, 'a', NoSuchFunction(1))", "a"},
            {"IIF(主表.BILLCODE = 'XS-0002', 1, 2) + 1", "2"},
        },
        context);
    // callUserFunction records every call, so an empty list shows that NoSuchFunction was never
    // tried.
    EXPECT_TRUE(context.calls.isEmpty());
    // The same unknown name in the branch taken is an error that names it.
    EXPECT_TRUE(errorOf(QStringLiteral("IIF(1 < 2, NoSuchName, 'b')"), context).contains(u"NoSuchName"));
}

TEST(ReportExpression, FormatShowsNumbersAndDatesByPattern)
{
    const FakeContext context;
    // 1.005 rounds up to 1.01 and -2.5 to -3, so halves round away from zero on the exact decimal.
    // The text '2.25' reads as a number and shows as 2.3.
    expectAll(
        {
            {"FORMAT(1.005, '0.00')", "1.01"},
            {"FORMAT(从表.SPPRICE, '0.00')", "1.50"},
            {"FORMAT('2.25', '0.0')", "2.3"},
            {"FORMAT(-2.5, '0')", "-3"},
            {"FORMAT(主表.DDATE, 'yyyy年MM月dd日')", "2024年03月09日"},
            {"FORMAT(从表.DUEDATE, 'yyyy-MM-dd hh:mm')", "2024-03-09 08:30"},
            {"FORMAT(Nothing, '0.00')", ""},
        },
        context);
    // A text that is no number, a date under a number pattern, and a number under a date pattern
    // each fail with a message naming FORMAT.
    for (const char *wrong : {"FORMAT('abc', '0.00')", "FORMAT(主表.DDATE, '0.00')", "FORMAT(1, 'yyyy')"})
        EXPECT_TRUE(errorOf(QString::fromUtf8(wrong), context).contains(u"FORMAT")) << wrong;
}

// A pattern written out is refused when read; one worked out, or a text object's, when used.
TEST(ReportExpression, APatternLongerThanTheLimitIsRefused)
{
    const FakeContext context; // 主表.DDATE: 2024-03-09
    // Holds kMaxFormat / 4 copies of yyyy; tooLong adds one more y.
    const QString longest = QStringLiteral("yyyy").repeated(ReportExpression::kMaxFormat / 4);
    const QString shown = QStringLiteral("2024").repeated(ReportExpression::kMaxFormat / 4);
    const QString tooLong = u'y' + longest;
    const QString date = QStringLiteral("[主表.DDATE]");
    const auto formatOf = [](const QString &pattern) { return QStringLiteral("FORMAT(主表.DDATE, %1)").arg(pattern); };

    // At the limit, the pattern works both as FORMAT's argument and as a text object's format in
    // expandText.
    EXPECT_EQ(evalText(formatOf(u'\'' + longest + u'\''), context), shown);
    EXPECT_EQ(expandText(date, context, longest), shown);

    // Returns a marker when nothing is thrown, so a missing error fails the contains check below
    // with a readable text.
    const auto messageOf = [](const auto &work) -> QString {
        try {
            work();
        } catch (const ExpressionError &e) {
            return e.message();
        }
        return QStringLiteral("(no error)");
    };
    const QString written = messageOf([&] { ReportExpression::parse(formatOf(u'\'' + tooLong + u'\'')); });
    EXPECT_TRUE(written.contains(u"FORMAT 的格式超过 256 个字符")) << written.toStdString();
    // The same parse throws ExpressionTooComplex, which messageOf above caught as an
    // ExpressionError.
    EXPECT_THROW(ReportExpression::parse(formatOf(u'\'' + tooLong + u'\'')), ExpressionTooComplex);
    // The pattern is the join 'y' + longest, known only on evaluation, so parsing accepts it and
    // the limit applies when evaluate runs.
    const ReportExpression workedOut = ReportExpression::parse(formatOf(QStringLiteral("'y' + '%1'").arg(longest)));
    const QString used = messageOf([&] { workedOut.evaluate(context); });
    EXPECT_TRUE(used.contains(u"FORMAT 的格式超过 256 个字符")) << used.toStdString();
    // A text object's format is checked only when expandText uses it.
    const QString object = messageOf([&] { expandText(date, context, tooLong); });
    EXPECT_TRUE(object.contains(u"格式超过 256 个字符")) << object.toStdString();
}

TEST(ReportExpression, FieldsAreFoundByDatasetAndNameWithoutRegardToCase)
{
    FakeContext context;
    // Names match without regard to case and may be quoted. SPPRICE * RATE is 1.5 × 2 = 3.
    expectAll(
        {
            {"主表.billcode", "XS-0002"}, // 主表 stands on its current row
            {"主表.\"BillCode\"", "XS-0002"},
            {"从表.spcode", "A01"},
            {"主表.SPCODE", "M2"},
            {"SPCODE", "A01"},       // a bare name: 从表 first
            {"billcode", "XS-0002"}, // then 主表
            {"从表.SPPRICE * 主表.RATE", "3"},
        },
        context);
    context.detailRow = 2;
    context.variables.insert(QStringLiteral("rate"), ReportValue(QStringLiteral("variable")));
    // A bare RATE finds the variable ahead of 主表's RATE column, while the qualified 主表.RATE still
    // reads the column.
    expectAll({{"从表.SPCODE", "A03"}, {"RATE", "variable"}, {"主表.RATE", "2"}}, context);
}

TEST(ReportExpression, SumAndCountGoThroughEveryRowOfTheirDataset)
{
    const FakeContext context; // 从表 stands on row 0; SPQTY is NULL on row 1
    // Worked sums over rows 0 to 2. SPQTY gives 2 + 3.25 = 5.25, skipping the NULL, which COUNT
    // leaves out too. SPQTY * SPPRICE gives 3 + 0 + 32.5 = 35.5. SPPRICE * RATE gives (1.5 + 4 +
    // 10) × 2 = 31. SUM plus row 0's SPQTY gives 5.25 + 2 = 7.25.
    expectAll(
        {
            {"SUM(从表.SPQTY)", "5.25"},
            {"COUNT(从表.SPQTY)", "2"},
            {"COUNT(从表.SPCODE)", "3"},
            {"COUNT(从表.DUEDATE)", "2"},
            {"SUM(从表.SPQTY * 从表.SPPRICE)", "35.5"},
            {"SUM(从表.SPPRICE * 主表.RATE)", "31"}, // 主表 stays on its current row
            {"SUM(SPPRICE)", "15.5"},                // bare names go through 从表
            {"SUM(主表.RATE)", "3"},
            {"SUM(从表.SPQTY) / COUNT(从表.SPQTY)", "2.625"},
            {"SUM(从表.SPQTY) + SPQTY", "7.25"}, // the current row again after the sum
        },
        context);
    // A SUM over a text column fails with a message naming the first value, A01.
    EXPECT_TRUE(errorOf(QStringLiteral("SUM(从表.SPCODE)"), context).contains(u"A01"));
}

TEST(ReportExpression, AVariableTextIsNeverReadAgainAsAnExpression)
{
    const FakeContext context;
    const QString company = QStringLiteral("O'Brien [1] 'x");
    // The variable's quotes and brackets come back as they are, not read as a nested expression or
    // part.
    EXPECT_EQ(eval(QStringLiteral("CompanyName"), context), ReportValue(company));
    EXPECT_EQ(evalText(QStringLiteral("companyNAME + '!'"), context), company + u'!');
    EXPECT_EQ(expandText(QStringLiteral("公司：[COMPANYNAME]"), context), QStringLiteral("公司：") + company);
}

TEST(ReportExpression, ExpandTextReplacesEveryPart)
{
    FakeContext context;
    // "[[" writes one literal "[", and a "]" outside any part stays as it is. For example, "a[[[1
    // + 1]] ]" becomes "a[" + "2" + "] ]". Brackets inside a quoted text do not end a part. A
    // number format applies to every number part, so 2 shows as 2.00, while texts and dates are
    // left as they are; a date format acts the other way.
    const struct {
        const char *text;
        const char *format;
        const char *expected;
    } cases[] = {
        {"单号：[主表.BILLCODE]，共 [COUNT(从表.SPCODE)] 行，[[备注] 合计 [SUM(从表.SPQTY)]", "",
         "单号：XS-0002，共 3 行，[备注] 合计 5.25"},
        {"[IIF(true, ']', '[')]x", "", "]x"},
        {"a[[[1 + 1]] ]", "", "a[2] ]"},
        {"plain", "", "plain"},
        {"[从表.SPPRICE] × [从表.SPQTY] [主表.BILLCODE] [主表.DDATE]", "0.00", "1.50 × 2.00 XS-0002 2024-03-09"},
        {"[主表.DDATE] [从表.SPPRICE]", "yyyy/MM/dd", "2024/03/09 1.5"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(expandText(QString::fromUtf8(c.text), context, QString::fromUtf8(c.format)),
                  QString::fromUtf8(c.expected))
            << c.text;

    // The same text on another row: the parts are kept, their values are not.
    const QString line = QStringLiteral("[Line#]. [从表.SPCODE]");
    // Line# stays 7 from the context, while SPCODE follows detailRow.
    EXPECT_EQ(expandText(line, context), QStringLiteral("7. A01"));
    context.detailRow = 2;
    EXPECT_EQ(expandText(line, context), QStringLiteral("7. A03"));

    // An unclosed part and an empty part both throw rather than being kept as literal text.
    EXPECT_THROW(expandText(QStringLiteral("a [1 + 1"), context), ExpressionError);
    EXPECT_THROW(expandText(QStringLiteral("a []"), context), ExpressionError);
}

// What an export writes as a number: a text showing one number and nothing else.
TEST(ReportExpression, ExpandTextNamesTheNumberATextShowsAlone)
{
    FakeContext context;
    // Text variables: "15.40" reads as a number, while "007" would lose its zeros as one.
    context.variables.insert(QStringLiteral("price"), ReportValue(QStringLiteral("15.40")));
    context.variables.insert(QStringLiteral("code"), ReportValue(QStringLiteral("007")));
    // A text counts only when a number format shows it unchanged: "15.40" under 0.00 does, "007"
    // under 0 would show 7 and does not. A currency sign, two parts, a date, a NULL, or literal
    // text with no part give no number. Under "0.", 2 × 1.2345 keeps its exact value 2.469 with 0
    // decimals shown.
    const struct {
        const char *text;
        const char *format;
        std::optional<ShownNumber> expected;
    } cases[] = {
        {"[从表.SPPRICE]", "", ShownNumber{dec("1.5"), 1}},
        {" [从表.SPPRICE] ", "0.00", ShownNumber{dec("1.5"), 2}},
        {"[从表.SPQTY * 1.2345]", "0.", ShownNumber{dec("2.469"), 0}},
        {"[Line#]", "", ShownNumber{dec("7"), 0}},
        // A text counts only under a number format and only when that shows it as it is.
        {"[PRICE]", "0.00", ShownNumber{dec("15.4"), 2}},
        {"[PRICE]", "", std::nullopt},
        {"[CODE]", "0", std::nullopt},
        {"[PRICE]", "yyyy-MM-dd", std::nullopt},
        {"¥[从表.SPPRICE]", "0.00", std::nullopt},
        {"[从表.SPPRICE][从表.SPQTY]", "", std::nullopt},
        {"[主表.DDATE]", "0.00", std::nullopt},
        {"[NOTHING]", "0.00", std::nullopt},
        {"12.5", "0.00", std::nullopt},
    };
    for (const auto &c : cases) {
        // Starting filled means a case that expects no number passes only when expandText clears
        // it.
        std::optional<ShownNumber> shown = ShownNumber{}; // reset when the text shows no number
        expandText(QString::fromUtf8(c.text), context, QString::fromUtf8(c.format), &shown);
        EXPECT_EQ(shown.has_value(), c.expected.has_value()) << c.text << " " << c.format;
        if (shown && c.expected) {
            EXPECT_EQ(shown->value, c.expected->value) << c.text << " " << c.format;
            EXPECT_EQ(shown->decimals, c.expected->decimals) << c.text << " " << c.format;
        }
    }
}

TEST(ReportExpression, UserFunctionsGetTheirArgumentsAndUnknownNamesAreErrors)
{
    const FakeContext context;
    EXPECT_EQ(evalText(QStringLiteral("SmallToBig(1234.5)"), context), QStringLiteral("大写1234.5"));
    // The literal arrives as a Decimal argument, not as text.
    EXPECT_EQ(context.lastArgs, QList<ReportValue>{ReportValue(dec("1234.5"))});
    // 主表.RATE + 1 = 3 is worked out before the call. The second argument is passed, though the
    // fake uses only the first.
    EXPECT_EQ(evalText(QStringLiteral("getdepotname(主表.RATE + 1, 'x')"), context), QStringLiteral("部门3"));
    EXPECT_EQ(context.lastArgs,
              (QList<ReportValue>{ReportValue(Decimal::fromInt(3)), ReportValue(QStringLiteral("x"))}));
    // Names are recorded as written in the source, so the lower-case spelling survives the
    // case-insensitive match.
    EXPECT_EQ(context.calls, (QStringList{QStringLiteral("SmallToBig"), QStringLiteral("getdepotname")}));

    // An unknown function and an unknown name each give an exact message naming what was written.
    EXPECT_EQ(errorOf(QStringLiteral("NoSuch(1)"), context), QStringLiteral("未知的函数：NoSuch"));
    EXPECT_EQ(errorOf(QStringLiteral("NoSuchName + 1"), context), QStringLiteral("未知的名称：NoSuchName"));
    // An unknown column and an unknown dataset each give a message naming the whole dataset.name.
    EXPECT_TRUE(errorOf(QStringLiteral("主表.NOPE"), context).contains(u"主表.NOPE"));
    EXPECT_TRUE(errorOf(QStringLiteral("其他.BILLCODE"), context).contains(u"其他.BILLCODE"));
}

TEST(ReportExpression, PrintPositionNamesAndTextFunctions)
{
    const FakeContext context;
    // ROUND to 9 places still shows four decimals. COPY counts from 1, treats a start of 0 as 1,
    // clips past the end, and gives empty when the start is beyond the text. LEN counts
    // characters, so 中文ab is 4. INTTOSTR rounds 2.5 to 3.
    expectAll(
        {
            {"Line#", "7"},
            {"page# + '/' + TotalPages#", "2/5"},
            {"Line# * 10", "70"},
            {"ROUND(2.345, 2)", "2.35"},
            {"ROUND(-2.345, 2)", "-2.35"},
            {"ROUND(1.23456, 9)", "1.2346"},
            {"ABS(-3.5)", "3.5"},
            {"UPPER('abc')", "ABC"},
            {"LOWER(主表.BILLCODE)", "xs-0002"},
            {"TRIM('  a b  ')", "a b"},
            {"LEN('中文ab')", "4"},
            {"COPY('ABCDEF', 2, 3)", "BCD"},
            {"COPY('ABC', 0, 2)", "AB"},
            {"COPY('ABC', 3, 10)", "C"},
            {"COPY('ABC', 5, 1)", ""},
            {"DATETOSTR(从表.DUEDATE)", "2024-03-09"},
            {"INTTOSTR(2.5)", "3"},
        },
        context);
}

TEST(ReportExpression, FaultsAreExpressionErrorsThatSayWhatIsWrong)
{
    const FakeContext context;
    // The first group fails while parsing, the second while evaluating. "1 $ 2" is refused at its
    // third character. 1 / (SPQTY - 2) divides by zero because row 0's SPQTY is 2.
    const Case cases[] = {
        // reading
        {"1 +", "表达式不完整"},
        {"(1 + 2", "缺少“)”"},
        {"'abc", "缺少结束的引号"},
        {"1 $ 2", "第 3 个字符"},
        {"主表.", "字段名"},
        {"IIF(1, 2)", "IIF 需要 3 个参数"},
        {"SUM()", "SUM 需要 1 个参数"},
        {"Foo#", "未知的名称：Foo#"},
        {"1 2", "多余的内容“2”"},
        {"1 + and", "and"},
        {"99999999999999999999", "超出范围"},
        // working out
        {"1 / 0", "除数为零"},
        {"1 / (从表.SPQTY - 2)", "除数为零"},
        {"'abc' * 2", "abc"},
        {"-'x'", "x"},
        {"ROUND(1.5, 1.5)", "整数"},
        {"DATETOSTR(5)", "日期"},
        {"99999999999999 * 99999999999999", "超出范围"},
    };
    for (const Case &c : cases) {
        // Checks only that the message contains the expected fragment, so the wording around it
        // may change.
        const QString message = errorOf(QString::fromUtf8(c.source), context);
        EXPECT_TRUE(message.contains(QString::fromUtf8(c.expected))) << c.source << " -> " << message.toStdString();
    }
}

namespace {

// The most memory the process has held so far, in megabytes.
long peakMegabytes()
{
    // ru_maxrss is the peak resident size, in kilobytes on Linux; it never falls, so the
    // difference between two readings is the growth past the earlier peak.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

QString repeated(const char *part, int times)
{
    return QString::fromUtf8(part).repeated(times);
}

// n terms joined by op: "1+1+...+1".
QString chainOf(const char *term, const char *op, int n)
{
    // With n = 0 the result is empty; the tests always pass a positive n.
    QStringList terms;
    for (int i = 0; i < n; ++i)
        terms << QString::fromUtf8(term);
    return terms.join(QString::fromUtf8(op));
}

} // namespace

// Shapes that would exhaust the stack or go through the rows without end are refused when read,
// with a short message, whatever their size.
TEST(ReportExpression, ExpressionsTooDeepTooLongOrWithNestedAggregatesAreRefusedWhenRead)
{
    // Taken before any case runs, so the check at the end bounds the extra memory of the largest
    // case.
    const long before = peakMegabytes();
    // Each reason is a fragment of the expected message. SUM 14 deep is refused for an aggregate
    // inside an aggregate, not for depth. An aggregate's name appears in the message in the case
    // it was written in.
    const struct {
        const char *name;
        QString source;
        const char *reason;
    } cases[] = {
        {"15,000 nested parentheses", repeated("(", 15000) + u'1' + repeated(")", 15000), "嵌套超过 100 层"},
        {"60,000 unary minus signs", repeated("-", 60000) + u'1', "嵌套超过 100 层"},
        {"15,000 nots", repeated("not ", 15000) + QStringLiteral("true"), "嵌套超过 100 层"},
        {"15,000 nested calls", repeated("ABS(", 15000) + u'1' + repeated(")", 15000), "嵌套超过 100 层"},
        {"100 parentheses, one past the limit", repeated("(", 100) + u'1' + repeated(")", 100), "嵌套超过 100 层"},
        {"SUM 14 deep", repeated("SUM(", 14) + QStringLiteral("SPQTY") + repeated(")", 14), "SUM 不能用在 SUM 之内"},
        {"SUM inside COUNT", QStringLiteral("COUNT(从表.SPQTY * sum(SPPRICE))"), "sum 不能用在 COUNT 之内"},
        {"COUNT deep inside SUM", QStringLiteral("SUM(IIF(SPQTY > 1, COUNT(SPCODE), 0))"), "COUNT 不能用在 SUM 之内"},
        {"250,000 terms and one", chainOf("1", "+", 250000), "超过 250000 项"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        try {
            ReportExpression::parse(c.source);
            // Reached only when parse accepted the source.
            ADD_FAILURE() << "accepted";
        } catch (const ExpressionTooComplex &e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.reason))) << e.message().toStdString();
            EXPECT_LT(e.message().size(), 200) << "a message box shows it";
        }
    }
    // Refusing the shapes must not cost memory in proportion to their size.
    EXPECT_LT(peakMegabytes() - before, 512);
}

// Within the limits, any length works out and goes away on a bounded stack.
TEST(ReportExpression, LongAcceptedExpressionsWorkOutAndGoAway)
{
    // Row 0 is current for bare and 从表 names.
    const FakeContext context; // SPQTY: 2, NULL, 3.25
    const long before = peakMegabytes();
    const struct {
        const char *name;
        QString source;
        QString expected;
    } cases[] = {
        {"a sum of 60,000 terms", chainOf("1", "+", 60000), QStringLiteral("60000")},
        {"60,000 texts joined", chainOf("'x'", " + ", 60000), QString(60000, u'x')},
        {"differences left to right", QStringLiteral("100") + repeated(" - 1", 20000) + QStringLiteral(" + 'x'"),
         QStringLiteral("-19900x")},
        {"a text joined, then taken as a number", QStringLiteral("'5' + 1 - 2 * 3"), QStringLiteral("45")},
        {"20,000 ands up to a false one", chainOf("true", " and ", 20000) + QStringLiteral(" and false"),
         QStringLiteral("False")},
        {"an or that decides at once", QStringLiteral("true or ") + chainOf("1 / 0 = 1", " or ", 20000),
         QStringLiteral("True")},
        {"99 nested parentheses", repeated("(1 + ", 98) + QStringLiteral("(1)") + repeated(")", 98),
         QStringLiteral("99")},
        {"a long sum inside SUM", QStringLiteral("SUM(") + chainOf("从表.SPQTY", " + ", 10000) + u')',
         QStringLiteral("52500")},
        {"200,000 terms never worked out", QStringLiteral("IIF(true, 0, ") + chainOf("1", "+", 200000) + u')',
         QStringLiteral("0")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(evalText(c.source, context), c.expected);
    }
    // Evaluating long chains must stay within a bounded stack and memory.
    EXPECT_LT(peakMegabytes() - before, 512);
}

namespace {

// Stops an evaluation from the context.
struct Stopped {};

// Counts the terms it hears of and the fields it is asked for; stops the evaluation once it has
// heard of stopAt terms.
class CountingContext : public FakeContext {
public:
    // Counts every field request, including both tries of a bare name, then answers as FakeContext
    // does.
    std::optional<ReportValue> field(const QString &dataset, const QString &name, std::optional<int> row) const override
    {
        ++fieldsAsked;
        return FakeContext::field(dataset, name, row);
    }
    // Throwing Stopped from inside evaluate is the only way a context can end an evaluation early;
    // the test catches Stopped itself.
    void workedOut(int terms) const override
    {
        heard += terms;
        if (heard >= stopAt)
            throw Stopped();
    }

    // The largest value, so a default context never stops.
    qint64 stopAt = std::numeric_limits<qint64>::max();
    mutable qint64 heard = 0;
    mutable qint64 fieldsAsked = 0;
};

} // namespace

// The context hears of every term as often as it is worked out (a SUM's argument once for each of
// the 3 detail rows), not of those never worked out, and all of them by the time evaluate returns.
TEST(ReportExpression, TheContextHearsOfEveryTermWorkedOut)
{
    // Counts are what evaluate reported through workedOut. A SUM's argument is counted once for
    // each of 从表's 3 rows; the 200,000 ones in the branch not taken add nothing.
    const struct {
        const char *name;
        QString source;
        qint64 terms;
    } cases[] = {
        {"one value", QStringLiteral("1"), 1},
        {"a sum of three", QStringLiteral("1 + 2 * 3"), 5},
        {"a SUM of two fields", QStringLiteral("SUM(从表.SPQTY + 从表.SPPRICE)"), 1 + 3 * 3},
        {"a SUM of 10,000 fields", QStringLiteral("SUM(") + chainOf("从表.SPQTY", " + ", 10000) + u')', 1 + 3 * 10001},
        {"200,000 terms never worked out", QStringLiteral("IIF(true, 0, ") + chainOf("1", "+", 200000) + u')', 3},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh context for each case, so heard starts at 0.
        const CountingContext context;
        ReportExpression::parse(c.source).evaluate(context);
        EXPECT_EQ(context.heard, c.terms);
    }
}

// A context that bounds the work stops a long SUM soon after the bound, with its own exception.
TEST(ReportExpression, TheContextStopsALongEvaluationAtItsBound)
{
    // 100,000 fields over 3 rows would be 300,000 field reads if the evaluation ran to its end.
    const ReportExpression sum =
        ReportExpression::parse(QStringLiteral("SUM(") + chainOf("从表.SPQTY", " + ", 100000) + u')');
    CountingContext context;
    context.stopAt = 5000;
    EXPECT_THROW(sum.evaluate(context), Stopped);
    // Fewer than 10,000 reads shows that the evaluation stops soon after 5,000 reported terms.
    EXPECT_LT(context.fieldsAsked, 10000) << "of 300,000";
}

// A SUM or COUNT that reads only the rows it goes through has one value for the run: a context
// that keeps it has it worked out once, whatever row it stands on (a share of a total on every
// line costs a line's work, not the lines'). One that reads the current row of another dataset or
// where the print stands is worked out on each row.
TEST(ReportExpression, AnAggregateOfItsOwnRowsIsWorkedOutOnceForAContextThatKeepsIt)
{
    // Hands out its own store, so an aggregate kept in it survives from one evaluate on this
    // context to the next; plain does not override aggregateValues.
    class KeepingContext : public CountingContext {
    public:
        AggregateValues *aggregateValues() const override { return &kept; }
        mutable AggregateValues kept;
    };
    const struct {
        const char *source;
        bool workedOutOnce;
    } cases[] = {
        {"从表.SPPRICE * 100 / SUM(从表.SPPRICE)", true},
        {"SUM(SPPRICE) + COUNT(从表.SPCODE) + SPQTY", true},
        {"SUM(主表.RATE) * SPPRICE", true},
        {"SUM(从表.SPPRICE * 主表.RATE)", false}, // 主表 at its current row
        {"SUM(从表.SPPRICE * Line#)", false},
        {"SUM(从表.SPPRICE * Page#) + Page#", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.source);
        const ReportExpression expression = ReportExpression::parse(QString::fromUtf8(c.source));
        KeepingContext keeping;
        CountingContext plain;
        // Both contexts walk every pair of 从表 and 主表 rows in step, so a kept value must match the
        // freshly worked one at each position.
        for (int row = 0; row < plain.detail.rowCount(); ++row) {
            keeping.detailRow = plain.detailRow = row;
            for (int master = 0; master < plain.master.rowCount(); ++master) {
                keeping.masterRow = plain.masterRow = master;
                EXPECT_EQ(expression.evaluate(keeping).toText(), expression.evaluate(plain).toText());
            }
        }
        // A kept aggregate reads fields only on its first evaluation. One that reads 主表's current
        // row, Line# or Page# must be read again on every row, so it reads as many fields as plain
        // does.
        if (c.workedOutOnce)
            EXPECT_LT(keeping.fieldsAsked, plain.fieldsAsked);
        else
            EXPECT_EQ(keeping.fieldsAsked, plain.fieldsAsked);
        // The reported terms drop exactly when the aggregate is kept.
        EXPECT_EQ(keeping.heard < plain.heard, c.workedOutOnce);
    }
}
