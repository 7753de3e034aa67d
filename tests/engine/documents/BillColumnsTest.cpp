/*
 * Checks the two BillColumns catalogues and how a list of picks becomes grid columns. header() and
 * line() take ColumnPick entries, each naming one catalogue column or a ColumnRun that stands for
 * several. They return BillColumn entries in the picks' order, taking caption, width, format and
 * footer from the catalogue unless the pick gives its own. A Footers argument decides whether
 * catalogue sums are kept or only the picks that ask for one are summed. A pick naming nothing in
 * the catalogue asked for throws std::logic_error.
 */
#include "engine/documents/BillColumns.h"

#include <QSet>
#include <QStringList>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

TEST(BillColumnsTest, EachColumnIsDescribedOnceWithACaptionAndAWidth)
{
    // Both catalogues must keep the same rules; a name only has to be unique within its own
    // catalogue.
    for (const QList<BillColumn> *catalogue : {&BillColumns::headerCatalogue(), &BillColumns::lineCatalogue()}) {
        QSet<QString> names;
        for (const BillColumn &column : *catalogue) {
            SCOPED_TRACE(column.name.toStdString());
            EXPECT_FALSE(names.contains(column.name));
            names.insert(column.name);
            // Names are held trimmed and in upper case, matching the upper-case names that picks
            // use.
            EXPECT_EQ(column.name, column.name.trimmed().toUpper());
            EXPECT_FALSE(column.caption.trimmed().isEmpty());
            EXPECT_GT(column.width, 0);
            // A sum shows in its column's format: a summed column without one would show the
            // driver's raw decimals.
            if (column.footer == FooterValueType::Sum) {
                EXPECT_NE(column.format, ColumnFormat::Plain);
            }
        }
    }
}

TEST(BillColumnsTest, AGridTakesTheCataloguesColumnsInItsOrderWithWhatItShowsOtherwise)
{
    // A pick lists name, caption, width and footer; an empty caption keeps the catalogue's
    // caption, as CUSCODE shows.
    const QList<BillColumn> columns = BillColumns::header({
        {"YSMONEY", QStringLiteral("应付金额")},
        {"BILLCODE"},
        {"CUSCODE", {}, 90},
        {"BILLMONEY", {}, 0, FooterValueType::None},
    });
    ASSERT_EQ(columns.size(), 4);
    EXPECT_EQ(columns[0].name, QStringLiteral("YSMONEY"));
    EXPECT_EQ(columns[0].caption, QStringLiteral("应付金额"));
    EXPECT_EQ(columns[0].footer, FooterValueType::Sum); // the catalogue's, kept
    EXPECT_EQ(columns[1].caption, QStringLiteral("单据编号"));
    EXPECT_EQ(columns[2].width, 90);
    EXPECT_EQ(columns[2].caption, QStringLiteral("客户编码"));
    EXPECT_EQ(columns[3].footer, FooterValueType::None);
    // A header column is no line column, and a name nobody described is a fault.
    EXPECT_THROW(BillColumns::line({{"BILLCODE"}}), std::logic_error);
    EXPECT_THROW(BillColumns::header({{"BILLCOD"}}), std::logic_error);
}

TEST(BillColumnsTest, ARunStandsForItsColumnsInItsOrderUnderTheCaptionsItsPickGives)
{
    // A run is expanded in place at its pick's position, and its override list changes the caption
    // of one of its own columns.
    const QList<BillColumn> columns = BillColumns::header({
        {"BILLCODE"},
        {ColumnRun::Partner, {{"CUSNAME", QStringLiteral("供应商")}}},
        ColumnRun::Stamps,
    });
    QStringList names;
    for (const BillColumn &column : columns)
        names << column.name;
    // Partner expands to the five CUS columns and Stamps to the five that follow, each in a fixed
    // order.
    EXPECT_EQ(names, (QStringList{"BILLCODE", "CUSCODE", "CUSNAME", "CUSADDR", "CUSPHONE", "CUSMAN", "ISSH", "ISPRINT",
                                  "OPERMAN", "INPUTDATE", "LASTDATE"}));
    EXPECT_EQ(columns[1].caption, QStringLiteral("客户编码"));
    EXPECT_EQ(columns[2].caption, QStringLiteral("供应商"));
    // A run's override names one of its columns, and a run is looked up in the catalogue asked.
    EXPECT_THROW(BillColumns::header({{ColumnRun::Partner, {{"BILLCODE", QStringLiteral("单号")}}}}), std::logic_error);
    // A run placed inside another run's override list is refused as well.
    EXPECT_THROW(BillColumns::header({{ColumnRun::Partner, {ColumnRun::Stamps}}}), std::logic_error);
    EXPECT_THROW(BillColumns::line({ColumnRun::Stamps}), std::logic_error);
}

TEST(BillColumnsTest, FormatAndFooterAreTheCataloguesUnlessThePickSaysOtherwise)
{
    using Footers = BillColumns::Footers;
    struct Case {
        const char *what;
        bool header;
        ColumnPick pick;
        Footers footers;
        ColumnFormat format;
        FooterValueType footer;
    };
    // With Footers::Catalogue a column keeps its catalogue footer unless summed() says otherwise.
    // With Footers::Picked only a pick with summed(true) gets a sum, and as() changes only the
    // format.
    const Case cases[] = {
        {"an amount", true, {"BILLMONEY"}, Footers::Catalogue, ColumnFormat::Money, FooterValueType::Sum},
        {"a quantity of the header", true, {"BILLQTY"}, Footers::Catalogue, ColumnFormat::Count, FooterValueType::Sum},
        {"a price", false, {"SPPRICE"}, Footers::Catalogue, ColumnFormat::Price, FooterValueType::None},
        {"the discount, as held", false, {"JK"}, Footers::Catalogue, ColumnFormat::Plain, FooterValueType::None},
        {"a text", true, {"CUSNAME"}, Footers::Catalogue, ColumnFormat::Plain, FooterValueType::None},
        {"a format of the pick's own", true, ColumnPick("WLMONEY").as(ColumnFormat::Plain), Footers::Catalogue,
         ColumnFormat::Plain, FooterValueType::Sum},
        {"a sum the pick leaves out", false, ColumnPick("SPQTY").summed(false), Footers::Catalogue, ColumnFormat::Count,
         FooterValueType::None},
        {"no sum of the catalogue's when only the picks' count",
         true,
         {"BILLMONEY"},
         Footers::Picked,
         ColumnFormat::Money,
         FooterValueType::None},
        {"a sum the pick asks for", true, ColumnPick("SPQTY").summed(true), Footers::Picked, ColumnFormat::Count,
         FooterValueType::Sum},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Header and line picks are looked up in different catalogues, so each case names which
        // one its column belongs to.
        const QList<BillColumn> columns =
            c.header ? BillColumns::header({c.pick}, c.footers) : BillColumns::line({c.pick}, c.footers);
        // A single plain pick yields a single column, so columns[0] is that pick's.
        ASSERT_EQ(columns.size(), 1);
        EXPECT_EQ(columns[0].format, c.format);
        EXPECT_EQ(columns[0].footer, c.footer);
    }
}

} // namespace
