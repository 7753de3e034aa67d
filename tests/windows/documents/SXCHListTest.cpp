/*
 * Tests the sales-delivery list window TfrmSXCH against a test database. The clock is fixed at 15
 * March 2024, the display formats are set, and rights are loaded through MenuPop. Deliveries are
 * stored through BillStore, with dates and flags then set by SQL. The list is opened as the active
 * window and driven by real mouse clicks and keys. A ScriptedResponder answers and records each
 * message box, input dialog or bill form. Helpers read the main grid's codes in view order, its
 * display text, footers and column titles, and the detail grid's goods. The cases cover month
 * opening, state and settled filters, search and refresh, column widths, paging, commands on an
 * empty list, delete, edit and copy, approval with stock, rows changed by another client, and
 * operator rights.
 */
#include "engine/core/Clock.h"
#include "engine/core/IniFile.h"
#include "engine/core/UnitDm.h"
#include "engine/documents/BillApproval.h"
#include "engine/documents/BillStore.h"
#include "support/BillTestData.h"
#include "support/DmTest.h"
#include "support/ScriptedResponder.h"
#include "windows/documents/sales/Unit_SXCH.h"
#include "windows/documents/sales/Unit_SXCHBill.h"
#include "windows/widgets/DataGrid.h"
#include "windows/widgets/OperatorRightsUi.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QFile>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

using namespace BillTestData;

namespace {

QString q(const char *utf8)
{
    // Literals in this file are UTF-8, so every Chinese caption and message is built through this
    // helper.
    return QString::fromUtf8(utf8);
}

// Warehouse name used by every saved delivery and stock row.
const QString kCk = QStringLiteral("总仓");

// What the view needs to show the column's values (its rows on screen) whole.
int contentWidth(QAbstractItemView &view, int column)
{
    return view.sizeHintForColumn(column);
}

// A radio button reacts on its indicator and caption, not on the blank rest of its row.
void clickRadio(QRadioButton *button)
{
    // The click lands 6 pixels from the left edge, halfway down, so it hits the indicator whatever
    // the button's width.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
}

class SXCHList : public DmTest {
protected:
    void SetUp() override
    {
        DmTest::SetUp();
        // With now fixed at 15 March 2024 10:00, the list opens on March and new codes carry
        // 20240315.
        Clock::setNowForTesting([] { return QDateTime(QDate(2024, 3, 15), QTime(10, 0)); });
        Settings &g = globals();
        // Display patterns behind the expected texts: money with two decimals, counts with one,
        // prices with three. For example, 100.25, 5.0 and 2.000.
        g.iPageSize = 50;
        g.MoneySet = QStringLiteral("0.00");
        g.CountSet = QStringLiteral("0.0");
        g.PriceSet = QStringLiteral("0.000");
        // The approver's name that list approval stores in SHMAN.
        g.sUserName = q("审核员");
        // The admin code gets the rights the buttons need unless a test loads another operator.
        loadRights(QStringLiteral("admin"));
    }
    void TearDown() override
    {
        list.reset();
        DmTest::TearDown();
    }

    void loadRights(const QString &userCode)
    {
        globals().sUserCode = userCode;
        QMenuBar menuBar;
        // Builds the menu for the operator in sUserCode into a throwaway menu bar. The tests rely
        // on the rights this loads, not on the menu.
        MenuPop(menuBar);
    }

    // A stored unapproved delivery dated day (the test data's lines), settled state as given.
    QString save(const Bill &record, const QDate &day = QDate(2024, 3, 4))
    {
        const QString code = BillStore(dm(), BillKind::salesDelivery()).saveNew(record, q("录入员"));
        // The date is overwritten after saving. The code keeps the clock's day while the list
        // filters on the stored day.
        execSql(QStringLiteral("UPDATE BUSBILL SET DDATE = ? WHERE BILLCODE = ?"), {day, code});
        return code;
    }
    QString saveSimple(const QString &customer, const QDate &day = QDate(2024, 3, 4))
    {
        Bill record = delivery(kCk, {{QStringLiteral("G1"), "1"}});
        // The customer name is the only difference between simple deliveries, which makes them
        // easy to tell apart in searches.
        record.header.setText(QStringLiteral("CUSNAME"), customer);
        return save(record, day);
    }
    void setFlags(const QString &code, bool approved, bool settled)
    {
        // Flags are set directly, so no stock moves and no approver is recorded.
        execSql(QStringLiteral("UPDATE BUSBILL SET ISSH = ?, ISOVER = ? WHERE BILLCODE = ?"),
                {approved, settled, code});
    }
    bool exists(const QString &code)
    {
        return scalar(QStringLiteral("SELECT COUNT(*) FROM BUSBILL WHERE BILLCODE = ?"), {code}).toInt() == 1;
    }
    int lineCount(const QString &code)
    {
        return scalar(QStringLiteral("SELECT COUNT(*) FROM BUSBILL_2 WHERE BILLCODE = ?"), {code}).toInt();
    }
    bool approved(const QString &code)
    {
        return scalar(QStringLiteral("SELECT ISSH FROM BUSBILL WHERE BILLCODE = ?"), {code}).toBool();
    }
    std::optional<Decimal> stock(const QString &goods)
    {
        const DataSet rows =
            dm().query(QStringLiteral("SELECT SPQTY FROM STOCKINFO WHERE CKNAME = ? AND SPCODE = ?"), {kCk, goods});
        // No stock row gives nullopt, so it never equals a stated quantity.
        if (rows.isEmpty())
            return std::nullopt;
        return dec(rows.value(0, 0));
    }

    // Opens the list as the menu does and makes it the active window.
    void open()
    {
        list = std::make_unique<TfrmSXCH>();
        list->show();
        QApplication::setActiveWindow(list.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(list.get()));
    }

