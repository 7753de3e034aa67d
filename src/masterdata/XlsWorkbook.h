#pragma once

#include "masterdata/WorkbookReader.h"

#include <QString>
#include <QStringList>

// An Excel 97-2003 workbook (BIFF8 in an OLE2 compound file), or an older BIFF file, read with
// libfreexl. Before the library sees the file, its compound-file directory and BIFF record
// headers are looked over: an encrypted workbook (a FILEPASS record, or an encrypted .xlsx
// package in an "EncryptedPackage" stream) is refused with its own message, and so is a sheet
// that claims more rows or columns than the format has.
class XlsWorkbook : public WorkbookReader {
public:
    explicit XlsWorkbook(const QString &path); // throws WorkbookError
    ~XlsWorkbook() override;
    XlsWorkbook(const XlsWorkbook &) = delete;
    XlsWorkbook &operator=(const XlsWorkbook &) = delete;

    QStringList sheetNames() const override;
    void readSheet(int index, SheetTable &table) const override;

private:
    const void *m_handle = nullptr;
    QStringList m_names;
};
