#pragma once

#include <QList>
#include <QPair>
#include <QSize>
#include <QString>

#include <optional>

// The saved layout of a document-entry window: "GridDB/<window name>.ini" under the program
// folder, holding the window's outer size ("FormXY") and the widths of its grid columns from 1
// on ("FormGrid", -1 = hidden). Column 0 is never stored. Section and key names match without
// regard to case.
class BillFormLayout {
public:
    // Outer size of the window as designed, used when a size key is missing.
    static constexpr int kDefaultWidth = 916;
    static constexpr int kDefaultHeight = 599;
    // Width of a column whose stored value is not a number.
    static constexpr int kDefaultColumnWidth = 80;

    struct Saved {
        QSize outerSize;
        // (column, width) in file order; only columns 1 .. colCount - 1.
        QList<QPair<int, int>> columnWidths;
    };

    explicit BillFormLayout(QString path) : m_path(std::move(path)) {}
    // The file of a window under globals().sAppPath.
    static QString pathFor(const QString &windowName);

    const QString &path() const { return m_path; }

    // widths[i] is the width of column i + 1. Why the layout was not kept (a folder that cannot
    // be made, a read-only or full disk), or an empty string: the layout is a convenience, never
    // a reason to keep a window open, but a failure is told as one.
    QString save(const QSize &outerSize, const QList<int> &widths) const;
    // Nothing when the file does not exist. Keys of "FormGrid" that are not numbers of columns
    // 1 .. colCount - 1 are skipped.
    std::optional<Saved> read(int colCount) const;

private:
    QString m_path;
};
