/*
 * Exercises the base document-list window through a test subclass over a BUSBILL table holding
 * twelve kind-T bills and one kind-X bill, with the clock fixed in February of a leap year. The
 * pure helpers come first: year and month list items turned into date periods, and the search
 * filter that accepts only the list's own columns and binds the keyword as a parameter. The
 * fixture tests then drive the shown window with clicks and keys: period lists, field search,
 * approval-state radio buttons, paging, red unapproved rows, toolbar and context menu wiring,
 * rights-based disabling, error reporting and the settled-document lookup. Each window is built
 * only after the fixture has set the clock and loaded rights, because the opening month and the
 * enabled buttons are read from them.
 */
#include "ListWindowTesting.h"
#include "engine/core/BillListSearch.h"
#include "engine/core/Clock.h"
#include "engine/core/SqlError.h"
#include "support/DmTest.h"
#include "support/ScriptedResponder.h"
#include "windows/widgets/DataGrid.h"
#include "windows/widgets/UnitBaseDataLeftManagerForm.h"
#include "windows/widgets/UnitBaseDataNotLeftManagerForm.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <functional>
#include <memory>
#include <optional>

namespace {

// Captions and customer names compared here are non-Latin text, so literals are read as UTF-8.
QString q(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// A radio button reacts on its indicator and caption, not on the blank rest of its row.
void clickRadio(QRadioButton *button)
{
    // An x of 6 lands on the indicator at the left edge, and half the height centres the click
    // vertically.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
}

// Parses ISO dates only; a malformed or impossible date gives an invalid QDate.
QDate day(const char *text)
{
    return QDate::fromString(QString::fromLatin1(text), QStringLiteral("yyyy-MM-dd"));
}

// One document kind ("T") over BUSBILL, as the concrete lists build it.
class TestBillList : public TfrmBaseDataLeftManager {
public:
    // The module name given to the base is the one the rights test grants entries under. The list
    // source keeps only rows with BILLTYPE T and orders them by BILLCODE descending, which is why
    // every expected list runs from the newest code down and the kind-X bill never appears.
    TestBillList() : TfrmBaseDataLeftManager(QStringLiteral("mmTestBills"))
    {
        setObjectName(QStringLiteral("frmTestBills"));
        setWindowTitle(q("测试单据"));
        DBGridMain->setColumns({{QStringLiteral("BILLCODE"), q("单据编号"), 100},
                                {QStringLiteral("DDATE"), q("日期"), 90},
                                {QStringLiteral("CUSNAME"), q("客户名称"), 150},
                                {QStringLiteral("ISSH"), q("审核"), 50}});
        setListSource(ListSource{.selectFrom = QStringLiteral("SELECT BILLCODE, DDATE, CUSNAME, ISSH FROM BUSBILL"),
                                 .orderBy = QStringLiteral("BILLCODE DESC"),
                                 .typeColumn = QStringLiteral("BILLTYPE"),
                                 .typeValue = QStringLiteral("T")});
    }

    // These two captions are the field-box entries that chooseField picks from; the box must hold
    // exactly these two after each drop-down.
    void FillComboBoxField() override
    {
        addSearchField(QStringLiteral("BILLCODE"), q("单据编号"));
        addSearchField(QStringLiteral("CUSNAME"), q("客户名称"));
    }
    // Throws SqlError when failure is set; otherwise it builds a filter from the arguments and
    // loads it, and a rejected filter returns early, leaving the rows already shown in place.
    void SearchRecord(const QString &ABeginDate, const QString &AEndDate, const QString &AFieldName,
                      const QString &AFieldValue, bool ALike, TBillState ABs) override
    {
        if (failure)
            throw SqlError(QStringLiteral("connection lost"));
        const std::optional<ListFilter> filter =
            SearchFilter(ABeginDate, AEndDate, AFieldName, AFieldValue, ALike, ABs);
        if (!filter)
            return;
        LoadList(*filter);
    }
    // The three operations only append a tag to calls, so a test can see which handler a menu
    // item, shortcut or double click reached.
    void ViewRecord() override { calls << QStringLiteral("view"); }
    void ConfirRecord() override { calls << QStringLiteral("approve"); }
    void CancelRecord() override { calls << QStringLiteral("unapprove"); }

    using TfrmBaseDataManager::listQuery;

    QStringList codes() const { return ListWindowTesting::fieldValues(*DBGridMain, QStringLiteral("BILLCODE")); }
    void chooseField(const QString &caption) { ListWindowTesting::chooseField(*cbbField, caption); }
    // Scrolls the one exactly matching item into view before clicking so its rectangle lies inside
    // the viewport; a failed ASSERT here ends only this helper, not the calling test.
    void clickItem(QListWidget *list, const QString &text)
    {
        const QList<QListWidgetItem *> found = list->findItems(text, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << text.toStdString();
        list->scrollToItem(found[0]);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found[0]).center());
    }

    QStringList calls; // operations run, in order
    // When set, SearchRecord throws before any filtering.
    bool failure = false;
};

// Fixture: fixed clock, 50 rows per page, the bill table, admin rights, then a fresh list window.
class DataListBase : public DmTest {
protected:
    void SetUp() override
    {
        DmTest::SetUp();
        // A fixed "now" makes the opening month and the relative year items deterministic.
        Clock::setNowForTesting([] { return QDateTime(QDate(2024, 2, 10), QTime(9, 30)); });
        // Fifty rows per page is more than all the bills, so only the paging test, which lowers
        // this and rebuilds its window, sees several pages.
        globals().iPageSize = 50;
        const struct {
            const char *code, *date, *customer, *kind;
            bool approved;
        } bills[] = {
            {"T-0001", "2024-02-01", "O'Brien 五金", "T", true}, {"T-0002", "2024-02-10", "大华商贸", "T", false},
            {"T-0003", "2024-02-29", "O'Brien", "T", false},     {"T-0004", "2024-02-15", "大华五金", "T", true},
            {"T-0005", "2024-03-01", "大华商贸", "T", true},     {"T-0006", "2024-01-31", "大华商贸", "T", false},
            {"T-0007", "2023-02-28", "旧客户", "T", true},       {"T-0008", "2023-02-01", "旧客户", "T", false},
            {"T-0009", "2023-03-01", "旧客户", "T", true},       {"T-0010", "2024-07-15", "大华商贸", "T", true},
            {"T-0011", "2024-06-01", "大华商贸", "T", true},     {"T-0012", "2024-06-30", "大华商贸", "T", false},
            {"X-0001", "2024-02-12", "大华商贸", "X", false}, // another kind
        };
        // Values are bound as parameters, including the customer names containing a quote, which
        // later searches must match literally.
        for (const auto &b : bills)
            execSql(
                QStringLiteral("INSERT INTO BUSBILL (BILLCODE, DDATE, CUSNAME, BILLTYPE, ISSH) VALUES (?, ?, ?, ?, ?)"),
                {QString::fromLatin1(b.code), day(b.date), q(b.customer), QString::fromLatin1(b.kind), b.approved});
        // Rights go in before the window is made, because the window reads them.
        loadRights(QStringLiteral("admin"));
        list = std::make_unique<TestBillList>();
    }

