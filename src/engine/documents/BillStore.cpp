/*
 * Stores documents of one kind in a header table and a lines table. saveNew and saveEdit first
 * refuse bad input (warehouses, product quantity, lines), then take the bill through withTotals,
 * then write: saveNew inside BillNumbering's numbering, saveEdit and remove inside
 * BillSql::transact, where a header change guarded on ISSH = FALSE must answer before the lines
 * are replaced or deleted. Kinds that share their tables are kept apart by typeCondition and
 * withType, used together so the type's placeholder and its value line up. Reads use the
 * connection given at construction, or else the data module's.
 */
#include "engine/documents/BillStore.h"

#include "engine/core/Clock.h"
#include "engine/core/SqlStatement.h"
#include "engine/core/Startup.h"
#include "engine/core/UnitDm.h"
#include "engine/documents/BillCalculator.h"
#include "engine/documents/BillError.h"
#include "engine/documents/BillNumbering.h"
#include "engine/documents/BillSql.h"

#include <QSet>

#include <map>

namespace {

const QString kBillCode = QStringLiteral("BILLCODE");
const QString kSh = QStringLiteral("SH");
// Handed to BillNumbering for saveNew and to BillSql::transact for saveEdit, where it heads the
// refusal built from a conflict that outlasts the retries.
const QString kSaveFailed = QStringLiteral("保存单据失败。");

// Header columns the store writes itself; a record's values for them are ignored.
bool isStoreColumn(const QString &column, const BillKind &kind)
{
    static const QSet<QString> fixed{
        QStringLiteral("BILLCODE"), QStringLiteral("BILLTYPE"),  QStringLiteral("ISSH"),
        QStringLiteral("ISOVER"),   QStringLiteral("ISPRINT"),   QStringLiteral("SHMAN"),
        QStringLiteral("OPERMAN"),  QStringLiteral("INPUTDATE"), QStringLiteral("LASTDATE")};
    // Matching is on the upper-cased name, so "issh" or "IsSh" in a record is skipped as well; the
    // kind's counter columns are compared without regard to case.
    const QString upper = column.toUpper();
    return fixed.contains(upper) || kind.counterColumns.contains(upper, Qt::CaseInsensitive);
}

QString now()
{
    return Clock::now().toString(QLatin1String(Startup::kDateTimeFormat));
}

} // namespace

const QStringList &BillStore::headerTextColumns()
{
    static const QStringList columns{QStringLiteral("FPCODE"), QStringLiteral("CARNO")};
    return columns;
}

BillStore::BillStore(Tdm &dm, const BillKind &kind) : m_dm(&dm), m_kind(kind) {}

BillStore::BillStore(Tdm &dm, const BillKind &kind, QSqlDatabase db) : m_dm(&dm), m_kind(kind), m_db(std::move(db)) {}

BillStore::BillStore(const BillKind &kind, QSqlDatabase db) : m_kind(kind), m_db(std::move(db)) {}

QSqlDatabase BillStore::database() const
{
    // An invalid m_db means no connection was given, so the data module's is used; the constructor
    // without a data module leaves m_dm null and so needs a valid db.
    return m_db.isValid() ? m_db : m_dm->database();
}

Bill BillStore::withTotals(Bill bill) const
{
    const BillCalculator calculator(m_kind);
    // Lines are finished first so that totals works on the lines as they will be stored; a kind
    // without headerTotals keeps the header totals the caller gave.
    for (BillRow &line : bill.lines)
        calculator.storedLine(line);
    if (m_kind.headerTotals)
        calculator.totals(bill);
    return bill;
}

QString BillStore::typeCondition() const
{
    // The condition goes at the very end of a WHERE clause because withType appends the type after
    // every other value; both helpers test the same billType, so the condition and its value are
    // present or absent together.
    return m_kind.billType.isEmpty() ? QString() : QStringLiteral(" AND BILLTYPE = ?");
}

QVariantList BillStore::withType(QVariantList values) const
{
    if (!m_kind.billType.isEmpty())
        values << m_kind.billType;
    return values;
}

