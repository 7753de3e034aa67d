/*
 * Opens a spreadsheet file by its first eight bytes and picks the .xls or .xlsx reader. readSheet
 * then has that reader fill a SheetTable for one sheet and turns it into a DataSet. Allocation
 * failures while opening or reading become WorkbookError, so callers catch one exception type
 * whose message is for the user.
 */
#include "engine/masterdata/Workbook.h"

#include "engine/core/ValueText.h"
#include "engine/masterdata/SheetTable.h"
#include "engine/masterdata/WorkbookMessages.h"
#include "engine/masterdata/XlsWorkbook.h"
#include "engine/masterdata/XlsxWorkbook.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>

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
    // Needs at least four bytes. The record length, read little-endian from bytes 2 and 3, must
    // lie between 4 and 32, and the second byte must be one of the listed versions.
    if (head.size() < 4 || head.at(0) != 0x09)
        return false;
    const char version = head.at(1);
    const int length = qFromLittleEndian<quint16>(head.constData() + 2);
    return (version == 0x00 || version == 0x02 || version == 0x04 || version == 0x08) && length >= 4 && length <= 32;
}

} // namespace

QString sheetCellText(const QVariant &value)
{
    return valueText(value, kSheetValueText);
}

Workbook::Workbook(std::unique_ptr<WorkbookReader> reader) : m_reader(std::move(reader)) {}
Workbook::Workbook(Workbook &&other) noexcept = default;
Workbook &Workbook::operator=(Workbook &&other) noexcept = default;
Workbook::~Workbook() = default;

Workbook Workbook::open(const QString &path)
{
    QFile file(path);
    // The isFile check makes a directory or other non-file path report as missing rather than fail
    // later.
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        throw WorkbookError(WorkbookMessages::missing());
    // The size is checked before any content is read, so an oversized file is refused without
    // loading it.
    if (file.size() > kMaxFileSize)
        throw WorkbookError(WorkbookMessages::fileTooLarge());
    // A file shorter than eight bytes gives a shorter head. Every test then fails to match, and
    // the file ends as notWorkbook.
    const QByteArray head = file.read(8);
    file.close();

    try {
        // The compound-file test comes first, so every OLE2 file, an encrypted .xlsx included,
        // goes to XlsWorkbook.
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
    // The names are fetched on each call both to check the index and to give the SheetTable the
    // sheet name its error messages use.
    const QStringList names = m_reader->sheetNames();
    if (index < 0 || index >= names.size())
        throw WorkbookError(WorkbookMessages::noSuchSheet(index));
    try {
        SheetTable table(names.at(index));
        m_reader->readSheet(index, table);
        // toDataSet stays inside the try, so running out of memory while building rows also
        // reports outOfMemory.
        return table.toDataSet(values);
    } catch (const std::bad_alloc &) {
        throw WorkbookError(WorkbookMessages::outOfMemory());
    }
}