    QStringList codes() const
    {
        QStringList result;
        const DataSetModel *model = list->DBGridMain->model();
        // Values come through dataRow, so the result is in the order shown, newest first.
        for (int row = 0; row < model->rowCount(); ++row)
            result << model->fieldValue(model->dataRow(row), QStringLiteral("BILLCODE")).toString();
        return result;
    }
    // Returns -1 when the code is not listed.
    int viewRowOf(const QString &code) const { return int(codes().indexOf(code)); }
    // A mouse click on the delivery's row, as the user picks it.
    void clickRow(const QString &code)
    {
        QTableView *view = list->DBGridMain->view();
        const int row = viewRowOf(code);
        ASSERT_GE(row, 0) << code.toStdString();
        const QModelIndex index = view->model()->index(row, 0);
        // The row is scrolled into view first, so its rectangle lies inside the viewport the click
        // goes to.
        view->scrollTo(index);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
        // The click has to make the delivery current, or the step that follows would act on
        // another row.
        ASSERT_EQ(list->currentBillCode(), code);
    }
    QString headerText(const QString &code, const QString &field) const
    {
        const DataSetModel *model = list->DBGridMain->model();
        // Text as displayed, with the settings' patterns applied, for the code's row.
        return model->displayText(model->dataRow(viewRowOf(code)), field);
    }
    QString footer(const DataGrid *grid, const QString &field) const
    {
        return grid->footerText(grid->model()->columnOfField(field));
    }
    QString title(const DataGrid *grid, const QString &field) const
    {
        return grid->columnTitle(grid->model()->columnOfField(field));
    }
    QStringList lineCodes() const
    {
        QStringList result;
        const DataSetModel *model = list->DBGridDetail->model();
        for (int row = 0; row < model->rowCount(); ++row)
            result << model->fieldValue(model->dataRow(row), QStringLiteral("SPCODE")).toString();
        return result;
    }
    void chooseField(const QString &caption)
    {
        // Refilled before the lookup, so the items reflect the current field dictionary.
        list->cbbField->refill();
        list->cbbField->setCurrentIndex(list->cbbField->findText(caption));
        // findText gives -1 for a missing caption, which fails here with the caption named.
        ASSERT_GE(list->cbbField->currentIndex(), 0) << caption.toStdString();
    }

