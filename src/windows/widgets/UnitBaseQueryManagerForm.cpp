/*
 * Implements the report base: the constructor reuses the list base's grid as the read-only DBGrid
 * in a horizontal splitter and routes view and print through checks that warn on an empty result.
 * openReport sets up listQuery() from a statement, a keyed page source or rows computed whole;
 * openFirstPage then resets paging and reads page 0 through readReportPage, which works on a copy
 * of the query and swaps it in afterwards. m_rowsHeld records which kind the last refresh was, so
 * page reads and wholeResult cut held rows in place instead of starting background work.
 */
#include "windows/widgets/UnitBaseQueryManagerForm.h"

#include "engine/core/Settings.h"
#include "engine/core/UnitDm.h"
#include "windows/widgets/BackgroundWork.h"
#include "windows/widgets/CommonDialogs.h"
#include "windows/widgets/DataGrid.h"

#include <QEvent>
#include <QSplitter>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString kWarningTitle = QStringLiteral("系统警告");

// A double click anywhere in the grid, on a row or on the empty grid.
class DoubleClickFilter : public QObject {
public:
    DoubleClickFilter(QObject *parent, std::function<void()> action) : QObject(parent), m_action(std::move(action)) {}

protected:
    // Returning true keeps every double click on the viewport, over a row or not, from reaching
    // the view itself.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonDblClick) {
            m_action();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_action;
};

} // namespace

TfrmBaseQueryManager::TfrmBaseQueryManager(const QString &moduleKey, QWidget *parent)
    : TfrmBaseListManager(moduleKey, parent)
{
    btnView->setText(QStringLiteral("    查看    "));
    btnRefresh->setText(QStringLiteral("    刷新    "));
    // False: report columns can be hidden and shown but not renamed.
    N1 = addColumnDialogItem("N1", false);

    // The grid made by the list base is moved into the splitter; a descendant can insert its own
    // page in front of it.
    DBGrid = listGrid();
    DBGrid->setObjectName(QStringLiteral("DBGrid"));
    DBGrid->view()->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid->view()->setSelectionBehavior(QAbstractItemView::SelectRows);
    splitBody = new QSplitter(Qt::Horizontal, this);
    splitBody->setObjectName(QStringLiteral("splitBody"));
    splitBody->addWidget(DBGrid);
    mainLayout()->addWidget(splitBody, 1);

    // The list base runs the commands directly; a report warns first on an empty result.
    disconnect(btnView, nullptr, this, nullptr);
    disconnect(btnPrint, nullptr, this, nullptr);
    connect(btnView, &QToolButton::clicked, this, &TfrmBaseQueryManager::btnViewClick);
    connect(btnPrint, &QToolButton::clicked, this, &TfrmBaseQueryManager::btnPrintClick);
    connect(btnRefresh, &QToolButton::clicked, this, [this] { RefreshRecord(); });
    // Going through actAs makes a double click do nothing while btnView is disabled by the
    // operator's rights; the filter is parented to the window and goes with it.
    DBGrid->view()->viewport()->installEventFilter(new DoubleClickFilter(this, [this] { actAs(btnView); }));
}

bool TfrmBaseQueryManager::hasRows() const
{
    return DBGrid->isOpen() && DBGrid->model()->rowCount() > 0;
}

int TfrmBaseQueryManager::currentResultRow() const
{
    const int row = DBGrid->currentRow();
    // With rows loaded but no current cell (currentRow() is -1 before any click), row 0 stands in;
    // a closed or empty grid gives -1.
    return row >= 0 ? row : (hasRows() ? 0 : -1);
}

void TfrmBaseQueryManager::btnViewClick()
{
    if (!hasRows()) {
        ShowWarning(QStringLiteral("没有数据可查看。"), kWarningTitle);
        return;
    }
    ViewRecord();
}

void TfrmBaseQueryManager::btnPrintClick()
{
    if (!hasRows()) {
        ShowWarning(QStringLiteral("没有数据可打印。"), kWarningTitle);
        return;
    }
    PrintRecord();
}

void TfrmBaseQueryManager::btnExcelClick()
{
    if (!hasRows()) {
        ShowWarning(QStringLiteral("没有数据可导出。"), kWarningTitle);
        return;
    }
    // The lambda lets ToExcel read every row only once a file has been chosen, so cancelling the
    // file dialog reads nothing.
    ToExcel(DBGrid, windowTitle().trimmed(), [this] { return wholeResult(); });
}

