#pragma once

#include "masterdata/WorkbookReader.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <memory>
#include <vector>

struct zip;

// An .xlsx workbook read straight from its zip entries with a streaming XML reader: the sheet
// list and date system (workbook.xml and its relationships), the shared strings, which cell
// styles show dates (styles.xml), and each sheet's cells. Every entry is inflated through a
// guard that stops at 256 MiB, at a suspicious packing ratio and past its declared size, and
// the XML may nest 64 elements deep at most.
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
    void readSharedStrings(const QString &entry);
    void readStyles(const QString &entry);

    struct ZipCloser {
        void operator()(zip *archive) const;
    };

    std::unique_ptr<zip, ZipCloser> m_zip;
    QVector<Sheet> m_sheets;
    QStringList m_strings;
    std::vector<bool> m_dateStyles; // by cell style index
    bool m_1904 = false;
};
