/*
 * Parses report expressions into a tree of Node values, evaluates that tree against an
 * ExpressionContext, and splits texts into literal runs and [expression] parts. Parser is a
 * recursive-descent parser over its own tokenizer, with precedence or, and, not, comparisons, +
 * and -, * and /, unary minus, primaries. It counts nodes against kMaxTerms and nesting against
 * kMaxNesting, throwing ExpressionTooComplex past either. Evaluator walks the tree, reports the
 * terms it works out to the context in batches, and runs SUM and COUNT by stepping one dataset's
 * row under their argument.
 */
#include "engine/printing/ReportExpression.h"

#include <algorithm>
#include <utility>
#include <vector>

// One tree node: kind decides which fields mean anything, and operands owns the children, so
// destroying the root frees the whole tree.
struct ReportExpression::Node {
    enum class Kind { Literal, Field, Name, LineNumber, PageNumber, TotalPages, Negate, Not, Chain, Call };
    enum class Op { Add, Subtract, Multiply, Divide, Equal, NotEqual, Less, Greater, LessEqual, GreaterEqual, And, Or };
    enum class Function {
        User,
        Iif,
        Format,
        Sum,
        Count,
        Round,
        Abs,
        Upper,
        Lower,
        Trim,
        Len,
        Copy,
        DateToStr,
        IntToStr
    };

    Kind kind = Kind::Literal;
    ReportValue value; // Literal
    QString dataset;   // Field; Sum and Count: the dataset whose rows they go through
    QString name;      // Field, Name, Call
    // An operand of a chain: the operator joining it to the value of the operands before it (the
    // first operand's is unused). A chain is one node for a whole "a + b - c ..." of operators of
    // one precedence, so a long chain makes a wide node, not a deep tree to recurse through.
    Op join = Op::Add;
    // Call only: User for any name that is not a builtin; such a call is resolved through the
    // context when it is evaluated.
    Function function = Function::User;
    // Sum and Count: their argument reads nothing but the rows they go through, so their value is
    // the same on every row of a run.
    bool ownRowsOnly = false;
    // The children in order: one for Negate and Not, two or more for Chain, and the arguments for
    // Call.
    std::vector<std::unique_ptr<Node>> operands;
};

namespace {

using Node = ReportExpression::Node;
using NodePtr = std::unique_ptr<Node>;
using Op = Node::Op;
using Function = Node::Function;

// The dataset that SUM and COUNT go through when their argument names no field with a dataset.
const QString kDetail = QStringLiteral("从表");

// A builtin function: its name, what it does, and the exact argument count that parseCall demands.
struct Builtin {
    QStringView name;
    Function function;
    int arity;
};

constexpr Builtin kBuiltins[] = {
    {u"IIF", Function::Iif, 3},           {u"FORMAT", Function::Format, 2}, {u"SUM", Function::Sum, 1},
    {u"COUNT", Function::Count, 1},       {u"ROUND", Function::Round, 2},   {u"ABS", Function::Abs, 1},
    {u"UPPER", Function::Upper, 1},       {u"LOWER", Function::Lower, 1},   {u"TRIM", Function::Trim, 1},
    {u"LEN", Function::Len, 1},           {u"COPY", Function::Copy, 3},     {u"DATETOSTR", Function::DateToStr, 1},
    {u"INTTOSTR", Function::IntToStr, 1},
};

// Case-insensitive, so sum(...) and Sum(...) both find SUM; nullptr marks a user function.
const Builtin *builtin(const QString &name)
{
    for (const Builtin &b : kBuiltins)
        if (name.compare(b.name, Qt::CaseInsensitive) == 0)
            return &b;
    return nullptr;
}

bool isAsciiDigit(QChar c)
{
    // Only ASCII 0 to 9 start or continue a number; any other digit cannot start a token and is
    // refused as an unknown character.
    return c >= u'0' && c <= u'9';
}

// The dataset of the first field written with one: what SUM and COUNT go through.
QString firstDataset(const Node &node)
{
    // Depth-first and left to right: in SUM(从表.A * 主表.B) the dataset is 从表.
    if (node.kind == Node::Kind::Field)
        return node.dataset;
    for (const NodePtr &operand : node.operands)
        if (QString found = firstDataset(*operand); !found.isEmpty())
            return found;
    return {};
}

// Whether an aggregate's argument reads where the print stands (Line#, Page#) or a field of another
// dataset than the one it goes through, at the current row.
bool readsTheCurrentRow(const Node &node, const QString &dataset)
{
    // Line# and Page# count as reading where the print stands, and so does a field of any other
    // dataset (names compared without regard to case); TotalPages# does not count.
    if (node.kind == Node::Kind::LineNumber || node.kind == Node::Kind::PageNumber)
        return true;
    if (node.kind == Node::Kind::Field && node.dataset.compare(dataset, Qt::CaseInsensitive) != 0)
        return true;
    for (const NodePtr &operand : node.operands)
        if (readsTheCurrentRow(*operand, dataset))
            return true;
    return false;
}

// position is the index of the token's first character; error messages show it counted from 1.
struct Token {
    enum class Kind { End, Number, String, Name, QuotedName, Symbol };
    Kind kind = Kind::End;
    QString text;
    qsizetype position = 0;
};

class Parser {
public:
    // The constructor reads the first token, so m_token is always the current token, not yet
    // consumed.
    explicit Parser(const QString &source) : m_source(source) { advance(); }

    int terms() const { return m_terms; }

