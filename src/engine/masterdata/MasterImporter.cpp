/*
 * Imports a loaded sheet of master records in one pass. run() first checks that each required box
 * is chosen and each mapped column exists. It then works out the values shared by all rows, and
 * converts and checks every row into an insert value list before anything is written. Codes that
 * repeat in the sheet or are already stored refuse the whole import; otherwise all rows go in
 * through one prepared insert inside one DbTransaction::run. Every refusal is an ImportRefusal
 * carrying the box type, title and message to show, and the table change is announced only after
 * the inserts return.
 */
#include "engine/masterdata/MasterImporter.h"

#include "engine/core/Clock.h"
#include "engine/core/DbDecimal.h"
#include "engine/core/DbTransaction.h"
#include "engine/core/IMCode.h"
#include "engine/core/Settings.h"
#include "engine/core/SqlError.h"
#include "engine/core/SqlStatement.h"
#include "engine/core/Startup.h"
#include "engine/core/UnitDm.h"
#include "engine/masterdata/Workbook.h"

#include <QRegularExpression>
#include <QSet>

#include <cmath>
#include <vector>

namespace {

const QString kInfoTitle = QStringLiteral("友情提示");
const QString kWarningTitle = QStringLiteral("系统警告");
const QString kErrorTitle = QStringLiteral("错误提示");
// The blank line placed between message parts, written with CRLF line ends.
const QString kLines = QStringLiteral("\r\n\r\n");
// Codes listed in a duplicate message before the rest is only counted.
constexpr int kListedCodes = 10;

// The row as the workbook numbers it: the header is row 1.
int workbookRow(int dataRow)
{
    // Data row 0 is the first row below the header, so it is workbook row 2. For example, data row
    // 5 is shown as row 7.
    return dataRow + 2;
}

QString rowPlace(int dataRow)
{
    return QStringLiteral("第%1行").arg(workbookRow(dataRow));
}

QString cellPlace(int dataRow, const QString &column)
{
    return QStringLiteral("第%1行“%2”列").arg(workbookRow(dataRow)).arg(column);
}

[[noreturn]] void fail(const QString &reason)
{
    // Every failure here shows an error box whose text is kFailed followed by the reason. Being
    // [[noreturn]], fail() can end a branch that would otherwise need a value or a throw.
    throw ImportRefusal(ImportRefusal::Box::Error, kErrorTitle, QString::fromUtf8(MasterImport::kFailed) + reason);
}

// The number a cell holds, as exactly as its text shows it.
std::optional<Decimal> numberOf(const QVariant &cell)
{
    // Numeric cells are parsed from their sheetCellText rather than converted from the double, so
    // Decimal gets the digits the text shows. Text cells are parsed after trimming, and any other
    // type, such as a date, gives no number.
    switch (cell.typeId()) {
    case QMetaType::Double:
    case QMetaType::Int:
    case QMetaType::LongLong:
        return Decimal::parse(sheetCellText(cell));
    case QMetaType::QString:
        return Decimal::parse(cell.toString().trimmed());
    default:
        return std::nullopt;
    }
}

// A date typed in a cell: a date cell, a serial day number, or a text such as "2024-03-05",
// "2024/3/5", "2024.3.5" or "2024年3月5日", with or without a time.
std::optional<QDate> dateOf(const QVariant &cell)
{
    switch (cell.typeId()) {
    case QMetaType::QDate:
        return cell.toDate();
    case QMetaType::QDateTime:
        return cell.toDateTime().date();
    case QMetaType::Double:
    case QMetaType::Int:
    case QMetaType::LongLong: {
        const double serial = cell.toDouble();
        // The test is written as a negated range so that a NaN also fails.
        if (!(serial >= 1 && serial < 2958466)) // 1900-01-01 .. 9999-12-31
            return std::nullopt;
        // The fraction is the time of day, which floor drops. For example, serial 59 gives
        // 1900-02-28 counted from the 31st, 61 gives 1900-03-01 counted from the 30th, and 60 also
        // lands on 1900-02-28.
        const int day = int(std::floor(serial));
        // Day 60 is the 29th of February 1900 that never was; the days before it count from the 31st.
        return day < 60 ? QDate(1899, 12, 31).addDays(day) : QDate(1899, 12, 30).addDays(day);
    }
    case QMetaType::QString: {
        // Captures year, month and day, and allows a different separator at each position. Any
        // time part is matched but ignored. Being static, the pattern is compiled only once.
        static const QRegularExpression pattern(QStringLiteral(
            "^(\\d{4})[-/.年](\\d{1,2})[-/.月](\\d{1,2})日?(?:[ T]+\\d{1,2}:\\d{1,2}(?::\\d{1,2}(?:\\.\\d+)?)?)?$"));
        const QRegularExpressionMatch m = pattern.match(cell.toString().trimmed());
        if (!m.hasMatch())
            return std::nullopt;
        const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
        // QDate rejects impossible days, so "2024-02-30" matches the pattern but still yields no
        // date.
        return date.isValid() ? std::optional<QDate>(date) : std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

bool isBlank(const QVariant &cell)
{
    // Null or whitespace-only cells count as blank. A blank number cell therefore becomes 0 and a
    // blank date becomes today, rather than an error.
    return cell.isNull() || sheetCellText(cell).trimmed().isEmpty();
}

// The character lengths of the table's text columns.
QHash<QString, int> textLengths(Tdm &dm, const QString &table)
{
    // Reads the declared character length of each column of the table from Firebird's system
    // tables. Names are trimmed because those system columns are padded. Columns without a
    // character length, such as numbers and dates, are left out, so checkLength skips them.
    const DataSet rows =
        dm.query(QStringLiteral("SELECT TRIM(RF.RDB$FIELD_NAME), F.RDB$CHARACTER_LENGTH FROM RDB$RELATION_FIELDS RF "
                                "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
                                "WHERE RF.RDB$RELATION_NAME = ? AND F.RDB$CHARACTER_LENGTH IS NOT NULL"),
                 {table});
    QHash<QString, int> lengths;
    for (int row = 0; row < rows.rowCount(); ++row)
        lengths.insert(rows.value(row, 0).toString().toUpper(), rows.value(row, 1).toInt());
    return lengths;
}

// "S001（第3行、第7行）", the first few codes only.
QString listCodes(const QList<std::pair<QString, QList<int>>> &codes)
{
    QStringList parts;
    for (qsizetype i = 0; i < codes.size() && i < kListedCodes; ++i) {
        QStringList rows;
        for (int row : codes[i].second)
            rows << rowPlace(row);
        parts << QStringLiteral("%1（%2）").arg(codes[i].first, rows.join(QStringLiteral("、")));
    }
    QString text = parts.join(QStringLiteral("，"));
    // Only the first kListedCodes codes are spelled out with their rows. With 12 codes, 10 are
    // listed and the total of 12 is appended.
    if (codes.size() > kListedCodes)
        text += QStringLiteral(" 等%1个").arg(codes.size());
    return text;
}

// The columns of the insert, in the order of the values of each row.
struct Target {
    QString column;
    // Exactly one of the three pointers is set, telling run() where this column's value comes
    // from. They point into m_kind's lists, so a Target must not outlive the kind.
    const ImportColumnBox *box = nullptr;
    const ImportChoiceBox *choice = nullptr;
    const ImportFill *fill = nullptr;
};

} // namespace

ImportRefusal::ImportRefusal(Box box, QString title, QString message)
    : std::runtime_error(message.toStdString()), m_box(box), m_title(std::move(title)), m_message(std::move(message))
{
}

// Only references are kept, so dm and kind must outlive the importer.
MasterImporter::MasterImporter(Tdm &dm, const MasterImport &kind) : m_dm(dm), m_kind(kind) {}

// Column boxes are checked before choices, each in list order, and the first empty required box is
// reported. A column box without a missing text is optional, but every choice box is required.
std::optional<MasterImporter::MissingBox> MasterImporter::missingBox(const ImportChoices &choices) const
{
    for (const ImportColumnBox &box : m_kind.columns)
        if (!box.missing.isEmpty() && choices.value(box.box).trimmed().isEmpty())
            return MissingBox{box.box, box.missing};
    for (const ImportChoiceBox &box : m_kind.choices)
        if (choices.value(box.box).trimmed().isEmpty())
            return MissingBox{box.box, box.missing};
    return std::nullopt;
}

int MasterImporter::run(const DataSet &sheet, const ImportChoices &choices)
{
    if (const auto missing = missingBox(choices))
        throw ImportRefusal(ImportRefusal::Box::Warning, kWarningTitle, missing->warning);
    if (sheet.rowCount() == 0)
        throw ImportRefusal(ImportRefusal::Box::Warning, kWarningTitle,
                            QStringLiteral("工作表中没有数据行，没有可导入的资料。请先载入有数据的EXCEL工作表。"));

    // Every mapped column must be in the sheet loaded now.
    QHash<QString, int> sheetColumn; // box -> column index
    for (const ImportColumnBox &box : m_kind.columns) {
        const QString name = choices.value(box.box).trimmed();
        if (name.isEmpty())
            continue;
        const int index = sheet.columnIndex(name);
        if (index < 0)
            fail(QStringLiteral("工作表中没有“%1”列，请重新选择“%2”对应的EXCEL列。").arg(name, box.label));
        sheetColumn.insert(box.box, index);
    }

    // Fixes the insert's column order: column boxes, then choices, then fills. Each row's values
    // are built by walking this same list, so columns and bound values pair up.
    QList<Target> targets;
    for (const ImportColumnBox &box : m_kind.columns)
        targets << Target{box.column, &box, nullptr, nullptr};
    for (const ImportChoiceBox &box : m_kind.choices)
        targets << Target{box.column, nullptr, &box, nullptr};
    for (const ImportFill &fill : m_kind.fills)
        targets << Target{fill.column, nullptr, nullptr, &fill};

    // The values that hold for every row.
    const Settings &settings = globals();
    // Taken once, so every row of one import gets the same stamp and date.
    const QString stamp = Clock::now().toString(QLatin1String(Startup::kDateTimeFormat));
    const QDate today = Clock::today();
    // Prices and counts are rounded to these decimals. For example, with two price decimals a cell
    // of 3.456 is stored as 3.46.
    const int priceDecimals = Decimal::decimalsOfPattern(settings.PriceSet);
    const int countDecimals = Decimal::decimalsOfPattern(settings.CountSet);
    QHash<QString, QVariant> fixed;
    for (const ImportChoiceBox &box : m_kind.choices) {
        const QString chosen = choices.value(box.box).trimmed();
        switch (box.kind) {
        case ImportChoiceBox::Kind::Flag:
            // True only when the chosen text equals the first item; any other choice stores false.
            fixed.insert(box.box, chosen == box.items.value(0));
            break;
        case ImportChoiceBox::Kind::Text:
            fixed.insert(box.box, chosen);
            break;
        case ImportChoiceBox::Kind::Class: {
            bool ok = false;
            // The picker gives "id)name", so the text before the first ')' is the id: "12)Tools"
            // gives 12. Text without a number there refuses the import.
            const int id = chosen.section(QLatin1Char(')'), 0, 0).trimmed().toInt(&ok);
            if (!ok)
                fail(QStringLiteral("“%1”不是一个类别。").arg(chosen));
            fixed.insert(box.box, id);
            break;
        }
        }
    }

    const QHash<QString, int> lengths = textLengths(m_dm, m_kind.record.table);
    const auto checkLength = [&](const QString &text, const QString &column, int row, const QString &sheetName) {
        // A column missing from the hash has limit -1 and is not checked. The size counts UTF-16
        // units against the declared length.
        const int limit = lengths.value(column.toUpper(), -1);
        if (limit >= 0 && text.size() > limit)
            fail(QStringLiteral("%1的内容超过%2个字符，不能导入。").arg(cellPlace(row, sheetName)).arg(limit));
    };

    // Check and convert every row before anything is written.
    const int codeIndex = sheetColumn.value(m_kind.codeBox().box);
    const int nameIndex = sheetColumn.value(m_kind.nameBox().box);
    std::vector<QVariantList> rows;
    rows.reserve(size_t(sheet.rowCount()));
    QHash<QString, QList<int>> rowsOfCode;
    QStringList codesInOrder;
    // The first bad row stops the import, so a partly valid sheet never writes some rows and skips
    // others.
    for (int row = 0; row < sheet.rowCount(); ++row) {
        const QString code = sheetCellText(sheet.value(row, codeIndex)).trimmed();
        if (code.isEmpty())
            throw ImportRefusal(ImportRefusal::Box::Info, kInfoTitle,
                                QString::fromUtf8(MasterImport::kEmptyCode) + kLines + QStringLiteral("出错位置：") +
                                    rowPlace(row));
        const QString name = sheetCellText(sheet.value(row, nameIndex)).trimmed();
        if (name.isEmpty())
            throw ImportRefusal(ImportRefusal::Box::Warning, kWarningTitle,
                                m_kind.emptyName + kLines + QStringLiteral("出错位置：") + rowPlace(row));
        // Every data row is collected per code, and codesInOrder keeps the order of first
        // appearance, so duplicate reports follow the sheet's order.
        QList<int> &seen = rowsOfCode[code];
        if (seen.isEmpty())
            codesInOrder << code;
        seen << row;

        QVariantList values;
        values.reserve(targets.size());
        for (const Target &target : targets) {
            if (target.choice) {
                values << fixed.value(target.choice->box);
                continue;
            }
            if (target.fill) {
                switch (target.fill->kind) {
                case ImportFill::Kind::Stamp:
                    values << stamp;
                    break;
                case ImportFill::Kind::Operator:
                    values << settings.sUserName;
                    break;
                case ImportFill::Kind::Pinyin:
                    // Computed from the trimmed name of this row after converting it to code page
                    // 936.
                    values << GetIMCode(ToCodePage936(name), IMCodeFlags::MarkUnknown, 255);
                    break;
                case ImportFill::Kind::ZeroAmount:
                    values << DbDecimal::toDb(Decimal());
                    break;
                case ImportFill::Kind::ZeroPriceText:
                    // This is zero formatted with PriceSet as text, not stored as a number.
                    values << Decimal().format(settings.PriceSet);
                    break;
                }
                continue;
            }
            const ImportColumnBox &box = *target.box;
            const auto mapped = sheetColumn.constFind(box.box);
            // For an unmapped box the cell is a null QVariant, which counts as blank, and the
            // sheet column name is empty.
            const QVariant cell = mapped == sheetColumn.constEnd() ? QVariant() : sheet.value(row, *mapped);
            const QString sheetName = mapped == sheetColumn.constEnd() ? QString() : sheet.columns().at(*mapped);
            switch (box.value) {
            case ImportValue::Text: {
                const QString text = sheetCellText(cell).trimmed();
                checkLength(text, box.column, row, sheetName);
                values << text;
                break;
            }
            case ImportValue::Price:
            case ImportValue::Count: {
                Decimal number;
                if (!isBlank(cell)) {
                    const std::optional<Decimal> read = numberOf(cell);
                    if (!read)
                        fail(
                            QStringLiteral("%1的值“%2”不是数字。").arg(cellPlace(row, sheetName), sheetCellText(cell)));
                    // Rounding comes before the range test, so the test sees the value that would
                    // be stored.
                    number = read->rounded(box.value == ImportValue::Price ? priceDecimals : countDecimals);
                    // A value whose scaled units reach DbDecimal::kLimitUnits cannot be stored and
                    // is refused.
                    if (number.abs().units() >= DbDecimal::kLimitUnits)
                        fail(QStringLiteral("%1的值“%2”太大。").arg(cellPlace(row, sheetName), sheetCellText(cell)));
                }
                values << DbDecimal::toDb(number);
                break;
            }
            case ImportValue::Date: {
                QDate date = today;
                if (!isBlank(cell)) {
                    const std::optional<QDate> read = dateOf(cell);
                    if (!read)
                        fail(
                            QStringLiteral("%1的值“%2”不是日期。").arg(cellPlace(row, sheetName), sheetCellText(cell)));
                    date = *read;
                }
                values << date;
                break;
            }
            }
        }
        rows.push_back(std::move(values));
    }

    // A code may come once in the sheet and must not be stored yet.
    QList<std::pair<QString, QList<int>>> repeated;
    QList<std::pair<QString, QList<int>>> stored;
    {
        // All stored codes are loaded once and compared trimmed, like the sheet codes. A code that
        // both repeats and is stored appears in both lists.
        const DataSet existing =
            m_dm.query(QStringLiteral("SELECT %1 FROM %2")
                           .arg(Sql::identifier(m_kind.record.codeColumn), Sql::identifier(m_kind.record.table)));
        QSet<QString> storedCodes;
        storedCodes.reserve(existing.rowCount());
        for (int row = 0; row < existing.rowCount(); ++row)
            storedCodes.insert(existing.value(row, 0).toString().trimmed());
        for (const QString &code : codesInOrder) {
            const QList<int> &at = rowsOfCode[code];
            if (at.size() > 1)
                repeated << std::pair{code, at};
            if (storedCodes.contains(code))
                stored << std::pair{code, at};
        }
    }
    if (!repeated.isEmpty() || !stored.isEmpty()) {
        QString details;
        if (!repeated.isEmpty())
            details += QStringLiteral("EXCEL文件中重复的编码：") + listCodes(repeated);
        if (!stored.isEmpty())
            details += (details.isEmpty() ? QString() : QStringLiteral("\r\n")) +
                       QStringLiteral("软件中已存在的编码：") + listCodes(stored);
        // Both possible reasons are always shown, and the details say which codes hit which one.
        throw ImportRefusal(ImportRefusal::Box::Error, kErrorTitle,
                            m_kind.duplicateHeading + kLines + m_kind.duplicateSheet + kLines + m_kind.duplicateStored +
                                kLines + details);
    }

    QStringList columns;
    for (const Target &target : targets)
        columns << Sql::identifier(target.column);
    // There is one bind mark per target, and the statement is prepared once below and executed for
    // each converted row.
    const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                            .arg(Sql::identifier(m_kind.record.table), columns.join(QStringLiteral(", ")),
                                 Sql::marks(int(columns.size())));
    try {
        // All rows are inserted within this single DbTransaction::run call.
        DbTransaction::run(m_dm.database(), [&] {
            SqlStatement insert(m_dm.database(), sql);
            for (const QVariantList &values : rows)
                insert.exec(values);
        });
    } catch (const SqlError &e) {
        // Another client stored one of the codes since they were checked.
        if (e.kind() == SqlError::Kind::UniqueKey)
            throw ImportRefusal(ImportRefusal::Box::Error, kErrorTitle,
                                m_kind.duplicateHeading + kLines + m_kind.duplicateSheet + kLines +
                                    m_kind.duplicateStored + kLines + e.message());
        fail(e.message());
    }
    // This is reached only when the inserts did not throw, so a refused import announces no
    // change.
    m_dm.announceChange(m_kind.record.table);
    // Returns the number of rows inserted, which is every data row of the sheet.
    return int(rows.size());
}
