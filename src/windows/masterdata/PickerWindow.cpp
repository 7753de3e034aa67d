/*
 * Runs a record picker: a class tree, a search box showing a gray hint, and a paged grid that
 * m_query fills from the current filter and the global page size. The first showing loads the
 * tree, page 0 for the selected class and the saved grid layout. A class change, a search, an
 * added record or a new page size reloads from page 0, while the paging buttons re-read with the
 * stored filter. Select, double-click and Enter in the grid accept through takeChoice and set
 * m_chose; every close saves the grid's columns.
 */
#include "windows/masterdata/PickerWindow.h"

#include "engine/core/IniFile.h"
#include "engine/core/Settings.h"
#include "engine/core/SqlError.h"
#include "engine/core/UnitDm.h"
#include "windows/widgets/ClassTree.h"
#include "windows/widgets/CommonDialogs.h"
#include "windows/widgets/DmGrid.h"
#include "windows/widgets/ModalSeam.h"
#include "windows/widgets/Unit_Process.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const QString kErrorTitle = QStringLiteral("错误提示");
const QString kPromptTitle = QStringLiteral("友情提示");

// Sets only the text colour and keeps the rest of the box's palette.
void setTextColor(QLineEdit &edit, const QColor &color)
{
    QPalette palette = edit.palette();
    palette.setColor(QPalette::Text, color);
    edit.setPalette(palette);
}

} // namespace