    NodePtr parseWhole()
    {
        // The whole text must be one or-expression; any token left afterwards, such as the ")" in
        // "a)", is an error.
        NodePtr node = parseOr();
        if (m_token.kind != Token::Kind::End)
            fail(QStringLiteral("多余的内容“%1”").arg(excerpt(m_token.text)));
        return node;
    }

private:
    QString where(std::optional<qsizetype> at, const QString &problem) const
    {
        // at defaults to the current token's position, and the message shows it counted from 1,
        // with an excerpt of the source.
        return QStringLiteral("表达式“%1”第 %2 个字符处：%3")
            .arg(excerpt(m_source), QString::number(at.value_or(m_token.position) + 1), problem);
    }
    [[noreturn]] void fail(const QString &problem, std::optional<qsizetype> at = std::nullopt) const
    {
        throw ExpressionError(where(at, problem));
    }
    [[noreturn]] void tooComplex(const QString &problem, std::optional<qsizetype> at = std::nullopt) const
    {
        throw ExpressionTooComplex(where(at, problem));
    }

    NodePtr makeNode(Node::Kind kind)
    {
        // Every node made counts against kMaxTerms, so the tree's size is bounded while it is
        // parsed, before any evaluation runs.
        if (++m_terms > ReportExpression::kMaxTerms)
            tooComplex(QStringLiteral("表达式超过 %1 项").arg(ReportExpression::kMaxTerms));
        auto node = std::make_unique<Node>();
        node->kind = kind;
        return node;
    }

    // One more level of parentheses, arguments, not or unary minus while it lives.
    class Nesting {
    public:
        explicit Nesting(Parser &parser) : m_parser(parser)
        {
            // Checked before the increment, so at most kMaxNesting levels are open at once; the
            // destructor gives the level back even when parsing throws.
            if (m_parser.m_nesting == ReportExpression::kMaxNesting)
                m_parser.tooComplex(
                    QStringLiteral("括号、函数参数、not 或负号嵌套超过 %1 层").arg(ReportExpression::kMaxNesting));
            ++m_parser.m_nesting;
        }
        ~Nesting() { --m_parser.m_nesting; }
        Nesting(const Nesting &) = delete;
        Nesting &operator=(const Nesting &) = delete;

    private:
        Parser &m_parser;
    };

    // Reads the token that starts at m_next into m_token and moves m_next past it; at the end of
    // the text it leaves an End token whose position is the text's length.
    void advance()
    {
        const QString &s = m_source;
        const qsizetype n = s.size();
        qsizetype i = m_next;
        while (i < n && s[i].isSpace())
            ++i;
        m_token = Token{};
        m_token.position = i;
        if (i >= n) {
            m_next = i;
            return;
        }
        const QChar c = s[i];
        qsizetype j = i + 1;
        if (isAsciiDigit(c)) {
            while (j < n && isAsciiDigit(s[j]))
                ++j;
            // A fraction needs a digit after the dot: "12.5" is one number, while "12." stops at
            // 12 and leaves "." as a symbol.
            if (j + 1 < n && s[j] == u'.' && isAsciiDigit(s[j + 1])) {
                j += 2;
                while (j < n && isAsciiDigit(s[j]))
                    ++j;
            }
            m_token.kind = Token::Kind::Number;
            m_token.text = s.mid(i, j - i);
        } else if (c == u'\'' || c == u'"') {
            // 'text' with '' for a quote; "field name" likewise with "".
            for (;; ++j) {
                // An unclosed quote is reported at the position of the opening quote.
                if (j >= n)
                    fail(QStringLiteral("缺少结束的引号"), i);
                if (s[j] == c) {
                    // A doubled quote inside stands for one: 'it''s' reads as it's.
                    if (j + 1 < n && s[j + 1] == c) {
                        m_token.text += c;
                        ++j;
                        continue;
                    }
                    ++j;
                    break;
                }
                m_token.text += s[j];
            }
            m_token.kind = c == u'\'' ? Token::Kind::String : Token::Kind::QuotedName;
        } else if (c.isLetter() || c == u'_') {
            while (j < n && (s[j].isLetterOrNumber() || s[j] == u'_'))
                ++j;
            // One trailing # belongs to the name, which is how Line#, Page# and TotalPages# are
            // read.
            if (j < n && s[j] == u'#')
                ++j;
            m_token.kind = Token::Kind::Name;
            m_token.text = s.mid(i, j - i);
        } else {
            // Two-character operators are tried first, so "<=" is one token and not "<" followed
            // by "="; any character outside the listed symbols is refused with its position.
            const QStringView pair = QStringView(s).mid(i, 2);
            if (pair == u"<>" || pair == u"<=" || pair == u">=")
                ++j;
            else if (!QStringView(u"+-*/=<>(),.").contains(c))
                fail(QStringLiteral("无法识别的字符“%1”").arg(c), i);
            m_token.kind = Token::Kind::Symbol;
            m_token.text = s.mid(i, j - i);
        }
        m_next = j;
    }

    bool atSymbol(QStringView symbol) const { return m_token.kind == Token::Kind::Symbol && m_token.text == symbol; }
    bool atKeyword(QStringView word) const
    {
        return m_token.kind == Token::Kind::Name && m_token.text.compare(word, Qt::CaseInsensitive) == 0;
    }
    void expect(QStringView symbol)
    {
        // The message differs when the text has simply ended before the expected symbol.
        if (!atSymbol(symbol))
            fail(m_token.kind == Token::Kind::End ? QStringLiteral("缺少“%1”").arg(symbol)
                                                  : QStringLiteral("此处应为“%1”").arg(symbol));
        advance();
    }

