/*
 * Builds the paged list window that document lists build on: a toolbar, a paging bar, the list
 * grid, its context menu and the "更多" menu. setListSource stores the select and order parts.
 * LoadList turns a filter into the where clause and reads page 0. LoadPage reads any page into
 * m_query and either shows its rows or closes the grid. followTable listens to the data module's
 * table changes; it either re-reads the page or patches only the named rows in place, keeping the
 * current record. The page size comes from globals and can be changed and saved to the settings
 * file, and column widths are saved on close.
 */
#include "windows/widgets/UnitBaseListManagerForm.h"
#include "windows/widgets/FormBuilding.h"

#include "engine/core/IniFile.h"
#include "engine/core/Settings.h"
#include "engine/core/UnitDm.h"
#include "windows/widgets/CommonDialogs.h"
#include "windows/widgets/DataGrid.h"
#include "windows/widgets/DmGrid.h"
#include "windows/widgets/ModalSeam.h"
#include "windows/widgets/Unit_SetColVisible.h"

#include <QAction>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHash>
#include <QInputDialog>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSet>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The width given to every button that insertToolButton makes.
constexpr int kToolButtonWidth = 47;

// Page indexes start at zero, but the label counts from one: index 0 shows "第1页" and index 2 shows
// "第3页".
QString pageText(int pageIndex)
{
    return QStringLiteral("第%1页").arg(pageIndex + 1);
}

} // namespace

