#pragma once

#include "engine/printing/ReportValue.h"

#include <QHash>
#include <QList>
#include <QString>

#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

// A template expression that cannot be read or worked out; the message names the position or
// the name at fault and is meant for the user.
class ExpressionError : public std::runtime_error {
public:
    explicit ExpressionError(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

// An expression refused for its shape rather than a mistake in it: nested too deep, too many terms,
// SUM or COUNT inside SUM or COUNT (which would go through every row once per row), or a FORMAT
// pattern written longer than ReportExpression::kMaxFormat. Working it out could exhaust the stack
// or take far too long; a template holding one is refused when it is read.
class ExpressionTooComplex : public ExpressionError {
public:
    using ExpressionError::ExpressionError;
};

// The values of SUM and COUNT whose argument reads nothing but the rows they go through, kept for
// the rest of a run: a share of a total on every line goes through the lines once, not once a
// line. Each is kept with the expression that holds it, so that no other takes its place while
// the run lasts.
class AggregateValues {
public:
    const ReportValue *find(const void *aggregate) const
    {
        const auto it = m_values.constFind(aggregate);
        return it == m_values.cend() ? nullptr : &*it;
    }
    void keep(std::shared_ptr<const void> expression, const void *aggregate, const ReportValue &value)
    {
        m_expressions.append(std::move(expression));
        m_values.insert(aggregate, value);
    }

private:
    QHash<const void *, ReportValue> m_values;
    QList<std::shared_ptr<const void>> m_expressions;
};

// What an expression sees while a report runs: the two datasets, the variables, the functions the
// caller registers, and where the print stands.
class ExpressionContext {
public:
    virtual ~ExpressionContext() = default;

    // A field of dataset "主表" or "从表"; an empty dataset searches "从表", then "主表". Names
    // match without regard to case. row nullopt is the current row; a given row applies to the
    // dataset where the field is found. nullopt: no such field.
    virtual std::optional<ReportValue> field(const QString &dataset, const QString &name,
                                             std::optional<int> row) const = 0;
    virtual int rowCount(const QString &dataset) const = 0;
    // nullopt: no such variable. Names match without regard to case.
    virtual std::optional<ReportValue> variable(const QString &name) const = 0;
    // A function the caller provides (SmallToBig, GetDepotName, ...); nullopt: no such function.
    virtual std::optional<ReportValue> callUserFunction(const QString &name, const QList<ReportValue> &args) const = 0;
    virtual int lineNumber() const = 0; // Line#
    virtual int pageNumber() const = 0; // Page#
    virtual int totalPages() const = 0; // TotalPages#

    // Told of the terms an evaluation works out (each value, name, operation and call, as often as
    // it is worked out: a SUM's argument once a row), a batch at a time while it goes and the rest
    // when it ends. A context that bounds the work of a run throws from here to stop a runaway
    // evaluation where the bound is reached; the exception passes through evaluate() as it is.
    virtual void workedOut(int terms) const { (void)terms; }

    // Where the run keeps the aggregates that read only their own rows; null: each is worked out
    // again wherever it stands. The data must not change while a context keeps them.
    virtual AggregateValues *aggregateValues() const { return nullptr; }
};

// One expression of a template, read once and worked out as often as needed (row by row).
//
// Syntax: numbers 12, 0.1 (exact); texts 'it''s'; true, false; fields 主表.BILLCODE,
// 从表."SPQTY"; a bare name is a variable, else a field of 从表, else of 主表; Line#, Page#,
// TotalPages#; unary -; * /; + -; = <> < > <= >=; not; and; or (from the tightest binding to
// the loosest); parentheses; functions.
//
// Rules of the values:
// - Arithmetic works on numbers; a text that reads as a number counts as one, Null counts as 0
//   (a NULL amount reads as zero, as everywhere else in the program). + joins texts as soon as one
//   side is a text. Division rounds half away from zero to four decimals.
// - Comparisons: numbers numerically, texts as texts (case matters), dates as dates, truth values
//   false < true. A number and a text compare as numbers when the text reads as one; otherwise,
//   and for any other pair of different types, the comparison is an error. Null equals only Null,
//   and <, >, <=, >= with a Null are false.
// - and, or, not and IIF take ReportValue::toBool() of their operands; and/or stop early.
// - Functions (names without regard to case): IIF(c, a, b) works out only the branch taken;
//   FORMAT(v, pattern); SUM(x) and COUNT(x) over every row of the dataset of the first field
//   written with a dataset inside x (从表 when there is none; SUM skips Null, COUNT counts
//   non-Null); ROUND(x, n) with n from 0 (more than 4 keeps the value); ABS; UPPER; LOWER; TRIM;
//   LEN; COPY(s, start, count) from 1; DATETOSTR(d); INTTOSTR(x). Every other name goes to the
//   context's user functions. Argument counts of these functions are checked when parsing.
//
// Limits, checked when parsing (ExpressionTooComplex): parentheses, function arguments, not and
// unary minus nest at most kMaxNesting deep; an expression holds at most kMaxTerms terms (values,
// names, calls, operations); SUM and COUNT do not go inside SUM or COUNT; a text written as FORMAT's
// pattern holds at most kMaxFormat characters (a pattern worked out longer fails when used). Within
// them working an expression out and destroying it take a bounded stack, however long a chain of +
// or and is.
class ReportExpression {
public:
    static constexpr int kMaxNesting = 100;
    static constexpr int kMaxTerms = 250000;
    // The longest display pattern, FORMAT's or a text object's. Real ones are a few characters
    // ("0.00", "yyyy年MM月dd日 hh:mm"); showing a date takes time growing faster than its
    // pattern's length (seconds a row for 400,000 characters).
    static constexpr int kMaxFormat = 256;

    // Throws ExpressionError naming the position of the fault.
    static ReportExpression parse(const QString &source);

    // Throws ExpressionError for an unknown name or function, a value of the wrong type, a zero
    // divisor or a number out of range.
    ReportValue evaluate(const ExpressionContext &context) const;

    const QString &source() const { return m_source; }
    // How many terms it holds: what it costs to keep.
    int terms() const { return m_terms; }

    struct Node;

private:
    ReportExpression(QString source, std::shared_ptr<const Node> root, int terms)
        : m_source(std::move(source)), m_root(std::move(root)), m_terms(terms)
    {
    }

    QString m_source;
    std::shared_ptr<const Node> m_root;
    int m_terms = 0;
};

// A text that shows one number and nothing else: the number and the decimals it shows.
struct ShownNumber {
    Decimal value;
    int decimals = 0;
};

// The most characters a text object shows, or a text an expression joins: a page holds a few
// thousand. A format or a join repeated in a small template could otherwise make gigabytes.
inline constexpr qsizetype kMaxExpandedText = 64 * 1024;

// A text that would grow past its bound; what it says names the bound.
class ExpandedTextTooLong : public ExpressionError {
public:
    using ExpressionError::ExpressionError;
};

// The text of a template text object read once into its literal runs and its [expression] parts
// ("[[" is a literal "["), to be worked out as often as needed: a report works the same texts out
// on every row, and reading one costs more than working it out.
class ParsedText {
public:
    // Throws ExpressionError as ReportExpression::parse() does, and for a part without its closing "]".
    static ParsedText parse(const QString &textWithParts);

    // How many terms its expressions hold: what it costs to read and to keep.
    int terms() const { return m_terms; }

    // The text with every [expression] part replaced by its value. With a format, a part's number
    // (pattern "0.00") or date (a pattern with y, M or d) is shown with it, every other value as
    // ReportValue::toText(). Throws ExpressionError as evaluate() does, and for a format
    // formatProblem() refuses.
    // shownNumber, when given, is set when the text is one part between blanks whose value is a
    // number, or a text that a number format shows as it is ("15.40" under "0.00", not "007"),
    // and reset otherwise.
    // Throws ExpandedTextTooLong, before it is made, for a text that would be longer than maxLength.
    QString expand(const ExpressionContext &context, const QString &format = {},
                   std::optional<ShownNumber> *shownNumber = nullptr, qsizetype maxLength = kMaxExpandedText) const;

    struct Part;

private:
    ParsedText(std::shared_ptr<const std::vector<Part>> parts, int terms) : m_parts(std::move(parts)), m_terms(terms) {}

    std::shared_ptr<const std::vector<Part>> m_parts;
    int m_terms = 0;
};

// A text read and worked out once: ParsedText::parse(textWithParts).expand(...).
QString expandText(const QString &textWithParts, const ExpressionContext &context, const QString &format = {},
                   std::optional<ShownNumber> *shownNumber = nullptr, qsizetype maxLength = kMaxExpandedText);

// Why a display pattern cannot be used ("格式超过 256 个字符"); empty when it can.
QString formatProblem(QStringView pattern);

// Reads every [expression] part of the text as ParsedText::parse() does, keeping none of them (a check of
// a template's texts), and returns how many terms they hold; throws what that reading throws.
int parseTextParts(const QString &textWithParts);

// A text as a message quotes it: whole up to 60 characters, else its start and "…". Templates
// and their expressions may run to megabytes, which no message box can show.
QString excerpt(QStringView text);