    // Operands of one precedence (parsed by operand) joined by the operators opAt finds, as one
    // chain node; a single operand as itself.
    template<typename OpAt>
    NodePtr parseChain(NodePtr (Parser::*operand)(), OpAt opAt)
    {
        // With no operator after the first operand, no Chain node is made, so a plain operand
        // costs no extra term.
        NodePtr first = (this->*operand)();
        std::optional<Op> op = opAt();
        if (!op)
            return first;
        NodePtr chain = makeNode(Node::Kind::Chain);
        chain->operands.push_back(std::move(first));
        while (op) {
            advance();
            NodePtr next = (this->*operand)();
            // Each later operand records the operator before it: for "a - b + c" the joins are Add
            // (unused), Subtract, Add.
            next->join = *op;
            chain->operands.push_back(std::move(next));
            op = opAt();
        }
        return chain;
    }

    NodePtr parseOr()
    {
        // Every or-expression, and so every parenthesised group and function argument, holds one
        // nesting level while it is parsed.
        const Nesting nesting(*this);
        return parseChain(&Parser::parseAnd,
                          [this] { return atKeyword(u"or") ? std::optional(Op::Or) : std::nullopt; });
    }

    NodePtr parseAnd()
    {
        return parseChain(&Parser::parseNot,
                          [this] { return atKeyword(u"and") ? std::optional(Op::And) : std::nullopt; });
    }

    // not binds below the comparisons: "not 主表.ISSH = true" negates the comparison.
    NodePtr parseNot()
    {
        if (!atKeyword(u"not"))
            return parseComparison();
        // A run of nots recurses, each holding a level: "not not x" uses two.
        const Nesting nesting(*this);
        advance();
        NodePtr node = makeNode(Node::Kind::Not);
        node->operands.push_back(parseNot());
        return node;
    }

    std::optional<Op> comparison() const
    {
        // advance has already made "<=" one token, so testing "<" before "<=" cannot match the
        // wrong one.
        static const std::pair<QStringView, Op> ops[] = {{u"=", Op::Equal},      {u"<>", Op::NotEqual},
                                                         {u"<", Op::Less},       {u">", Op::Greater},
                                                         {u"<=", Op::LessEqual}, {u">=", Op::GreaterEqual}};
        for (const auto &[symbol, op] : ops)
            if (atSymbol(symbol))
                return op;
        return std::nullopt;
    }

    NodePtr parseComparison()
    {
        // Comparisons chain as well: "a < b < c" compares a with b, then that boolean with c.
        return parseChain(&Parser::parseAdditive, [this] { return comparison(); });
    }

    NodePtr parseAdditive()
    {
        return parseChain(&Parser::parseMultiplicative, [this]() -> std::optional<Op> {
            if (atSymbol(u"+"))
                return Op::Add;
            if (atSymbol(u"-"))
                return Op::Subtract;
            return std::nullopt;
        });
    }

    NodePtr parseMultiplicative()
    {
        return parseChain(&Parser::parseUnary, [this]() -> std::optional<Op> {
            if (atSymbol(u"*"))
                return Op::Multiply;
            if (atSymbol(u"/"))
                return Op::Divide;
            return std::nullopt;
        });
    }

    NodePtr parseUnary()
    {
        // Unary minus binds tighter than * and /, so "-a * b" is (-a) * b; each repeated minus
        // recurses and holds one nesting level.
        if (atSymbol(u"-")) {
            const Nesting nesting(*this);
            NodePtr node = makeNode(Node::Kind::Negate);
            advance();
            node->operands.push_back(parseUnary());
            return node;
        }
        return parsePrimary();
    }

    NodePtr parsePrimary()
    {
        // A copy, because advance overwrites m_token while this token is still needed.
        const Token token = m_token;
        switch (token.kind) {
        case Token::Kind::End:
            fail(QStringLiteral("表达式不完整"));
        case Token::Kind::Number: {
            // Decimal::parse gives nothing when the digits do not fit a Decimal; the error then
            // names the number.
            const auto number = Decimal::parse(token.text);
            if (!number)
                fail(QStringLiteral("数值 %1 超出范围").arg(excerpt(token.text)));
            advance();
            NodePtr node = makeNode(Node::Kind::Literal);
            node->value = ReportValue(*number);
            return node;
        }
        case Token::Kind::String: {
            advance();
            NodePtr node = makeNode(Node::Kind::Literal);
            node->value = ReportValue(token.text);
            return node;
        }
        case Token::Kind::QuotedName: {
            advance();
            NodePtr node = makeNode(Node::Kind::Name);
            node->name = token.text;
            return node;
        }
        case Token::Kind::Symbol:
            // The only symbol a primary may start with is "(", whose contents are a full
            // or-expression; parentheses make no node of their own.
            if (!atSymbol(u"("))
                fail(QStringLiteral("此处不应有“%1”").arg(excerpt(token.text)));
            {
                advance();
                NodePtr inner = parseOr();
                expect(u")");
                return inner;
            }
        case Token::Kind::Name:
            break;
        }

        if (atKeyword(u"true") || atKeyword(u"false")) {
            advance();
            NodePtr node = makeNode(Node::Kind::Literal);
            // true and false, in any case, become boolean literals.
            node->value = ReportValue(token.text.compare(u"true", Qt::CaseInsensitive) == 0);
            return node;
        }
        // The operator keywords cannot stand as operands, as in "a and or b".
        if (atKeyword(u"and") || atKeyword(u"or") || atKeyword(u"not"))
            fail(QStringLiteral("此处不应有“%1”").arg(token.text));
        // A name ending in # must be one of the three specials; any other, such as "X#", is
        // refused while parsing.
        if (token.text.endsWith(u'#')) {
            static const std::pair<QStringView, Node::Kind> specials[] = {{u"Line#", Node::Kind::LineNumber},
                                                                          {u"Page#", Node::Kind::PageNumber},
                                                                          {u"TotalPages#", Node::Kind::TotalPages}};
            for (const auto &[name, kind] : specials)
                if (token.text.compare(name, Qt::CaseInsensitive) == 0) {
                    advance();
                    return makeNode(kind);
                }
            fail(QStringLiteral("未知的名称：%1").arg(excerpt(token.text)));
        }
        // After the name, the next token decides: "(" makes a call, "." a field, and anything else
        // a plain name.
        advance();
        if (atSymbol(u"("))
            return parseCall(token);
        if (atSymbol(u".")) {
            advance();
            // The field name may be quoted, so 主表."Unit price" names a field with a space in it.
            if (m_token.kind != Token::Kind::Name && m_token.kind != Token::Kind::QuotedName)
                fail(QStringLiteral("“%1.”之后应为字段名").arg(excerpt(token.text)));
            NodePtr node = makeNode(Node::Kind::Field);
            node->dataset = token.text;
            node->name = m_token.text;
            advance();
            return node;
        }
        // A plain name is resolved during evaluation, first as a variable and then as a field with
        // no dataset.
        NodePtr node = makeNode(Node::Kind::Name);
        node->name = token.text;
        return node;
    }

