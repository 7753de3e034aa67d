#include "windows/widgets/GridExport.h"

#include "engine/core/Decimal.h"
#include "engine/core/IMCode.h"
#include "engine/core/ValueText.h"
#include "engine/core/XlsWriter.h"
#include "windows/widgets/CommonDialogs.h"
#include "windows/widgets/WaitCursor.h"

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QTableView>

#include <cmath>
#include <stdexcept>
#include <vector>

namespace {

[[noreturn]] void fail(const QString &message)
{
    throw std::runtime_error(message.toStdString());
}

bool numberOf(const QVariant &value, double &number)
{
    if (value.metaType() == QMetaType::fromType<Decimal>()) {
        number = double(value.value<Decimal>().units()) / double(Decimal::kUnit);
        return true;
    }
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Float:
    case QMetaType::Double:
        number = value.toDouble();
        // A spreadsheet number cannot be infinite or NaN; such a value goes out as its text.
        return std::isfinite(number);
    default:
        return false;
    }
}

void writeGrid(const QTableView &grid, XlsWriter &writer)
{
    const QAbstractItemModel &model = *grid.model();
    const QModelIndex root = grid.rootIndex();
    const QHeaderView &header = *grid.horizontalHeader();

    std::vector<int> columns;
    for (int visual = 0; visual < header.count(); ++visual) {
        const int logical = header.logicalIndex(visual);
        if (logical >= 0 && !header.isSectionHidden(logical))
            columns.push_back(logical);
    }
    const int rows = model.rowCount(root);
    // The first row holds the captions.
    const QString problem =
        XlsSizeProblem(QStringLiteral("表格"), rows, XlsWriter::kMaxRows - 1, qint64(columns.size()));
    if (!problem.isEmpty())
        fail(problem);

    for (std::size_t i = 0; i < columns.size(); ++i)
        writer.setText(0, int(i), model.headerData(columns[i], Qt::Horizontal, Qt::DisplayRole).toString());
    for (int row = 0; row < rows; ++row) {
        for (std::size_t i = 0; i < columns.size(); ++i) {
            const QModelIndex index = model.index(row, columns[i], root);
            // The edit value is the field's own value where a model formats its display text.
            QVariant value = model.data(index, Qt::EditRole);
            if (!value.isValid())
                value = model.data(index, Qt::DisplayRole);
            double number = 0;
            if (numberOf(value, number))
                writer.setNumber(row + 1, int(i), number);
            else // a flag shows as a check box without text: its own value is written
                writer.setText(
                    row + 1, int(i),
                    valueText(value.typeId() == QMetaType::Bool ? value : model.data(index, Qt::DisplayRole)));
        }
    }
}

} // namespace

QString XlsFileName(const QString &fileName)
{
    const qsizetype slash = fileName.lastIndexOf(u'/');
    const qsizetype dot = fileName.lastIndexOf(u'.');
    const QString extension = dot > slash ? fileName.mid(dot) : QString();
    return extension.toLower() == QLatin1String(".xls") ? fileName : fileName + QStringLiteral(".xls");
}

bool ExportGridToExcel(const QTableView &grid, const QAbstractItemModel *dataset, const QString &sheetName,
                       const QString &fileName)
{
    if (!dataset || dataset->rowCount() == 0 || fileName.trimmed().isEmpty())
        return false;
    // Without a spreadsheet program to automate, the direct writer is the export. The sheet is
    // named by the pinyin initials of the sheet name, as a spreadsheet program's sheet would be.
    return ExportGridToXls(grid, fileName, GetIMCode(ToCodePage936(sheetName), IMCodeFlags::MarkUnknown, 255));
}

bool ExportGridToXls(const QTableView &grid, const QString &fileName, const QString &sheetName)
{
    const QString target = XlsFileName(fileName);
    if (!grid.model() || grid.model()->rowCount(grid.rootIndex()) == 0)
        return false;
    try {
        WaitCursor waitCursor;
        XlsWriter writer(sheetName);
        writeGrid(grid, writer);
        writer.save(target);
    } catch (const std::exception &e) {
        ShowError(QStringLiteral("错误：") + QString::fromStdString(e.what()), QStringLiteral("错误提示"));
        return false;
    }
    ShowInfo(QStringLiteral("数据导出成功"), QStringLiteral("友情提示"));
    return true;
}