// m_query is bound to dm() and the setup's table for the window's lifetime.
PickerWindow::PickerWindow(const Setup &setup, QWidget *parent)
    : TfrmBase(parent), m_setup(setup), m_query(*dm(), setup.table)
{
    setObjectName(setup.objectName);
    setWindowTitle(setup.caption);
    resize(kWidth, kHeight);

    auto makeButton = [](const char *name, const QString &caption, QWidget *owner) {
        auto *button = new QPushButton(caption, owner);
        button->setObjectName(QLatin1String(name));
        // Enter belongs to the search box and the grid, never to a default button.
        button->setAutoDefault(false);
        return button;
    };

    auto *toolbar = new QWidget(this);
    toolbar->setObjectName(QStringLiteral("ttBar"));
    m_toolbarLayout = new QHBoxLayout(toolbar);
    m_toolbarLayout->setContentsMargins(4, 4, 4, 4);
    btnSelect = makeButton("btnSelect", setup.selectCaption, toolbar);
    btnAddUnit = makeButton("btnAddUnit", QStringLiteral("新增"), toolbar);
    btnClose = makeButton("btnClose", QStringLiteral("关闭"), toolbar);
    m_toolbarLayout->addWidget(btnSelect);
    m_toolbarLayout->addWidget(btnAddUnit);
    m_toolbarLayout->addWidget(btnClose);
    m_toolbarLayout->addStretch(1);

    tvClass = new QTreeWidget(this);
    tvClass->setObjectName(QStringLiteral("tvClass"));
    tvClass->setHeaderHidden(true);
    tvClass->setColumnCount(1);
    tvClass->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tvClass->setSelectionMode(QAbstractItemView::SingleSelection);
    tvClass->setFixedWidth(kTreeWidth);

    edtKey = new QLineEdit(this);
    edtKey->setObjectName(setup.keyBoxName);
    // The box starts out holding the hint in gray.
    restoreHint();

    pnlPage = new QWidget(this);
    pnlPage->setObjectName(QStringLiteral("pnlPage"));
    auto *pageRow = new QHBoxLayout(pnlPage);
    pageRow->setContentsMargins(0, 0, 0, 0);
    btnUpPage = makeButton("btnUpPage", QStringLiteral("<<上一页"), pnlPage);
    btnNextPage = makeButton("btnNextPage", QStringLiteral("下一页>>"), pnlPage);
    btnModPage = makeButton("btnModPage", QStringLiteral("修改每页行数"), pnlPage);
    lbPage = new QLabel(pnlPage);
    lbPage->setObjectName(QStringLiteral("lbPage"));
    // The per-page label shows the page size at construction; btnModPageClick rewrites it.
    lbTotal = new QLabel(QStringLiteral("每页%1条").arg(globals().iPageSize), pnlPage);
    lbTotal->setObjectName(QStringLiteral("lbTotal"));
    lbCount = new QLabel(pnlPage);
    lbCount->setObjectName(QStringLiteral("lbCount"));
    for (QWidget *w : std::initializer_list<QWidget *>{btnUpPage, btnNextPage, btnModPage, lbPage, lbTotal, lbCount})
        pageRow->addWidget(w);
    pageRow->addStretch(1);

    gdGrid = new DataGrid(this);
    gdGrid->setObjectName(QStringLiteral("gdGrid"));
    gdGrid->setColumns(setup.columns);
    // The model's table name is the dictionary table in upper case, matching the name the
    // tableChanged handler compares.
    gdGrid->model()->setTableName(setup.dictionaryTable.toUpper());
    gdGrid->setEmptyText(setup.emptyText);

    auto *right = new QVBoxLayout;
    right->addWidget(edtKey);
    right->addWidget(pnlPage);
    right->addWidget(gdGrid, 1);
    auto *body = new QHBoxLayout;
    body->addWidget(tvClass);
    body->addLayout(right, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(toolbar);
    layout->addLayout(body, 1);

    // No choice is taken yet, and paging starts at index 0, labelled as page 1.
    m_chose = false;
    initPage();
    // Adding on the spot is the goods / partner / employee list's right.
    btnAddUnit->setEnabled(dm()->rights().allowsMenuItem(setup.addMenuItem));
    gdGrid->view()->setFocus();

    // A change of tree node reloads the grid unless loadClassTree is filling the tree.
    connect(tvClass, &QTreeWidget::currentItemChanged, this, [this] { tvClassChange(); });
    // Classes and records added meanwhile (by this picker's "新增" and the dialogs and class
    // picker it opens) show at once: the tree reloads keeping its class, the page is read again.
    FollowClassTable(setup.classTable, *tvClass);
    const QString recordTable = setup.dictionaryTable.toUpper();
    // Only a change to this picker's record table reloads, and only the current page, and only
    // while the grid is open.
    connect(dm(), &Tdm::tableChanged, this, [this, recordTable](const QString &changed) {
        if (changed == recordTable && gdGrid->isOpen())
            pageQuery(iPageIndex);
    });
    connect(gdGrid->view(), &QTableView::doubleClicked, this, [this] { btnSelectClick(); });
    connect(btnSelect, &QPushButton::clicked, this, [this] { btnSelectClick(); });
    connect(btnAddUnit, &QPushButton::clicked, this, [this] { btnAddUnitClick(); });
    connect(btnClose, &QPushButton::clicked, this, [this] { reject(); });
    connect(btnUpPage, &QPushButton::clicked, this, [this] { btnUpPageClick(); });
    connect(btnNextPage, &QPushButton::clicked, this, [this] { btnNextPageClick(); });
    connect(btnModPage, &QPushButton::clicked, this, [this] { btnModPageClick(); });
}

PickerWindow::~PickerWindow()
{
    // The tree's last signals must not reach the half-destroyed window.
    tvClass->disconnect(this);
}

QPushButton *PickerWindow::addToolButton(const char *name, const QString &caption)
{
    // Extra buttons go into the toolbar just before Close, so Close stays last.
    auto *button = new QPushButton(caption, btnClose->parentWidget());
    button->setObjectName(QLatin1String(name));
    button->setAutoDefault(false);
    m_toolbarLayout->insertWidget(m_toolbarLayout->indexOf(btnClose), button);
    return button;
}

int PickerWindow::ShowModal()
{
    return ModalSeam::exec(*this);
}

// The load happens on the first showing only, and not at all when loadsOnShow says no. The tree
// loads first so that the filter comes from its selected node; the saved column layout is applied
// after the grid has rows.
void PickerWindow::showEvent(QShowEvent *event)
{
    TfrmBase::showEvent(event);
    if (m_loadedOnShow || !loadsOnShow())
        return;
    m_loadedOnShow = true;
    loadClassTree();
    RefreshRecord(classFilterOfSelectedNode());
    restoreGridLayout();
}

// Accept and reject both pass through here, so the grid's columns are saved on every close.
void PickerWindow::done(int result)
{
    DmGrid::SaveDBGridCol(objectName(), gdGrid);
    TfrmBase::done(result);
}

// A closed grid counts as no rows; the paging buttons and takeCurrentRow rely on this.
int PickerWindow::rowCount() const
{
    return gdGrid->isOpen() ? gdGrid->model()->dataSet().rowCount() : 0;
}

void PickerWindow::initPage()
{
    iPageIndex = 0;
    lbPage->setText(QStringLiteral("第1页"));
}

void PickerWindow::AfterOpen()
{
    lbCount->setText(QStringLiteral("当前%1条").arg(rowCount()));
}

// The current index is set without a selection, on the first visible column in visual order, or on
// column 0 when no column is visible; an empty page gets no current index.
void PickerWindow::showRows(const DataSet &rows)
{
    gdGrid->setDataSet(rows);
    AfterOpen();
    // The cursor stands on the first row, which is not selected until the user says so.
    if (rows.rowCount() > 0) {
        QTableView *view = gdGrid->view();
        int column = 0;
        for (int c : gdGrid->visualOrder())
            if (gdGrid->isColumnVisible(c)) {
                column = c;
                break;
            }
        view->selectionModel()->setCurrentIndex(view->model()->index(0, column), QItemSelectionModel::NoUpdate);
    }
}

// Stores the filter for later paging and starts again at page 0. With waitOnReload a wait window
// covers the query; otherwise pending events other than user input are processed first.
void PickerWindow::RefreshRecord(const PickerFilter &filter)
{
    m_filter = filter;
    initPage();
    std::unique_ptr<TfrmProcess> wait;
    if (waitOnReload()) {
        wait = std::make_unique<TfrmProcess>(this);
        wait->beginWait();
    } else {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    try {
        const DataSet rows = m_query.page(m_filter, 0, globals().iPageSize);
        // The wait ends before the rows are shown or the failure is reported, so no box sits under
        // it.
        if (wait)
            wait->EndWait();
        showRows(rows);
    } catch (const std::exception &e) {
        // On failure the grid closes, so rowCount gives 0 and paging stops; the error text goes to
        // reportLoadFailure.
        gdGrid->model()->close();
        if (wait)
            wait->EndWait();
        reportLoadFailure(errorText(e));
    }
}

// Re-reads one page with the stored filter, always under a wait window; a failure closes the grid
// and shows an error box.
void PickerWindow::pageQuery(int index)
{
    TfrmProcess wait(this);
    wait.beginWait();
    try {
        const DataSet rows = m_query.page(m_filter, index, globals().iPageSize);
        wait.EndWait();
        showRows(rows);
    } catch (const std::exception &e) {
        gdGrid->model()->close();
        wait.EndWait();
        ShowError(errorText(e), kErrorTitle);
    }
}

void PickerWindow::loadClassTree()
{
    // The flag keeps the tree's currentItemChanged signals during loading from running a query.
    m_treeLoading = true;
    LoadClassTree(m_setup.classTable, *tvClass);
    m_treeLoading = false;
}

void PickerWindow::restoreGridLayout()
{
    DmGrid::GetDBGridCol(objectName(), gdGrid);
    DmGrid::GetFieldInfo(gdGrid, Tdm::FieldInfoFilter(m_setup.dictionaryTable));
}

PickerFilter PickerWindow::classFilterOfSelectedNode() const
{
    const QTreeWidgetItem *node = tvClass->currentItem();
    // No current node, or one without a record, means all records; otherwise the filter holds the
    // class ids that ClassIdsBelow gives for the node.
    if (!node || !NodeRecord(node))
        return PickerFilter::all();
    return PickerFilter::classes(ClassIdsBelow(node));
}

void PickerWindow::tvClassChange()
{
    if (m_treeLoading)
        return;
    RefreshRecord(classFilterOfSelectedNode());
}

void PickerWindow::search()
{
    const QString text = edtKey->text().trimmed();
    // A blank box and the hint text itself do not search; a keyword search replaces any class
    // filter.
    if (text.isEmpty() || text == m_setup.hintText)
        return;
    RefreshRecord(PickerFilter::keyword(text));
}

void PickerWindow::restoreHint()
{
    edtKey->setText(m_setup.hintText);
    setTextColor(*edtKey, Qt::gray);
}

// Every key passed here moves the focus to the next child and counts as handled.
bool PickerWindow::FormKeyPress(QKeyEvent *event)
{
    Q_UNUSED(event);
    return enterInOtherControl();
}

bool PickerWindow::enterInOtherControl()
{
    focusNextChild();
    return true;
}

void PickerWindow::gridEnter()
{
    btnSelectClick();
}

bool PickerWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == edtKey) {
        // Entering and leaving the box within the window; the window's own activation does not count.
        const auto movedWithin = [event] {
            const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
            return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
        };
        // Each focus entry from within the window clears the box, typed text included, and turns
        // the text black; leaving the box blank brings the hint back.
        if (event->type() == QEvent::FocusIn && movedWithin()) {
            edtKey->clear();
            setTextColor(*edtKey, Qt::black);
        } else if (event->type() == QEvent::FocusOut && movedWithin()) {
            if (edtKey->text().trimmed().isEmpty())
                restoreHint();
        } else if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Down) {
            // Down leaves the box for the grid, restores the hint and is consumed.
            restoreHint();
            gdGrid->view()->setFocus();
            return true;
        }
    }
    // Enter searches in the search box and chooses in the grid.
    if (event->type() == QEvent::KeyPress && (watched == edtKey || watched == gdGrid->view())) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == edtKey)
                search();
            else
                gridEnter();
            return true;
        }
    }
    // Esc closes the picker from any of its controls.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape &&
        watched->isWidgetType() && static_cast<QWidget *>(watched)->window() == this && isVisible()) {
        reject();
        return true;
    }
    return TfrmBase::eventFilter(watched, event);
}