void BillStore::checkWarehouses(const BillRow &header) const
{
    QStringList warehouses;
    // Warehouses are gathered in stockSides order; warehousesProblem returns an empty text when
    // they are acceptable.
    for (const StockSideColumns &side : m_kind.stockSides)
        warehouses << header.text(side.warehouseColumn);
    if (const QString problem = m_kind.warehousesProblem(warehouses); !problem.isEmpty())
        throw BillError(problem, BillError::Kind::Refusal);
    // A product is received into or issued from the warehouse the header names.
    for (const StockSideColumns &side : m_kind.stockSides)
        if (side.goods == StockGoods::Product && header.text(side.warehouseColumn).trimmed().isEmpty())
            throw BillError(QStringLiteral("请选择仓库。"), BillError::Kind::Refusal);
}

void BillStore::checkProduct(const BillRow &header) const
{
    // The unit cost is the cost amount divided by the quantity, and the lines are the materials
    // of that quantity: a document of no product moves its materials for nothing.
    if (m_kind.productCost == ProductCost::FromMaterials || m_kind.productCost == ProductCost::Typed) {
        // A null SPQTY and one equal to zero are both refused, so 0 and 0.00 fail alike.
        const QVariant qty = header.value(QStringLiteral("SPQTY"));
        if (qty.isNull() || header.decimal(QStringLiteral("SPQTY")).isZero())
            throw BillError(m_kind.productQuantityMissing, BillError::Kind::Refusal);
    }
}

void BillStore::checkLines(const QList<BillRow> &lines) const
{
    if (lines.isEmpty())
        throw BillError(QStringLiteral("单据没有商品明细，不能保存。"), BillError::Kind::Refusal);
    QSet<qlonglong> numbers;
    QSet<QString> goods;
    for (const BillRow &line : lines) {
        bool ok = false;
        // SH must convert to a whole number: SH values 1, 2, 2 are refused at the second 2, and an
        // empty SH fails the conversion.
        const qlonglong sh = line.value(kSh).toLongLong(&ok);
        if (!ok || numbers.contains(sh))
            throw BillError(QStringLiteral("单据明细的序号缺失或重复，不能保存。"), BillError::Kind::Refusal);
        numbers.insert(sh);
        // lineWarehouseSide is null for a kind with no warehouse on its lines, and the check is
        // then skipped.
        if (const StockSideColumns *side = m_kind.lineWarehouseSide();
            side && line.text(side->warehouseColumn).trimmed().isEmpty())
            throw BillError(QStringLiteral("单据明细的仓库不能为空，不能保存。"), BillError::Kind::Refusal);
        // Codes are compared trimmed, and blank codes match one another; e.g. "A01" on two lines
        // gives the kind's refusal text followed by "A01". A kind with no refusal text allows
        // repeats.
        const QString code = line.text(m_kind.uniqueLineColumn).trimmed();
        if (!m_kind.repeatedGoodsRefusal.isEmpty() && goods.contains(code))
            throw BillError(m_kind.repeatedGoodsRefusal + code, BillError::Kind::Refusal);
        goods.insert(code);
    }
}

void BillStore::insertHeader(const QSqlDatabase &db, const QString &billCode, const BillRow &header,
                             const QString &operatorName, const QString &stamp)
{
    // BILLCODE comes first and BILLTYPE follows only for a typed kind, so a header record can
    // never set either itself.
    QStringList columns{kBillCode};
    QVariantList values{billCode};
    if (!m_kind.billType.isEmpty()) {
        columns << QStringLiteral("BILLTYPE");
        values << m_kind.billType;
    }
    for (const auto &[column, value] : header.values()) {
        if (isStoreColumn(column, m_kind))
            continue;
        columns << Sql::identifier(column);
        values << value;
    }
    for (const QString &counter : m_kind.counterColumns) {
        columns << Sql::identifier(counter);
        values << QVariant::fromValue(Decimal());
    }
    columns << QStringLiteral("SHMAN") << QStringLiteral("OPERMAN") << QStringLiteral("INPUTDATE")
            << QStringLiteral("LASTDATE");
    values << QString() << operatorName.trimmed() << stamp << stamp;
    // The flags are written as literal FALSE rather than placeholders, so Sql::marks counts only
    // the bound values; e.g. a kind with a settled flag and no print flag appends "ISSH, ISOVER"
    // and "FALSE, FALSE".
    QStringList flags{QStringLiteral("ISSH")};
    if (m_kind.hasSettledFlag)
        flags << QStringLiteral("ISOVER");
    if (m_kind.hasPrintFlag)
        flags << QStringLiteral("ISPRINT");
    const QString falses = QStringList(flags.size(), QStringLiteral("FALSE")).join(QStringLiteral(", "));
    const QString sql = QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (%4, %5)")
                            .arg(Sql::identifier(m_kind.headerTable), columns.join(QStringLiteral(", ")),
                                 flags.join(QStringLiteral(", ")), Sql::marks(int(values.size())), falses);
    // Any count other than one throws a BillError of its default kind rather than a refusal.
    if (Sql::change(db, sql, values) != 1)
        throw BillError(QStringLiteral("保存单据表头失败。"));
}