    void loadRights(const QString &userCode) { ListWindowTesting::loadRights(dm(), userCode); }
    void showWindow(QWidget &window) { ListWindowTesting::showActive(window); }

    std::unique_ptr<TestBillList> list; // made once the clock and the rights are in place
};

// Year items are relative: "今年", "去年" and "前年" to today, "上一年" and "下一年" to the shown year; an
// unknown or empty item gives no period. Month items use the shown year, so February ends on the
// 29th in 2000 and 2024 but on the 28th in 1900 and 2023, following the century rule for leap
// years.
TEST(DataListPeriods, ListItemsGiveTheirPeriods)
{
    const QDate today(2024, 2, 10);
    const struct {
        const char *list; // "year" or "month"
        const char *item;
        int shownYear;
        const char *begin; // nullptr: the item is not a period
        const char *end;
    } cases[] = {
        {"year", "今年", 2020, "2024-01-01", "2024-12-31"},
        {"year", "去年", 2020, "2023-01-01", "2023-12-31"},
        {"year", "前年", 2020, "2022-01-01", "2022-12-31"},
        {"year", "上一年", 2024, "2023-01-01", "2023-12-31"},
        {"year", "下一年", 2020, "2021-01-01", "2021-12-31"},
        {"year", "明年", 2024, nullptr, nullptr},
        {"year", "", 2024, nullptr, nullptr},
        {"month", "2月份", 2024, "2024-02-01", "2024-02-29"},
        {"month", "2月份", 2023, "2023-02-01", "2023-02-28"},
        {"month", "2月份", 2000, "2000-02-01", "2000-02-29"},
        {"month", "2月份", 1900, "1900-02-01", "1900-02-28"},
        {"month", "1月份", 2024, "2024-01-01", "2024-01-31"},
        {"month", "4月份", 2024, "2024-04-01", "2024-04-30"},
        {"month", "12月份", 2024, "2024-12-01", "2024-12-31"},
        {"month", "全年", 2023, "2023-01-01", "2023-12-31"},
        {"month", "上半年", 2024, "2024-01-01", "2024-06-30"},
        {"month", "下半年", 2024, "2024-06-01", "2024-12-31"},
        {"month", "13月份", 2024, nullptr, nullptr},
        {"month", "0月份", 2024, nullptr, nullptr},
        {"month", "月份", 2024, nullptr, nullptr},
    };
    // Dispatches on the list name; the empty item and the month numbers 0 and 13 must all give
    // nullopt.
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.list) + " " + c.item + " " + std::to_string(c.shownYear));
        const std::optional<DatePeriod> period = QByteArray(c.list) == "year"
                                                     ? YearItemPeriod(q(c.item), today, c.shownYear)
                                                     : MonthItemPeriod(q(c.item), c.shownYear);
        if (!c.begin) {
            EXPECT_FALSE(period.has_value());
            continue;
        }
        ASSERT_TRUE(period.has_value());
        EXPECT_EQ(period->begin, day(c.begin));
        EXPECT_EQ(period->end, day(c.end));
    }
    // MonthPeriod spans the whole month of the given day, also when that day is the month's last.
    EXPECT_EQ(MonthPeriod(today), (DatePeriod{day("2024-02-01"), day("2024-02-29")}));
    EXPECT_EQ(MonthPeriod(QDate(2024, 12, 31)), (DatePeriod{day("2024-12-01"), day("2024-12-31")}));
}