    NodePtr parseCall(const Token &name)
    {
        // No builtin means a user function, which takes any number of arguments.
        const Builtin *b = builtin(name.text);
        const bool aggregate = b && (b->function == Function::Sum || b->function == Function::Count);
        // Inside another aggregate it would go through every row once per row of the outer one.
        if (aggregate && !m_aggregate.isEmpty())
            tooComplex(QStringLiteral("%1 不能用在 %2 之内").arg(name.text, m_aggregate), name.position);
        expect(u"(");
        NodePtr node = makeNode(Node::Kind::Call);
        node->name = name.text;
        // Set only while this aggregate's arguments are parsed, so SUM(x) + SUM(y) is allowed
        // while SUM(SUM(x)) is refused at the inner name.
        if (aggregate)
            m_aggregate = name.text;
        // "()" gives no operands; the arity check below then decides for builtins.
        if (!atSymbol(u")")) {
            for (;;) {
                node->operands.push_back(parseOr());
                if (!atSymbol(u","))
                    break;
                advance();
            }
        }
        expect(u")");
        if (aggregate)
            m_aggregate.clear();
        if (b) {
            // Arity is checked only for builtins; a user function's arguments are passed on as
            // they are.
            if (int(node->operands.size()) != b->arity)
                fail(QStringLiteral("函数 %1 需要 %2 个参数").arg(name.text).arg(b->arity), name.position);
            node->function = b->function;
            // A pattern written out is judged now, so a template holding it is refused when read.
            if (b->function == Function::Format && node->operands[1]->kind == Node::Kind::Literal)
                if (const QString problem = formatProblem(node->operands[1]->value.toText()); !problem.isEmpty())
                    tooComplex(QStringLiteral("FORMAT 的") + problem, name.position);
            if (aggregate) {
                // An argument with no dataset-qualified field, such as SUM(1) or SUM(Price), goes
                // through 从表.
                node->dataset = firstDataset(*node->operands.front());
                if (node->dataset.isEmpty())
                    node->dataset = kDetail;
                // Decided once here so evaluation can reuse one value: SUM(从表.A) reads only its
                // own rows, while SUM(从表.A * Line#) does not.
                node->ownRowsOnly = !readsTheCurrentRow(*node->operands.front(), node->dataset);
            }
        }
        return node;
    }

