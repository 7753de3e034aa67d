#include "engine/masterdata/Workbook.h"

#include "engine/masterdata/SheetTable.h"
#include "engine/masterdata/WorkbookMessages.h"
#include "engine/masterdata/XlsWorkbook.h"
#include "engine/masterdata/XlsxWorkbook.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTime>
#include <QtEndian>

#include <charconv>
#include <cmath>
#include <new>

WorkbookError::WorkbookError(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}

namespace {

// Excel 97-2003 and the .xlsx encryption wrapper are both OLE2 compound files.
bool isCompoundFile(const QByteArray &head)
{
    return head.startsWith(QByteArrayLiteral("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"));
}

bool isZip(const QByteArray &head)
{
    return head.startsWith(QByteArrayLiteral("PK\x03\x04"));
}

// Excel 2.x to 4.0 wrote the BIFF stream bare, beginning with its BOF record.
bool isBareBiff(const QByteArray &head)
{
    if (head.size() < 4 || head.at(0) != 0x09)
        return false;
    const char version = head.at(1);
    const int length = qFromLittleEndian<quint16>(head.constData() + 2);
    return (version == 0x00 || version == 0x02 || version == 0x04 || version == 0x08) && length >= 4 && length <= 32;
}

// Up to 15 significant digits, without exponent inside the range people type.
QString numberText(double x)
{
    if (!std::isfinite(x))
        return QString::number(x);
    if (std::fabs(x) < 1e15 && x == std::trunc(x))
        return QString::number(qint64(x));

    char buffer[40];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::scientific, 14);
    const std::string_view text(buffer, std::size_t(result.ptr - buffer)); // "-d.dddddddddddddde+XX"
    const bool negative = text.front() == '-';
    const std::size_t mantissaStart = negative ? 1 : 0;
    const std::size_t e = text.find('e');
    std::string digits;
    for (std::size_t i = mantissaStart; i < e; ++i)
        if (text[i] != '.')
            digits.push_back(text[i]);
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    int exponent = 0;
    std::from_chars(text.data() + e + (text[e + 1] == '+' ? 2 : 1), text.data() + text.size(), exponent);

    // Built by appends: GCC 12's optimiser warns falsely on "literal" + std::string.
    std::string out;
    if (negative)
        out.push_back('-');
    if (exponent >= 21 || exponent < -20) {
        out.append(digits, 0, 1);
        if (digits.size() > 1)
            out.append(1, '.').append(digits, 1, std::string::npos);
        out.append(exponent < 0 ? "E-" : "E+");
        out.append(std::to_string(std::abs(exponent)));
    } else if (exponent >= 0) {
        const std::size_t whole = std::size_t(exponent) + 1;
        if (digits.size() <= whole) {
            out.append(digits).append(whole - digits.size(), '0');
        } else {
            out.append(digits, 0, whole).append(1, '.').append(digits, whole, std::string::npos);
        }
    } else {
        out.append("0.").append(std::size_t(-exponent - 1), '0').append(digits);
    }
    return QString::fromLatin1(out.data(), qsizetype(out.size()));
}

} // namespace

QString sheetCellText(const QVariant &value)
{
    if (!value.isValid())
        return QString();
    switch (value.typeId()) {
    case QMetaType::QString:
        return value.toString();
    case QMetaType::Double:
    case QMetaType::Float:
        return numberText(value.toDouble());
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    case QMetaType::QTime:
        return value.toTime().toString(QStringLiteral("hh:mm:ss"));
    default:
        return value.toString();
    }
}

Workbook::Workbook(std::unique_ptr<WorkbookReader> reader) : m_reader(std::move(reader)) {}
Workbook::Workbook(Workbook &&other) noexcept = default;
Workbook &Workbook::operator=(Workbook &&other) noexcept = default;
Workbook::~Workbook() = default;

Workbook Workbook::open(const QString &path)
{
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        throw WorkbookError(WorkbookMessages::missing());
    if (file.size() > kMaxFileSize)
        throw WorkbookError(WorkbookMessages::fileTooLarge());
    const QByteArray head = file.read(8);
    file.close();

    try {
        if (isCompoundFile(head) || isBareBiff(head))
            return Workbook(std::make_unique<XlsWorkbook>(path));
        if (isZip(head))
            return Workbook(std::make_unique<XlsxWorkbook>(path));
    } catch (const std::bad_alloc &) {
        throw WorkbookError(WorkbookMessages::outOfMemory());
    }
    throw WorkbookError(WorkbookMessages::notWorkbook());
}

QStringList Workbook::sheetNames() const
{
    return m_reader->sheetNames();
}

DataSet Workbook::readSheet(int index, SheetValues values) const
{
    const QStringList names = m_reader->sheetNames();
    if (index < 0 || index >= names.size())
        throw WorkbookError(WorkbookMessages::noSuchSheet(index));
    try {
        SheetTable table(names.at(index));
        m_reader->readSheet(index, table);
        return table.toDataSet(values);
    } catch (const std::bad_alloc &) {
        throw WorkbookError(WorkbookMessages::outOfMemory());
    }
}
