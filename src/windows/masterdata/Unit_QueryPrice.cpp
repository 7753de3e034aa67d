/*
 * Lists the prices at which the goods and partner in sWhere were dealt in a date range, and lets
 * the user take one. The date pickers start on the first and last day of the current month, taken
 * from Clock::today and LastDayOfMonth. OpenQuery replaces the grid with RecentPriceQuery::run for
 * sWhere and the two dates and puts the cursor on the first row. The query button reruns it and
 * shows any error; the choose button or a double click stores the SPPRICE of the current row,
 * closes the grid and accepts.
 */
#include "windows/masterdata/Unit_QueryPrice.h"

#include "engine/core/Clock.h"
#include "engine/core/Common.h"
#include "engine/core/SqlError.h"
#include "engine/core/UnitDm.h"
#include "windows/widgets/CommonDialogs.h"
#include "windows/widgets/DataGrid.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <exception>

namespace {

QDateEdit *datePicker(const char *name, const QDate &date, QWidget *parent)
{
    auto *edit = new QDateEdit(date, parent);
    edit->setObjectName(QLatin1String(name));
    edit->setCalendarPopup(true);
    edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    return edit;
}

QString messageOf(const std::exception &e)
{
    // An SqlError gives its own message; any other exception gives what(), read as UTF-8.
    if (const auto *sql = dynamic_cast<const SqlError *>(&e))
        return sql->message();
    return QString::fromUtf8(e.what());
}

} // namespace

TfrmQueryPrice::TfrmQueryPrice(QWidget *parent) : TfrmBase(parent)
{
    setObjectName(QStringLiteral("frmQueryPrice"));
    setWindowTitle(QStringLiteral("近期价格比较"));
    resize(560, 380);

    const QDate today = Clock::today();
    // Day 1 of the current month; dt2 gets the last day of that same month.
    const QDate first(today.year(), today.month(), 1);
    dt1 = datePicker("dt1", first, this);
    dt2 = datePicker("dt2", LastDayOfMonth(first), this);
    BitBtn1 = new QPushButton(QStringLiteral("查询"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2 = new QPushButton(QStringLiteral("选择价格"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    for (QPushButton *b : {BitBtn1, BitBtn2})
        b->setAutoDefault(false);

    DBGridEh1 = new DataGrid(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setColumns({{QStringLiteral("BILLCODE"), QStringLiteral("单据编号"), 150},
                           {QStringLiteral("DDATE"), QStringLiteral("业务日期"), 100},
                           {QStringLiteral("BILLMAN"), QStringLiteral("经手人"), 100},
                           {QStringLiteral("SPPRICE"), QStringLiteral("单价"), 100}});
    DBGridEh1->view()->setSelectionMode(QAbstractItemView::SingleSelection);

    auto *bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("从"), this));
    bar->addWidget(dt1);
    bar->addWidget(new QLabel(QStringLiteral("至"), this));
    bar->addWidget(dt2);
    bar->addWidget(BitBtn1);
    bar->addWidget(BitBtn2);
    bar->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(DBGridEh1, 1);

    connect(BitBtn1, &QPushButton::clicked, this, &TfrmQueryPrice::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TfrmQueryPrice::BitBtn2Click);
    connect(DBGridEh1->view(), &QAbstractItemView::doubleClicked, this, &TfrmQueryPrice::BitBtn2Click);
}

void TfrmQueryPrice::OpenQuery()
{
    // The old result is closed before the new one is set.
    DBGridEh1->model()->close();
    DBGridEh1->setDataSet(RecentPriceQuery::run(*dm(), sWhere, dt1->date(), dt2->date()));
    // The cursor goes to the first row only when the query returned rows.
    if (DBGridEh1->model()->rowCount() > 0)
        DBGridEh1->view()->setCurrentIndex(DBGridEh1->model()->index(0, 0));
}

void TfrmQueryPrice::BitBtn1Click()
{
    try {
        OpenQuery();
    } catch (const std::exception &e) {
        ShowError(messageOf(e), QStringLiteral("错误提示"));
    }
}

void TfrmQueryPrice::BitBtn2Click()
{
    if (DBGridEh1->model()->rowCount() == 0) {
        ShowInfo(QStringLiteral("没有数据可选择。"), QStringLiteral("友情提示"));
        return;
    }
    int row = DBGridEh1->currentRow();
    // Without a current cell the first row shown is taken, mapped to its dataset row.
    if (row < 0)
        row = DBGridEh1->model()->dataRow(0);
    // A row whose SPPRICE has no value gives a default Decimal, so chosenPrice() is set whenever a
    // row was chosen.
    m_chosenPrice = DBGridEh1->model()->decimalValue(row, QStringLiteral("SPPRICE")).value_or(Decimal());
    // The grid is closed before the dialog accepts.
    DBGridEh1->model()->close();
    accept();
}