    // A reference, so the source string must outlive the parser; parse keeps both within its own
    // scope.
    const QString &m_source;
    qsizetype m_next = 0; // where the token after m_token starts
    Token m_token;
    // The levels now open, checked by Nesting.
    int m_nesting = 0;
    // The nodes made so far, checked by makeNode and stored with the tree.
    int m_terms = 0;
    QString m_aggregate; // the SUM or COUNT whose argument is being read
};

// The type's name as shown in error messages.
QString typeName(const ReportValue &value)
{
    switch (value.type()) {
    case ReportValue::Type::Null:
        return QStringLiteral("空值");
    case ReportValue::Type::Number:
        return QStringLiteral("数值");
    case ReportValue::Type::Text:
        return QStringLiteral("文本");
    case ReportValue::Type::DateTime:
        return QStringLiteral("日期");
    case ReportValue::Type::Boolean:
        return QStringLiteral("逻辑值");
    }
    return {};
}

bool isDatePattern(const QString &pattern)
{
    // A pattern is a date pattern when it holds y, M or d; case matters, so "m" or "D" alone do
    // not make one.
    return pattern.contains(u'y') || pattern.contains(u'M') || pattern.contains(u'd');
}

template<typename T>
int order(const T &a, const T &b)
{
    // A three-way result built from < alone, so any type with operator< can be ordered.
    return a < b ? -1 : (b < a ? 1 : 0);
}

// -1, 0 or 1; throws for values that do not compare (see the header).
int ordering(const ReportValue &a, const ReportValue &b)
{
    using Type = ReportValue::Type;
    if (a.type() == b.type()) {
        switch (a.type()) {
        case Type::Number:
            // NOLINTNEXTLINE(bugprone-unchecked-optional-access): a Number always has its Decimal
            return order(*a.toDecimal(), *b.toDecimal());
        case Type::Text:
            // Texts are ordered by QString::compare, which compares UTF-16 code units and ignores
            // the locale.
            return order(a.toText().compare(b.toText()), 0);
        case Type::DateTime:
            return order(a.toDateTime(), b.toDateTime());
        case Type::Boolean:
            return order(a.toBool(), b.toBool());
        case Type::Null:
            return 0;
        }
    }
    // A number and a text compare only when the text reads as a number: 10 = '10' compares
    // numerically, and 10 < 'abc' throws.
    if ((a.type() == Type::Number && b.type() == Type::Text) || (a.type() == Type::Text && b.type() == Type::Number)) {
        const auto x = a.toDecimal();
        const auto y = b.toDecimal();
        if (x && y)
            return order(*x, *y);
    }
    throw ExpressionError(QStringLiteral("无法比较%1“%2”与%3“%4”")
                              .arg(typeName(a), excerpt(a.toText()), typeName(b), excerpt(b.toText())));
}

bool compare(Op op, const ReportValue &a, const ReportValue &b)
{
    // Null equals only null, and any ordering comparison with a null is false, so ordering never
    // sees a null.
    if (a.isNull() || b.isNull()) {
        const bool bothNull = a.isNull() && b.isNull();
        if (op == Op::Equal)
            return bothNull;
        if (op == Op::NotEqual)
            return !bothNull;
        return false;
    }
    const int o = ordering(a, b);
    switch (op) {
    case Op::Equal:
        return o == 0;
    case Op::NotEqual:
        return o != 0;
    case Op::Less:
        return o < 0;
    case Op::Greater:
        return o > 0;
    case Op::LessEqual:
        return o <= 0;
    default:
        return o >= 0;
    }
}

// A number where one is needed: Null counts as zero, a text must read as a number.
Decimal numberOf(const ReportValue &value, QStringView what)
{
    // what names the operator or function in the error message.
    if (value.isNull())
        return Decimal();
    if (const auto number = value.toDecimal())
        return *number;
    throw ExpressionError(
        QStringLiteral("%1 需要数值，%2“%3”不是数值").arg(what, typeName(value), excerpt(value.toText())));
}

// A whole number where one is needed (positions, counts, decimals).
qint64 wholeOf(const ReportValue &value, QStringView what)
{
    const Decimal number = numberOf(value, what);
    // A value is whole when its scaled units are a multiple of kUnit: 2.0 passes and 2.5 throws.
    if (number.units() % Decimal::kUnit != 0)
        throw ExpressionError(QStringLiteral("%1 需要整数，“%2”不是整数").arg(what, number.toString()));
    return number.units() / Decimal::kUnit;
}

// Evaluates one tree for one evaluate call; the row state used by SUM and COUNT lives here, and
// evaluate builds a fresh Evaluator each time.
class Evaluator {
public:
    // root: the expression worked out, kept with the aggregates the context keeps of it.
    Evaluator(const ExpressionContext &context, std::shared_ptr<const Node> root)
        : m_context(context), m_root(std::move(root))
    {
    }

    ReportValue eval(const Node &node)
    {
        // Every node evaluated counts one term; after each kTermsABatch terms the count goes to
        // the context, so it hears of progress during long aggregates.
        if (++m_terms == kTermsABatch)
            reportTerms();
        switch (node.kind) {
        case Node::Kind::Literal:
            return node.value;
        case Node::Kind::Field: {
            // The aggregate's row applies only to fields of the dataset it goes through; fields of
            // other datasets get no row, which leaves the row to the context.
            const bool walked = m_row && node.dataset.compare(m_rowsOf, Qt::CaseInsensitive) == 0;
            if (auto value = m_context.field(node.dataset, node.name, walked ? m_row : std::nullopt))
                return *value;
            throw ExpressionError(QStringLiteral("未知的名称：%1.%2").arg(excerpt(node.dataset), excerpt(node.name)));
        }
        case Node::Kind::Name:
            // A plain name is tried as a variable first, then as a field with no dataset, at the
            // aggregate's row if one is being walked.
            if (auto value = m_context.variable(node.name))
                return *value;
            if (auto value = m_context.field(QString(), node.name, m_row))
                return *value;
            throw ExpressionError(QStringLiteral("未知的名称：%1").arg(excerpt(node.name)));
        case Node::Kind::LineNumber:
            return ReportValue(Decimal::fromInt(m_context.lineNumber()));
        case Node::Kind::PageNumber:
            return ReportValue(Decimal::fromInt(m_context.pageNumber()));
        case Node::Kind::TotalPages:
            return ReportValue(Decimal::fromInt(m_context.totalPages()));
        case Node::Kind::Negate:
            return ReportValue(-numberOf(eval(*node.operands[0]), u"-"));
        case Node::Kind::Not:
            // not takes the operand's boolean reading and raises no type error.
            return ReportValue(!eval(*node.operands[0]).toBool());
        case Node::Kind::Chain:
            return chain(node);
        case Node::Kind::Call:
            return call(node);
        }
        return {};
    }

    // The terms worked out since the context was last told.
    void reportTerms()
    {
        // The counter restarts at zero, so terms already reported are never told twice.
        const int terms = std::exchange(m_terms, 0);
        if (terms > 0)
            m_context.workedOut(terms);
    }

private:
    // The context hears of the terms this many at a time: often enough to stop a long SUM early,
    // seldom enough to cost nothing beside them.
    static constexpr int kTermsABatch = 1024;

