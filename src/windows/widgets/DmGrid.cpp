#include "windows/widgets/DmGrid.h"

#include "engine/core/IniFile.h"
#include "engine/core/PagedQuery.h"
#include "engine/core/Settings.h"
#include "engine/core/UnitDm.h"
#include "windows/widgets/CommonDialogs.h"
#include "windows/widgets/DataGrid.h"
#include "windows/widgets/Unit_Process.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <limits>
#include <optional>

namespace {

constexpr const char *kLayoutSection = "DBGridParams";
constexpr int kMaxColumnWidth = 800;

struct SavedColumn {
    int position = 0;
    int width = 0;
    bool visible = true;
};

// The saved layout by upper-case field name; nullopt when the file is missing, lacks the section
// or holds an entry that does not read as "position,width,visible".
std::optional<QHash<QString, SavedColumn>> readLayout(const QString &path)
{
    const IniFile ini(path);
    if (!ini.exists())
        return std::nullopt;
    const QLatin1String section(kLayoutSection);
    const QStringList keys = ini.keys(section);
    if (keys.isEmpty())
        return std::nullopt;
    QHash<QString, SavedColumn> layout;
    for (const QString &key : keys) {
        const QStringList parts = ini.readString(section, key, QString()).split(QLatin1Char(','));
        if (parts.size() != 3)
            return std::nullopt;
        bool okPosition = false, okWidth = false, okVisible = false;
        SavedColumn saved;
        saved.position = parts[0].trimmed().toInt(&okPosition);
        saved.width = parts[1].trimmed().toInt(&okWidth);
        const int visible = parts[2].trimmed().toInt(&okVisible);
        if (!okPosition || !okWidth || !okVisible || saved.position < 0 || saved.width < 0 ||
            (visible != 0 && visible != 1))
            return std::nullopt;
        saved.visible = visible == 1;
        layout.insert(key.toUpper(), saved);
    }
    return layout;
}

} // namespace

namespace DmGrid {

QString GetFieldInfo(DataGrid *grid, const CaptionFilter &filter)
{
    try {
        const QList<int> rows = dm() ? dm()->fieldInfoRows(filter) : QList<int>();
        if (!grid)
            return rows.isEmpty() ? QString()
                                  : dm()->fdMemField.value(rows.first(), QStringLiteral("SHOWNAME")).toString();
        for (const int row : rows) {
            const int column =
                grid->model()->columnOfField(dm()->fdMemField.value(row, QStringLiteral("FFIELDNAME")).toString());
            if (column >= 0)
                grid->setColumnTitle(column,
                                     dm()->fdMemField.value(row, QStringLiteral("SHOWNAME")).toString().trimmed());
        }
    } catch (const std::exception &) {
        // The grid keeps the titles it had.
    }
    return QString();
}

bool SaveDBGridCol(const QString &formName, DataGrid *grid)
{
    if (!grid || grid->columnCount() == 0)
        return false;
    const QString path = Tdm::GridLayoutPath(formName);
    try {
        // Nothing else creates the folder.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QList<std::pair<QString, QString>> entries;
        const QList<int> order = grid->visualOrder();
        for (int position = 0; position < order.size(); ++position) {
            const int column = order[position];
            entries.append({grid->columnField(column), QStringLiteral("%1,%2,%3")
                                                           .arg(position)
                                                           .arg(grid->columnWidth(column))
                                                           .arg(grid->isColumnVisible(column) ? 1 : 0)});
        }
        // One write, whatever the file held before: the layout is the grid's columns and no others.
        IniFile(path).replaceSection(QLatin1String(kLayoutSection), entries);
        return true;
    } catch (const std::exception &e) {
        // Said once a layout file while the program runs: the grid is saved at every closing.
        static QSet<QString> told;
        if (!told.contains(path)) {
            told.insert(path);
            ShowWarning(QStringLiteral("表格的列宽和顺序没有保存，下次打开时仍按原来的显示。\n") +
                            QString::fromUtf8(e.what()),
                        QStringLiteral("系统警告"));
        }
        return false;
    }
}

void GetDBGridCol(const QString &formName, DataGrid *grid)
{
    if (!grid)
        return;
    try {
        const auto layout = grid->columnCount() > 0 ? readLayout(Tdm::GridLayoutPath(formName)) : std::nullopt;
        if (!layout) {
            for (int column = 0; column < grid->columnCount(); ++column)
                grid->setColumnWidth(column, grid->defaultColumnWidth(column));
            return;
        }
        // Saved columns by their saved position, then the others in their present order.
        QList<int> order = grid->visualOrder();
        auto savedPosition = [&](int column) {
            const auto it = layout->constFind(grid->columnField(column).toUpper());
            return it == layout->constEnd() ? std::numeric_limits<int>::max() : it->position;
        };
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return savedPosition(a) < savedPosition(b); });
        for (int position = 0; position < order.size(); ++position)
            grid->moveColumn(order[position], position);
        for (int column = 0; column < grid->columnCount(); ++column) {
            const auto it = layout->constFind(grid->columnField(column).toUpper());
            int width = grid->defaultColumnWidth(column);
            if (it != layout->constEnd()) {
                grid->setColumnVisible(column, it->visible);
                width = it->width;
            }
            // A width beyond reason is taken for damage.
            grid->setColumnWidth(column, width > kMaxColumnWidth ? grid->defaultColumnWidth(column) : width);
        }
    } catch (const std::exception &) {
        // A layout that cannot be read leaves the grid as it is.
    }
}

void DBGridEhSum(DataGrid *grid, const QString &captions, FooterValueType type)
{
    if (!grid)
        return;
    try {
        const QStringList names = Tdm::SplitToUpperList(captions, QStringLiteral(","));
        if (!grid->sumListActive())
            grid->setSumListActive(true);
        DataSetModel *model = grid->model();
        for (int column = 0; column < grid->columnCount(); ++column) {
            if (!names.contains(grid->columnTitle(column).toUpper()))
                continue;
            // Off and on again, so the footer is computed afresh.
            model->setFooterValueType(column, FooterValueType::None);
            model->setFooterValueType(column, type);
        }
    } catch (const std::exception &) {
        // The footer keeps the sums it had.
    }
}

bool PageQuery(PagedQuery &query, int pageIndex)
{
    const QString failure = RunUnderWait([&] {
        query.setPageIndex(pageIndex);
        query.open(*dm(), globals().iPageSize);
    });
    // The wait window is gone before the error box comes up.
    if (!query.isOpen())
        ShowError(failure, QStringLiteral("错误提示"));
    return query.isOpen();
}

} // namespace DmGrid
