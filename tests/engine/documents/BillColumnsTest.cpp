#include "engine/documents/BillColumns.h"

#include <QSet>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

TEST(BillColumnsTest, EachColumnIsDescribedOnceWithACaptionAndAWidth)
{
    for (const QList<GridColumn> *catalogue : {&BillColumns::headerCatalogue(), &BillColumns::lineCatalogue()}) {
        QSet<QString> names;
        for (const GridColumn &column : *catalogue) {
            SCOPED_TRACE(column.fieldName.toStdString());
            EXPECT_FALSE(names.contains(column.fieldName));
            names.insert(column.fieldName);
            EXPECT_EQ(column.fieldName, column.fieldName.trimmed().toUpper());
            EXPECT_FALSE(column.title.trimmed().isEmpty());
            EXPECT_GT(column.width, 0);
        }
    }
}

TEST(BillColumnsTest, AGridTakesTheCataloguesColumnsInItsOrderWithWhatItShowsOtherwise)
{
    const QList<GridColumn> columns = BillColumns::header({
        {"YSMONEY", QStringLiteral("应付金额")},
        {"BILLCODE"},
        {"CUSCODE", {}, 90},
        {"BILLMONEY", {}, 0, FooterValueType::None},
    });
    ASSERT_EQ(columns.size(), 4);
    EXPECT_EQ(columns[0].fieldName, QStringLiteral("YSMONEY"));
    EXPECT_EQ(columns[0].title, QStringLiteral("应付金额"));
    EXPECT_EQ(columns[0].footer, FooterValueType::Sum); // the catalogue's, kept
    EXPECT_EQ(columns[1].title, QStringLiteral("单据编号"));
    EXPECT_EQ(columns[2].width, 90);
    EXPECT_EQ(columns[2].title, QStringLiteral("客户编码"));
    EXPECT_EQ(columns[3].footer, FooterValueType::None);
    // A header column is no line column, and a name nobody described is a fault.
    EXPECT_THROW(BillColumns::line({{"BILLCODE"}}), std::logic_error);
    EXPECT_THROW(BillColumns::header({{"BILLCOD"}}), std::logic_error);
}

} // namespace