    // From left to right, as nested binary operators would: ((a + b) - c) ...
    ReportValue chain(const Node &node)
    {
        const auto &operands = node.operands;
        // Every join after the first belongs to one precedence level, so operand 1's join tells
        // whether this is a logical chain.
        const Op level = operands[1]->join;
        if (level == Op::And || level == Op::Or) {
            // Stops at the first operand that decides: false for and, true for or.
            const bool decides = level == Op::Or;
            for (const NodePtr &operand : operands)
                if (eval(*operand).toBool() == decides)
                    return ReportValue(decides);
            return ReportValue(!decides);
        }
        ReportValue value = eval(*operands[0]);
        // Texts joined by + grow in place: a chain of n texts costs n, not n squared.
        QString joined;
        bool joining = false;
        for (std::size_t i = 1; i < operands.size(); ++i) {
            const Op op = operands[i]->join;
            const ReportValue next = eval(*operands[i]);
            // Once a text appears in a run of +, the later + operands are joined as text: 1 + 2 +
            // 'a' adds 1 and 2 as numbers first, while 'a' + 1 + 2 appends both numbers' texts
            // after 'a'.
            if (op == Op::Add &&
                (joining || value.type() == ReportValue::Type::Text || next.type() == ReportValue::Type::Text)) {
                if (!joining)
                    joined = value.toText();
                joining = true;
                const QString text = next.toText();
                // The length is checked before appending, written as a subtraction so the sum of
                // sizes cannot overflow.
                if (text.size() > kMaxExpandedText - joined.size())
                    throw ExpandedTextTooLong(QStringLiteral("相加的文本超过 %1 个字符").arg(kMaxExpandedText));
                joined += text;
                continue;
            }
            // A - or * after joined text turns it back into one text value, which numberOf then
            // accepts only if it reads as a number.
            if (joining) {
                value = ReportValue(std::exchange(joined, QString()));
                joining = false;
            }
            value = apply(op, value, next);
        }
        return joining ? ReportValue(joined) : value;
    }

    static ReportValue apply(Op op, const ReportValue &a, const ReportValue &b)
    {
        switch (op) {
        case Op::Add:
            return ReportValue(numberOf(a, u"+") + numberOf(b, u"+"));
        case Op::Subtract:
            return ReportValue(numberOf(a, u"-") - numberOf(b, u"-"));
        case Op::Multiply:
            return ReportValue(numberOf(a, u"*") * numberOf(b, u"*"));
        case Op::Divide: {
            const Decimal divisor = numberOf(b, u"/");
            // A zero divisor is refused before dividedBy is called.
            if (divisor.isZero())
                throw ExpressionError(QStringLiteral("除数为零"));
            return ReportValue(numberOf(a, u"/").dividedBy(divisor));
        }
        default:
            return ReportValue(compare(op, a, b));
        }
    }

    QString textOf(const Node &node) { return eval(node).toText(); }

    ReportValue call(const Node &node)
    {
        const auto &args = node.operands;
        const QString &name = node.name;
        switch (node.function) {
        case Function::Iif:
            // IIF evaluates only the branch it chooses, so an error in the other branch has no
            // effect.
            return eval(*args[eval(*args[0]).toBool() ? 1 : 2]);
        case Function::Format:
            // The pattern is evaluated on every call, because it may be computed rather than
            // written out.
            return format(eval(*args[0]), textOf(*args[1]));
        case Function::Sum:
        case Function::Count:
            return aggregate(node);
        case Function::Round: {
            const Decimal value = numberOf(eval(*args[0]), name);
            const qint64 decimals = wholeOf(eval(*args[1]), name);
            // Negative decimals are refused; counts above Decimal::kScale are capped at kScale.
            if (decimals < 0)
                throw ExpressionError(QStringLiteral("%1 的小数位数不能为负").arg(name));
            return ReportValue(value.rounded(int(std::min<qint64>(decimals, Decimal::kScale))));
        }
        case Function::Abs:
            return ReportValue(numberOf(eval(*args[0]), name).abs());
        case Function::Upper:
            return ReportValue(textOf(*args[0]).toUpper());
        case Function::Lower:
            return ReportValue(textOf(*args[0]).toLower());
        case Function::Trim:
            return ReportValue(textOf(*args[0]).trimmed());
        case Function::Len:
            return ReportValue(Decimal::fromInt(textOf(*args[0]).size()));
        case Function::Copy: {
            const QString text = textOf(*args[0]);
            // Positions count from 1 and a start below 1 counts as 1: COPY('abcdef', 0, 2) gives
            // 'ab', and COPY('abc', 4, 1) gives an empty text.
            const qint64 start = std::max<qint64>(wholeOf(eval(*args[1]), name), 1);
            const qint64 count = wholeOf(eval(*args[2]), name);
            if (count <= 0 || start > text.size())
                return ReportValue(QString());
            return ReportValue(text.mid(start - 1, count));
        }
        case Function::DateToStr: {
            const ReportValue value = eval(*args[0]);
            // A null date gives an empty text rather than an error.
            if (value.isNull())
                return ReportValue(QString());
            if (value.type() != ReportValue::Type::DateTime)
                throw ExpressionError(
                    QStringLiteral("%1 需要日期，%2“%3”不是日期").arg(name, typeName(value), excerpt(value.toText())));
            return ReportValue(value.toDateTime().date().toString(QStringLiteral("yyyy-MM-dd")));
        }
        case Function::IntToStr:
            // Formats with the pattern "0", which shows no decimals.
            return ReportValue(numberOf(eval(*args[0]), name).format(u"0"));
        case Function::User:
            break;
        }
        // All arguments are evaluated, left to right, before the context is asked; a context that
        // does not know the name returns nothing, and the call fails.
        QList<ReportValue> values;
        values.reserve(args.size());
        for (const NodePtr &arg : args)
            values.append(eval(*arg));
        if (auto result = m_context.callUserFunction(name, values))
            return *result;
        throw ExpressionError(QStringLiteral("未知的函数：%1").arg(excerpt(name)));
    }

