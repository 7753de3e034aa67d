#pragma once

#include "engine/masterdata/WorkbookReader.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <memory>
#include <vector>

struct zip;

// An .xlsx workbook read straight from its zip entries (XlsxParts reads each XML part): the
// sheet list and date system (workbook.xml and its relationships) and which cell styles show
// dates (styles.xml) when it opens; a sheet's cells, then the shared strings it uses, when the
// sheet is read. An archive whose headers do not agree (ZipConsistency) is refused before
// any entry is read. Every entry is inflated through a guard that stops at 256 MiB, at a
// suspicious packing ratio, past its declared size, and when the sizes it declares cannot be
// true of the file.
class XlsxWorkbook : public WorkbookReader {
public:
    explicit XlsxWorkbook(const QString &path); // throws WorkbookError
    ~XlsxWorkbook() override;
    XlsxWorkbook(const XlsxWorkbook &) = delete;
    XlsxWorkbook &operator=(const XlsxWorkbook &) = delete;

    QStringList sheetNames() const override;
    void readSheet(int index, SheetTable &table) const override;

private:
    struct Sheet {
        QString name;
        QString entry; // name inside the zip, "" when the relationship is missing
    };

    QString locateWorkbook() const;
    void readWorkbook(const QString &workbookName);

    struct ZipCloser {
        void operator()(zip *archive) const;
    };

    std::unique_ptr<zip, ZipCloser> m_zip;
    qint64 m_fileSize = 0;
    QVector<Sheet> m_sheets;
    QString m_sharedStrings;        // entry name
    std::vector<bool> m_dateStyles; // by cell style index
    bool m_1904 = false;
};
