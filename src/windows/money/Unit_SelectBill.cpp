/*
 * A document picker: a row of dates and buttons sits above a multi-select grid, and the grid's
 * tick column is a calculated field read from the view's selection. ShowMe picks the settlement
 * from the bill type, lists, and runs the window modally. QueryBills reloads the partner's open
 * documents from SettlementStore for the two dates, and DBGridDblClick makes sure a row is
 * selected before setting FisSelect and accepting. chosenRows then copies the selected rows.
 * FCusCode must be set before ShowMe, because every query passes it.
 */
#include "windows/money/Unit_SelectBill.h"

#include "engine/core/Clock.h"
#include "engine/core/Settings.h"
#include "engine/core/SqlError.h"
#include "engine/core/UnitDm.h"
#include "engine/money/SettlementStore.h"
#include "windows/widgets/CommonDialogs.h"
#include "windows/widgets/DataGrid.h"
#include "windows/widgets/DateBox.h"
#include "windows/widgets/ModalSeam.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

const QString &TfrmSelectBill::tickField()
{
    // A function-local static builds the one QString on first use; it serves as both the tick
    // column's field and its caption.
    static const QString field = QStringLiteral("选择");
    return field;
}

TfrmSelectBill::TfrmSelectBill(QWidget *parent) : TfrmBase(parent)
{
    setObjectName(QStringLiteral("frmSelectBill"));
    setWindowTitle(QStringLiteral("单据选择（双击选择）"));
    resize(1021, 541);

    auto *top = new QWidget(this);
    auto *row = new QHBoxLayout(top);
    row->setContentsMargins(8, 4, 8, 4);
    // The range opens on the current month, from day 1 to daysInMonth; in February of a leap year
    // that is 1 to 29.
    const QDate today = Clock::today();
    dDate1 = dateBox(top, "dDate1", QDate(today.year(), today.month(), 1));
    dDate2 = dateBox(top, "dDate2", QDate(today.year(), today.month(), today.daysInMonth()));
    btnSearch = new QPushButton(QStringLiteral("查询"), top);
    btnSearch->setObjectName(QStringLiteral("btnSearch"));
    btnSelect = new QPushButton(QStringLiteral("选择"), top);
    btnSelect->setObjectName(QStringLiteral("btnSelect"));
    row->addWidget(new QLabel(QStringLiteral("开始日期"), top));
    row->addWidget(dDate1);
    row->addWidget(new QLabel(QStringLiteral("结束日期"), top));
    row->addWidget(dDate2);
    row->addWidget(btnSearch);
    row->addWidget(btnSelect);
    row->addStretch(1);

    DBGrid = new DataGrid(this);
    DBGrid->setObjectName(QStringLiteral("DBGrid"));
    // The ticks are the selected rows: a click ticks or unticks a row.
    DBGrid->view()->setSelectionMode(QAbstractItemView::MultiSelection);
    // The five amount columns get footer sums.
    const auto sum = FooterValueType::Sum;
    DBGrid->setColumns({
        {tickField(), tickField(), 40},
        {QStringLiteral("BILLCODE"), QStringLiteral("单据编号"), 120},
        {QStringLiteral("DDATE"), QStringLiteral("业务日期"), 90},
        {QStringLiteral("BILLMAN"), QStringLiteral("经手人"), 70},
        {QStringLiteral("CUSCODE"), QStringLiteral("往来单位编码"), 100},
        {QStringLiteral("CUSNAME"), QStringLiteral("往来单位名称"), 200},
        {QStringLiteral("NOMONEY"), QStringLiteral("未收付款金额"), 100, sum},
        {QStringLiteral("GETEDMONEY"), QStringLiteral("已收付款金额"), 100, sum},
        {QStringLiteral("BILLMONEY"), QStringLiteral("单据金额"), 100, sum},
        {QStringLiteral("YHMONEY"), QStringLiteral("优惠金额"), 100, sum},
        {QStringLiteral("YSMONEY"), QStringLiteral("应收付款金额"), 100, sum},
    });
    // The tick of a data row is computed when asked: the row is mapped to its view row, a negative
    // view row reads as unticked, and otherwise the tick is the view's selection state for that
    // row.
    DBGrid->model()->addCalcField(tickField(), [this](const DataSet &, int dataRow) {
        const int viewRow = DBGrid->model()->viewRow(dataRow);
        return QVariant(viewRow >= 0 && DBGrid->view()->selectionModel()->isRowSelected(viewRow, {}));
    });

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(top);
    layout->addWidget(DBGrid, 1);

    connect(btnSearch, &QPushButton::clicked, this, &TfrmSelectBill::QueryBills);
    // The select button and a double-click take the same path, so both tick the current row when
    // nothing is ticked.
    connect(btnSelect, &QPushButton::clicked, this, &TfrmSelectBill::DBGridDblClick);
    connect(DBGrid->view(), &QAbstractItemView::doubleClicked, this, &TfrmSelectBill::DBGridDblClick);
}

void TfrmSelectBill::ShowMe(const QString &strBillType)
{
    // Only "JH", trimmed and in any case, selects the payment settlement; every other text, "XS"
    // or empty included, selects the receipt settlement.
    m_settlement = strBillType.trimmed().compare(QLatin1String("JH"), Qt::CaseInsensitive) == 0
                       ? &Settlement::payment()
                       : &Settlement::receipt();
    QueryBills();
    ModalSeam::exec(*this);
}

void TfrmSelectBill::QueryBills()
{
    // Before ShowMe has set a settlement, or without a data module, a search does nothing.
    if (!m_settlement || !dm())
        return;
    DataSetModel *model = DBGrid->model();
    // The money formats are set again before each load, so the amounts follow the current
    // MoneySet.
    for (const char *field : {"BILLMONEY", "YHMONEY", "YSMONEY", "NOMONEY"})
        model->setDisplayFormat(QLatin1String(field), globals().MoneySet);
    // openDocuments runs before setDataSet, so a failing query shows its error and leaves the grid
    // on its previous rows, without autofit.
    try {
        DBGrid->setDataSet(
            SettlementStore(*dm(), *m_settlement).openDocuments(FCusCode, dDate1->date(), dDate2->date()));
    } catch (const std::exception &e) {
        ShowError(errorText(e), QStringLiteral("错误提示"));
        return;
    }
    AutoFitGridColumns(*DBGrid->view());
}

DataSet TfrmSelectBill::chosenRows() const
{
    const DataSet &rows = DBGrid->model()->dataSet();
    // chosen starts with the grid's columns and no rows, so a closed grid yields an empty set that
    // still has the columns.
    DataSet chosen(rows.columns());
    if (DBGrid->isOpen())
        for (int row : DBGrid->selectedRows())
            chosen.appendRow(rows.row(row));
    return chosen;
}

void TfrmSelectBill::DBGridDblClick()
{
    // A closed or empty grid offers nothing to choose; FisSelect keeps its value and the window
    // stays open.
    if (!DBGrid->isOpen() || DBGrid->model()->rowCount() == 0)
        return;
    QTableView *view = DBGrid->view();
    if (view->selectionModel()->selectedRows().isEmpty()) {
        // With nothing ticked, the current row is ticked, or row 0 when there is no current index,
        // so accept always leaves at least one selected row.
        const int current = view->currentIndex().isValid() ? view->currentIndex().row() : 0;
        view->selectionModel()->select(view->model()->index(current, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    // FisSelect tells the caller to read chosenRows; accept ends the modal exec that ShowMe
    // started.
    FisSelect = true;
    accept();
}