// The filter accepts a field only from the list's own fields, matched after trimming and ignoring
// case (" cusname " works); a field outside them, such as BILLTYPE or a string carrying SQL,
// rejects the whole filter, and so does an impossible begin date with month 13. An empty field or
// a blank keyword drops the keyword term but keeps the date range, and the state adds an ISSH term
// only for approved or unapproved.
TEST(DataListSearch, OnlyTheListsOwnColumnsAreSearched)
{
    const QList<TFieldObj> fields{{QStringLiteral("BILLCODE"), q("单据编号")},
                                  {QStringLiteral("CUSNAME"), q("客户名称")}};
    const struct {
        const char *field, *value;
        bool like;
        TBillState state;
        const char *begin;
        bool accepted;
        QStringList terms;
    } cases[] = {
        {"CUSNAME",
         "O'Brien",
         true,
         bsAll,
         "2024-02-01",
         true,
         {"DDATE BETWEEN ? AND ?", "CUSNAME LIKE CAST(? AS VARCHAR(1002))"}},
        {" cusname ",
         "O'Brien",
         false,
         bsComfir,
         "2024-02-01",
         true,
         {"DDATE BETWEEN ? AND ?", "CUSNAME = CAST(? AS VARCHAR(1002))", "ISSH = TRUE"}},
        {"", "O'Brien", true, bsCancel, "2024-02-01", true, {"DDATE BETWEEN ? AND ?", "ISSH = FALSE"}},
        {"CUSNAME", "   ", true, bsOver, "2024-02-01", true, {"DDATE BETWEEN ? AND ?"}},
        {"CUSNAME) OR (1=1", "x", true, bsAll, "2024-02-01", false, {}},
        {"BILLTYPE", "T", false, bsAll, "2024-02-01", false, {}},
        {"CUSNAME", "x", true, bsAll, "2024-13-01", false, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.field);
        const TSearchObj search{QString::fromLatin1(c.begin),
                                QStringLiteral("2024-02-29"),
                                QString::fromLatin1(c.field),
                                q(c.value),
                                c.like,
                                c.state};
        // ListWhere gets an empty ListSource, so the terms checked are only those the filter
        // produces; the two dates are always the first two parameters.
        const std::optional<ListFilter> filter = BillSearchFilter(search, fields);
        ASSERT_EQ(filter.has_value(), c.accepted);
        if (!filter)
            continue;
        const SqlWhere where = ListWhere(ListSource{}, *filter);
        EXPECT_EQ(where.terms(), c.terms);
        EXPECT_EQ(where.params().value(0).toDate(), day(c.begin));
        EXPECT_EQ(where.params().value(1).toDate(), day("2024-02-29"));
        // The keyword travels only as a value.
        if (c.terms.size() > 1 && c.terms[1].startsWith(QStringLiteral("CUSNAME"))) {
            // LIKE wraps the keyword in percent signs; equality binds it as given, quote included.
            EXPECT_EQ(where.params().value(2).toString(), c.like ? q("%O'Brien%") : q("O'Brien"));
        }
    }
}