    static ReportValue format(const ReportValue &value, const QString &pattern)
    {
        // Checked again here, because a computed pattern could not be judged while parsing.
        if (const QString problem = formatProblem(pattern); !problem.isEmpty())
            throw ExpressionError(QStringLiteral("FORMAT 的") + problem);
        if (value.isNull())
            return ReportValue(QString());
        const bool datePattern = isDatePattern(pattern);
        // A date needs a date pattern; any other value needs a pattern without y, M or d and must
        // read as a number. Every other pairing throws.
        if (value.type() == ReportValue::Type::DateTime && datePattern)
            return ReportValue(value.toDateTime().toString(pattern));
        if (value.type() != ReportValue::Type::DateTime && !datePattern)
            if (const auto number = value.toDecimal())
                return ReportValue(number->format(pattern));
        throw ExpressionError(QStringLiteral("FORMAT 无法以“%1”显示%2“%3”")
                                  .arg(excerpt(pattern), typeName(value), excerpt(value.toText())));
    }

    ReportValue aggregate(const Node &node)
    {
        // Only aggregates whose argument reads nothing but their own rows are kept, keyed by the
        // node's address; m_root goes along with the value so the tree holding that node outlives
        // the kept entry.
        AggregateValues *kept = node.ownRowsOnly ? m_context.aggregateValues() : nullptr;
        if (kept) {
            if (const ReportValue *value = kept->find(&node))
                return *value;
        }
        const ReportValue value = aggregateOverRows(node);
        if (kept)
            kept->keep(m_root, &node, value);
        return value;
    }
    ReportValue aggregateOverRows(const Node &node)
    {
        // The outer dataset and row are saved and put back afterwards, so fields read after the
        // aggregate resolve as they did before it.
        const QString outerDataset = m_rowsOf;
        const std::optional<int> outerRow = m_row;
        m_rowsOf = node.dataset;
        Decimal total;
        qint64 count = 0;
        const int rows = m_context.rowCount(node.dataset);
        for (int row = 0; row < rows; ++row) {
            m_row = row;
            const ReportValue value = eval(*node.operands[0]);
            // Nulls are skipped by both: for the values 2, null, 3 SUM gives 5 and COUNT gives 2.
            if (value.isNull())
                continue;
            if (node.function == Function::Sum)
                total += numberOf(value, node.name);
            ++count;
        }
        m_rowsOf = outerDataset;
        m_row = outerRow;
        return ReportValue(node.function == Function::Sum ? total : Decimal::fromInt(count));
    }

    const ExpressionContext &m_context;
    const std::shared_ptr<const Node> m_root;
    int m_terms = 0;
    // While SUM or COUNT goes through a dataset: that dataset and the row it stands on.
    QString m_rowsOf;
    std::optional<int> m_row;
};

} // namespace

// Either one literal run or one parsed expression; literal is empty when expression is set.
struct ParsedText::Part {
    QString literal;
    std::optional<ReportExpression> expression;
};

namespace {

// Hands the literal runs and the [expression] parts of a text, in order, to literalRun(QString)
// and expressionPart(QString).
template<typename LiteralRun, typename ExpressionPart>
void forEachPart(const QString &text, LiteralRun literalRun, ExpressionPart expressionPart)
{
    QString literal;
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        // Outside a part, every character, a lone ] included, is literal text; "[[" stands for a
        // literal [.
        if (text[i] != u'[') {
            literal += text[i++];
            continue;
        }
        if (i + 1 < n && text[i + 1] == u'[') {
            literal += u'[';
            i += 2;
            continue;
        }
        // The part ends at the first ] outside a quoted text or name.
        qsizetype end = i + 1;
        // Quotes inside a part are tracked so that the ] in 'a]b' does not end it; a doubled quote
        // toggles off and back on, which keeps the state right.
        QChar quote;
        for (; end < n; ++end) {
            if (!quote.isNull()) {
                if (text[end] == quote)
                    quote = QChar();
            } else if (text[end] == u'\'' || text[end] == u'"') {
                quote = text[end];
            } else if (text[end] == u']') {
                break;
            }
        }
        // An unclosed [ is reported with the position of the [, counted from 1.
        if (end >= n)
            throw ExpressionError(
                QStringLiteral("文本“%1”第 %2 个字符处的“[”缺少对应的“]”").arg(excerpt(text), QString::number(i + 1)));
        if (!literal.isEmpty())
            literalRun(std::exchange(literal, QString()));
        // The source is the text between the brackets; an empty one, from "[]", is refused by
        // parse as incomplete.
        expressionPart(text.mid(i + 1, end - i - 1));
        i = end + 1;
    }
    if (!literal.isEmpty())
        literalRun(literal);
}

} // namespace

ReportExpression ReportExpression::parse(const QString &source)
{
    Parser parser(source);
    NodePtr root = parser.parseWhole();
    // The parser counted the nodes while it built them, and that count is stored with the tree.
    return ReportExpression(source, std::move(root), parser.terms());
}