TfrmBaseListManager::TfrmBaseListManager(const QString &moduleKey, QWidget *parent) : TfrmBaseManager(moduleKey, parent)
{
    m_mainLayout = new QVBoxLayout(this);
    m_mainLayout->setContentsMargins(0, 0, 0, 0);
    m_mainLayout->setSpacing(0);

    // Toolbar; the stretch keeps the buttons together on the left.
    ttBar = new QWidget(this);
    ttBar->setObjectName(QStringLiteral("ttBar"));
    m_ttBarLayout = new QHBoxLayout(ttBar);
    m_ttBarLayout->setContentsMargins(2, 2, 2, 2);
    m_ttBarLayout->setSpacing(0);
    // The stretch is added first and stays last. insertToolButton without an anchor inserts in
    // front of it, so these six buttons keep their order on the left.
    m_ttBarLayout->addStretch(1);
    btnView = insertToolButton(nullptr, "btnView", QStringLiteral("查看"), QStyle::SP_FileDialogContentsView);
    btnRefresh = insertToolButton(nullptr, "btnRefresh", QStringLiteral("刷新"), QStyle::SP_BrowserReload);
    btnExcel = insertToolButton(nullptr, "btnExcel", QStringLiteral("导出"), QStyle::SP_DialogSaveButton);
    btnPrint = insertToolButton(nullptr, "btnPrint", QStringLiteral("打印"), QStyle::SP_FileDialogListView);
    btnSet = insertToolButton(nullptr, "btnSet", QStringLiteral("更多"), QStyle::SP_FileDialogInfoView);
    btnClose = insertToolButton(nullptr, "btnClose", QStringLiteral("退出"), QStyle::SP_DialogCloseButton);
    m_mainLayout->addWidget(ttBar);

    // Paging bar.
    pnlPage = new QWidget(this);
    pnlPage->setObjectName(QStringLiteral("pnlPage"));
    auto *pageLayout = new QHBoxLayout(pnlPage);
    pageLayout->setContentsMargins(4, 2, 4, 2);
    auto pageButton = [this](const char *name, const QString &caption) {
        auto *b = new QPushButton(caption, pnlPage);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        return b;
    };
    btnUpPage = pageButton("btnUpPage", QStringLiteral("<<上一页"));
    btnNextPage = pageButton("btnNextPage", QStringLiteral("下一页>>"));
    btnModPage = pageButton("btnModPage", QStringLiteral("修改每页行数"));
    auto label = [this](const char *name) {
        auto *l = new QLabel(pnlPage);
        l->setObjectName(QLatin1String(name));
        return l;
    };
    lbPage = label("lbPage");
    lbTotal = label("lbTotal");
    lbCount = label("lbCount");
    for (QWidget *w : std::initializer_list<QWidget *>{btnUpPage, btnNextPage, btnModPage, lbPage, lbTotal, lbCount})
        pageLayout->addWidget(w);
    pageLayout->addStretch(1);
    m_mainLayout->addWidget(pnlPage);

    // The list grid; the descendant places and names it.
    m_grid = new DataGrid(this);
    m_grid->setEmptyText(QStringLiteral("暂无数据显示"));
    m_grid->setSumListActive(true);
    useFontSizeSetting(*m_grid);

    PopupMenu = new QMenu(this);
    PopupMenu->setObjectName(QStringLiteral("PopupMenu"));
    QTableView *view = m_grid->view();
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(view, &QWidget::customContextMenuRequested, this, [this, view](const QPoint &pos) {
        // While no descendant has added items, a right click shows nothing.
        if (!PopupMenu->isEmpty())
            PopupMenu->popup(view->viewport()->mapToGlobal(pos));
    });

    MoreMenu = new QMenu(this);
    MoreMenu->setObjectName(QStringLiteral("MoreMenu"));
    mmDefault = MoreMenu->addAction(QStringLiteral("恢复默认表格列宽度"));
    mmDefault->setObjectName(QStringLiteral("mmDefault"));
    btnSet->setMenu(MoreMenu);
    // InstantPopup opens the menu as soon as "更多" is pressed; the button has no click of its own.
    btnSet->setPopupMode(QToolButton::InstantPopup);

    connect(btnView, &QToolButton::clicked, this, [this] { ViewRecord(); });
    connect(btnExcel, &QToolButton::clicked, this, &TfrmBaseListManager::btnExcelClick);
    connect(btnPrint, &QToolButton::clicked, this, [this] { PrintRecord(); });
    connect(btnClose, &QToolButton::clicked, this, &QWidget::close);
    connect(btnUpPage, &QPushButton::clicked, this, &TfrmBaseListManager::btnUpPageClick);
    connect(btnNextPage, &QPushButton::clicked, this, &TfrmBaseListManager::btnNextPageClick);
    connect(btnModPage, &QPushButton::clicked, this, &TfrmBaseListManager::btnModPageClick);
    connect(mmDefault, &QAction::triggered, this, &TfrmBaseListManager::mmDefaultClick);

    // "当前n条" follows every load, insertion and deletion of the grid's rows.
    DataSetModel *model = m_grid->model();
    // These three signals keep the count label right after full loads and after single rows are
    // added or removed.
    connect(model, &QAbstractItemModel::modelReset, this, &TfrmBaseListManager::AfterOpen);
    connect(model, &QAbstractItemModel::rowsInserted, this, &TfrmBaseListManager::AfterOpen);
    connect(model, &QAbstractItemModel::rowsRemoved, this, &TfrmBaseListManager::AfterOpen);

    lbPage->setText(pageText(0));
    // This label is set once here from globals; btnModPageClick rewrites it when the size changes.
    lbTotal->setText(QStringLiteral("每页%1条").arg(globals().iPageSize));
    resize(900, 600);
}

void TfrmBaseListManager::useFontSizeSetting(QWidget &grid)
{
    // A setting of zero or less leaves the grid's own font.
    if (globals().FontSize > 0) {
        QFont font = grid.font();
        font.setPointSize(globals().FontSize);
        grid.setFont(font);
    }
}

QToolButton *TfrmBaseListManager::insertToolButton(QWidget *before, const char *name, const QString &caption,
                                                   QStyle::StandardPixmap icon)
{
    QToolButton *b = FormBuilding::toolButton(ttBar, name, caption, icon, kToolButtonWidth);
    // A null anchor, or one not in the toolbar (indexOf gives -1), falls back to the slot before
    // the stretch. With only the stretch present (count 1), the first button goes to index 0.
    const int at = before ? m_ttBarLayout->indexOf(before) : -1;
    // Without a place, in front of the closing stretch.
    m_ttBarLayout->insertWidget(at >= 0 ? at : m_ttBarLayout->count() - 1, b);
    return b;
}

QAction *TfrmBaseListManager::addPopupItem(const char *name, const QString &caption, const QKeySequence &shortcut,
                                           QAbstractButton *button)
{
    QAction *a = PopupMenu->addAction(caption);
    a->setObjectName(QLatin1String(name));
    a->setShortcut(shortcut);
    // The action is added to the grid with this context, so its short cut fires only while focus
    // is inside the grid.
    a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // Going through actAs means a disabled button also silences its menu item and short cut.
    connect(a, &QAction::triggered, this, [this, button] { actAs(button); });
    m_grid->addAction(a);
    return a;
}

