/*
 * Implements window-free helpers: date checks, cutting a statement at its WHERE, amounts in
 * capital numerals, version lookups for the program's own executable, and Base64 of UTF-8 text.
 * The functions do not depend on each other, except that the two version helpers share the check
 * that a file is the running executable.
 */
#include "engine/core/Common.h"

#include "engine/core/DbDecimal.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

bool isOwnExecutable(const QString &fileName)
{
    // canonicalFilePath is empty for a file that does not exist, and the non-empty check below
    // keeps two empty paths from counting as a match.
    const QString own = QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath();
    const QString asked = QFileInfo(fileName).canonicalFilePath();
    return !own.isEmpty() && own == asked;
}

} // namespace

bool IsValidDate(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("^(\\d{4})-(\\d{1,2})-(\\d{1,2})$"));
    const QRegularExpressionMatch match = pattern.match(text.trimmed());
    if (!match.hasMatch())
        return false;
    // The pattern alone lets impossible days through: a February 30th matches it, but QDate
    // rejects it.
    return QDate(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt()).isValid();
}

QDate LastDayOfMonth(const QDate &date)
{
    if (!date.isValid())
        return {};
    // December rolls over to January of the next year; the day before that first day is the
    // month's last day.
    const int year = date.month() == 12 ? date.year() + 1 : date.year();
    const int month = date.month() == 12 ? 1 : date.month() + 1;
    return QDate(year, month, 1).addDays(-1);
}

QString SqlBeforeWhere(const QString &sql)
{
    const QString upper = sql.toUpper();
    const qsizetype at = upper.indexOf(QLatin1String("WHERE"));
    return at < 0 ? sql : upper.left(at);
}

QString MoneyToChinese(Decimal amount)
{
    static const QString digits = QStringLiteral("零壹贰叁肆伍陆柒捌玖");
    // Units by position, -2 (fen) first. Beyond the hundred-billions the ten-thousand cycle
    // goes on: Decimal holds at most fifteen integer digits.
    static const QString units = QStringLiteral("分角元拾佰仟万拾佰仟亿拾佰仟万拾佰仟");

    // Rounding to two places first fixes the fen digit that the formatting shows.
    const Decimal rounded = amount.rounded(2);
    const QString text = rounded.abs().format(u"0.00");
    QString result;
    int position = -2;
    // Walks the digits from the right, giving each the next unit: 12.5 is formatted as "12.50" and
    // becomes "壹拾贰元伍角零分"; a negative amount also gets "负" in front.
    for (qsizetype i = text.size() - 1; i >= 0; --i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('.'))
            continue;
        // position + 2 turns -2, for fen, into index 0 of units.
        result.prepend(units.at(position + 2));
        result.prepend(digits.at(c.digitValue()));
        ++position;
    }
    if (rounded.isNegative())
        result.prepend(QStringLiteral("负"));
    return result;
}

QString GetFileVersionStr(const QString &fileName)
{
    return isOwnExecutable(fileName) ? QStringLiteral(VELMO_VERSION) : QString();
}

QString GetMajorMinorVersion(const QString &fileName)
{
    return isOwnExecutable(fileName) ? QStringLiteral("%1.%2").arg(VELMO_VERSION_MAJOR).arg(VELMO_VERSION_MINOR)
                                     : QString();
}

Decimal BcdToCurrency(const QVariant &value)
{
    return DbDecimal::fromDb(value);
}

QString Base64Encode(const QString &text)
{
    return QString::fromLatin1(text.toUtf8().toBase64());
}

QString Base64Decode(const QString &text)
{
    // The decoder skips line breaks, like any character outside the alphabet.
    return QString::fromUtf8(QByteArray::fromBase64(text.toLatin1()));
}