ReportValue ReportExpression::evaluate(const ExpressionContext &context) const
{
    // Terms are reported only after a successful evaluation; a Decimal overflow anywhere becomes
    // an ExpressionError naming the expression, and other errors pass through unchanged.
    try {
        Evaluator evaluator(context, m_root);
        ReportValue value = evaluator.eval(*m_root);
        evaluator.reportTerms();
        return value;
    } catch (const DecimalOverflow &e) {
        throw ExpressionError(QStringLiteral("表达式“%1”：%2").arg(excerpt(m_source), QString::fromUtf8(e.what())));
    }
}

int parseTextParts(const QString &textWithParts)
{
    // The total term count of all parts; it throws just as ParsedText::parse does.
    return ParsedText::parse(textWithParts).terms();
}

QString excerpt(QStringView text)
{
    // Texts of up to 60 units are shown whole; longer ones are cut to 60 units, or 59 when the
    // 60th starts a surrogate pair, and get an ellipsis.
    constexpr qsizetype kShown = 60;
    if (text.size() <= kShown)
        return text.toString();
    // Never half of a character outside the basic plane.
    const qsizetype cut = text[kShown - 1].isHighSurrogate() ? kShown - 1 : kShown;
    return text.left(cut).toString() + u'…';
}

QString formatProblem(QStringView pattern)
{
    // Only the length is judged: a pattern longer than kMaxFormat is refused.
    if (pattern.size() > ReportExpression::kMaxFormat)
        return QStringLiteral("格式超过 %1 个字符").arg(ReportExpression::kMaxFormat);
    return {};
}

ParsedText ParsedText::parse(const QString &textWithParts)
{
    auto parts = std::make_shared<std::vector<Part>>();
    int terms = 0;
    forEachPart(
        textWithParts,
        [&](const QString &literal) {
            parts->push_back({literal, std::nullopt});
        },
        [&](const QString &source) {
            // Each expression part is parsed here, so a bad part throws when the text is read, not
            // when it is shown.
            parts->push_back({QString(), ReportExpression::parse(source)});
            terms += parts->back().expression->terms();
        });
    return ParsedText(std::move(parts), terms);
}

QString expandText(const QString &textWithParts, const ExpressionContext &context, const QString &format,
                   std::optional<ShownNumber> *shownNumber, qsizetype maxLength)
{
    // Parses the text on every call; a caller that expands one text repeatedly can keep a
    // ParsedText instead.
    return ParsedText::parse(textWithParts).expand(context, format, shownNumber, maxLength);
}

QString ParsedText::expand(const ExpressionContext &context, const QString &format,
                           std::optional<ShownNumber> *shownNumber, qsizetype maxLength) const
{
    // The format is checked once, up front, before any part is evaluated.
    if (const QString problem = formatProblem(format); !problem.isEmpty())
        throw ExpressionError(problem);
    const bool datePattern = isDatePattern(format);
    QString result;
    int expressions = 0;
    bool blankLiterals = true;
    ReportValue last;
    constexpr std::size_t kShownKept = 8;
    std::vector<std::pair<ReportValue, QString>> shown;
    // The length is checked before appending, written as a subtraction so it cannot overflow.
    const auto append = [&](const QString &piece) {
        if (piece.size() > maxLength - result.size())
            throw ExpandedTextTooLong(QStringLiteral("文本超过 %1 个字符").arg(maxLength));
        result += piece;
    };
    for (const Part &part : *m_parts) {
        if (!part.expression) {
            append(part.literal);
            // Stays true only while every literal run is blank, as in " [x] ".
            blankLiterals = blankLiterals && part.literal.trimmed().isEmpty();
            continue;
        }
        const ReportValue value = part.expression->evaluate(context);
        // A format applies only to a number under a number pattern or a date under a date pattern;
        // every other value prints as its own text.
        const bool formatted = !format.isEmpty() && ((value.type() == ReportValue::Type::Number && !datePattern) ||
                                                     (value.type() == ReportValue::Type::DateTime && datePattern));
        if (formatted) {
            // A text repeats its few values: each is formatted once (a long pattern is slow).
            const auto known =
                std::find_if(shown.begin(), shown.end(), [&](const auto &s) { return s.first == value; });
            // A value seen recently reuses its formatted text instead of formatting it again.
            if (known != shown.end()) {
                append(known->second);
            } else {
                QString text =
                    datePattern
                        ? value.toDateTime().toString(format)
                        : value.toDecimal()->format(format); // NOLINT(bugprone-unchecked-optional-access): a Number
                append(text);
                // At most eight values are kept, and the oldest is dropped first.
                if (shown.size() == kShownKept)
                    shown.erase(shown.begin());
                shown.emplace_back(value, std::move(text));
            }
        } else {
            append(value.toText());
        }
        ++expressions;
        last = value;
    }
    // Set only when the text is exactly one expression among blank literals and its value reads as
    // a number; a text value counts only under a number format.
    if (shownNumber) {
        shownNumber->reset();
        const bool numberFormat = !format.isEmpty() && !datePattern;
        const std::optional<Decimal> number = last.toDecimal();
        if (expressions == 1 && blankLiterals && number && (last.type() == ReportValue::Type::Number || numberFormat)) {
            // Both a number's text and its format show "[-]digits[.digits]".
            const QString shown = result.trimmed();
            const qsizetype dot = shown.indexOf(u'.');
            // Counts the digits after the first dot of the trimmed text: "1234.50" gives 2.
            const int decimals = dot < 0 ? 0 : int(shown.size() - dot - 1);
            // A text keeps what a number could not show: leading zeros, a sign, more decimals.
            if (last.type() == ReportValue::Type::Number ||
                number->format(QStringLiteral("0.") + QString(decimals, u'0')) == shown)
                *shownNumber = ShownNumber{*number, decimals};
        }
    }
    return result;
}
