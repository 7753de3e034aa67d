/*
 * Builds and runs the document picker: a date range and buttons on top, the documents of that
 * range in an upper grid, and the lines of the current document in a lower grid whose selected
 * rows are the ticks. On the first showing, FormShow sets the current month, makes the store of
 * statements and queries it. QueryBills loads the documents and makes row 0 current, then
 * showLinesOfCurrent reloads the lines together with a one-row header. While the documents are
 * being replaced, m_loading blocks line loading, so each replacement loads lines once, after the
 * new current row stands. btnSelectClick accepts only with a document and at least one ticked
 * line.
 */
#include "windows/documents/BillPickerWindow.h"

#include "engine/core/BillListSearch.h"
#include "engine/core/Clock.h"
#include "engine/core/Settings.h"
#include "engine/core/SqlError.h"
#include "windows/widgets/CommonDialogs.h"
#include "windows/widgets/DataGrid.h"
#include "windows/widgets/ModalSeam.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

namespace {

const QString kErrorTitle = QStringLiteral("错误提示");
const QString kWarningTitle = QStringLiteral("系统警告");

QDateEdit *datePicker(const char *name, QWidget *parent)
{
    auto *edit = new QDateEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setCalendarPopup(true);
    edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    return edit;
}

QPushButton *button(const char *name, const QString &caption, QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    // Enter moves between the controls, never presses a default button.
    b->setAutoDefault(false);
    return b;
}

// Returns the first column in display order that is visible, so the current index set after a
// query lands on a shown cell; it falls back to 0 when no column is visible.
int firstVisibleColumn(const DataGrid &grid)
{
    for (int column : grid.visualOrder())
        if (grid.isColumnVisible(column))
            return column;
    return 0;
}

} // namespace

const QString &BillPickerWindow::tickField()
{
    static const QString field = QStringLiteral("选择");
    return field;
}

BillPickerWindow::BillPickerWindow(const Setup &setup, QWidget *parent) : TfrmBase(parent), m_setup(setup)
{
    setObjectName(setup.objectName);
    setWindowTitle(setup.caption);
    resize(900, 600);
    setWindowState(windowState() | Qt::WindowMaximized);

    auto *top = new QWidget(this);
    top->setObjectName(QStringLiteral("Panel1"));
    auto *topRow = new QHBoxLayout(top);
    topRow->setContentsMargins(4, 4, 4, 4);
    m_from = datePicker(setup.fromName, top);
    m_to = datePicker(setup.toName, top);
    btnSelect = button("btnSelect", QStringLiteral("确定(&S)"), top);
    BitBtn1 = button("BitBtn1", QStringLiteral("全选"), top);
    BitBtn2 = button("BitBtn2", QStringLiteral("全不选"), top);
    BitBtn3 = button("BitBtn3", QStringLiteral("查询"), top);
    topRow->addWidget(new QLabel(setup.fromLabel, top));
    topRow->addWidget(m_from);
    topRow->addWidget(new QLabel(setup.toLabel, top));
    topRow->addWidget(m_to);
    for (QPushButton *b : {btnSelect, BitBtn1, BitBtn2, BitBtn3})
        topRow->addWidget(b);
    topRow->addStretch(1);

    DBGrid = new DataGrid;
    DBGrid->setObjectName(QStringLiteral("DBGrid"));
    DBGrid->view()->setSelectionMode(QAbstractItemView::SingleSelection);
    // A FontSize of 0 or less keeps the grid's own font.
    if (globals().FontSize > 0) {
        QFont font = DBGrid->font();
        font.setPointSize(globals().FontSize);
        DBGrid->setFont(font);
    }

    // The ticks are the line grid's selected rows: a click or Space ticks or unticks a line,
    // moving through the lines leaves the ticks as they are; the tick column shows them.
    DBGridDetail = new DataGrid;
    DBGridDetail->setObjectName(QStringLiteral("DBGridDetail"));
    DBGridDetail->view()->setSelectionMode(QAbstractItemView::MultiSelection);
    // The tick is worked out from the selection each time the field is read: the dataset row is
    // mapped to its view row, and a row not shown (viewRow < 0) reads as unticked.
    DBGridDetail->model()->addCalcField(tickField(), [this](const DataSet &, int row) {
        const int viewRow = DBGridDetail->model()->viewRow(row);
        return QVariant(viewRow >= 0 && DBGridDetail->view()->selectionModel()->isRowSelected(viewRow, {}));
    });

    auto *splitter = new QSplitter(Qt::Vertical, this);
    splitter->addWidget(DBGrid);
    splitter->addWidget(DBGridDetail);
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 1);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(top);
    layout->addWidget(splitter, 1);

    connect(btnSelect, &QPushButton::clicked, this, &BillPickerWindow::btnSelectClick);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { SelectAllDetail(true); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { SelectAllDetail(false); });
    connect(BitBtn3, &QPushButton::clicked, this, &BillPickerWindow::QueryBills);
    // Double-clicking a document confirms, just like the 确定 button.
    connect(DBGrid->view(), &QAbstractItemView::doubleClicked, this, &BillPickerWindow::btnSelectClick);
    // Moving to another document reloads lines only when a different dataset row became current,
    // because reload is false here.
    connect(DBGrid->view()->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { showLinesOfCurrent(false); });
}

BillPickerWindow::~BillPickerWindow()
{
    // The grids outlive this part of the window; their last signals must not reach it.
    DBGrid->view()->selectionModel()->disconnect(this);
}

int BillPickerWindow::ShowModal()
{
    return ModalSeam::exec(*this);
}

void BillPickerWindow::showEvent(QShowEvent *event)
{
    TfrmBase::showEvent(event);
    // FormShow runs only on the first showing; later showings keep the dates, documents and ticks
    // as they were.
    if (m_shown)
        return;
    m_shown = true;
    FormShow();
}