void TfrmBaseListManager::addPopupSeparator(const char *name)
{
    PopupMenu->addSeparator()->setObjectName(QLatin1String(name));
}

QAction *TfrmBaseListManager::addColumnDialogItem(const char *name, bool allowRename)
{
    auto *a = new QAction(QStringLiteral("表格列设置"), MoreMenu);
    a->setObjectName(QLatin1String(name));
    // Inserted before mmDefault, so the column settings come first in "更多".
    MoreMenu->insertAction(mmDefault, a);
    connect(a, &QAction::triggered, this, [this, allowRename] { showColumnDialog(allowRename); });
    return a;
}

void TfrmBaseListManager::showColumnDialog(bool allowRename)
{
    TfrmSetCol dialog(this);
    dialog.ShowMe(m_grid, QString(), formName(), allowRename);
}

void TfrmBaseListManager::actAs(QAbstractButton *button)
{
    // When m_actOnlyOnShown is set, the button must also be visible within this window. An enabled
    // but hidden button is then skipped.
    if (button && button->isEnabled() && (!m_actOnlyOnShown || button->isVisibleTo(this)))
        button->click();
}

void TfrmBaseListManager::AfterOpen()
{
    // A closed grid (after a failed load) keeps its last count text.
    if (m_grid->isOpen())
        lbCount->setText(QStringLiteral("当前%1条").arg(m_grid->model()->rowCount()));
}

void TfrmBaseListManager::initPage()
{
    // The index and the label are reset together. LoadList does this before reading page 0, and
    // btnModPageClick does it after changing the size.
    m_query.setPageIndex(0);
    lbPage->setText(pageText(0));
}

void TfrmBaseListManager::setListSource(const ListSource &source)
{
    m_source = source;
    // Only the select and order parts go into the query. The where part comes from each LoadList,
    // and m_source is kept for ListWhere and showChangedRows.
    m_query.setStatement(source.selectFrom, source.orderBy);
}

bool TfrmBaseListManager::LoadList(const ListFilter &AFilter)
{
    initPage();
    m_query.setWhere(ListWhere(m_source, AFilter));
    return LoadPage(0);
}

bool TfrmBaseListManager::LoadPage(int pageIndex)
{
    // Without a data module nothing is read and the load counts as failed.
    const bool loaded = dm() && readPage(pageIndex);
    // The requested index is stored even when the read fails, while the grid is closed below.
    m_query.setPageIndex(pageIndex);
    if (loaded)
        m_grid->setDataSet(m_query.rows());
    else
        m_grid->model()->close();
    return loaded;
}

bool TfrmBaseListManager::readPage(int pageIndex)
{
    return DmGrid::PageQuery(m_query, pageIndex);
}

QColor TfrmBaseListManager::falseFlagColor(const DataSet &rows, int row, const QString &field, const QColor &colour)
{
    // A row set without the flag column gets no colour.
    const int column = rows.columnIndex(field);
    if (column < 0)
        return QColor();
    const QVariant flag = rows.value(row, column);
    // Only a non-null false flag gives the colour; true and NULL give none.
    return !flag.isNull() && !flag.toBool() ? colour : QColor();
}

void TfrmBaseListManager::setFalseFlagColor(const QString &field, const QColor &colour)
{
    // The hook captures the field and colour by value, so it outlives this call.
    m_grid->model()->setRowColorHook(
        [field, colour](const DataSet &rows, int row) { return falseFlagColor(rows, row, field, colour); });
}

void TfrmBaseListManager::followTable(const QString &table, const QString &keyColumn)
{
    // The key column is stored even without a data module, but then no signal is connected.
    m_keyColumn = keyColumn;
    if (!dm())
        return;
    // Only this side is trimmed and upper-cased, so the signal's table name matches only if it
    // arrives in that form.
    const QString name = table.trimmed().toUpper();
    connect(dm(), &Tdm::tableChanged, this, [this, name](const QString &changed, const QStringList &keys) {
        if (changed != name || !m_grid->isOpen())
            return;
        // An empty key list means any row may have changed, so the current page is read again.
        // Otherwise only the named rows are patched.
        if (keys.isEmpty())
            LoadPage(iPageIndex());
        else
            showChangedRows(keys);
    });
}