    std::unique_ptr<TfrmSXCH> list;
};

TEST_F(SXCHList, OpensOnTheCurrentMonthWithTheDictionaryTitlesAndSums)
{
    // Dictionary caption for CUSNAME, flagged for this list's kind.
    execSql(QStringLiteral("INSERT INTO SYSFIELDINFO (FTABLENAME, FFIELDNAME, SHOWNAME, FLAG) VALUES "
                           "('BUSBILL', 'CUSNAME', ?, 'SXCH')"),
            {q("购货单位")});
    // Another kind's caption of the same table stays with that kind.
    execSql(QStringLiteral("INSERT INTO SYSFIELDINFO (FTABLENAME, FFIELDNAME, SHOWNAME, FLAG) VALUES "
                           "('BUSBILL', 'BILLMAN', ?, 'SXTH')"),
            {q("退货经手")});
    // A caption with no kind flag on the goods table. The detail grid uses it for SPNAME.
    execSql(QStringLiteral("INSERT INTO SYSFIELDINFO (FTABLENAME, FFIELDNAME, SHOWNAME, FLAG) VALUES "
                           "('ZLSPINFO', 'SPNAME', ?, NULL)"),
            {q("品名")});
    // The data module's cached dictionary is reloaded, so the list sees the rows just inserted.
    dm().fdMemField = dm().query(QStringLiteral("SELECT * FROM SYSFIELDINFO"));

    const QString february = saveSimple(q("甲"), QDate(2024, 2, 29));
    Bill due =
        delivery(kCk, {{QStringLiteral("G2"), "2", "1.5", 2}, {QStringLiteral("G1"), "3", "2", 1}}, QString(), "120.5");
    const QString first = save(due, QDate(2024, 3, 1));
    // 20.25 received, so 120.5 − 20.25 = 100.25 is still due.
    execSql(QStringLiteral("UPDATE BUSBILL SET GETEDMONEY = 20.25, WLMONEY = 3 WHERE BILLCODE = ?"), {first});
    const QString last = save(delivery(kCk, {{QStringLiteral("G1"), "1"}}, QString(), "10"), QDate(2024, 3, 31));
    const QString april = saveSimple(q("乙"), QDate(2024, 4, 1));
    // A sales return shares the tables but not the list.
    execSql(QStringLiteral(
        "INSERT INTO BUSBILL (BILLCODE, DDATE, BILLTYPE, ISSH) VALUES ('XT.1', '2024-03-10', 'XT', FALSE)"));

    open();
    EXPECT_EQ(list->objectName(), QStringLiteral("frmSXCH"));
    EXPECT_EQ(list->windowTitle(), q("销售送货单管理"));
    // Opening the list also sets the global window pointer.
    EXPECT_EQ(frmSXCH, list.get());
    EXPECT_EQ(list->dt1->date(), QDate(2024, 3, 1));
    EXPECT_EQ(list->dt2->date(), QDate(2024, 3, 31));
    // Only March is listed, the later day first. The February and April deliveries and the return
    // are left out.
    EXPECT_EQ(codes(), (QStringList{last, first}));
    Q_UNUSED(february);
    Q_UNUSED(april);

    const struct {
        const char *field, *title;
    } titles[] = {
        {"BILLCODE", "单据编号"}, {"CUSNAME", "购货单位"}, {"BILLMAN", "经手人"}, {"GETEDMONEY", "已收金额"},
        {"CARNO", "送货车号"},    {"CKNAME", "发货仓库"},  {"NOGET", "未收金额"},
    };
    for (const auto &t : titles)
        EXPECT_EQ(title(list->DBGridMain, QLatin1String(t.field)), q(t.title)) << t.field;
    EXPECT_EQ(title(list->DBGridDetail, QStringLiteral("SPNAME")), q("品名"));
    EXPECT_EQ(title(list->DBGridDetail, QStringLiteral("SPQTY")), q("数量"));

    // Amounts due less what was received, with the display formats of the settings.
    EXPECT_EQ(headerText(first, QStringLiteral("NOGET")), QStringLiteral("100.25"));
    EXPECT_EQ(headerText(last, QStringLiteral("NOGET")), QStringLiteral("10.00"));
    // 5.0 is 2 + 3 in the count pattern.
    EXPECT_EQ(headerText(first, QStringLiteral("BILLQTY")), QStringLiteral("5.0"));
    const struct {
        const char *field, *sum;
    } sums[] = {{"YSMONEY", "130.50"}, {"GETEDMONEY", "20.25"}, {"NOGET", "110.25"},
                {"BILLQTY", "6.0"},    {"WLMONEY", "3.00"},     {"BILLMONEY", "10.00"}};
    for (const auto &s : sums)
        EXPECT_EQ(footer(list->DBGridMain, QLatin1String(s.field)), QLatin1String(s.sum)) << s.field;

    // The first delivery's lines are shown, in line order, without the line number column.
    EXPECT_EQ(list->currentBillCode(), last);
    EXPECT_EQ(list->shownLinesBillCode(), last);
    clickRow(first);
    EXPECT_EQ(lineCodes(), (QStringList{"G1", "G2"}));
    EXPECT_FALSE(list->DBGridDetail->isColumnVisible(list->DBGridDetail->model()->columnOfField(QStringLiteral("SH"))));
    const DataSetModel *lines = list->DBGridDetail->model();
    // G1's price of 2 in the price pattern.
    EXPECT_EQ(lines->displayText(0, QStringLiteral("SPPRICE")), QStringLiteral("2.000"));
    EXPECT_EQ(footer(list->DBGridDetail, QStringLiteral("SPQTY")), QStringLiteral("5.0"));
    // 3 × 2 + 2 × 1.5 = 9.00.
    EXPECT_EQ(footer(list->DBGridDetail, QStringLiteral("SPMONEY")), QStringLiteral("9.00"));

    // The search fields carry the dictionary's captions, else their own.
    list->cbbField->refill();
    const QList<TFieldObj> fields = list->cbbField->fields();
    // 14 search fields. Entry 3's name differs in case from the dictionary's CUSNAME and still
    // takes its caption.
    ASSERT_EQ(fields.size(), 14);
    EXPECT_EQ(fields[0].FEnName, QStringLiteral("CKNAME"));
    EXPECT_EQ(fields[0].FChName, q("仓库名称"));
    EXPECT_EQ(fields[3].FEnName, QStringLiteral("CusName"));
    EXPECT_EQ(fields[3].FChName, q("购货单位"));
    // BILLMAN keeps its own caption, because the dictionary's caption for it carries another
    // kind's flag.
    EXPECT_EQ(fields[2].FChName, q("经手人"));
    EXPECT_EQ(fields[13].FChName, q("结算方式"));
}

TEST_F(SXCHList, StateAndSettledButtonsFilterTheMonth)
{
    const QString settled = saveSimple(q("甲"));
    const QString unsettled = saveSimple(q("乙"));
    const QString open1 = saveSimple(q("丙"));
    // Un-approved again after settling in full: settled but not approved.
    const QString reopened = saveSimple(q("丁"));
    const QString otherMonth = saveSimple(q("戊"), QDate(2024, 2, 1));
    setFlags(settled, true, true);
    setFlags(unsettled, true, false);
    // A delivery that is settled but not approved.
    setFlags(reopened, false, true);
    // Approved and settled, but in February, so it is never listed.
    setFlags(otherMonth, true, true);

    open();
    const struct {
        QRadioButton *TfrmSXCH::*button;
        QStringList expected;
    } steps[] = {
        {&TfrmSXCH::btnShed, {unsettled, settled}},
        {&TfrmSXCH::btnNotSh, {reopened, open1}},
        {&TfrmSXCH::btnAll, {reopened, open1, unsettled, settled}},
        // Settled and unsettled also mean approved.
        {&TfrmSXCH::btnOvered, {settled}},
        {&TfrmSXCH::btnNoOver, {unsettled}},
    };
    for (const auto &step : steps) {
        // A pointer to member picks each step's button on the live window.
        QRadioButton *button = (*list).*(step.button);
        SCOPED_TRACE(button->text().toStdString());
        clickRadio(button);
        EXPECT_TRUE(button->isChecked());
        EXPECT_EQ(codes(), step.expected);
    }
    // A refresh goes back to every state of the current month; the settled button keeps filtering.
    clickRadio(list->btnOvered);
    QTest::mouseClick(list->btnRefresh, Qt::LeftButton);
    // After the refresh the state filter is back to all (bsAll), while the settled option is still
    // checked. The unapproved but settled delivery therefore shows too.
    EXPECT_EQ(list->searchObj().FBs, bsAll);
    EXPECT_EQ(codes(), (QStringList{reopened, settled}));
}

TEST_F(SXCHList, RefreshShowsTheSearchItStartsOnTheSearchPage)
{
    // first is approved and settled and second is neither. The February delivery has the same
    // customer as first.
    const QString first = saveSimple(q("甲"));
    const QString second = saveSimple(q("乙"));
    const QString february = saveSimple(q("甲"), QDate(2024, 2, 1));
    setFlags(first, true, true);
    setFlags(february, true, true);
    open();
    const struct {
        QRadioButton *TfrmSXCH::*chosen;
        QStringList searched;                  // before the refresh: 甲 since January in the chosen state
        QRadioButton *TfrmSXCH::*checkedAfter; // the one option checked after the refresh
        QStringList refreshed;
    } cases[] = {
        {&TfrmSXCH::btnShed, {february, first}, &TfrmSXCH::btnAll, {second, first}},
        {&TfrmSXCH::btnNotSh, {}, &TfrmSXCH::btnAll, {second, first}},
        // The settled filter still narrows the refreshed month, so it stays chosen.
        {&TfrmSXCH::btnOvered, {february, first}, &TfrmSXCH::btnOvered, {first}},
    };
    for (const auto &c : cases) {
        QRadioButton *chosen = (*list).*(c.chosen);
        SCOPED_TRACE(chosen->text().toStdString());
        // Only the start date moves to January. The end date stays 31 March, so the search covers
        // January to March.
        list->dt1->setDate(QDate(2024, 1, 1));
        chooseField(q("客户名称"));
        list->edtKey->setText(q("甲"));
        QTest::mouseClick(list->btnSearch, Qt::LeftButton);
        clickRadio(chosen);
        // The approved-only search finds both approved deliveries of that customer. The
        // unapproved-only search finds none, as both of them are approved.
        ASSERT_EQ(codes(), c.searched);

        QTest::mouseClick(list->btnRefresh, Qt::LeftButton);
        EXPECT_EQ(codes(), c.refreshed);
        QRadioButton *checkedAfter = (*list).*(c.checkedAfter);
        for (QRadioButton *option : {list->btnShed, list->btnNotSh, list->btnAll, list->btnOvered, list->btnNoOver})
            EXPECT_EQ(option->isChecked(), option == checkedAfter) << option->text().toStdString();
        // A refresh clears the search field and keyword and resets the dates and month to the
        // current month.
        EXPECT_TRUE(list->cbbField->currentText().isEmpty());
        EXPECT_TRUE(list->edtKey->text().isEmpty());
        EXPECT_EQ(list->dt1->date(), QDate(2024, 3, 1));
        EXPECT_EQ(list->dt2->date(), QDate(2024, 3, 31));
        EXPECT_EQ(list->lsbMonth->currentItem()->text(), q("3月份"));
        // Searching with the page as it stands finds what the refresh listed.
        QTest::mouseClick(list->btnSearch, Qt::LeftButton);
        EXPECT_EQ(codes(), c.refreshed);
    }
}

TEST_F(SXCHList, NumbersAndDatesShowWholeUnlessASavedLayoutSaysOtherwise)
{
    const QString code = saveSimple(q("甲"));
    // The first delivery of the clock's day is numbered 00001.
    ASSERT_EQ(code, QStringLiteral("XS.20240315-00001"));
    // Layout file for this form's grids. It is removed before each opening, so default widths
    // apply.
    const QString layout = Tdm::GridLayoutPath(QStringLiteral("frmSXCH"));
    auto width = [&](const char *field) {
        return list->DBGridMain->columnWidth(list->DBGridMain->model()->columnOfField(QLatin1String(field)));
    };
    // At both a small and a large font, code and date columns are sized to their content.
    for (const int fontSize : {8, 16}) {
        SCOPED_TRACE(fontSize);
        QFile::remove(layout);
        globals().FontSize = fontSize;
        open();
        ASSERT_EQ(codes(), QStringList{code});
        QTableView *view = list->DBGridMain->view();
        for (const char *field : {"BILLCODE", "DDATE", "INPUTDATE"}) {
            const int column = list->DBGridMain->model()->columnOfField(QLatin1String(field));
            ASSERT_FALSE(view->model()->index(0, column).data().toString().isEmpty()) << field;
            EXPECT_GE(width(field), contentWidth(*view, column)) << field;
        }
        // A text column keeps the plain default.
        EXPECT_EQ(width("BILLMAN"), DataGrid::kDefaultColumnWidth);
        // close() returns true, and closing writes the layout that the next round removes.
        ASSERT_TRUE(list->close()); // saves the layout
    }

    // A saved layout wins, even one too narrow for the numbers.
    IniFile(layout).writeString(QStringLiteral("DBGridParams"), QStringLiteral("BILLCODE"), QStringLiteral("0,60,1"));
    open();
    EXPECT_EQ(width("BILLCODE"), 60);
}

TEST_F(SXCHList, FieldSearchMatchesPartOrAllOfTheValue)
{
    // An apostrophe in the value checks that the keyword is matched literally.
    const QString a = saveSimple(q("O'Brien 五金"));
    const QString b = saveSimple(q("O'Brien"));
    const QString c = saveSimple(q("大华商贸"));
    execSql(QStringLiteral("UPDATE BUSBILL SET CARNO = ? WHERE BILLCODE = ?"), {q("粤A-123"), c});
    open();
    const struct {
        const char *caption, *keyword;
        bool exact;
        QStringList expected;
    } cases[] = {
        {"客户名称", "O'Brien", false, {b, a}}, {"客户名称", "O'Brien", true, {b}},
        {"客户名称", "五金", false, {a}},       {"客户名称", "五金", true, {}},
        {"送货车号", "A-1", false, {c}},        {"单据编号", "", true, {c, b, a}}, // no keyword: no field filter
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.caption) + " " + c.keyword);
        chooseField(q(c.caption));
        list->edtKey->setText(q(c.keyword));
        list->cbxLike->setChecked(c.exact);
        QTest::mouseClick(list->btnSearch, Qt::LeftButton);
        EXPECT_EQ(codes(), c.expected);
    }
}