DatePeriod BillPickerWindow::period() const
{
    return {m_from->date(), m_to->date()};
}

void BillPickerWindow::FormShow()
{
    // The dates start at the begin and end of the month that holds today.
    const DatePeriod month = MonthPeriod(Clock::today());
    m_from->setDate(month.begin);
    m_to->setDate(month.end);
    m_chose = false;
    // A store that cannot be made leaves m_store empty; QueryBills and showLinesOfCurrent then
    // show empty grids instead of querying.
    try {
        m_store = makeStore();
    } catch (const std::exception &e) {
        m_store.reset();
        clearDocuments();
        ShowError(errorText(e), kErrorTitle);
        return;
    }
    DBGrid->setColumns(m_store->documentColumns());
    // The tick column first.
    DBGridDetail->setColumns(QList<GridColumn>{{tickField(), tickField()}} + m_store->lineColumns());
    QueryBills();
}

void BillPickerWindow::clearDocuments()
{
    {
        // The close runs with m_loading set, so any current-row signal it raises loads nothing;
        // the forced showLinesOfCurrent afterwards closes the lines grid because no document is
        // open.
        const QScopedValueRollback<bool> loading(m_loading, true);
        DBGrid->model()->close();
    }
    showLinesOfCurrent(true);
}

void BillPickerWindow::QueryBills()
{
    // Without a store there is nothing to query, so both grids are emptied.
    if (!m_store) {
        clearDocuments();
        return;
    }
    DataSet documents;
    try {
        documents = m_store->documents(period());
    } catch (const std::exception &e) {
        // A failed query empties both grids rather than leaving the previous range's documents
        // under the new dates.
        clearDocuments();
        ShowError(errorText(e), kErrorTitle);
        return;
    }
    {
        // The lines follow once the new documents stand on their first row.
        const QScopedValueRollback<bool> loading(m_loading, true);
        DBGrid->setDataSet(std::move(documents));
        AutoFitGridColumns(*DBGrid->view());
        // For example, a range with 5 documents makes row 0 current and selects it; an empty range
        // leaves no current row, and the lines grid then closes.
        if (DBGrid->model()->rowCount() > 0)
            DBGrid->view()->selectionModel()->setCurrentIndex(DBGrid->model()->index(0, firstVisibleColumn(*DBGrid)),
                                                              QItemSelectionModel::ClearAndSelect |
                                                                  QItemSelectionModel::Rows);
    }
    // The reload is forced because the current row number can be the same before and after (0 and
    // 0) while it now names a different document.
    showLinesOfCurrent(true);
}

void BillPickerWindow::showLinesOfCurrent(bool reload)
{
    // Row changes are ignored while QueryBills or clearDocuments is replacing the documents.
    if (m_loading)
        return;
    // The row is -1 when the documents grid is closed, which closes the lines grid below.
    const int row = DBGrid->isOpen() ? DBGrid->currentRow() : -1;
    if (!reload && row == m_linesRow)
        return;
    m_linesRow = row;
    const DataSet &documents = DBGrid->model()->dataSet();
    // m_header is reset to the documents' columns with no row, so chosenHeader() stays empty
    // unless the lines load.
    m_header = DataSet(documents.columns());
    if (row < 0 || !m_store) {
        DBGridDetail->model()->close();
        return;
    }
    DataSet lines;
    try {
        // A document's lines are fetched by its BILLCODE value.
        lines = m_store->lines(documents.value(row, QStringLiteral("BILLCODE")).toString());
    } catch (const std::exception &e) {
        DBGridDetail->model()->close();
        ShowError(errorText(e), kErrorTitle);
        return;
    }
    // The header row is appended only after the lines have loaded, so the header and the lines
    // always come from the same document.
    m_header.appendRow(documents.row(row));
    DBGridDetail->setDataSet(std::move(lines));
    DataSetModel *model = DBGridDetail->model();
    // The cost field stays in the lines dataset, and so in chosenLines(), but is hidden from view.
    DBGridDetail->setColumnVisible(model->columnOfField(BillPickerStore::costField()), false);
    AutoFitGridColumns(*DBGridDetail->view());
    // Every load sets the ticks afresh from linesTicked, so ticks made on a previously shown
    // document are dropped.
    SelectAllDetail(m_setup.linesTicked);
}

void BillPickerWindow::SelectAllDetail(bool ticked)
{
    QTableView *view = DBGridDetail->view();
    // selectAll runs only on an open grid that has rows; every other case clears the selection.
    if (ticked && DBGridDetail->isOpen() && DBGridDetail->model()->rowCount() > 0)
        view->selectAll();
    else
        view->clearSelection();
}

DataSet BillPickerWindow::chosenLines() const
{
    const DataSet &lines = DBGridDetail->model()->dataSet();
    DataSet chosen(lines.columns());
    // A closed lines grid yields an empty dataset that still has the columns.
    if (DBGridDetail->isOpen())
        for (int row : DBGridDetail->selectedRows())
            chosen.appendRow(lines.row(row));
    return chosen;
}

void BillPickerWindow::btnSelectClick()
{
    if (!DBGrid->isOpen() || DBGrid->model()->rowCount() == 0) {
        ShowWarning(m_setup.noDocuments, kWarningTitle);
        return;
    }
    // The header is empty when there is no current document or its lines failed to load.
    if (chosenHeader().isEmpty() || chosenLines().isEmpty()) {
        ShowWarning(m_setup.noLines, kWarningTitle);
        return;
    }
    // m_chose is set before accept so that the caller sees chose() true once the modal call
    // returns.
    m_chose = true;
    accept();
}