void TfrmBaseListManager::showChangedRows(const QStringList &keys)
{
    QVariantList values;
    QSet<QString> named;
    // Keys are trimmed both for the IN list and for matching, because keyOf trims the grid's keys
    // too.
    for (const QString &key : keys) {
        values << key.trimmed();
        named.insert(key.trimmed());
    }
    DataSet fresh;
    try {
        PagedQuery query(m_source.selectFrom, m_source.orderBy);
        // The read uses the list's own select and order but only this key filter, not the current
        // search. So every named record still in the table is placed in the grid.
        query.setWhere(SqlWhere::in(m_keyColumn, values));
        fresh = query.allRows(*dm());
    } catch (const std::exception &) {
        return; // the page keeps what it shows; the next refresh reads the table again
    }
    const auto keyOf = [this](const DataSet &rows, int row) {
        return rows.value(row, m_keyColumn).toString().trimmed();
    };
    DataSet rows = m_grid->model()->dataSet();
    // The code works on a copy of the grid's rows. A grid that never had columns takes the fresh
    // read's columns, so appended rows have somewhere to go.
    if (rows.columnCount() == 0)
        rows.setColumns(fresh.columns());
    const auto copyInto = [&](int row, int freshRow) {
        // Only columns that both sets have are copied; other columns keep their values.
        for (const QString &column : rows.columns())
            if (fresh.hasColumn(column))
                rows.setValue(row, column, fresh.value(freshRow, column));
    };
    QHash<QString, int> freshRowOf;
    // If the read returns one key twice, the later row wins.
    for (int r = 0; r < fresh.rowCount(); ++r)
        freshRowOf.insert(keyOf(fresh, r), r);

    const int currentRow = m_grid->currentRow();
    // The current record is remembered by key, because rows may be removed and the grid reset
    // below.
    const QString currentKey = currentRow >= 0 && currentRow < rows.rowCount() ? keyOf(rows, currentRow) : QString();
    QString makeCurrent;
    QList<int> vacated;
    QSet<QString> placed;
    // First pass: a named grid row that the read still returns is updated in place. A named row
    // missing from the read is marked vacated.
    for (int r = 0; r < rows.rowCount(); ++r) {
        const QString key = keyOf(rows, r);
        if (!named.contains(key))
            continue;
        if (freshRowOf.contains(key)) {
            copyInto(r, freshRowOf.value(key));
            placed.insert(key);
        } else {
            vacated << r;
        }
    }
    // Second pass: fresh rows not yet placed carry new keys. Each takes the first vacated row, so
    // a record whose key changed stays where it was; once none are left, it is appended and made
    // current. Example: with keys {A, B}, the grid holding A and the read returning only B, A's
    // row is vacated and then filled with B. If A was current, B becomes current.
    for (int r = 0; r < fresh.rowCount(); ++r) {
        const QString key = keyOf(fresh, r);
        if (placed.contains(key))
            continue;
        if (!vacated.isEmpty()) {
            const int row = vacated.takeFirst();
            if (keyOf(rows, row) == currentKey)
                makeCurrent = key; // the current record under its new key
            copyInto(row, r);
        } else {
            copyInto(rows.appendRow(), r);
            makeCurrent = key;
        }
    }
    // Rows still vacated are removed from the back, so the earlier indexes stay valid.
    for (auto it = vacated.crbegin(); it != vacated.crend(); ++it)
        rows.removeRow(*it);

    // With no new or re-keyed record, the old current key is looked up again.
    if (makeCurrent.isEmpty())
        makeCurrent = currentKey;
    m_grid->setDataSet(rows);
    int row = -1;
    for (int r = 0; r < rows.rowCount() && row < 0; ++r)
        if (keyOf(rows, r) == makeCurrent)
            row = r;
    if (row < 0)
        row = qMin(currentRow, rows.rowCount() - 1); // the current record left: its neighbour
    // The data row is mapped to its displayed row. NoUpdate moves the current index without
    // changing the selection.
    const int viewRow = row >= 0 ? m_grid->model()->viewRow(row) : -1;
    if (viewRow >= 0)
        m_grid->view()->selectionModel()->setCurrentIndex(m_grid->model()->index(viewRow, 0),
                                                          QItemSelectionModel::NoUpdate);
}

