/*
 * A document list with a left tab holding year and month lists, a date range, a field search, an
 * exact check box and three state radios, plus a detail grid beside the main grid. The whole
 * search lives in FSearchObj: both dates as text, the field, the keyword, the like flag and the
 * bill state. Each control changes its part and then calls SearchStored, which runs the virtual
 * SearchRecord with every part under a wait cursor and shows any failure afterwards. Descendants
 * implement SearchRecord, and SearchFilter turns the values into a ListFilter checked against the
 * field box. Construction starts on the current month, and FormShow runs the first search.
 */
#include "windows/widgets/UnitBaseDataLeftManagerForm.h"

#include "engine/core/BillListSearch.h"
#include "engine/core/Clock.h"
#include "engine/core/FieldSearch.h"
#include "windows/widgets/CommonDialogs.h"
#include "windows/widgets/DataGrid.h"
#include "windows/widgets/Unit_Process.h"
#include "windows/widgets/WaitCursor.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// The left tab never grows wider than this, so the grids keep the rest.
constexpr int kLeftPageWidth = 240;
// Main-grid rows whose ISSH flag is false are drawn in this colour.
const QColor kUnapprovedColor(Qt::red);

QString periodText(const QDate &date)
{
    // The date edits use the same format, and searchListPeriod parses FBeginDate back with it, so
    // these must stay in step.
    return date.toString(QLatin1String(kPeriodDateFormat));
}

QString monthItem(int month)
{
    // Example: 3 gives "3月份". The items are added in order 1 to 12, so month m is row m-1.
    return QStringLiteral("%1月份").arg(month);
}

} // namespace

TfrmBaseDataLeftManager::TfrmBaseDataLeftManager(const QString &moduleKey, QWidget *parent)
    : TfrmBaseDataManager(moduleKey, parent)
{
    pgLeft = new QTabWidget(splitBody);
    pgLeft->setObjectName(QStringLiteral("pgLeft"));
    pgLeft->setMaximumWidth(kLeftPageWidth);
    stLeft = new QWidget(pgLeft);
    stLeft->setObjectName(QStringLiteral("stLeft"));
    pgLeft->addTab(stLeft, QStringLiteral("查询信息"));
    auto *page = new QVBoxLayout(stLeft);

    auto list = [this](const char *name, const QStringList &items) {
        auto *l = new QListWidget(stLeft);
        l->setObjectName(QLatin1String(name));
        l->addItems(items);
        return l;
    };
    lsbYear = list("lsbYear", {QStringLiteral("上一年"), QStringLiteral("下一年"), QStringLiteral("前年"),
                               QStringLiteral("去年"), QStringLiteral("今年")});
    // The list is sized to its five rows plus both frame edges, so it never scrolls.
    lsbYear->setFixedHeight(lsbYear->sizeHintForRow(0) * lsbYear->count() + 2 * lsbYear->frameWidth());
    QStringList months;
    for (int month = 1; month <= 12; ++month)
        months << monthItem(month);
    // "全年", "上半年" and "下半年" follow the months as rows 12 to 14.
    months << QStringLiteral("全年") << QStringLiteral("上半年") << QStringLiteral("下半年");
    // The month list takes the room left and scrolls in a low window.
    lsbMonth = list("lsbMonth", months);
    // The list is at least four rows tall.
    lsbMonth->setMinimumHeight(lsbMonth->sizeHintForRow(0) * 4);
    page->addWidget(lsbYear);
    page->addWidget(lsbMonth, 1);

    auto *form = new QFormLayout;
    auto dateEdit = [this](const char *name) {
        auto *d = new QDateEdit(stLeft);
        d->setObjectName(QLatin1String(name));
        d->setDisplayFormat(QLatin1String(kPeriodDateFormat));
        d->setCalendarPopup(true);
        return d;
    };
    dt1 = dateEdit("dt1");
    dt2 = dateEdit("dt2");
    cbbField = new SearchFieldBox(stLeft);
    cbbField->setObjectName(QStringLiteral("cbbField"));
    cbbField->onFill = [this] { FillComboBoxField(); };
    edtKey = new QLineEdit(stLeft);
    edtKey->setObjectName(QStringLiteral("edtKey"));
    edtKey->setMaxLength(kSearchKeywordLength);
    form->addRow(QStringLiteral("开始日期 "), dt1);
    form->addRow(QStringLiteral("结束日期"), dt2);
    form->addRow(QStringLiteral("查询字段 "), cbbField);
    form->addRow(QStringLiteral("查询内容"), edtKey);
    page->addLayout(form);
    // When checked, btnSearchClick clears FLike.
    cbxLike = new QCheckBox(QStringLiteral("确精查询"), stLeft);
    cbxLike->setObjectName(QStringLiteral("cbxLike"));
    btnSearch = new QPushButton(QStringLiteral("查询(&S)"), stLeft);
    btnSearch->setObjectName(QStringLiteral("btnSearch"));
    btnSearch->setAutoDefault(false);
    page->addWidget(cbxLike);
    page->addWidget(btnSearch);

    gbOption = new QGroupBox(QStringLiteral("选项"), stLeft);
    gbOption->setObjectName(QStringLiteral("gbOption"));
    auto *options = new QVBoxLayout(gbOption);
    auto radio = [this, options](const char *name, const QString &caption) {
        auto *r = new QRadioButton(caption, gbOption);
        r->setObjectName(QLatin1String(name));
        options->addWidget(r);
        return r;
    };
    // At start no radio is checked. The group box makes the three of them exclusive.
    btnShed = radio("btnShed", QStringLiteral("已审核单据"));
    btnNotSh = radio("btnNotSh", QStringLiteral("未审核单据"));
    btnAll = radio("btnAll", QStringLiteral("全部单据"));
    page->addWidget(gbOption);
    splitBody->insertWidget(0, pgLeft);
    splitBody->setStretchFactor(0, 0);
    splitBody->setStretchFactor(1, 1);

    DBGridDetail = new DataGrid(splitGrids);
    DBGridDetail->setObjectName(QStringLiteral("DBGridDetail"));
    DBGridDetail->setSumListActive(true);
    // The detail grid only shows rows; nothing in it can be selected.
    DBGridDetail->view()->setSelectionMode(QAbstractItemView::NoSelection);
    useFontSizeSetting(*DBGridDetail);
    splitGrids->addWidget(DBGridDetail);
    // The main grid at index 0 gets twice the room of the detail grid.
    splitGrids->setStretchFactor(0, 2);
    splitGrids->setStretchFactor(1, 1);

    // The main grid's model asks DBGridMainGetCellParams for each row's colour.
    DBGridMain->model()->setRowColorHook(&TfrmBaseDataLeftManager::DBGridMainGetCellParams);

    connect(lsbYear, &QListWidget::itemClicked, this, &TfrmBaseDataLeftManager::lsbYearClick);
    connect(lsbMonth, &QListWidget::itemClicked, this, &TfrmBaseDataLeftManager::lsbMonthClick);
    connect(btnSearch, &QPushButton::clicked, this, &TfrmBaseDataLeftManager::btnSearchClick);
    connect(btnShed, &QRadioButton::clicked, this, &TfrmBaseDataLeftManager::btnShedClick);
    connect(btnNotSh, &QRadioButton::clicked, this, &TfrmBaseDataLeftManager::btnNotShClick);
    connect(btnAll, &QRadioButton::clicked, this, &TfrmBaseDataLeftManager::btnAllClick);

    // The period and the list rows are set here, but no search runs until FormShow.
    startCurrentMonth();
}

