#pragma once

#include <QHash>
#include <QString>
#include <QVector>

#include <functional>
#include <vector>

class QIODevice;
class SheetTable;

// The XML parts of an .xlsx package, each read from a device that gives the part's bytes:
// XlsxWorkbook hands them entries of the zip. Every reader streams its part and keeps only
// what it returns, bounded whatever the part holds; a fault is thrown as WorkbookError. The
// XML may nest 64 elements deep at most, and no single item of it (a text, a tag with its
// attributes) may run past 1 MiB, since the XML reader holds an item whole. Elements are known
// by their namespace and name: those of other namespaces (extensions) are passed over with all
// they hold. A part's markup is held to an allowance that grows with what the part yields, so
// a part of little but comments or unknown elements is refused early, and one of blank cells
// once it has more of them than a sheet may have cells; a DOCTYPE is refused before the XML
// reader sees it.
namespace XlsxParts {

struct Relationship {
    QString type;
    QString target; // the zip name it resolves to
};

// Id -> relationship of a .rels part; targets are resolved against folder ("xl/").
QHash<QString, Relationship> readRelationships(QIODevice &part, const QString &folder);

struct ListedSheet {
    QString name;
    QString relationshipId;
};

struct WorkbookPart {
    QVector<ListedSheet> sheets; // in workbook order
    bool date1904 = false;
};

WorkbookPart readWorkbook(QIODevice &part);

// By cell style index: whether the style shows a date or time.
std::vector<bool> readStyles(QIODevice &part);

// The texts of the shared string items at the given positions (ascending, each once), given to
// take in that order: only those are kept, and the reading stops after the last. Throws when
// the part holds fewer items.
void readSharedStrings(QIODevice &part, const std::vector<quint32> &positions,
                       const std::function<void(QString &&text)> &take);

// A worksheet's cells into the table; a shared string cell goes in as SheetTable::addShared
// with its item's position.
void readSheet(QIODevice &part, const std::vector<bool> &dateStyles, bool date1904, SheetTable &table);

} // namespace XlsxParts