void PickerWindow::btnSelectClick()
{
    // When takeChoice returns false, the picker stays open and m_chose stays false.
    if (!takeChoice())
        return;
    m_chose = true;
    accept();
}

// Needs a loaded row and a current row; otherwise the given message is shown as a warning.
// m_chosen becomes a one-row data set with the grid's columns, holding the current row.
bool PickerWindow::takeCurrentRow(const QString &noRowsMessage)
{
    const int current = gdGrid->currentRow();
    if (rowCount() == 0 || current < 0) {
        ShowWarning(noRowsMessage, QStringLiteral("系统警告"));
        return false;
    }
    const DataSet &rows = gdGrid->model()->dataSet();
    m_chosen = DataSet(rows.columns());
    m_chosen.appendRow(rows.row(current));
    return true;
}

void PickerWindow::btnAddUnitClick()
{
    // Checks the right again for callers other than the enabled button.
    if (!btnAddUnit->isEnabled())
        return;
    addRecord();
    // After an add, all records show from page 0, and any class or keyword filter is dropped.
    RefreshRecord(PickerFilter::all());
}

void PickerWindow::btnNextPageClick()
{
    // Paging forward stops at an empty page; from a page with rows the index grows, so index 2 is
    // labelled "第3页".
    if (rowCount() == 0)
        return;
    ++iPageIndex;
    lbPage->setText(QStringLiteral("第%1页").arg(iPageIndex + 1));
    pageQuery(iPageIndex);
}