std::optional<DataSet> TfrmBaseQueryManager::wholeResult()
{
    if (!dm())
        return std::nullopt;
    // The worker reads a copy: the window's own query stays as it is meanwhile.
    const PagedQuery query = listQuery();
    DataSet rows;
    WorkOutcome outcome;
    // Held rows are cut on the GUI thread with the window's own data module, without a wait
    // window.
    if (m_rowsHeld)
        rows = query.allRows(*dm()); // the rows computed already; nothing to read
    else
        outcome = RunInBackground(*this, [&](Tdm &own) { rows = query.allRows(own); });
    if (outcome.failed())
        ShowError(outcome.failure, QStringLiteral("错误提示"));
    // Any outcome other than done gives nothing; only a failed one was reported just above.
    if (!outcome.done())
        return std::nullopt;
    return rows;
}

bool TfrmBaseQueryManager::openReport(const QString &selectFrom, const QString &orderBy, const SqlWhere &where,
                                      const QString &failureText)
{
    // A refresh asked for while this window's background work runs is dropped, returning false
    // without a message.
    if (IsRunningInBackground(*this))
        return false;
    listQuery().setStatement(selectFrom, orderBy);
    listQuery().setWhere(where);
    // Pages now come from the statement, so rows held from an earlier computed refresh are no
    // longer used.
    m_rowsHeld = false;
    return openFirstPage(failureText);
}

bool TfrmBaseQueryManager::openReport(std::shared_ptr<const KeyedPageSource> pages, const QString &failureText)
{
    if (IsRunningInBackground(*this))
        return false;
    listQuery().setKeyedSource(std::move(pages));
    m_rowsHeld = false;
    return openFirstPage(failureText);
}

bool TfrmBaseQueryManager::openReport(const std::function<DataSet(Tdm &)> &compute, const QString &failureText)
{
    if (IsRunningInBackground(*this))
        return false;
    // The grid is emptied before computing so the old result is not shown during the wait and
    // stays gone on failure.
    initPage();
    DBGrid->model()->close();
    if (!dm())
        return false;
    auto rows = std::make_shared<DataSet>();
    const WorkOutcome outcome = RunInBackground(*this, [&](Tdm &own) { *rows = compute(own); });
    // Set even when the computation fails, so later page moves cut from the empty rows installed
    // below rather than reading an earlier statement.
    m_rowsHeld = true;
    if (!outcome.done()) {
        // No page of an earlier refresh may come back through the page moves.
        listQuery().setHeldRows(std::make_shared<DataSet>());
        listQuery().close();
        if (outcome.failed())
            ShowError(failureText + outcome.failure, QStringLiteral("错误提示"));
        return false;
    }
    listQuery().setHeldRows(rows);
    return openFirstPage(failureText);
}

bool TfrmBaseQueryManager::openFirstPage(const QString &failureText)
{
    initPage();
    DBGrid->model()->close();
    // The grid receives rows only after a successful read, so any failure here leaves it empty.
    if (!dm() || !readReportPage(0, failureText, m_loadingText))
        return false;
    DBGrid->setDataSet(listQuery().rows());
    return true;
}

bool TfrmBaseQueryManager::readPage(int pageIndex)
{
    return readReportPage(pageIndex, QString(), QString());
}

bool TfrmBaseQueryManager::readReportPage(int pageIndex, const QString &failureText, const QString &waitText)
{
    // The worker reads a copy, which replaces the window's query once it is done.
    PagedQuery query = listQuery();
    // Only the copy gets the new page index; a refused or abandoned run returns before the swap
    // and leaves the window's query and page untouched.
    query.setPageIndex(pageIndex);
    const int pageSize = globals().iPageSize;
    WorkOutcome outcome;
    if (m_rowsHeld) {
        query.open(*dm(), pageSize); // cut from the rows computed already
    } else {
        outcome = RunInBackground(
            *this, [&](Tdm &own) { query.open(own, pageSize); }, waitText);
        if (outcome.state == WorkOutcome::State::Refused || outcome.state == WorkOutcome::State::Abandoned)
            return false;
    }
    // Any other outcome, a failure included, replaces the query; a query left closed by the
    // failure leads to the message below.
    listQuery() = query;
    if (!listQuery().isOpen()) {
        ShowError(failureText + outcome.failure, QStringLiteral("错误提示"));
        return false;
    }
    return true;
}