void BillStore::insertLines(const QSqlDatabase &db, const QString &billCode, const QList<BillRow> &lines)
{
    // One prepared statement per set of columns (a form gives every line the same set).
    std::map<QString, SqlStatement> statements;
    int inserted = 0;
    for (const BillRow &line : lines) {
        QStringList columns{kBillCode};
        QVariantList values{billCode};
        for (const auto &[column, value] : line.values()) {
            // A BILLCODE column in the line is dropped because the billCode argument is bound in
            // its place; counter columns are dropped here and added back as zeros below.
            if (column.compare(kBillCode, Qt::CaseInsensitive) == 0 ||
                m_kind.lineCounterColumns.contains(column, Qt::CaseInsensitive))
                continue;
            columns << Sql::identifier(column).toUpper();
            values << value;
        }
        // Counters start at 0 with every save; only the documents made later move them.
        for (const QString &counter : m_kind.lineCounterColumns) {
            columns << Sql::identifier(counter).toUpper();
            values << QVariant::fromValue(Decimal());
        }
        // The joined column names pick the prepared statement: lines with the same columns share
        // one, and a line with a different set gets its own.
        const QString key = columns.join(QLatin1Char(','));
        auto it = statements.find(key);
        if (it == statements.end())
            it = statements
                     .try_emplace(key, db,
                                  QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                      .arg(Sql::identifier(m_kind.linesTable), columns.join(QStringLiteral(", ")),
                                           Sql::marks(int(values.size()))))
                     .first;
        inserted += it->second.exec(values).affectedRows();
    }
    // E.g. three lines of which one insert answers no row gives 2 against 3 and throws; inside
    // saveEdit's transaction the throw undoes the header change as well.
    if (inserted != lines.size())
        throw BillError(QStringLiteral("保存单据明细失败：写入的行数与明细行数不符。"));
}

QString BillStore::saveNew(const Bill &given, const QString &operatorName)
{
    // All checks run before any database work, so a refused save leaves nothing written.
    checkWarehouses(given.header);
    checkProduct(given.header);
    checkLines(given.lines);
    const Bill record = withTotals(given);
    const QSqlDatabase db = database();
    // The lambda receives the drawn number and writes the header and lines under it; now() is read
    // as the insert runs, one value for both INPUTDATE and LASTDATE.
    return BillNumbering::SaveWithNewBillCode(db, m_kind.headerTable, kBillCode, m_kind.numberHeader, kSaveFailed,
                                              [&](const QString &billCode) {
                                                  insertHeader(db, billCode, record.header, operatorName, now());
                                                  insertLines(db, billCode, record.lines);
                                              });
}

void BillStore::saveEdit(const Bill &given, const QString &operatorName)
{
    // The trimmed code is the one bound in the update and in the line statements; an empty code is
    // refused before any other check.
    const QString billCode = given.billCode.trimmed();
    if (billCode.isEmpty())
        throw BillError(QStringLiteral("单据编号为空，不能保存。"), BillError::Kind::Refusal);
    checkWarehouses(given.header);
    checkProduct(given.header);
    checkLines(given.lines);
    const Bill record = withTotals(given);

    QStringList assignments;
    QVariantList values;
    // The bound values must follow the placeholders: the header columns, then OPERMAN and
    // LASTDATE, then BILLCODE, then the type that withType appends for BILLTYPE.
    for (const auto &[column, value] : record.header.values()) {
        if (isStoreColumn(column, m_kind))
            continue;
        assignments << Sql::identifier(column) + QStringLiteral(" = ?");
        values << value;
    }
    // SHMAN, INPUTDATE, the counters and ISPRINT are not assigned, so they keep their stored
    // values.
    assignments << QStringLiteral("OPERMAN = ?") << QStringLiteral("LASTDATE = ?") << QStringLiteral("ISSH = FALSE");
    if (m_kind.hasSettledFlag)
        assignments << QStringLiteral("ISOVER = FALSE");
    // The stamp is taken once, before the transaction, so every retry writes the same LASTDATE.
    values << operatorName.trimmed() << now() << billCode;

    const QSqlDatabase db = database();
    BillSql::transact(db, kSaveFailed, [&] {
        // Only an unapproved document is rewritten: an approved or deleted one answers no row.
        BillSql::changeExpected(
            db,
            QStringLiteral("UPDATE %1 SET %2 WHERE BILLCODE = ?%3 AND ISSH = FALSE")
                .arg(Sql::identifier(m_kind.headerTable), assignments.join(QStringLiteral(", ")), typeCondition()),
            withType(values), QStringLiteral("单据已审核或已被删除，不能保存修改。"));
        // Runs only after the guarded update has answered; any number of old lines, none included,
        // is accepted, and the new ones are inserted under the same code.
        Sql::change(db, QStringLiteral("DELETE FROM %1 WHERE BILLCODE = ?").arg(Sql::identifier(m_kind.linesTable)),
                    {billCode});
        insertLines(db, billCode, record.lines);
    });
}

