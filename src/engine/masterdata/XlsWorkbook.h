#pragma once

#include "engine/masterdata/WorkbookReader.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

#include <vector>

// An Excel workbook in the binary format: BIFF8 (Excel 97-2003) or BIFF5 (Excel 5.0/95) in an
// OLE2 compound file, or a bare BIFF2 to BIFF4 worksheet, read by our own record reader. Every
// length, count and offset the file gives is checked against the bytes that are there, so a
// damaged or hostile file is refused with a WorkbookError and never read past its end, looped
// over or answered with memory out of proportion to its size. An encrypted workbook (a FILEPASS
// record, or an encrypted .xlsx package in an "EncryptedPackage" stream) is refused with its
// own message.
//
// Cells read: numbers (NUMBER, RK, MULRK and BIFF2's INTEGER), texts (the shared strings with
// their CONTINUE records, LABEL, RSTRING; 8-bit texts in the workbook's code page), booleans and
// errors, formulas' cached results, and blanks, which only widen the used columns. A number is
// a date when its cell format shows one.
class XlsWorkbook : public WorkbookReader {
public:
    explicit XlsWorkbook(const QString &path); // throws WorkbookError
    ~XlsWorkbook() override;
    XlsWorkbook(const XlsWorkbook &) = delete;
    XlsWorkbook &operator=(const XlsWorkbook &) = delete;

    QStringList sheetNames() const override;
    void readSheet(int index, SheetTable &table) const override;

private:
    struct Sheet {
        QString name;
        qsizetype offset; // of its BOF record in the stream
    };

    void readGlobals();
    bool isDateFormat(int format) const;

    QByteArray m_stream; // the BIFF records
    int m_biff = 8;      // 2, 3, 4, 5 or 8
    quint16 m_codePage = 1252;
    bool m_1904 = false;
    QVector<Sheet> m_sheets;
    // The shared string table: every string's characters one after the other, and where each ends.
    QString m_sharedText;
    std::vector<quint32> m_sharedEnds;
    QHash<int, bool> m_formatIsDate; // number format -> shows a date, from the FORMAT records
    std::vector<int> m_cellFormats;  // number format of each cell format (XF)
    std::vector<bool> m_dateCellFormats;
};