void TfrmBaseDataLeftManager::startCurrentMonth()
{
    const QDate today = Clock::today();
    // The field, keyword, like flag and state go back to TSearchObj's defaults.
    FSearchObj = TSearchObj{};
    setPeriod(MonthPeriod(today));
    // Row 4 is "今年". Example: a day in March selects row 2, "3月份".
    lsbYear->setCurrentRow(lsbYear->count() - 1); // "今年"
    lsbMonth->setCurrentRow(today.month() - 1);
}

void TfrmBaseDataLeftManager::setPeriod(const DatePeriod &period)
{
    // The stored text and the date edits are always set together, because btnSearchClick reads the
    // edits back into FSearchObj.
    FSearchObj.FBeginDate = periodText(period.begin);
    FSearchObj.FEndDate = periodText(period.end);
    dt1->setDate(period.begin);
    dt2->setDate(period.end);
}

void TfrmBaseDataLeftManager::FormShow()
{
    // The field box must hold the descendant's fields before the first search, because
    // SearchFilter checks the field against cbbField->fields().
    cbbField->refill();
    SearchStored();
}

void TfrmBaseDataLeftManager::SearchRecord(const QString &ABeginDate, const QString &AEndDate,
                                           const QString &AFieldName, const QString &AFieldValue, bool ALike,
                                           TBillState ABs)
{
    // The base searches nothing; descendants load their grids from these values.
    Q_UNUSED(ABeginDate);
    Q_UNUSED(AEndDate);
    Q_UNUSED(AFieldName);
    Q_UNUSED(AFieldValue);
    Q_UNUSED(ALike);
    Q_UNUSED(ABs);
}

void TfrmBaseDataLeftManager::RefreshRecord()
{
    // The period goes back to the current month and the stored search to its defaults, then the
    // controls follow and the search runs again.
    startCurrentMonth();
    showStartedSearch();
    SearchStored();
}