void BillStore::remove(const QString &billCode)
{
    // No empty-code check is made: an empty code matches no header, so changeExpected refuses it.
    const QString code = billCode.trimmed();
    const QSqlDatabase db = database();
    BillSql::transact(db, QStringLiteral("删除单据失败。"), [&] {
        // The guarded header deletion comes first, so lines are deleted only for an unapproved
        // document of this kind, and both go in the same transaction.
        BillSql::changeExpected(db,
                                QStringLiteral("DELETE FROM %1 WHERE BILLCODE = ?%2 AND ISSH = FALSE")
                                    .arg(Sql::identifier(m_kind.headerTable), typeCondition()),
                                withType({code}), QStringLiteral("单据已审核或已被删除，不能删除。"));
        Sql::change(db, QStringLiteral("DELETE FROM %1 WHERE BILLCODE = ?").arg(Sql::identifier(m_kind.linesTable)),
                    {code});
    });
}

DataSet BillStore::header(const QString &billCode)
{
    const QString sql = QStringLiteral("SELECT * FROM %1 WHERE BILLCODE = ?%2")
                            .arg(Sql::identifier(m_kind.headerTable), typeCondition());
    if (!m_db.isValid())
        return m_dm->query(sql, withType({billCode.trimmed()}));
    return Sql::fetch(m_db, sql, withType({billCode.trimmed()}));
}

DataSet BillStore::lines(const QString &billCode)
{
    // Lines carry no BILLTYPE, so only the code selects them, and the lines query has no type
    // condition.
    const QString sql =
        QStringLiteral("SELECT * FROM %1 WHERE BILLCODE = ? ORDER BY SH").arg(Sql::identifier(m_kind.linesTable));
    if (!m_db.isValid())
        return m_dm->query(sql, {billCode.trimmed()});
    return Sql::fetch(m_db, sql, {billCode.trimmed()});
}

bool BillStore::hasLines(const QString &billCode)
{
    // At most one SH is read; a single row is enough to decide.
    const QString sql =
        QStringLiteral("SELECT FIRST 1 SH FROM %1 WHERE BILLCODE = ?").arg(Sql::identifier(m_kind.linesTable));
    const QVariantList params{billCode.trimmed()};
    return !(m_db.isValid() ? Sql::fetch(m_db, sql, params) : m_dm->query(sql, params)).isEmpty();
}

void BillStore::setHeaderText(const QString &billCode, const QString &column, const QString &value)
{
    // Only a name found in headerTextColumns is placed into the statement text, and it goes in
    // without Sql::identifier, so FPCODE or CARNO are the only names that can reach it.
    const QString name = column.trimmed().toUpper();
    if (!headerTextColumns().contains(name))
        throw BillError(QStringLiteral("不能修改此列：") + column);
    // There is no ISSH condition, so approved documents may be changed too; the kind's type
    // condition still applies.
    const int updated = Sql::change(database(),
                                    QStringLiteral("UPDATE %1 SET %2 = ? WHERE BILLCODE = ?%3")
                                        .arg(Sql::identifier(m_kind.headerTable), name, typeCondition()),
                                    withType({value.trimmed(), billCode.trimmed()}));
    // No row means no document with this code, or none of this kind.
    if (updated != 1)
        throw BillError(QStringLiteral("单据不存在，原因：没保存或已被删除。"), BillError::Kind::Refusal);
}