TEST_F(SXCHList, PagesNeitherRepeatNorSkipDeliveries)
{
    QStringList all;
    for (int i = 0; i < 7; ++i)
        all.prepend(saveSimple(q("客户%1").arg(i)));
    // 7 deliveries at 3 per page make pages of 3, 3 and 1.
    globals().iPageSize = 3;
    open();
    QStringList seen;
    QList<QStringList> pages;
    for (int page = 0; page < 3; ++page) {
        if (page > 0)
            QTest::mouseClick(list->btnNextPage, Qt::LeftButton);
        EXPECT_EQ(list->lbPage->text(), q("第%1页").arg(page + 1));
        pages << codes();
        seen << codes();
    }
    // Together the pages list every delivery once, in order.
    EXPECT_EQ(seen, all);
    QTest::mouseClick(list->btnUpPage, Qt::LeftButton);
    // The previous page from page 3 is page 2 again.
    EXPECT_EQ(codes(), pages[1]);
}

TEST_F(SXCHList, CommandsOnAnEmptyListOnlyTellSo)
{
    open();
    ASSERT_TRUE(codes().isEmpty());
    const struct {
        std::function<void(TfrmSXCH &)> command;
        MsgKind kind;
        const char *text;
    } cases[] = {
        {[](TfrmSXCH &l) { l.btnMod->click(); }, MsgKind::Warning, "当前没有记录。"},
        {[](TfrmSXCH &l) { l.btnDel->click(); }, MsgKind::Warning, "当前没有记录。"},
        {[](TfrmSXCH &l) { l.btnView->click(); }, MsgKind::Warning, "当前没有记录。"},
        {[](TfrmSXCH &l) { l.N11->trigger(); }, MsgKind::Warning, "当前没有记录。"},
        {[](TfrmSXCH &l) { l.btnPrint->click(); }, MsgKind::Warning, "没有数据可打印。"},
        {[](TfrmSXCH &l) { l.N12->trigger(); }, MsgKind::Info, "没有销售送货单据。"},
        {[](TfrmSXCH &l) { l.carNoCommand->trigger(); }, MsgKind::Info, "没有销售送货单据。"},
        {[](TfrmSXCH &l) { l.btnSh->click(); }, MsgKind::Info, "当前没有单据。"},
        {[](TfrmSXCH &l) { l.btnNoSh->click(); }, MsgKind::Info, "当前没有单据。"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        ScriptedResponder responder;
        // Every command should show one message and stop. The yes answer covers whatever it shows.
        responder.answerYes();
        c.command(*list);
        ASSERT_EQ(responder.shown().size(), 1u);
        EXPECT_EQ(responder.shown()[0].kind, c.kind);
        EXPECT_EQ(responder.shown()[0].text, q(c.text));
    }
}

TEST_F(SXCHList, DeletingTakesAnUnapprovedDeliveryWithItsLinesAndRefusesAnApprovedOne)
{
    const struct {
        bool approvedBefore;
        // For an unapproved target the user is asked; for an approved one a warning comes instead
        // and nothing is asked.
        std::optional<bool> answer; // nullopt: no question is asked
        const char *message;        // the refusal, when there is one
        bool deleted;
    } cases[] = {
        {false, true, nullptr, true},
        {false, false, nullptr, false},
        {true, std::nullopt, "单据已审核不能删除，请点击去审后再删除。", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string("approved ") + (c.approvedBefore ? "yes" : "no"));
        const QString older = saveSimple(q("甲"));
        // The target has two lines, so deleting it must take both.
        const QString target = save(delivery(kCk, {{QStringLiteral("G1"), "1"}, {QStringLiteral("G2"), "2"}}));
        const QString newer = saveSimple(q("丙"));
        if (c.approvedBefore)
            setFlags(target, true, false);
        open();
        clickRow(target);
        ScriptedResponder responder;
        // Only the case that declines deletion answers no. The others answer yes, and the yes also
        // dismisses a warning.
        if (c.answer && !*c.answer)
            responder.answerNo();
        else
            responder.answerYes();
        QTest::mouseClick(list->btnDel, Qt::LeftButton);
        ASSERT_EQ(responder.shown().size(), 1u);
        if (c.answer) {
            EXPECT_EQ(responder.shown()[0].kind, MsgKind::Question);
            EXPECT_EQ(responder.shown()[0].text, q("是否真的要删除当前选中的单据？"));
        } else {
            EXPECT_EQ(responder.shown()[0].kind, MsgKind::Warning);
            EXPECT_EQ(responder.shown()[0].text, q(c.message));
        }
        EXPECT_EQ(exists(target), !c.deleted);
        EXPECT_EQ(lineCount(target), c.deleted ? 0 : 2);
        EXPECT_TRUE(exists(older) && exists(newer));
        EXPECT_EQ(codes().contains(target), !c.deleted);
        // The list stands on the deleted delivery's neighbour, or on it, with its lines.
        EXPECT_EQ(list->currentBillCode(), c.deleted ? older : target);
        EXPECT_EQ(list->shownLinesBillCode(), list->currentBillCode());
        // The window is closed and both tables emptied, so every case starts from three fresh
        // deliveries.
        list.reset();
        execSql(QStringLiteral("DELETE FROM BUSBILL_2"));
        execSql(QStringLiteral("DELETE FROM BUSBILL"));
    }
}

TEST_F(SXCHList, EditingIsRefusedForAnApprovedDeliveryViewingAndCopyingAreNot)
{
    const QString code = saveSimple(q("甲"));
    setFlags(code, true, false);
    open();
    {
        ScriptedResponder responder;
        responder.answerYes();
        QTest::mouseClick(list->btnMod, Qt::LeftButton);
        ASSERT_EQ(responder.shown().size(), 1u);
        EXPECT_EQ(responder.shown()[0].kind, MsgKind::Warning);
        EXPECT_EQ(responder.shown()[0].text, q("已审核的单据不能修改，请点击去审后再修改。"));
    }
    const struct {
        std::function<void(TfrmSXCH &)> command;
        // View shows the stored number; a copy is a new delivery and has no number yet.
        bool showsNumber; // a copy is a new delivery
    } cases[] = {
        {[](TfrmSXCH &l) { l.btnView->click(); }, true},
        {[](TfrmSXCH &l) { l.N11->trigger(); }, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.showsNumber ? "view" : "copy");
        QString shownNumber;
        QString shownCustomer;
        ScriptedResponder responder;
        responder.answerBy([&](QDialog &dialog) {
            // The callback receives the bill form while it is modal and reads its fields before it
            // closes.
            auto &form = dynamic_cast<TfrmSXCHBill &>(dialog);
            shownNumber = form.edtCode->text();
            shownCustomer = form.edtCustom->text();
        });
        c.command(*list);
        ASSERT_EQ(responder.shown().size(), 1u);
        EXPECT_EQ(shownNumber == code, c.showsNumber);
        EXPECT_EQ(shownCustomer, q("C001)甲")); // the form shows code, ")" and name
    }
    // Neither viewing nor copying stored anything.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM BUSBILL")).toInt(), 1);
}

TEST_F(SXCHList, TheListStandsOnTheDeliveryANewOrCopyFormSaved)
{
    // A form saves only goods on file.
    for (const char *goods : {"G1", "G2"})
        execSql(QStringLiteral("INSERT INTO ZLSPINFO (SPCODE, SPNAME, SPSTATE) VALUES (?, ?, TRUE)"),
                {QLatin1String(goods), QLatin1String(goods)});
    // source has two lines, so a copy has lines to show and approve.
    const QString source = save(delivery(kCk, {{QStringLiteral("G1"), "1"}, {QStringLiteral("G2"), "2"}}));
    saveSimple(q("乙"));
    open();
    const struct {
        const char *way;
        std::function<void(TfrmSXCH &)> run;
        bool saves;
    } cases[] = {
        {"copy closed unsaved", [](TfrmSXCH &l) { l.N11->trigger(); }, false},
        {"new closed unsaved", [](TfrmSXCH &l) { l.btnAdd->click(); }, false},
        {"copy saved", [](TfrmSXCH &l) { l.N11->trigger(); }, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.way);
        clickRow(source);
        const QStringList before = codes();
        QString saved;
        ScriptedResponder responder;
        responder.answerBy([&](QDialog &dialog) {
            auto &form = dynamic_cast<TfrmSXCHBill &>(dialog);
            if (!c.saves)
                return;
            // A second responder inside the form answers the approval question that save asks.
            ScriptedResponder question;
            question.answerNo(); // not approved now
            QTest::mouseClick(form.btnSave, Qt::LeftButton);
            saved = form.edtCode->text();
        });
        c.run(*list);
        ASSERT_EQ(responder.shown().size(), 1u);
        if (!c.saves) {
            EXPECT_EQ(codes(), before);
            EXPECT_EQ(list->currentBillCode(), source);
            EXPECT_EQ(list->shownLinesBillCode(), source);
            continue;
        }
        ASSERT_FALSE(saved.isEmpty());
        // The saved copy is newest and heads the list above the earlier rows.
        EXPECT_EQ(codes(), QStringList{saved} + before);
        // The copy is current with its own lines, so it can be approved at once.
        EXPECT_EQ(list->currentBillCode(), saved);
        EXPECT_EQ(list->shownLinesBillCode(), saved);
        EXPECT_EQ(lineCodes(), (QStringList{"G1", "G2"}));
        ScriptedResponder approval;
        approval.answerYes();
        list->btnSh->click();
        ASSERT_EQ(approval.shown().size(), 1u);
        EXPECT_EQ(approval.shown()[0].text, q("审核成功"));
        EXPECT_TRUE(approved(saved));
        // Approving the copy leaves its source unapproved.
        EXPECT_FALSE(approved(source));
    }
}

TEST_F(SXCHList, LinesShowQuantitiesInTheCountFormatAndDiscountsAsStored)
{
    const QString code = save(delivery(kCk, {{QStringLiteral("G1"), "2.5"}, {QStringLiteral("G2"), "1"}}));
    execSql(QStringLiteral("UPDATE BUSBILL_2 SET JK = 0.85 WHERE BILLCODE = ? AND SH = 1"), {code});
    open();
    const struct {
        const char *countSet;
        QStringList qty, discount;
    } cases[] = {
        {"0.", {"2.5", "1"}, {"0.85", "1"}}, // the pattern adds decimals, never takes them away
        {"0.0", {"2.5", "1.0"}, {"0.85", "1"}},
        {"0.0000", {"2.5000", "1.0000"}, {"0.85", "1"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.countSet);
        globals().CountSet = QLatin1String(c.countSet);
        // The click reloads the lines, so each case's count pattern is applied.
        clickRow(code);
        const DataSetModel *lines = list->DBGridDetail->model();
        ASSERT_EQ(lines->rowCount(), 2);
        for (int row = 0; row < 2; ++row) {
            EXPECT_EQ(lines->displayText(lines->dataRow(row), QStringLiteral("SPQTY")), c.qty[row]) << row;
            EXPECT_EQ(lines->displayText(lines->dataRow(row), QStringLiteral("JK")), c.discount[row]) << row;
        }
    }
}

TEST_F(SXCHList, InvoiceAndCarNumberAreWrittenOnAnApprovedDeliveryAndACancelKeepsTheStoredOne)
{
    const QString older = saveSimple(q("甲"));
    const QString code = saveSimple(q("乙"));
    const QString newer = saveSimple(q("丙"));
    setFlags(code, true, false);
    // Previous values that the input dialogs must offer as their default text.
    execSql(QStringLiteral("UPDATE BUSBILL SET FPCODE = 'F-OLD', CARNO = 'C-OLD' WHERE BILLCODE = ?"), {code});
    Q_UNUSED(older);
    Q_UNUSED(newer);
    open();
    const struct {
        QAction *TfrmSXCH::*item;
        const char *column, *old, *title, *what, *done;
    } cases[] = {
        {&TfrmSXCH::N12, "FPCODE", "F-OLD", "请输入发票号码", "的发票号码", "更新发票号码成功。"},
        {&TfrmSXCH::carNoCommand, "CARNO", "C-OLD", "请输入送货车号", "的送货车号", "更新送货车号成功。"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.column);
        const QString column = QLatin1String(c.column);
        auto stored = [&] {
            return scalar(QStringLiteral("SELECT %1 FROM BUSBILL WHERE BILLCODE = ?").arg(column), {code}).toString();
        };
        clickRow(code);
        QString defaultText;
        {
            ScriptedResponder responder;
            responder.answerBy([&](QDialog &dialog) {
                auto &input = dynamic_cast<QInputDialog &>(dialog);
                defaultText = input.textValue();
                // Padded text, stored trimmed as NEW-1.
                input.setTextValue(QStringLiteral("  NEW-1 "));
                input.accept();
            });
            responder.answerYes();
            ((*list).*(c.item))->trigger();
            // Two dialogs in turn: the input dialog, then the report that the update was done.
            ASSERT_EQ(responder.shown().size(), 2u);
            EXPECT_EQ(responder.shown()[0].title, q(c.title));
            EXPECT_EQ(responder.shown()[0].text, q("请输入单据编号：") + code + q(c.what));
            EXPECT_EQ(responder.shown()[1].kind, MsgKind::Info);
            EXPECT_EQ(responder.shown()[1].text, q(c.done));
        }
        EXPECT_EQ(defaultText, QLatin1String(c.old));
        EXPECT_EQ(stored(), QStringLiteral("NEW-1"));
        EXPECT_EQ(list->currentBillCode(), code);
        EXPECT_EQ(headerText(code, column), QStringLiteral("NEW-1"));
        {
            // Cancelled after typing: reported as done, and the number stays as stored, also one
            // another client wrote since the list was loaded.
            execSql(QStringLiteral("UPDATE BUSBILL SET %1 = 'OTHER' WHERE BILLCODE = ?").arg(column), {code});
            ScriptedResponder responder;
            responder.answerBy([](QDialog &dialog) {
                auto &input = dynamic_cast<QInputDialog &>(dialog);
                input.setTextValue(QString());
                // An emptied and rejected input still ends in the success report.
                input.reject();
            });
            responder.answerYes();
            ((*list).*(c.item))->trigger();
            ASSERT_EQ(responder.shown().size(), 2u);
            EXPECT_EQ(responder.shown()[1].kind, MsgKind::Info);
            EXPECT_EQ(responder.shown()[1].text, q(c.done));
        }
        EXPECT_EQ(stored(), QStringLiteral("OTHER"));
    }
    // Writing these numbers leaves the delivery approved.
    EXPECT_TRUE(approved(code));
}

TEST_F(SXCHList, ApprovalFromTheListNeedsTheClickedRowAndMovesStock)
{
    execSql(QStringLiteral("INSERT INTO STOCKINFO (CKNAME, SPCODE, SPQTY) VALUES (?, 'G1', 10)"), {kCk});
    // Four units of G1 against a stock of 10, with nothing due.
    const QString code = save(delivery(kCk, {{QStringLiteral("G1"), "4"}}, QString(), "0"));
    const QString newer = saveSimple(q("乙"));
    open();
    ASSERT_EQ(list->currentBillCode(), newer); // the first row, its lines shown

    QTableView *view = list->DBGridMain->view();
    const struct {
        const char *step;
        std::function<void()> action;
        MsgKind kind;
        const char *text;
        bool approvedAfter;
        const char *stockAfter;
    } steps[] = {
        {"keys move without loading the lines",
         [&] {
             view->setFocus();
             // The key moves the current row but does not load its lines, so approval refuses and
             // stock stays 10.
             QTest::keyClick(view, Qt::Key_Down);
             ASSERT_EQ(list->currentBillCode(), code);
             list->btnSh->click();
         },
         MsgKind::Info, "请点击需要操作的数据行。", false, "10"},
        {"approve the clicked row",
         [&] {
             clickRow(code);
             list->btnSh->click();
         },
         MsgKind::Info, "审核成功", true, "6"},
        {"approve twice", [&] { list->btnSh->click(); }, MsgKind::Warning, "单据已经处于审核状态，不需执行此操作。",
         true, "6"},
        {"settled by a receipt",
         [&] {
             // A receipt line naming the delivery blocks un-approval, so stock stays 6.
             execSql(QStringLiteral("INSERT INTO SKFKBILL_2 (BILLCODE, BUSBILLCODE, SH) VALUES ('SK.1', ?, 1)"),
                     {code});
             list->btnNoSh->click();
         },
         MsgKind::Info,
         "该单已经进行过销售收款单结算，不能去审。\r\n\r\n请在财务管理菜单-销售收款单中去审并删除与该单据相关的销售收款单后再去审",
         true, "6"},
        {"un-approve once the receipt is gone",
         [&] {
             execSql(QStringLiteral("DELETE FROM SKFKBILL_2"));
             list->btnNoSh->click();
         },
         MsgKind::Info, "去审核成功", false, "10"},
        {"un-approve twice", [&] { list->btnNoSh->click(); }, MsgKind::Warning,
         "单据已经处于去审核状态，不需执行此操作。", false, "10"},
    };
    for (const auto &s : steps) {
        SCOPED_TRACE(s.step);
        ScriptedResponder responder;
        responder.answerYes();
        s.action();
        ASSERT_EQ(responder.shown().size(), 1u);
        EXPECT_EQ(responder.shown()[0].kind, s.kind);
        EXPECT_EQ(responder.shown()[0].text, q(s.text));
        EXPECT_EQ(approved(code), s.approvedAfter);
        EXPECT_EQ(stock(QStringLiteral("G1")), dec(s.stockAfter));
        // The list shows the stored state and stays on the delivery.
        EXPECT_EQ(list->currentBillCode(), code);
        // The header shows the stored flag as True or False after every step.
        EXPECT_EQ(headerText(code, QStringLiteral("ISSH")),
                  s.approvedAfter ? QStringLiteral("True") : QStringLiteral("False"));
    }
    // The list's approval marks a delivery with nothing due as settled, and names the approver.
    EXPECT_EQ(scalar(QStringLiteral("SELECT SHMAN FROM BUSBILL WHERE BILLCODE = ?"), {code}).toString(), q("审核员"));
    // Nothing was due, so list approval also marked the delivery settled.
    EXPECT_TRUE(scalar(QStringLiteral("SELECT ISOVER FROM BUSBILL WHERE BILLCODE = ?"), {code}).toBool());
}

TEST_F(SXCHList, ARowLeftBehindByAnotherClientNeverPostsOrDeletes)
{
    execSql(QStringLiteral("INSERT INTO STOCKINFO (CKNAME, SPCODE, SPQTY) VALUES (?, 'G1', 10)"), {kCk});
    const QString code = save(delivery(kCk, {{QStringLiteral("G1"), "4"}}));
    const struct {
        const char *command;
        std::function<void(TfrmSXCH &)> run;
        // Questions asked before the error, each answered yes. One more yes dismisses the error.
        int questions;
        const char *error;
    } cases[] = {
        {"approve", [](TfrmSXCH &l) { l.btnSh->click(); }, 0,
         "单据审核失败。单据已经处于审核状态或已被删除，请刷新后再操作。"},
        {"delete", [](TfrmSXCH &l) { l.btnDel->click(); }, 1,
         "单据删除失败。错误信息：单据已审核或已被删除，不能删除。"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.command);
        open();
        clickRow(code);
        ASSERT_EQ(headerText(code, QStringLiteral("ISSH")), QStringLiteral("False"));
        // Another client approves the delivery meanwhile.
        BillApproval(BillKind::salesDelivery(), db()).approve(code, q("别人"), true);
        ASSERT_EQ(stock(QStringLiteral("G1")), dec("6"));

        ScriptedResponder responder;
        for (int i = 0; i < c.questions; ++i)
            responder.answerYes();
        responder.answerYes();
        c.run(*list);
        // The questions, then exactly one error box.
        ASSERT_EQ(responder.shown().size(), size_t(c.questions + 1));
        EXPECT_EQ(responder.shown().back().kind, MsgKind::Error);
        EXPECT_EQ(responder.shown().back().text, q(c.error));
        EXPECT_TRUE(exists(code));
        EXPECT_EQ(lineCount(code), 1);
        EXPECT_EQ(stock(QStringLiteral("G1")), dec("6"));
        // The approver stays the other client; the list wrote nothing.
        EXPECT_EQ(scalar(QStringLiteral("SELECT SHMAN FROM BUSBILL WHERE BILLCODE = ?"), {code}).toString(), q("别人"));
        // The list now shows the delivery as it is.
        EXPECT_EQ(headerText(code, QStringLiteral("ISSH")), QStringLiteral("True"));

        list.reset();
        // The window is closed and the approval undone, so the next case starts unapproved with
        // stock back at 10.
        BillApproval(BillKind::salesDelivery(), db()).unapprove(code, q("别人"));
    }
}

TEST_F(SXCHList, TheCatalogueGovernsTheListsButtons)
{
    saveSimple(q("甲"));
    // Two operators with the template's catalogue, each denied the list's controls the other may use.
    const struct {
        const char *user;
        // Object names of the buttons this operator is refused.
        QStringList denied;
    } operators[] = {
        {"E00001", {"btnAdd", "btnDel", "btnPrint", "btnSh"}},
        {"E00002", {"btnMod", "btnExcel", "btnNoSh"}},
    };
    // Each guarded button, and the context-menu items that act through it (a copy is a new delivery).
    const struct {
        QToolButton *TfrmSXCH::*button;
        QAction *TfrmSXCH::*item;
    } controls[] = {
        {&TfrmSXCH::btnAdd, &TfrmSXCH::N1}, {&TfrmSXCH::btnAdd, &TfrmSXCH::N11},  {&TfrmSXCH::btnMod, &TfrmSXCH::N2},
        {&TfrmSXCH::btnDel, &TfrmSXCH::N3}, {&TfrmSXCH::btnExcel, &TfrmSXCH::N7}, {&TfrmSXCH::btnPrint, &TfrmSXCH::N8},
        {&TfrmSXCH::btnSh, &TfrmSXCH::N15}, {&TfrmSXCH::btnNoSh, &TfrmSXCH::N16},
    };
    for (const auto &o : operators) {
        SCOPED_TRACE(o.user);
        const QString user = QLatin1String(o.user);
        // Each operator gets a copy of the whole module catalogue, with every entry allowed at
        // first.
        execSql(
            QStringLiteral("INSERT INTO ZLUSERMODULE (USERCODE, MAINKEY, UPKEY, MODULEENNAME, MODULECHNAME, IFFORM, "
                           "CANPOP) SELECT ?, MAINKEY, UPKEY, MODULEENNAME, MODULECHNAME, IFFORM, 1 FROM ZLFUNMODULE"),
            {user});
        for (const QString &name : o.denied)
            execSql(QStringLiteral("UPDATE ZLUSERMODULE SET CANPOP = 0 WHERE USERCODE = ? AND UPKEY = 30 AND "
                                   "MODULEENNAME = ?"),
                    {user, name});
        // Rights are reloaded for this operator before the list opens, so the buttons take them on
        // construction.
        loadRights(user);
        open();
        for (const auto &c : controls) {
            QToolButton *button = (*list).*(c.button);
            const bool denied = o.denied.contains(button->objectName());
            EXPECT_EQ(button->isEnabled(), !denied) << button->objectName().toStdString();
            if (!denied)
                continue;
            // Nor does its menu item act.
            ScriptedResponder responder;
            ((*list).*(c.item))->trigger();
            // A denied button's menu item shows nothing and opens no form.
            EXPECT_TRUE(responder.shown().empty()) << button->objectName().toStdString();
        }
        // No denied command added or removed a delivery.
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM BUSBILL")).toInt(), 1);
    }
}

} // namespace
