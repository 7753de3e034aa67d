#include "engine/core/DataSetModel.h"
#include "engine/core/DbDecimal.h"
#include "support/ReportWindowFixture.h"
#include "support/ScriptedResponder.h"
#include "windows/reports/ProfitReportForms.h"
#include "windows/widgets/DataGrid.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

// The profit reports per delivery and per line, on the report fixture.

namespace {

class ProfitReportsTest : public ReportWindowFixture {
protected:
    void SetUp() override
    {
        ReportWindowFixture::SetUp();
        // A delivery of 1,000 with a discount of 50; its lines cost 600 and 200. It came in
        // approved with the costs stored at saving.
        QVariantMap header = tradeHeader("K1", "李四", "总仓");
        header.insert(QStringLiteral("BILLMONEY"), 1000);
        header.insert(QStringLiteral("YHMONEY"), 50);
        header.insert(QStringLiteral("YSMONEY"), 950);
        addDocument(BillKind::salesDelivery(), QStringLiteral("XS9"), QDate(2024, 5, 20), false, header,
                    {line("G1", {{QStringLiteral("SPMONEY"), 700}, {QStringLiteral("SPINMONEY"), 600}}),
                     line("G2", {{QStringLiteral("SPMONEY"), 300}, {QStringLiteral("SPINMONEY"), 200}})});
        // A line without a cost, and one whose goods are gone from the goods table.
        header.insert(QStringLiteral("BILLMONEY"), 80);
        header.insert(QStringLiteral("YHMONEY"), 0);
        header.insert(QStringLiteral("YSMONEY"), 80);
        addDocument(BillKind::salesDelivery(), QStringLiteral("XS8"), QDate(2024, 5, 21), false, header,
                    {line("G3", {{QStringLiteral("SPMONEY"), 50}})});
        execSql(QStringLiteral("INSERT INTO BUSBILL_2 (BILLCODE, SH, SPCODE, SPQTY, SPMONEY, SPINMONEY) "
                               "VALUES ('XS8', 2, 'GONE', 1, 30, 10)"));
        execSql(QStringLiteral("UPDATE BUSBILL SET ISSH = TRUE WHERE BILLCODE IN ('XS9', 'XS8')"));
    }

    // "number amount due cost profit" (per document) or "number goods amount cost profit" (per line).
    static QStringList shown(const TfrmProfitReport &window, const QStringList &fields)
    {
        QStringList rows;
        const DataSet &data = window.DBGrid->model()->dataSet();
        for (int i = 0; i < data.rowCount(); ++i) {
            QStringList row;
            for (const QString &field : fields) {
                const QVariant v = data.value(i, field);
                row << (v.metaType().id() == QMetaType::QString ? v.toString().trimmed()
                                                                : DbDecimal::fromDb(v).toString());
            }
            rows << row.join(QLatin1Char(' '));
        }
        return rows;
    }
};

TEST_F(ProfitReportsTest, PerDocumentProfitIsTheAmountDueLessTheLinesCost)
{
    ScriptedResponder responder;
    TfrmBillLRSum window;
    window.show();
    EXPECT_EQ(window.windowTitle(), u("整张销售送货单利润统计"));
    EXPECT_FALSE(window.btnPrint->isVisibleTo(&window));
    EXPECT_TRUE(window.Label3->text().startsWith(u("提醒：未审核单据不在统计范围内")));
    const QStringList fields{QStringLiteral("BILLCODE"), QStringLiteral("YSMONEY"), QStringLiteral("SPINMONEY"),
                             QStringLiteral("MYMONEY")};
    // XS2 is unapproved, XT1 a return, XS3 in June: none counts. XS1's lines carry no cost.
    EXPECT_EQ(shown(window, fields), (QStringList{QStringLiteral("XS1 0 0 0"), QStringLiteral("XS9 950 800 150"),
                                                  QStringLiteral("XS8 80 10 70")}));

    tick(window, "btnMan", u("李四"));
    QTest::mouseClick(window.btnCount, Qt::LeftButton);
    EXPECT_EQ(shown(window, {QStringLiteral("BILLCODE")}), (QStringList{QStringLiteral("XS9"), QStringLiteral("XS8")}));
    EXPECT_TRUE(responder.shown().empty());
}

TEST_F(ProfitReportsTest, PerLineProfitIsTheAmountLessTheLinesCost)
{
    ScriptedResponder responder;
    TfrmSpLR window;
    window.show();
    EXPECT_EQ(window.windowTitle(), u("商品利润明细"));
    const QStringList fields{QStringLiteral("BILLCODE"), QStringLiteral("SPCODE"), QStringLiteral("SPMONEY"),
                             QStringLiteral("SPINMONEY"), QStringLiteral("MYMONEY")};
    // The line without a cost is all profit; the line of goods no longer kept is left out.
    EXPECT_EQ(shown(window, fields).mid(3),
              (QStringList{QStringLiteral("XS9 G1 700 600 100"), QStringLiteral("XS9 G2 300 200 100"),
                           QStringLiteral("XS8 G3 50 0 50")}));

    tick(window, "btnClass", QStringLiteral("%1)x").arg(kFood));
    tick(window, "btnUnit", u("东方商行"));
    QTest::mouseClick(window.btnCount, Qt::LeftButton);
    EXPECT_EQ(shown(window, fields),
              (QStringList{QStringLiteral("XS9 G1 700 600 100"), QStringLiteral("XS8 G3 50 0 50")}));
    // A handler typed with a trailing blank is compared as typed.
    tick(window, "btnMan", u("李四 "));
    QTest::mouseClick(window.btnCount, Qt::LeftButton);
    EXPECT_TRUE(shown(window, fields).isEmpty());
    EXPECT_TRUE(responder.shown().empty());
}

} // namespace
