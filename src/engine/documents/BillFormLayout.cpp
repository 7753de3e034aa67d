/*
 * Keeps a window's outer size and grid column widths in a per-window ini file and reads them back.
 * save writes everything in a single call and returns any failure as text. read returns nothing
 * for a missing or unreadable file, so the caller keeps its designed layout.
 */
#include "engine/documents/BillFormLayout.h"

#include "engine/core/IniFile.h"
#include "engine/core/Settings.h"

#include <QDir>
#include <QFileInfo>

namespace {
const QString kFormXY = QStringLiteral("FormXY");
const QString kFormGrid = QStringLiteral("FormGrid");
} // namespace

QString BillFormLayout::pathFor(const QString &windowName)
{
    return globals().sAppPath + QStringLiteral("GridDB/") + windowName + QStringLiteral(".ini");
}

QString BillFormLayout::save(const QSize &outerSize, const QList<int> &widths) const
{
    try {
        // The program creates the folder nowhere else; a folder not made fails the write.
        QDir().mkpath(QFileInfo(m_path).absolutePath());
        // The size section is always written. Columns are numbered from 1, so widths {60, -1}
        // become keys "1"=60 and "2"=-1, and an empty list writes no FormGrid section.
        QList<std::pair<QString, QList<std::pair<QString, QString>>>> sections = {
            {kFormXY,
             {{QStringLiteral("x"), QString::number(outerSize.width())},
              {QStringLiteral("Y"), QString::number(outerSize.height())}}}};
        QList<std::pair<QString, QString>> columns;
        for (int i = 0; i < widths.size(); ++i)
            columns.append({QString::number(i + 1), QString::number(widths.at(i))});
        if (!columns.isEmpty())
            sections.append({kFormGrid, columns});
        // One write: the size and the widths are kept together or not at all.
        IniFile(m_path).writeSections(sections);
    } catch (const std::exception &e) {
        // Any exception from making the folder or writing the file becomes the returned message;
        // an empty string means the layout was kept.
        return QString::fromUtf8(e.what());
    }
    return {};
}

std::optional<BillFormLayout::Saved> BillFormLayout::read(int colCount) const
{
    try {
        IniFile ini(m_path);
        if (!ini.exists())
            return std::nullopt;
        Saved saved;
        saved.outerSize = QSize(ini.readInteger(kFormXY, QStringLiteral("X"), kDefaultWidth),
                                ini.readInteger(kFormXY, QStringLiteral("Y"), kDefaultHeight));
        for (const QString &key : ini.keys(kFormGrid)) {
            bool isNumber = false;
            const int column = key.trimmed().toInt(&isNumber);
            // Keys are trimmed before parsing. With colCount 5 only columns 1 to 4 are kept, so
            // "0", "5" or "abc" are skipped without affecting the other keys.
            if (!isNumber || column < 1 || column >= colCount)
                continue;
            saved.columnWidths.append({column, ini.readInteger(kFormGrid, key, kDefaultColumnWidth)});
        }
        return saved;
    } catch (const std::exception &) {
        return std::nullopt;
    }
}