void TfrmBaseListManager::toFirstRow(QItemSelectionModel::SelectionFlags flags)
{
    DataSetModel *model = m_grid->model();
    // With no rows or no selection model, nothing happens.
    if (model->rowCount() > 0 && m_grid->view()->selectionModel())
        m_grid->view()->selectionModel()->setCurrentIndex(model->index(0, 0), flags);
}

void TfrmBaseListManager::btnNextPageClick()
{
    // Paging forward stops only on a closed grid or an empty page, so a full last page still
    // allows one step onto an empty page.
    if (!m_grid->isOpen() || m_grid->model()->rowCount() == 0)
        return;
    const int next = iPageIndex() + 1;
    lbPage->setText(pageText(next));
    LoadPage(next);
}

void TfrmBaseListManager::btnUpPageClick()
{
    // There is no page before the first.
    if (iPageIndex() <= 0)
        return;
    const int previous = iPageIndex() - 1;
    lbPage->setText(pageText(previous));
    LoadPage(previous);
}

void TfrmBaseListManager::btnModPageClick()
{
    QInputDialog input(this);
    input.setObjectName(QStringLiteral("InputBox"));
    input.setInputMode(QInputDialog::TextInput);
    input.setWindowTitle(QStringLiteral("修改页记录"));
    input.setLabelText(QStringLiteral(
        "请输入每页显示的行数,视个人电脑网络环境而定\n建议取值500以下，大于此数值容易造成加载过慢或死机等"));
    input.setTextValue(QString::number(globals().iPageSize));
    // Cancelling leaves the size, the file and the page untouched.
    if (ModalSeam::exec(input) != QDialog::Accepted)
        return;
    const QString answer = input.textValue().trimmed();
    if (answer.isEmpty())
        return;
    bool isNumber = false;
    // toInt rejects text such as "12a" or "1.5". Zero and negative numbers pass here and are
    // refused next.
    const int pageSize = answer.toInt(&isNumber);
    if (!isNumber) {
        ShowError(QStringLiteral("设置错误：") + QStringLiteral("\"%1\"不是有效的整数值").arg(answer),
                  QStringLiteral("错误提示"));
        return;
    }
    if (pageSize <= 0) {
        ShowInfo(QStringLiteral("请输入一个大于1的整数"), QStringLiteral("友情提示"));
        return;
    }
    try {
        // The file is written before globals changes. If the write throws, the size in memory
        // stays as it was.
        IniFile(SettingsFile::path(globals().sAppPath))
            .writeInteger(QLatin1String(SettingsFile::kSysSet), QStringLiteral("iPageSize"), pageSize);
    } catch (const std::exception &e) {
        ShowError(QStringLiteral("设置错误：") + QString::fromStdString(e.what()), QStringLiteral("错误提示"));
        return;
    }
    globals().iPageSize = pageSize;
    lbTotal->setText(QStringLiteral("每页") + answer + QStringLiteral("条"));
    // A new size restarts at page 1 with the same where clause.
    initPage();
    LoadPage(0);
}

void TfrmBaseListManager::btnExcelClick()
{
    ToExcel(m_grid, windowTitle().trimmed());
}

void TfrmBaseListManager::mmDefaultClick()
{
    // A closed grid is neither resized nor saved.
    if (!m_grid->isOpen())
        return;
    // Numbers and dates stay whole at the default width too.
    for (int column = 0; column < m_grid->columnCount(); ++column)
        if (m_grid->isColumnVisible(column))
            m_grid->setColumnWidth(column, m_grid->fitWidth(column, kDefaultColumnWidth));
    // The layout is saved at once, not only when the window closes.
    DmGrid::SaveDBGridCol(formName(), m_grid);
}

void TfrmBaseListManager::closeEvent(QCloseEvent *event)
{
    TfrmBaseManager::closeEvent(event);
    // This is checked after the base handler, which may ignore the event. A window that stays open
    // saves nothing.
    if (event->isAccepted())
        DmGrid::SaveDBGridCol(formName(), m_grid); // never throws; a failure keeps the old layout
}