// The first show picks the clock's month: the current-year and February items, date edits spanning
// the leap month, an empty stored search, no state button checked, and only the four kind-T bills
// of that month on page 1 with a count of 4; the busy cursor must be gone by then.
TEST_F(DataListBase, OpensOnTheCurrentMonthOfTheClock)
{
    showWindow(*list);
    EXPECT_EQ(list->lsbYear->currentItem()->text(), q("今年"));
    EXPECT_EQ(list->lsbMonth->currentItem()->text(), q("2月份"));
    EXPECT_EQ(list->dt1->date(), QDate(2024, 2, 1));
    EXPECT_EQ(list->dt2->date(), QDate(2024, 2, 29));
    const TSearchObj &search = list->searchObj();
    EXPECT_EQ(search.FBeginDate, QStringLiteral("2024-02-01"));
    EXPECT_EQ(search.FEndDate, QStringLiteral("2024-02-29"));
    EXPECT_TRUE(search.FFieldName.isEmpty());
    EXPECT_TRUE(search.FFieldValue.isEmpty());
    EXPECT_FALSE(search.FLike);
    EXPECT_EQ(search.FBs, bsAll);
    for (QRadioButton *state : {list->btnShed, list->btnNotSh, list->btnAll})
        EXPECT_FALSE(state->isChecked());
    // Newest number first; the other kind and the other months stay out.
    EXPECT_EQ(list->codes(), (QStringList{"T-0004", "T-0003", "T-0002", "T-0001"}));
    EXPECT_EQ(list->lbPage->text(), q("第1页"));
    EXPECT_EQ(list->lbCount->text(), q("当前4条"));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// Each click reloads the list. "上一年" steps back from the year shown, and a month item applies to
// the year last chosen, so after stepping back February ends on the 28th and holds T-0008 and
// T-0007; "今年" always returns to the clock's year.
TEST_F(DataListBase, YearAndMonthListsMoveThePeriod)
{
    showWindow(*list);
    const struct {
        const char *list, *item, *begin, *end;
        QStringList codes;
    } steps[] = {
        {"year", "上一年", "2023-01-01", "2023-12-31", {"T-0009", "T-0008", "T-0007"}},
        // The month applies to the year last chosen.
        {"month", "2月份", "2023-02-01", "2023-02-28", {"T-0008", "T-0007"}},
        {"year",
         "下一年",
         "2024-01-01",
         "2024-12-31",
         {"T-0012", "T-0011", "T-0010", "T-0006", "T-0005", "T-0004", "T-0003", "T-0002", "T-0001"}},
        {"month", "下半年", "2024-06-01", "2024-12-31", {"T-0012", "T-0011", "T-0010"}},
        {"month",
         "上半年",
         "2024-01-01",
         "2024-06-30",
         {"T-0012", "T-0011", "T-0006", "T-0005", "T-0004", "T-0003", "T-0002", "T-0001"}},
        {"year", "去年", "2023-01-01", "2023-12-31", {"T-0009", "T-0008", "T-0007"}},
        // Clicking the same item again moves on from the year shown.
        {"year", "上一年", "2022-01-01", "2022-12-31", {}},
        {"year", "上一年", "2021-01-01", "2021-12-31", {}},
        {"year",
         "今年",
         "2024-01-01",
         "2024-12-31",
         {"T-0012", "T-0011", "T-0010", "T-0006", "T-0005", "T-0004", "T-0003", "T-0002", "T-0001"}},
        {"month", "3月份", "2024-03-01", "2024-03-31", {"T-0005"}},
    };
    // Every step checks the stored search, both date edits and the codes, so the three stay in
    // agreement.
    for (const auto &s : steps) {
        SCOPED_TRACE(s.item);
        list->clickItem(QByteArray(s.list) == "year" ? list->lsbYear : list->lsbMonth, q(s.item));
        EXPECT_EQ(list->searchObj().FBeginDate, QString::fromLatin1(s.begin));
        EXPECT_EQ(list->searchObj().FEndDate, QString::fromLatin1(s.end));
        EXPECT_EQ(list->dt1->date(), day(s.begin));
        EXPECT_EQ(list->dt2->date(), day(s.end));
        EXPECT_EQ(list->codes(), s.codes);
    }
}

// The unticked checkbox searches with LIKE and the ticked one matches the trimmed keyword exactly,
// so an exact " O'Brien " finds T-0003 alone while LIKE also finds "O'Brien 五金". A keyword full of
// quotes matches nothing, and a blank keyword lists the whole month.
TEST_F(DataListBase, FieldSearchBindsTheKeywordOnAColumnOfTheList)
{
    showWindow(*list);
    const QStringList february{"T-0004", "T-0003", "T-0002", "T-0001"};
    const struct {
        const char *field; // nullptr: the field box is left as it is
        const char *keyword;
        bool exact;
        QStringList codes;
    } cases[] = {
        // Never chosen: the keyword alone filters nothing.
        {nullptr, "O'Brien", false, february},
        {"客户名称", "O'Brien", false, {"T-0003", "T-0001"}},
        {"客户名称", " O'Brien ", true, {"T-0003"}},
        {"客户名称", "x' OR '1'='1", false, {}},
        {"客户名称", "   ", true, february},
        {"单据编号", "T-000", false, february},
        {"单据编号", "T-0002", true, {"T-0002"}},
        // A blank keeps the field chosen before.
        {nullptr, "T-0003", true, {"T-0003"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.keyword);
        if (c.field)
            list->chooseField(q(c.field));
        list->edtKey->setText(q(c.keyword));
        list->cbxLike->setChecked(c.exact);
        QTest::mouseClick(list->btnNextPage, Qt::LeftButton); // the search returns to page 1
        QTest::mouseClick(list->btnSearch, Qt::LeftButton);
        EXPECT_EQ(list->codes(), c.codes);
        EXPECT_EQ(list->lbPage->text(), q("第1页"));
        EXPECT_EQ(list->searchObj().FLike, !c.exact);
        EXPECT_EQ(list->searchObj().FFieldValue, q(c.keyword).trimmed());
    }

    // A column that is not one of the list's never reaches the statement; the list stays.
    list->SearchRecord(QStringLiteral("2024-01-01"), QStringLiteral("2024-12-31"), QStringLiteral("CUSNAME) OR (1=1"),
                       QStringLiteral("x"), true, bsAll);
    // The rows from the last exact T-0003 search remain, because a rejected filter loads nothing.
    EXPECT_EQ(list->codes(), QStringList{"T-0003"});

    // The field box takes no typing and is refilled on each drop-down.
    QTest::keyClicks(list->cbbField, QStringLiteral("abc"));
    // Typing leaves the caption chosen last in place.
    EXPECT_EQ(list->cbbField->currentText(), q("单据编号"));
    list->cbbField->showPopup();
    list->cbbField->hidePopup();
    // Opening the popup refills the box from FillComboBoxField; a count of two shows the refill
    // replaces the entries rather than adding to them.
    EXPECT_EQ(list->cbbField->count(), 2);
}

// Searching CUSNAME for "大华" in February gives T-0004 and T-0002, and each state click afterwards
// reruns that stored search, ignoring the keyword and begin date edited since.
TEST_F(DataListBase, StateButtonsKeepTheStoredSearch)
{
    showWindow(*list);
    list->chooseField(q("客户名称"));
    list->edtKey->setText(q("大华"));
    QTest::mouseClick(list->btnSearch, Qt::LeftButton);
    ASSERT_EQ(list->codes(), (QStringList{"T-0004", "T-0002"}));

    // Edited but not searched: the state buttons do not read the boxes again.
    list->edtKey->setText(QStringLiteral("zzz"));
    list->dt1->setDate(QDate(2020, 1, 1));

    // A filter a list adds to the group, tied to the approved handler.
    auto *settled = new QRadioButton(q("已结算单据"), list->gbOption);
    list->gbOption->layout()->addWidget(settled);
    // Any radio button wired to btnShedClick acts as the approved filter, so the added button
    // selects bsComfir just as btnShed does.
    QObject::connect(settled, &QRadioButton::clicked, list.get(), &TfrmBaseDataLeftManager::btnShedClick);

    const struct {
        QRadioButton *button;
        TBillState state;
        QStringList codes;
    } cases[] = {
        {list->btnNotSh, bsCancel, {"T-0002"}},
        {list->btnShed, bsComfir, {"T-0004"}},
        {list->btnAll, bsAll, {"T-0004", "T-0002"}},
        {settled, bsComfir, {"T-0004"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.button->text().toStdString());
        clickRadio(c.button);
        EXPECT_TRUE(c.button->isChecked());
        EXPECT_EQ(list->searchObj().FBs, c.state);
        EXPECT_EQ(list->searchObj().FFieldName, QStringLiteral("CUSNAME"));
        EXPECT_EQ(list->searchObj().FFieldValue, q("大华"));
        EXPECT_EQ(list->searchObj().FBeginDate, QStringLiteral("2024-02-01"));
        EXPECT_EQ(list->codes(), c.codes);
    }
    // The added button sits in the same group box, so checking it last clears btnShed.
    EXPECT_FALSE(list->btnShed->isChecked());

    // The period lists keep the field, keyword and state too.
    list->clickItem(list->lsbYear, q("上一年"));
    // Every bill in the prior year belongs to another customer, so the kept keyword leaves the
    // list empty.
    EXPECT_EQ(list->codes(), QStringList{});
    list->clickItem(list->lsbYear, q("今年"));
    // Back in the clock's year with field, keyword and the approved state kept: only the approved
    // "大华" bills T-0011, T-0010, T-0005 and T-0004.
    EXPECT_EQ(list->codes(), (QStringList{"T-0011", "T-0010", "T-0005", "T-0004"}));

    // Refresh goes back to the current month, every document, no field.
    QTest::mouseClick(list->btnRefresh, Qt::LeftButton);
    EXPECT_EQ(list->searchObj().FBs, bsAll);
    EXPECT_TRUE(list->searchObj().FFieldName.isEmpty());
    EXPECT_TRUE(list->searchObj().FFieldValue.isEmpty());
    EXPECT_EQ(list->dt1->date(), QDate(2024, 2, 1));
    EXPECT_EQ(list->dt2->date(), QDate(2024, 2, 29));
    EXPECT_EQ(list->codes(), (QStringList{"T-0004", "T-0003", "T-0002", "T-0001"}));
}

// The page size is read when the window is built, hence the fresh window, and the label shows it.
// The full year's nine bills then come as three pages of three, newest code first, each bill
// exactly once.
TEST_F(DataListBase, PagesListEveryDocumentOnceInTheirOrder)
{
    globals().iPageSize = 3;
    list = std::make_unique<TestBillList>();
    showWindow(*list);
    EXPECT_EQ(list->lbTotal->text(), q("每页3条"));
    list->clickItem(list->lsbMonth, q("全年"));
    QStringList seen = list->codes();
    for (int page = 2; page <= 3; ++page) {
        QTest::mouseClick(list->btnNextPage, Qt::LeftButton);
        EXPECT_EQ(list->lbPage->text(), q("第%1页").arg(page));
        seen << list->codes();
    }
    EXPECT_EQ(seen,
              (QStringList{"T-0012", "T-0011", "T-0010", "T-0006", "T-0005", "T-0004", "T-0003", "T-0002", "T-0001"}));
    // Past the last row: one empty page, then "下一页>>" does nothing.
    QTest::mouseClick(list->btnNextPage, Qt::LeftButton);
    QTest::mouseClick(list->btnNextPage, Qt::LeftButton);
    // The first click moves onto an empty page 4 and the second is ignored there.
    EXPECT_EQ(list->lbPage->text(), q("第4页"));
    EXPECT_EQ(list->lbCount->text(), q("当前0条"));
    // Going back from the empty page shows the last full page.
    QTest::mouseClick(list->btnUpPage, Qt::LeftButton);
    EXPECT_EQ(list->codes(), (QStringList{"T-0003", "T-0002", "T-0001"}));
    // A new search starts on page 1.
    clickRadio(list->btnAll);
    EXPECT_EQ(list->lbPage->text(), q("第1页"));
    EXPECT_EQ(list->codes(), (QStringList{"T-0012", "T-0011", "T-0010"}));
}

// Each view row is mapped to its data row before its ISSH is read, and column 2 must be red
// exactly when the bill is unapproved.
TEST_F(DataListBase, UnapprovedDocumentsAreRed)
{
    showWindow(*list);
    const DataSetModel &model = *list->DBGridMain->model();
    ASSERT_EQ(model.rowCount(), 4);
    for (int row = 0; row < model.rowCount(); ++row) {
        const int dataRow = model.dataRow(row);
        SCOPED_TRACE(model.fieldValue(dataRow, QStringLiteral("BILLCODE")).toString().toStdString());
        const bool approved = model.fieldValue(dataRow, QStringLiteral("ISSH")).toBool();
        const QColor colour = model.data(model.index(row, 2), Qt::ForegroundRole).value<QColor>();
        EXPECT_EQ(colour == QColor(Qt::red), !approved);
    }

    // Rows where the flag is unknown, and rows without it, keep the normal colour.
    DataSet rows(QStringList{"BILLCODE", "ISSH"});
    rows.appendRow({QStringLiteral("A"), false});
    rows.appendRow({QStringLiteral("B"), QVariant()});
    rows.appendRow({QStringLiteral("C"), true});
    const struct {
        int row;
        bool red;
    } cases[] = {{0, true}, {1, false}, {2, false}};
    // The static hook is called directly: an explicit false gives red, while null and true do not.
    for (const auto &c : cases)
        EXPECT_EQ(TfrmBaseDataLeftManager::DBGridMainGetCellParams(rows, c.row) == QColor(Qt::red), c.red) << c.row;
    // A set without the ISSH column, read at a row it does not have, still gives an invalid
    // colour.
    EXPECT_FALSE(TfrmBaseDataLeftManager::DBGridMainGetCellParams(DataSet(QStringList{"BILLCODE"}), 0).isValid());
}

// For admin the toolbar must hold exactly these eleven tool buttons, in this order, all shown and
// enabled; the first caption is padded with spaces, and captions are compared exactly.
TEST_F(DataListBase, ToolbarAndContextMenuOfferTheDocumentOperations)
{
    showWindow(*list);
    // The toolbar, in order, every button shown and usable.
    const QStringList toolbar{"btnAdd",   "btnMod", "btnDel",  "btnView", "btnRefresh", "btnExcel",
                              "btnPrint", "btnSh",  "btnNoSh", "btnSet",  "btnClose"};
    const QStringList captions{q("    新建    "), q("修改"), q("删除"), q("查看"), q("刷新"), q("导出"),
                               q("打印"),         q("审核"), q("去审"), q("更多"), q("退出")};
    QStringList names;
    QStringList texts;
    // Layout items that are not tool buttons, such as spacers, are skipped by the cast.
    for (int i = 0; i < list->ttBar->layout()->count(); ++i)
        if (auto *button = qobject_cast<QToolButton *>(list->ttBar->layout()->itemAt(i)->widget())) {
            names << button->objectName();
            texts << button->text();
            EXPECT_TRUE(button->isVisible() && button->isEnabled()) << button->objectName().toStdString();
        }
    EXPECT_EQ(names, toolbar);
    EXPECT_EQ(texts, captions);

    // The context menu: each item acts through its button (nullptr: a separator).
    const struct {
        const char *name, *caption;
        QKeySequence shortcut;
        QToolButton *button;
    } items[] = {
        {"N1", "新增单据", QKeySequence(Qt::CTRL | Qt::Key_A), list->btnAdd},
        {"N2", "修改单据", QKeySequence(Qt::CTRL | Qt::Key_M), list->btnMod},
        {"N3", "删除单据", QKeySequence(Qt::CTRL | Qt::Key_D), list->btnDel},
        {"N4", "查看单据", QKeySequence(), list->btnView},
        {"N5", "刷新单据", QKeySequence(), list->btnRefresh},
        {"N6", "", QKeySequence(), nullptr},
        {"N7", "导出EXCEL文件", QKeySequence(), list->btnExcel},
        {"N8", "打印报表", QKeySequence(), list->btnPrint},
        {"N14", "", QKeySequence(), nullptr},
        {"N15", "审核当前单据", QKeySequence(Qt::CTRL | Qt::Key_S), list->btnSh},
        {"N16", "去审当前单据", QKeySequence(Qt::CTRL | Qt::Key_O), list->btnNoSh},
        {"N17", "", QKeySequence(), nullptr},
        {"N18", "关闭当前窗口", QKeySequence(), list->btnClose},
    };
    // Actions must match the table one to one, in order: entries without a button are separators,
    // and each other action must emit its button's clicked signal exactly once when triggered.
    const QList<QAction *> actions = list->PopupMenu->actions();
    ASSERT_EQ(actions.size(), qsizetype(std::size(items)));
    for (qsizetype i = 0; i < actions.size(); ++i) {
        const auto &item = items[i];
        SCOPED_TRACE(item.name);
        QAction *action = actions[i];
        EXPECT_EQ(action->objectName(), QLatin1String(item.name));
        EXPECT_EQ(action->isSeparator(), item.button == nullptr);
        if (!item.button)
            continue;
        EXPECT_EQ(action->text(), q(item.caption));
        EXPECT_EQ(action->shortcut(), item.shortcut);
        QSignalSpy clicks(item.button, &QAbstractButton::clicked);
        ScriptedResponder responder; // the export asks for a file
        // Answering no to the file question lets the export click return without waiting for a
        // file choice.
        if (item.button == list->btnExcel)
            responder.answerNo();
        action->trigger();
        EXPECT_EQ(clicks.count(), 1);
    }
    EXPECT_FALSE(list->isVisible()); // "关闭当前窗口"

    // The More menu holds exactly these two entries, in this order.
    QStringList more;
    for (QAction *action : list->MoreMenu->actions())
        more << action->text();
    EXPECT_EQ(more, (QStringList{q("表格列设置"), q("恢复默认表格列宽度")}));
}

// Every route to approve, unapprove and view (menu action, shortcut, and double click for view)
// must go through its button's enabled state: the restricted window records nothing for approve or
// view but does record unapprove, while the admin window records every call.
TEST_F(DataListBase, MenuItemsShortCutsAndDoubleClickActOnlyThroughEnabledButtons)
{
    // The list's own catalogue entries: the operator may un-approve, but neither approve nor view.
    ListWindowTesting::grantModules(dm(), {{9900, 0, "mmTestBills", 1, 1},
                                           {9901, 9900, "btnSh", 0, 0},
                                           {9902, 9900, "btnNoSh", 0, 1},
                                           {9903, 9900, "btnView", 0, 0}});
    // Rights are applied when a window is first shown.
    loadRights(QStringLiteral("E00001"));
    TestBillList restricted;
    showWindow(restricted);
    loadRights(QStringLiteral("admin"));
    TestBillList allowed;
    showWindow(allowed);

    // A single click, then a double click, both at the centre of row 0, column 1.
    auto doubleClick = [](TestBillList &window) {
        QTableView *view = window.DBGridMain->view();
        const QPoint at = view->visualRect(view->model()->index(0, 1)).center();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
    };
    const struct {
        const char *way;
        std::function<void(TestBillList &)> act;
        const char *call;
    } ways[] = {
        {"N15", [](TestBillList &w) { w.N15->trigger(); }, "approve"},
        {"Ctrl+S", [](TestBillList &w) { QTest::keyClick(w.DBGridMain->view(), Qt::Key_S, Qt::ControlModifier); },
         "approve"},
        {"N16", [](TestBillList &w) { w.N16->trigger(); }, "unapprove"},
        {"Ctrl+O", [](TestBillList &w) { QTest::keyClick(w.DBGridMain->view(), Qt::Key_O, Qt::ControlModifier); },
         "unapprove"},
        {"N4", [](TestBillList &w) { w.N4->trigger(); }, "view"},
        {"double click", doubleClick, "view"},
    };
    // Row 0 is selected in both windows, so each operation has a document to act on.
    for (TestBillList *window : {&restricted, &allowed})
        window->DBGridMain->view()->selectRow(0);
    EXPECT_FALSE(restricted.btnSh->isEnabled());
    EXPECT_FALSE(restricted.btnView->isEnabled());
    EXPECT_TRUE(restricted.btnNoSh->isEnabled());
    for (const auto &w : ways) {
        SCOPED_TRACE(w.way);
        // The restricted operator holds only the unapprove right, so every other route must be
        // refused there.
        const bool denied = QByteArray(w.call) != "unapprove";
        for (TestBillList *window : {&restricted, &allowed}) {
            // Shortcuts reach only the active window, so each window is activated and its grid
            // focused before acting; calls is cleared so only this route's handler counts.
            QApplication::setActiveWindow(window);
            ASSERT_TRUE(QTest::qWaitForWindowActive(window));
            window->DBGridMain->view()->setFocus();
            window->calls.clear();
            w.act(*window);
            const bool acts = window == &allowed || !denied;
            EXPECT_EQ(window->calls, acts ? QStringList{QString::fromLatin1(w.call)} : QStringList{})
                << (window == &allowed ? "allowed" : "restricted");
        }
    }
}

// Both a broken statement and a thrown SqlError must bring exactly one error message titled
// "错误提示", reset the override cursor, and leave no visible progress window named frmProcess.
TEST_F(DataListBase, AFailedSearchIsShownOnceAndRestoresTheCursor)
{
    showWindow(*list);
    const struct {
        const char *what;
        std::function<void()> breakIt;
    } cases[] = {
        {"statement",
         [&] {
             list->listQuery().setStatement(QStringLiteral("SELECT NOSUCHCOLUMN FROM BUSBILL"),
                                            QStringLiteral("BILLCODE"));
         }},
        {"search", [&] { list->failure = true; }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        c.breakIt();
        ScriptedResponder responder;
        responder.answerYes();
        // The all-state button reruns the stored search, which is what reaches the broken query or
        // the throwing SearchRecord.
        clickRadio(list->btnAll);
        ASSERT_EQ(responder.shown().size(), 1u);
        EXPECT_EQ(responder.shown()[0].kind, MsgKind::Error);
        EXPECT_EQ(responder.shown()[0].title, q("错误提示"));
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        for (QWidget *w : QApplication::topLevelWidgets())
            EXPECT_FALSE(w->objectName() == QStringLiteral("frmProcess") && w->isVisible());
    }
}

// isSettled finds a bill code referenced by a SKFKBILL_2 line, whatever its SH value, 1 or 2: the
// code is trimmed, so a padded T-0001 matches, a code containing a quote matches as stored, and an
// injected string or an empty code finds nothing.
TEST_F(DataListBase, IsSettledFindsTheSettledDocuments)
{
    execSql(QStringLiteral("INSERT INTO SKFKBILL_2 (BILLCODE, BUSBILLCODE, SH) VALUES ('SK-1', 'T-0001', 1)"));
    execSql(QStringLiteral("INSERT INTO SKFKBILL_2 (BILLCODE, BUSBILLCODE, SH) VALUES ('SK-1', ?, 2)"), {q("O'B-1")});
    TfrmBaseDataNotLeftManager window;
    const struct {
        const char *code;
        bool settled;
    } cases[] = {{"T-0001", true},  {"  T-0001 ", true},    {"O'B-1", true},
                 {"T-0002", false}, {"' OR '1'='1", false}, {"", false}};
    // The window is never shown; isSettled is called directly on it.
    for (const auto &c : cases)
        EXPECT_EQ(window.isSettled(q(c.code)), c.settled) << c.code;
}

} // namespace
