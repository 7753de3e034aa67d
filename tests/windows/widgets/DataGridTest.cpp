/*
 * Checks the grid widget and its data-set model against small in-memory row sets: calculated
 * fields from the Tdm unit, number and date formatting per field, stable sorting on typed values,
 * selection that follows its rows through a sort, exact footer sums, row colouring and a column
 * layout kept across reloads. Each test builds a DataGrid, loads a DataSet made by rowsOf, and
 * reads the results back through the view's model, so what is checked is what the table would
 * display. Formats and calculated fields are registered on grid.model(); the quantity test
 * re-registers a format after loading to show that rows already loaded are re-rendered. The last
 * test covers the upper-case splitting helper.
 */
#include "windows/widgets/DataGrid.h"
#include "engine/core/UnitDm.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTableView>

#include <gtest/gtest.h>

namespace {

// Builds a DataSet with the given column names and appends each value list as one row, in order;
// each inner list lines up with the columns by position.
DataSet rowsOf(const QStringList &columns, const QList<QVariantList> &values)
{
    DataSet rows(columns);
    for (const QVariantList &v : values)
        rows.appendRow(v);
    return rows;
}

// Reads the display text of one column for every row through the view's model, so the row order is
// the one the view shows after any sort.
QStringList columnTexts(const DataGrid &grid, int column)
{
    QStringList texts;
    const QAbstractItemModel *model = grid.view()->model();
    for (int row = 0; row < model->rowCount(); ++row)
        texts << model->index(row, column).data().toString();
    return texts;
}

// Dereferences the parse result directly, so callers pass only literals that parse.
Decimal dec(const char *text)
{
    return *Decimal::parse(QString::fromLatin1(text));
}

// NOGET is YSMONEY less GETEDMONEY as a Decimal: a null received amount counts as nothing
// received, a null receivable gives a null result, and overpayment goes negative, e.g. 100 less
// 250 is -150.
TEST(CalculatedFields, NogetIsReceivableLessReceived)
{
    // One row's two inputs and the expected NOGET.
    struct Case {
        QVariant ys, geted;
        // nullopt means CalcFields must return a null QVariant.
        std::optional<Decimal> noget;
    } cases[] = {
        {500.0, QVariant(), dec("500")},   {500.0, 120.25, dec("379.75")},
        {12.3456, 0.0001, dec("12.3455")}, // exact, not through double arithmetic
        {100.0, 250.0, dec("-150")},       {QVariant(), 50.0, std::nullopt},
    };
    // Each case is a one-row set evaluated at row 0; the type is asserted before the values are
    // compared, so a double result fails at once instead of being compared inexactly.
    for (const Case &c : cases) {
        const DataSet rows = rowsOf({QStringLiteral("YSMONEY"), QStringLiteral("GETEDMONEY")}, {{c.ys, c.geted}});
        const QVariant noget = Tdm::CalcFields(rows, 0);
        if (!c.noget) {
            EXPECT_TRUE(noget.isNull()) << c.ys.toString().toStdString();
            continue;
        }
        ASSERT_EQ(noget.metaType(), QMetaType::fromType<Decimal>()) << c.ys.toString().toStdString();
        EXPECT_EQ(noget.value<Decimal>(), *c.noget) << c.ys.toString().toStdString();
    }
}

// Both order calculators derive the same state from BillQty and BillDHQty: nothing delivered gives
// the first state, any delivered amount short of the quantity (negative, 4 or 9.9999 of 10) the
// partial one, and equal or more the finished one; a missing quantity or delivered amount leaves
// the state null.
TEST(CalculatedFields, DeliveryStateOfOrders)
{
    struct Case {
        QVariant qty, delivered;
        const char *state; // nullptr: nothing set
    } cases[] = {
        {10.0, 0.0, "未到货"},    {10.0, 4.0, "部份到货"},    {10.0, 10.0, "已完成"},     {10.0, 12.0, "已完成"},
        {10.0, -2.0, "部份到货"}, {10.0, 9.9999, "部份到货"}, {QVariant(), 3.0, nullptr}, {10.0, QVariant(), nullptr},
    };
    for (const Case &c : cases) {
        const DataSet rows = rowsOf({QStringLiteral("BillQty"), QStringLiteral("BillDHQty")}, {{c.qty, c.delivered}});
        // Every case goes through both calculators by member pointer, so the two must stay in
        // agreement.
        for (const auto calc : {&Tdm::fdSXCHDCalcFields, &Tdm::fdCKJHDCalcFields}) {
            const QVariant state = calc(rows, 0);
            if (c.state)
                EXPECT_EQ(state.toString(), QString::fromUtf8(c.state)) << c.delivered.toString().toStdString();
            else
                EXPECT_TRUE(state.isNull());
        }
    }
    // Row 0 of an empty set must also give a null state.
    EXPECT_TRUE(Tdm::fdSXCHDCalcFields(DataSet({QStringLiteral("BillQty"), QStringLiteral("BillDHQty")}), 0).isNull());
}

// NOGET is registered as a calculated field and laid out as a grid column, while its format is
// registered under lower-case "noget", so the format lookup must ignore case. Row A is 500 less a
// null received amount, shown as 500.00; row B has no receivable, so its cell is empty text.
TEST(CalculatedFields, ShowInTheGridWithTheMoneyFormat)
{
    DataGrid grid;
    grid.model()->addCalcField(QStringLiteral("NOGET"), &Tdm::CalcFields);
    grid.model()->setDisplayFormat(QStringLiteral("noget"), QStringLiteral("0.00"));
    grid.setColumns(
        {{QStringLiteral("BILLCODE"), QStringLiteral("单号")}, {QStringLiteral("NOGET"), QStringLiteral("未收")}});
    grid.setDataSet(rowsOf({QStringLiteral("BILLCODE"), QStringLiteral("YSMONEY"), QStringLiteral("GETEDMONEY")},
                           {{QStringLiteral("A"), 500.0, QVariant()}, {QStringLiteral("B"), QVariant(), QVariant()}}));
    EXPECT_EQ(columnTexts(grid, 1), (QStringList{QStringLiteral("500.00"), QString()}));
}

// Pattern "0." rounds SPQTY 2.5 to 3 and "0.00" shows SPPRICE as 12.35, while PlainTextRole gives
// the unrounded 12.3456 without the trailing binary digits. A code with leading zeros stays text,
// a date shows in ISO form, and numbers align right while text aligns left.
TEST(DataSetModel, FormatsNumbersAndKeepsPlainText)
{
    DataGrid grid;
    grid.model()->setDisplayFormat(QStringLiteral("spqty"), QStringLiteral("0."));
    grid.model()->setDisplayFormat(QStringLiteral("SPPRICE"), QStringLiteral("0.00"));
    grid.setDataSet(
        rowsOf({QStringLiteral("SPQTY"), QStringLiteral("SPPRICE"), QStringLiteral("SPCODE"), QStringLiteral("DDATE")},
               {{2.5, 12.345600000000001, QStringLiteral("00012"), QDate(2024, 3, 5)}}));
    const QAbstractItemModel *model = grid.view()->model();
    auto cell = [&](int column, int role = Qt::DisplayRole) { return model->index(0, column).data(role); };
    EXPECT_EQ(cell(0).toString(), QStringLiteral("3"));
    EXPECT_EQ(cell(1).toString(), QStringLiteral("12.35"));
    EXPECT_EQ(cell(1, DataSetModel::PlainTextRole).toString(), QStringLiteral("12.3456"));
    EXPECT_EQ(cell(2).toString(), QStringLiteral("00012")); // a code stays text
    EXPECT_EQ(cell(3).toString(), QStringLiteral("2024-03-05"));
    EXPECT_TRUE(cell(1, Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight);
    EXPECT_TRUE(cell(2, Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignLeft);
}

// KeptBeyondPattern stops the "0." pattern from cutting decimals: 2.5 shows as 2.5, 3.0 as 3, and
// the Sum footer shows 2.5 + 3 as 5.5.
TEST(DataSetModel, QuantitiesKeepTheirDecimalsBeyondThePattern)
{
    DataGrid grid;
    grid.model()->setDisplayFormat(QStringLiteral("SPQTY"), QStringLiteral("0."),
                                   DataSetModel::Decimals::KeptBeyondPattern);
    grid.setColumns({{QStringLiteral("SPQTY"), QStringLiteral("数量"), 0, FooterValueType::Sum}});
    grid.setDataSet(rowsOf({QStringLiteral("SPQTY")}, {{2.5}, {3.0}}));
    EXPECT_EQ(columnTexts(grid, 0), (QStringList{QStringLiteral("2.5"), QStringLiteral("3")}));
    EXPECT_EQ(grid.footerText(0), QStringLiteral("5.5"));

    // Set again without the option, the pattern rounds.
    grid.model()->setDisplayFormat(QStringLiteral("SPQTY"), QStringLiteral("0."));
    // The loaded rows are re-rendered without a new setDataSet, so 2.5 now rounds to 3.
    EXPECT_EQ(columnTexts(grid, 0), (QStringList{QStringLiteral("3"), QStringLiteral("3")}));
}

// Column -1 restores the load order a to e.
TEST(DataSetModel, SortsStablyOnTypedValues)
{
    DataGrid grid;
    grid.setDataSet(rowsOf({QStringLiteral("CODE"), QStringLiteral("QTY"), QStringLiteral("DDATE")},
                           {{QStringLiteral("a"), 10.0, QDate(2024, 1, 2)},
                            {QStringLiteral("b"), 9.0, QDate(2023, 12, 31)},
                            {QStringLiteral("c"), QVariant(), QDate(2024, 1, 2)},
                            {QStringLiteral("d"), 10.0, QDate(2024, 1, 1)},
                            {QStringLiteral("e"), 0.0001, QVariant()}}));
    struct Case {
        int column;
        Qt::SortOrder order;
        QStringList codes;
    } cases[] = {
        // Numbers by value (10 after 9, not as text); empty first; equal values keep load order.
        {1, Qt::AscendingOrder, {"c", "e", "b", "a", "d"}},
        {1, Qt::DescendingOrder, {"a", "d", "b", "e", "c"}},
        {2, Qt::AscendingOrder, {"e", "b", "d", "a", "c"}},
        {-1, Qt::AscendingOrder, {"a", "b", "c", "d", "e"}},
    };
    // Traced for QTY ascending: c (null) first, then e at 0.0001, b at 9, then a and d, both 10,
    // in load order; for DDATE ascending, e (null) comes first and a stays before c because the
    // two share a date.
    for (const Case &c : cases) {
        grid.view()->sortByColumn(c.column, c.order);
        EXPECT_EQ(columnTexts(grid, 0), c.codes) << c.column << " " << int(c.order);
    }
}

// Selection and the current row are tracked as source rows: a (0) and c (2) are selected, and
// after the sort to b, c, a the grid still reports 0 and 2 and current row 0, while the view's
// current index has moved to visual row 2, where a now sits.
TEST(DataSetModel, SelectionAndCurrentRowFollowTheirRowsThroughASort)
{
    DataGrid grid;
    grid.setDataSet(rowsOf({QStringLiteral("CODE"), QStringLiteral("QTY")},
                           {{QStringLiteral("a"), 3.0}, {QStringLiteral("b"), 1.0}, {QStringLiteral("c"), 2.0}}));
    QTableView *view = grid.view();
    view->setCurrentIndex(view->model()->index(0, 0));
    view->selectionModel()->select(view->model()->index(2, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    ASSERT_EQ(grid.selectedRows(), (QList<int>{0, 2}));
    view->sortByColumn(1, Qt::AscendingOrder); // b, c, a
    EXPECT_EQ(grid.selectedRows(), (QList<int>{0, 2}));
    EXPECT_EQ(grid.currentRow(), 0);
    EXPECT_EQ(view->currentIndex().row(), 2);
}

// The footer sums the non-null SPMONEY values as Decimals, so 0.1 + 0.2 + 1234.005 is exactly
// 1234.305, and only then applies the column's "0.00" to show 1234.31. A column with no footer
// type shows empty text, and an empty set still shows a formatted zero.
TEST(DataSetModel, FooterSumsExactlyWithTheColumnFormat)
{
    DataGrid grid;
    grid.model()->setDisplayFormat(QStringLiteral("SPMONEY"), QStringLiteral("0.00"));
    grid.setColumns({{QStringLiteral("SPMONEY"), QStringLiteral("金额"), 0, FooterValueType::Sum},
                     {QStringLiteral("SPNOTE"), QStringLiteral("备注")}});
    grid.setDataSet(
        rowsOf({QStringLiteral("SPMONEY"), QStringLiteral("SPNOTE")},
               {{0.1, QStringLiteral("x")}, {0.2, QVariant()}, {QVariant(), QVariant()}, {1234.005, QVariant()}}));
    EXPECT_EQ(grid.model()->footerValue(0), dec("1234.305"));
    EXPECT_EQ(grid.footerText(0), QStringLiteral("1234.31"));
    EXPECT_EQ(grid.footerText(1), QString());
    grid.setDataSet(DataSet({QStringLiteral("SPMONEY"), QStringLiteral("SPNOTE")}));
    EXPECT_EQ(grid.footerText(0), QStringLiteral("0.00"));
}

// The hook takes the data set and a row and returns a colour, and the model puts it in
// ForegroundRole for every column of that row. Only an explicit false ISSH gives red; true and
// null return an invalid QColor, which leaves the role invalid.
TEST(DataSetModel, RowColourHookPaintsTheWholeRow)
{
    DataGrid grid;
    grid.model()->setRowColorHook([](const DataSet &rows, int row) {
        const QVariant approved = rows.value(row, QStringLiteral("ISSH"));
        return !approved.isNull() && !approved.toBool() ? QColor(Qt::red) : QColor();
    });
    grid.setDataSet(
        rowsOf({QStringLiteral("BILLCODE"), QStringLiteral("ISSH")},
               {{QStringLiteral("A"), false}, {QStringLiteral("B"), true}, {QStringLiteral("C"), QVariant()}}));
    const QAbstractItemModel *model = grid.view()->model();
    for (int column = 0; column < 2; ++column) {
        EXPECT_EQ(model->index(0, column).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
        EXPECT_FALSE(model->index(1, column).data(Qt::ForegroundRole).isValid());
        EXPECT_FALSE(model->index(2, column).data(Qt::ForegroundRole).isValid());
    }
}

// Title, width, visibility, visual order and sort survive setDataSet when the new rows have the
// same fields: moving column 1 to the front gives visual order 1, 0, 2, and the QTY ascending sort
// puts d (4) before c (5).
TEST(DataSetModel, ReloadingKeepsTheColumnLayoutAndTheSort)
{
    DataGrid grid;
    const QStringList fields{QStringLiteral("CODE"), QStringLiteral("QTY"), QStringLiteral("NOTE")};
    grid.setDataSet(rowsOf(fields, {{QStringLiteral("a"), 2.0, QVariant()}, {QStringLiteral("b"), 1.0, QVariant()}}));
    grid.setColumnTitle(0, QStringLiteral("编码"));
    grid.setColumnWidth(1, 240);
    grid.setColumnVisible(2, false);
    grid.moveColumn(1, 0);
    grid.view()->sortByColumn(1, Qt::AscendingOrder);

    grid.setDataSet(rowsOf(fields, {{QStringLiteral("c"), 5.0, QVariant()}, {QStringLiteral("d"), 4.0, QVariant()}}));
    EXPECT_EQ(grid.columnTitle(0), QStringLiteral("编码"));
    EXPECT_EQ(grid.columnWidth(1), 240);
    EXPECT_FALSE(grid.isColumnVisible(2));
    EXPECT_EQ(grid.visualOrder(), (QList<int>{1, 0, 2}));
    EXPECT_EQ(columnTexts(grid, 0), (QStringList{QStringLiteral("d"), QStringLiteral("c")}));

    // Rows with other fields bring their own columns.
    grid.setDataSet(rowsOf({QStringLiteral("X")}, {{1}}));
    // The new single column is shown; none of the old layout applies to it.
    EXPECT_EQ(grid.columnCount(), 1);
    EXPECT_TRUE(grid.isColumnVisible(0));
}

// Hiding a column keeps its width of 130, and a width set while it is hidden (150) is the one the
// view applies once it is shown again.
TEST(DataGrid, HiddenColumnKeepsItsWidth)
{
    DataGrid grid;
    grid.setColumns({{QStringLiteral("A"), QStringLiteral("A"), 130}, {QStringLiteral("B"), QStringLiteral("B")}});
    grid.setColumnVisible(0, false);
    EXPECT_EQ(grid.columnWidth(0), 130);
    grid.setColumnWidth(0, 150);
    grid.setColumnVisible(0, true);
    EXPECT_EQ(grid.view()->columnWidth(0), 150);
}

// A shown grid with an active sum footer is destroyed after pending events have run; the test
// passes when the teardown does not crash.
TEST(DataGrid, AShownGridWithAFooterIsDestroyedCleanly)
{
    auto grid = std::make_unique<DataGrid>();
    grid->setColumns({{QStringLiteral("A"), QStringLiteral("A"), 0, FooterValueType::Sum}});
    grid->setDataSet(rowsOf({QStringLiteral("A")}, {{1.0}}));
    grid->setSumListActive(true);
    grid->show();
    QCoreApplication::processEvents();
    grid.reset(); // the view's last signals must not reach the half-destroyed grid
}

// Each piece is upper-cased, and empty pieces are dropped except the last one: "ab,,cd" loses its
// middle empty piece, "ab," keeps a trailing empty string, and a leading empty piece is dropped.
TEST(SplitToUpperList, KeepsTheLastPieceAlways)
{
    EXPECT_EQ(Tdm::SplitToUpperList(QStringLiteral("ab,,cd"), QStringLiteral(",")), (QStringList{"AB", "CD"}));
    EXPECT_EQ(Tdm::SplitToUpperList(QStringLiteral("ab,"), QStringLiteral(",")), (QStringList{"AB", ""}));
    EXPECT_EQ(Tdm::SplitToUpperList(QStringLiteral(",数量,金额"), QStringLiteral(",")), (QStringList{"数量", "金额"}));
}

} // namespace