void PickerWindow::btnUpPageClick()
{
    // With upPageReloadsFirstPage, page 0 with rows is queried again because qMax keeps the index
    // at 0, and only an empty page 0 does nothing; without it, page 0 does nothing.
    if (upPageReloadsFirstPage()) {
        if (rowCount() == 0 && iPageIndex == 0)
            return;
    } else if (iPageIndex <= 0) {
        return;
    }
    iPageIndex = qMax(0, iPageIndex - 1);
    lbPage->setText(QStringLiteral("第%1页").arg(iPageIndex + 1));
    pageQuery(iPageIndex);
}

void PickerWindow::btnModPageClick()
{
    QInputDialog box;
    box.setInputMode(QInputDialog::TextInput);
    box.setWindowTitle(QStringLiteral("修改页记录"));
    box.setLabelText(QStringLiteral(
        "请输入每页显示的行数,视个人电脑网络环境而定\n\r建议取值500以下，大于此数值容易造成加载过慢或死机等"));
    box.setTextValue(QString::number(globals().iPageSize));
    if (ModalSeam::exec(box) != QDialog::Accepted)
        return;
    const QString answer = box.textValue();
    if (answer.trimmed().isEmpty())
        return;
    bool ok = false;
    // The answer is trimmed and must parse as an integer; a cancelled, blank, non-integer or
    // below-1 answer changes nothing.
    const int size = answer.trimmed().toInt(&ok);
    if (!ok) {
        ShowError(QStringLiteral("设置错误：'%1' is not a valid integer value").arg(answer), kErrorTitle);
        return;
    }
    if (size < 1) {
        ShowInfo(QStringLiteral("请输入一个大于1的整数"), kPromptTitle);
        return;
    }
    // The size is written to the settings file first; if that write throws, the global size stays
    // as it was.
    try {
        IniFile(SettingsFile::path(globals().sAppPath))
            .writeInteger(QLatin1String(SettingsFile::kSysSet), QStringLiteral("iPageSize"), size);
    } catch (const std::exception &e) {
        ShowError(QStringLiteral("设置错误：") + QString::fromUtf8(e.what()), kErrorTitle);
        return;
    }
    // The new size applies from page 0 with the stored filter.
    globals().iPageSize = size;
    initPage();
    lbTotal->setText(QStringLiteral("每页%1条").arg(answer));
    pageQuery(0);
}