void TfrmBaseDataLeftManager::showStartedSearch()
{
    // The controls show the search the list now holds: no field, no keyword, every state. A
    // filter a list adds to the option group keeps its choice, as it still applies.
    cbbField->setCurrentIndex(-1);
    edtKey->clear();
    if (btnShed->isChecked() || btnNotSh->isChecked())
        btnAll->setChecked(true);
}

void TfrmBaseDataLeftManager::SearchStored()
{
    QString failure;
    {
        WaitCursor busy;
        // RunUnderWait returns the failure text, which is empty when the search succeeded. The
        // block limits busy, so the cursor is back before any message box.
        failure = RunUnderWait([this] {
            SearchRecord(FSearchObj.FBeginDate, FSearchObj.FEndDate, FSearchObj.FFieldName, FSearchObj.FFieldValue,
                         FSearchObj.FLike, FSearchObj.FBs);
        });
    }
    // A failure must not escape into the event loop; it is shown once the wait is over.
    if (!failure.isEmpty())
        ShowError(failure, QStringLiteral("错误提示"));
}

std::optional<ListFilter> TfrmBaseDataLeftManager::SearchFilter(const QString &ABeginDate, const QString &AEndDate,
                                                                const QString &AFieldName, const QString &AFieldValue,
                                                                bool ALike, TBillState ABs) const
{
    // The values go in FSearchObj's own order. Whether a filter comes back depends on
    // BillSearchFilter and the field box's current items.
    const TSearchObj search{ABeginDate, AEndDate, AFieldName, AFieldValue, ALike, ABs};
    return BillSearchFilter(search, cbbField->fields());
}

void TfrmBaseDataLeftManager::addSearchField(const QString &enName, const QString &chName)
{
    cbbField->addField(enName, chName);
}

void TfrmBaseDataLeftManager::lsbYearClick()
{
    searchListPeriod(
        *lsbYear, [](const QString &item, int shownYear) { return YearItemPeriod(item, Clock::today(), shownYear); });
}

void TfrmBaseDataLeftManager::lsbMonthClick()
{
    // MonthItemPeriod already takes the item text and the shown year.
    searchListPeriod(*lsbMonth, &MonthItemPeriod);
}

void TfrmBaseDataLeftManager::searchListPeriod(
    const QListWidget &list, const std::function<std::optional<DatePeriod>(const QString &, int)> &periodOf)
{
    const QListWidgetItem *item = list.currentItem();
    // With no current item or a blank one, the period and the search stay as they are.
    if (!item || item->text().trimmed().isEmpty())
        return;
    // Relative items count from the year shown, so a month applies to the year last chosen.
    const int shownYear = QDate::fromString(FSearchObj.FBeginDate, QLatin1String(kPeriodDateFormat)).year();
    // When periodOf gives no period, neither the dates nor the list change.
    if (const std::optional<DatePeriod> period = periodOf(item->text(), shownYear)) {
        setPeriod(*period);
        SearchStored();
    }
}

void TfrmBaseDataLeftManager::btnSearchClick()
{
    // The date edits win over the last year or month click, so dates typed by hand are searched.
    FSearchObj.FBeginDate = periodText(dt1->date());
    FSearchObj.FEndDate = periodText(dt2->date());
    // A blank field box keeps the field searched before.
    if (!cbbField->currentText().trimmed().isEmpty())
        FSearchObj.FFieldName = cbbField->chosenField().FEnName.trimmed();
    FSearchObj.FFieldValue = edtKey->text().trimmed();
    // A checked box means an exact match, which is stored as FLike false.
    FSearchObj.FLike = !cbxLike->isChecked();
    SearchStored();
}

void TfrmBaseDataLeftManager::btnShedClick()
{
    // Each radio stores its state and searches again with every other part of FSearchObj
    // unchanged. This one stores bsComfir.
    FSearchObj.FBs = bsComfir;
    SearchStored();
}

void TfrmBaseDataLeftManager::btnNotShClick()
{
    // The "未审核单据" radio stores bsCancel.
    FSearchObj.FBs = bsCancel;
    SearchStored();
}

void TfrmBaseDataLeftManager::btnAllClick()
{
    // The "全部单据" radio stores bsAll, so bills are not filtered by state.
    FSearchObj.FBs = bsAll;
    SearchStored();
}

QColor TfrmBaseDataLeftManager::DBGridMainGetCellParams(const DataSet &rows, int row)
{
    // The ISSH column of the given row is tested with kUnapprovedColor, through the same
    // falseFlagColor helper for every row of DBGridMain.
    return falseFlagColor(rows, row, QStringLiteral("ISSH"), kUnapprovedColor);
}
